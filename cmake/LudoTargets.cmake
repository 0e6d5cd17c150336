# Shared build settings and helpers for every target of the project.
include(GoogleTest)
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)

# Asio and Beast are compiled once, in boost_beast_src, instead of in every file that includes them.
add_compile_definitions(BOOST_ASIO_SEPARATE_COMPILATION BOOST_BEAST_SEPARATE_COMPILATION BOOST_ALL_NO_LIB)
find_package(OpenSSL REQUIRED)
add_library(boost_beast_src STATIC ${CMAKE_CURRENT_LIST_DIR}/boost_beast_src.cpp)
target_link_libraries(boost_beast_src PUBLIC OpenSSL::SSL OpenSSL::Crypto Threads::Threads)

add_library(ludo_warnings INTERFACE)
# Every project target builds warning-free: a new warning fails the build. (GoogleTest's EXPECT
# macros open an if of their own, so `if (x) EXPECT_...` would warn of a dangling else that is not.)
target_compile_options(ludo_warnings INTERFACE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers
                                               -Wno-dangling-else -Werror)

if(LUDO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(LUDO_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# ludo_library(NAME SOURCES ... DEPS ...): a static library of one layer, its folder's parent on
# the include path so headers are included as "engine/core/log.h".
function(ludo_library name)
  cmake_parse_arguments(L "" "" "SOURCES;DEPS;PUBLIC_DEPS" ${ARGN})
  add_library(${name} STATIC ${L_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${L_PUBLIC_DEPS} ${L_DEPS} boost_beast_src PRIVATE ludo_warnings)
endfunction()

# ludo_test(NAME LABEL label SOURCES ... DEPS ...): a GoogleTest program whose tests are registered
# with CTest under the folder's label (ctest -L engine), and under "sanitize" when NAME is one of
# LUDO_SANITIZE_TESTS (tests/CMakeLists.txt).
function(ludo_test name)
  cmake_parse_arguments(T "" "LABEL" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_DEPS} boost_beast_src GTest::gtest GTest::gtest_main GTest::gmock ludo_warnings Threads::Threads)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE LUDO_SOURCE_DIR="${PROJECT_SOURCE_DIR}" LUDO_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST)
  # Labels go on after discovery: a list passed through PROPERTIES loses all but its first item.
  set(labels ${T_LABEL} ${T_LABELS})
  if(name IN_LIST LUDO_SANITIZE_TESTS)
    list(APPEND labels sanitize)
  endif()
  set(labels_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake")
  file(WRITE "${labels_file}"
       "if(${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"${labels}\")\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${labels_file}")
endfunction()

# ludo_fuzz(NAME SOURCES ... DEPS ...): a libFuzzer target, built only with LUDO_FUZZ.
function(ludo_fuzz name)
  cmake_parse_arguments(F "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT LUDO_FUZZ)
    return()
  endif()
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_DEPS} boost_beast_src ludo_warnings)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()

find_package(GTest REQUIRED)
