// Conversion between UTF-8 and CP932 by a table, for the builds whose C
// library has no iconv with code page 932 (WebAssembly). The table is
// written at build time from the build machine's iconv
// (tools/make_cp932_table.cc), and these functions give byte for byte what the
// iconv conversions of encoding.h give; a test compares the two on every
// code point and every one- and two-byte sequence.
#ifndef TEKU_TEXT_CP932_CP932_TABLE_H_
#define TEKU_TEXT_CP932_CP932_TABLE_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace teku {

// The CP932 bytes of a code point (0xXX for one byte, 0xLLTT for two), or
// -1 when it has none.
int32_t TableCp932Of(char32_t cp);

// UTF-8 (valid) to CP932, appended to `out`; a character with no CP932 form
// becomes the geta mark 〓.
void TableUtf8ToCp932(std::string_view utf8, std::string& out);
// CP932 to UTF-8, appended to `out`; a byte sequence that is no CP932
// character becomes U+FFFD: two bytes when the first is a lead byte and a
// second follows, else one.
void TableAppendCp932AsUtf8(std::string_view cp932, std::string& out);

}  // namespace teku

#endif  // TEKU_TEXT_CP932_CP932_TABLE_H_
