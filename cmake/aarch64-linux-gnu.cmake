# Cross-building teku for 64-bit ARM Linux with Debian's cross compiler and
# the arm64 packages of MPFR, GMP, readline and GoogleTest (installed by
# scripts/cross.sh aarch64). Programs built here run on the build machine
# under qemu-aarch64: CMake runs the test programs with it, and the tests
# that start teku themselves take the same prefix (TEKU_TEST_EMULATOR).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

# Headers and libraries come from the target's folders only: the cross C
# library's under /usr/aarch64-linux-gnu, and Debian's multiarch ones
# (/usr/include, /usr/lib/aarch64-linux-gnu), which CMAKE_LIBRARY_ARCHITECTURE
# keeps apart from the build machine's x86-64 libraries. Programs (cmake,
# ninja, python3, sh) are the build machine's own.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The programs run with Debian's arm64 C library (libc6:arm64, which comes
# with the arm64 packages of the libraries), through its loader
# /lib/ld-linux-aarch64.so.1 that they name: qemu needs no -L. Not -L /usr/aarch64-linux-gnu: the cross
# toolchain's loader there finds the arm64 C library of another build
# through the system's loader cache, and a forked child hangs in the mix.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
