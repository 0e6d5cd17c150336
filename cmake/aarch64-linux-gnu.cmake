# Cross build for arm64 phones' processors: Debian's aarch64-linux-gnu toolchain against the
# sysroot that scripts/arm64-sysroot lays out, the programs run under qemu-aarch64 (CTest puts
# the emulator before each test and before test discovery).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

if(NOT LUDO_ARM64_SYSROOT)
  set(LUDO_ARM64_SYSROOT "${CMAKE_CURRENT_LIST_DIR}/../build/arm64-sysroot")
endif()
get_filename_component(LUDO_ARM64_SYSROOT "${LUDO_ARM64_SYSROOT}" ABSOLUTE)
set(LUDO_ARM64_SYSROOT "${LUDO_ARM64_SYSROOT}" CACHE PATH "arm64 sysroot" FORCE)
set(CMAKE_SYSROOT "${LUDO_ARM64_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH "${LUDO_ARM64_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L "${LUDO_ARM64_SYSROOT}")

# pkg-config reads the sysroot's .pc files and prefixes their paths with it.
set(ENV{PKG_CONFIG_DIR} "")
set(ENV{PKG_CONFIG_LIBDIR} "${LUDO_ARM64_SYSROOT}/usr/lib/aarch64-linux-gnu/pkgconfig:${LUDO_ARM64_SYSROOT}/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "${LUDO_ARM64_SYSROOT}")
