# The choices of the platform teku is built for, decided here once and
# written into teku_config.h in the build's generated folder, which every
# floor includes through values/extended.h and input/simd.h:
#
#   TEKU_EXTENDED_SOFT  Extended's backend (src/values/extended.h): 0 for
#                       x87, the x87 unit's 80-bit long double, where long
#                       double is that format on an x86 processor; 1 for
#                       soft, the same arithmetic in integers, everywhere
#                       else. Both give the same bits.
#   TEKU_SIMD_FORM_*    the form of the byte-wise tests (src/input/simd.h):
#                       SSE2 (with AVX2 asked at run time) where the
#                       compiler targets x86, WebAssembly's SIMD128 in the
#                       browser build, the integer form everywhere else.
#   TEKU_MEMORY_FORM    the file of the value stack's slabs (values/slab_*.cc).
#   TEKU_FUNCTIONS_MPFR the elementary functions: 0 teku's own kernel, 1 MPFR
#                       at run time (src/operations/functions.h), and with
#                       it TEKU_RUNTIME_MPFR, whether the build calls MPFR.
#
# Used by the project and by the builds of their own that take teku's
# sources (tests/api/tsan). Sets TEKU_GENERATED (the folder) if unset.
include(CheckCXXSourceCompiles)
if(NOT TEKU_GENERATED)
  set(TEKU_GENERATED ${CMAKE_BINARY_DIR}/generated)
endif()

# -DTEKU_SIMD=OFF builds the integer form that every other processor gets,
# to test it here.
option(TEKU_SIMD "Use the processor's vector instructions where teku has a form for them" ON)

check_cxx_source_compiles("
#include <cfloat>
#if !(defined(__x86_64__) || defined(__i386__)) || LDBL_MANT_DIG != 64 || LDBL_MAX_EXP != 16384
#error long double is not the x87 80-bit format
#endif
int main() { return 0; }" TEKU_HAVE_X87_LONG_DOUBLE)
if(TEKU_HAVE_X87_LONG_DOUBLE)
  set(TEKU_EXTENDED_DEFAULT x87)
else()
  set(TEKU_EXTENDED_DEFAULT soft)
endif()
set(TEKU_EXTENDED ${TEKU_EXTENDED_DEFAULT} CACHE STRING
  "Backend of the 80-bit Extended type: x87 (the x87 unit's long double) or soft (integers)")
set_property(CACHE TEKU_EXTENDED PROPERTY STRINGS x87 soft)
if(TEKU_EXTENDED STREQUAL "x87")
  if(NOT TEKU_HAVE_X87_LONG_DOUBLE)
    message(FATAL_ERROR "TEKU_EXTENDED=x87 needs long double in the x87 80-bit format on an x86 "
      "processor, which this compiler's target does not have: configure with -DTEKU_EXTENDED=soft")
  endif()
  set(TEKU_EXTENDED_SOFT 0)
elseif(TEKU_EXTENDED STREQUAL "soft")
  set(TEKU_EXTENDED_SOFT 1)
else()
  message(FATAL_ERROR "TEKU_EXTENDED must be x87 or soft, not '${TEKU_EXTENDED}'")
endif()
message(STATUS "Extended: the ${TEKU_EXTENDED} backend")

check_cxx_source_compiles("
#ifndef __SSE2__
#error no SSE2
#endif
int main() { return 0; }" TEKU_HAVE_SSE2)
set(TEKU_SIMD_FORM_SSE2 0)
set(TEKU_SIMD_FORM_WASM128 0)
if(TEKU_SIMD AND TEKU_HAVE_SSE2)
  set(TEKU_SIMD_FORM_SSE2 1)
  set(TEKU_SIMD_FORM sse2)
elseif(TEKU_SIMD AND EMSCRIPTEN)
  # Every engine of the last years has it (V8 9.1, Firefox 89, Safari 16.4);
  # arithmetic lines take some 13% less time with it in node.
  set(TEKU_SIMD_FORM_WASM128 1)
  set(TEKU_SIMD_FORM wasm128)
  add_compile_options(-msimd128)
else()
  set(TEKU_SIMD_FORM scalar)
endif()
message(STATUS "Byte-wise tests: the ${TEKU_SIMD_FORM} form")

# The elementary functions, the exact values, the exact sum and the long
# decimal conversion (src/operations/functions.h): kernel, teku's own
# (src/operations/kernel/), or mpfr, MPFR at run time behind the x87 fast
# path, the path the kernel is held to. While the kernel lacks a function,
# a kernel build asks MPFR for it: TEKU_KERNEL_COMPLETE in functions.h.
set(TEKU_FUNCTIONS kernel CACHE STRING
  "The elementary functions: kernel (teku's own) or mpfr (MPFR at run time)")
set_property(CACHE TEKU_FUNCTIONS PROPERTY STRINGS kernel mpfr)
if(TEKU_FUNCTIONS STREQUAL "kernel")
  set(TEKU_FUNCTIONS_MPFR 0)
elseif(TEKU_FUNCTIONS STREQUAL "mpfr")
  set(TEKU_FUNCTIONS_MPFR 1)
else()
  message(FATAL_ERROR "TEKU_FUNCTIONS must be kernel or mpfr, not '${TEKU_FUNCTIONS}'")
endif()
file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/../src/operations/functions.h" TEKU_KERNEL_COMPLETE_LINE
     REGEX "^#define TEKU_KERNEL_COMPLETE [01]$")
string(REGEX MATCH "[01]$" TEKU_KERNEL_COMPLETE "${TEKU_KERNEL_COMPLETE_LINE}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/../src/operations/functions.h)
if(TEKU_FUNCTIONS_MPFR OR NOT TEKU_KERNEL_COMPLETE)
  set(TEKU_RUNTIME_MPFR ON)
  message(STATUS "Functions: ${TEKU_FUNCTIONS}, with MPFR at run time")
else()
  set(TEKU_RUNTIME_MPFR OFF)
  message(STATUS "Functions: ${TEKU_FUNCTIONS}, without MPFR")
endif()

# The memory files of the value stack's slabs (src/values/slab.h): pages
# mapped (VirtualAlloc on Windows), or, in WebAssembly, which has none, the
# heap.
if(EMSCRIPTEN)
  set(TEKU_MEMORY_FORM heap)
elseif(WIN32)
  set(TEKU_MEMORY_FORM win32)
else()
  set(TEKU_MEMORY_FORM posix)
endif()

configure_file(${CMAKE_CURRENT_LIST_DIR}/teku_config.h.in ${TEKU_GENERATED}/teku_config.h @ONLY)
include_directories(${TEKU_GENERATED})
