/* Where the link puts the code and tables a one-shot run such as
   `teku 3と4をたす` touches: side by side, on as few pages as can be.

   A short run is mostly start-up, and every page of the executable it
   touches costs a page fault (the kernel maps up to 64 KB around the page
   at each). Left in link order, this path was spread over a dozen windows
   of the 1.3 MB executable. Gathered here, its code lies on the window the
   start-up code (.init, .plt) is on already, and its tables on two.

   teku's own functions and tables are marked in the source
   (src/base/placement.h), so this script names their sections only and a
   renamed function keeps its place. The run-time library's functions
   cannot be marked; they are named here by their sections, which are those
   of -ffunction-sections and -fdata-sections (mangled names of the
   standard library). The script adds three output sections to GNU ld's own
   script and moves nothing else. An entry that no longer names anything
   costs speed, not correctness; startup_layout_check.cmake fails the tests
   when one does. */

SECTIONS
{
  .text.startup_path :
  {
    *crt1.o(.text)
    *crtbegin.o(.text)
    *(.text.startup .text.startup.*)
    /* teku's own code of the path. */
    *(.text.teku.startup)
    *(.text.teku.startup_inline.*)
    /* The sentence loop for UTF-8 (just under 4 KB) on a page of its own. */
    . = ALIGN(4096);
    *(.text.teku.startup_loop)
    /* The run-time library's allocation and the strings' growth. */
    *(.text._Znwm .text._Znam .text._ZnamRKSt9nothrow_t)
    *(.text._ZdlPv .text._ZdlPvm .text._ZdaPv)
    *(.text._ZNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEE9_M_mutate*)
    *(.text._ZNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEE10_M_dispose*)
    *(.text._ZNSt12_Vector_baseISt17basic_string_viewIcSt11char_traitsIcEESaIS3_EED2Ev)
    /* main's terminate handler for memory that is out from the start. */
    *(.text._ZSt13set_terminatePFvvE)
  }
}
INSERT BEFORE .text;

/* The character table is 74 KB, and a Japanese sentence touches its start
   and a part near its end; the small tables follow it, so that they share
   the second of those windows (the tables are marked in the source, the
   help text and the constants are those of teku's own objects; GCC
   merges the help text's strings into .rodata.str1.1 on x86-64 and into
   .rodata.str1.8 on aarch64). Placed after .rodata, in the same segment. */
SECTIONS
{
  .rodata.startup_path :
  {
    *(.rodata.teku.startup)
    *(.rodata.teku.startup_inline.*)
    /* The string literals of the marked functions. */
    *(.rodata.teku.startup.str*)
    *libteku_engine.a:help.cc.o(.rodata.str1.1 .rodata.str1.8)
    *libteku_*.a:*(.rodata.cst4 .rodata.cst8 .rodata.cst16)
  }
}
INSERT AFTER .rodata;

/* The run-time library's exception pool is written at start-up; first in
   .bss, it shares the page where .data ends. */
SECTIONS
{
  .bss.startup_path (NOLOAD) :
  {
    *(.bss._ZN12_GLOBAL__N_114emergency_poolE)
  }
}
INSERT BEFORE .bss;
