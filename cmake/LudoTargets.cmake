# Shared build settings and helpers for every target of the project.
include(GoogleTest)
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)

add_library(ludo_warnings INTERFACE)
target_compile_options(ludo_warnings INTERFACE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)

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
  target_link_libraries(${name} PUBLIC ${L_PUBLIC_DEPS} ${L_DEPS} PRIVATE ludo_warnings)
endfunction()

# ludo_test(NAME LABEL label SOURCES ... DEPS ...): a GoogleTest program whose tests are registered
# with CTest under the folder's label (ctest -L engine).
function(ludo_test name)
  cmake_parse_arguments(T "" "LABEL" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_DEPS} GTest::gtest GTest::gtest_main GTest::gmock ludo_warnings Threads::Threads)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE LUDO_SOURCE_DIR="${PROJECT_SOURCE_DIR}" LUDO_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${name} PROPERTIES LABELS "${T_LABEL};${T_LABELS}" DISCOVERY_TIMEOUT 60
                       DISCOVERY_MODE PRE_TEST)
endfunction()

# ludo_fuzz(NAME SOURCES ... DEPS ...): a libFuzzer target, built only with LUDO_FUZZ.
function(ludo_fuzz name)
  cmake_parse_arguments(F "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT LUDO_FUZZ)
    return()
  endif()
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_DEPS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()

find_package(GTest REQUIRED)
