// How the forms of earlier versions keep their exported symbols: each is
// declared under the old symbol's mangled name with GCC's asm label, which
// names the symbol and holds no instructions, and exported even where the
// rest of the library is hidden.
#ifndef TEKU_API_LINK_NAME_H_
#define TEKU_API_LINK_NAME_H_

#define TEKU_LINK_NAME(symbol) __asm__(symbol)
#define TEKU_OLD_ABI __attribute__((visibility("default"), used))

#endif  // TEKU_API_LINK_NAME_H_
