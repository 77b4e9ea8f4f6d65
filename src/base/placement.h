// Where the link places the code and tables of a one-shot run such as
// `teku 3と4をたす`.
//
// A short run is mostly start-up, and every page of the executable it
// touches costs a page fault (the kernel maps up to 64 KB around the page at
// each). The functions and tables that such a run touches are marked here
// and gathered by src/base/startup_layout.ld onto a few pages; a build
// without that script links them in their default places. A function that is
// renamed keeps its mark; one that joins or leaves the path is marked or
// unmarked here, in the source.
#ifndef TEKU_BASE_PLACEMENT_H_
#define TEKU_BASE_PLACEMENT_H_

// Code of the one-shot path.
#define TEKU_STARTUP_CODE [[gnu::section(".text.teku.startup")]]
// The UTF-8 sentence loop, on a page of its own: where it straddled two
// pages, files of arithmetic ran some 4% slower.
#define TEKU_STARTUP_LOOP [[gnu::section(".text.teku.startup_loop")]]
// Read-only tables of the one-shot path.
#define TEKU_STARTUP_DATA [[gnu::section(".rodata.teku.startup")]]
// The same for a function or variable defined inline in a header. Every
// object that uses one holds it in a group of its own, which cannot share a
// section with anything else: each gets a section of its own, named by the
// label given (any name unique among these marks).
#define TEKU_STARTUP_INLINE_CODE(label) [[gnu::section(".text.teku.startup_inline." #label)]]
#define TEKU_STARTUP_INLINE_DATA(label) [[gnu::section(".rodata.teku.startup_inline." #label)]]

#endif  // TEKU_BASE_PLACEMENT_H_
