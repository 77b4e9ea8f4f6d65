/* Where the link puts the code and tables a one-shot run such as
   `teku 3と4をたす` touches: side by side, on as few pages as can be.

   A short run is mostly start-up, and every page of the executable it
   touches costs a page fault (the kernel maps up to 64 KB around the page
   at each). Left in link order, this path was spread over a dozen windows
   of the 1.3 MB executable. Gathered here, its code lies on the window the
   start-up code (.init, .plt) is on already, and its tables on two.

   The script adds three output sections to GNU ld's own script and moves
   nothing else. Sections named here are taken before the default script's
   patterns see them. An entry that no longer names anything (a function
   renamed) costs speed, not correctness; startup_layout_check.cmake fails
   the tests when one does. The entries are the sections of
   -ffunction-sections and -fdata-sections; names are mangled. */

SECTIONS
{
  .text.startup_path :
  {
    *crt1.o(.text)
    *crtbegin.o(.text)
    *(.text.startup .text.startup.*)
    /* Options and the locale. */
    *(.text._ZN4teku12IsHelpOption*)
    *(.text._ZN4teku11OptionIndex*)
    *(.text._ZN4teku14LocaleEncoding*)
    *(.text._ZN4teku20EncodingOfLocaleName*)
    /* The argument, read as it is. */
    *(.text._ZN4teku10RunProgram*)
    *(.text._ZN4teku10PaddedCopy*)
    *(.text._ZN4teku12IsDirectUtf8*)
    *(.text._ZN4teku16EvaluateUtf8Line*)
    /* The sentence loop for UTF-8 (just under 4 KB) on a page of its own:
       where it straddled two pages, files of arithmetic ran some 4% slower. */
    . = ALIGN(4096);
    *(.text._ZN4teku12_GLOBAL__N_112EvaluateTextINS0_8Utf8Text*)
    /* The stack. */
    *(.text._ZN4teku10ValueStack8AddBlock*)
    *(.text._ZN4teku10ValueStack17PushIntoNextBlock*)
    *(.text._ZN4teku10ValueStack7Release*)
    *(.text._ZN4teku10ValueStack5Clear*)
    *(.text._ZN4teku10ClearStack*)
    /* The result. */
    *(.text._ZN4teku7ShowTop*)
    *(.text._ZN4teku11FormatValue*)
    *(.text._ZN4teku12_GLOBAL__N_17PadTo18*)
    *(.text._ZN4teku22ScaleByPowerOfTenSteps*)
    *(.text._ZN4teku6Output5Flush*)
    /* The run-time library's allocation and the strings' growth. */
    *(.text._Znwm .text._Znam .text._ZnamRKSt9nothrow_t)
    *(.text._ZdlPv .text._ZdlPvm .text._ZdaPv)
    *(.text._ZNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEE9_M_mutate*)
    *(.text._ZNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEE10_M_dispose*)
    *(.text._ZNSt12_Vector_baseISt17basic_string_viewIcSt11char_traitsIcEESaIS3_EED2Ev)
  }
}
INSERT BEFORE .text;

/* The character table is 74 KB, and a Japanese sentence touches its start
   and a part near its end; the small tables follow it, so that they share
   the second of those windows. Placed after .rodata, in the same segment. */
SECTIONS
{
  .rodata.startup_path :
  {
    *(.rodata._ZN4teku12_GLOBAL__N_1L10kUtf8KindsE)
    *(.rodata._ZN4teku17kUtf8WordPatternsE)
    *(.rodata._ZN4teku17kArithmeticFamilyE)
    *(.rodata._ZN4teku10kSmallTensE)
    *(.rodata._ZN4teku12_GLOBAL__N_1L5kTensE)
    *(.rodata._ZN4teku14LocaleEncoding*)
    *(.rodata._ZN4teku20EncodingOfLocaleName*)
    *libteku_core.a:help.cc.o(.rodata.str1.1)
    *libteku_core.a:*(.rodata.cst4 .rodata.cst8 .rodata.cst16)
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
