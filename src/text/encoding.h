// Conversion between the terminal's encoding and the Shift-JIS (code page 932)
// bytes that evaluation always sees.
#ifndef TEKU_TEXT_ENCODING_H_
#define TEKU_TEXT_ENCODING_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace teku {

enum class Encoding { kShiftJis, kUtf8 };

// The encodings, one row each: teku's own value, its number in the public
// interface (teku::TextEncoding, teku_encoding), its name as the bindings
// spell it, and the names of codesets that mean it, in the form
// CodesetKey gives them (upper case, without '-' and '_'). Every mapping of
// encodings — the locale's codeset, an encoding named in the options of a
// binding, the public numbers and names — reads these rows.
struct EncodingRow {
  Encoding encoding;
  int code;
  std::string_view name;
  std::string_view codesets[4];
};

// In the order of the public numbers.
inline constexpr EncodingRow kEncodings[] = {
    {Encoding::kUtf8, 0, "utf-8", {"UTF8"}},
    {Encoding::kShiftJis, 1, "shift_jis", {"SHIFTJIS", "SJIS", "CP932", "WINDOWS31J"}},
};
inline constexpr size_t kEncodingCount = sizeof kEncodings / sizeof kEncodings[0];

constexpr const EncodingRow& EncodingRowOf(Encoding e) {
  for (const EncodingRow& row : kEncodings)
    if (row.encoding == e) return row;
  return kEncodings[0];
}
// The row of a public number; nullptr for a number that is none.
constexpr const EncodingRow* EncodingRowOfCode(int code) {
  return code >= 0 && static_cast<size_t>(code) < kEncodingCount ? &kEncodings[code] : nullptr;
}

// The encoding a codeset name means (case, '-' and '_' make no difference:
// Shift-JIS, shift_jis, CP-932 and Windows31J are names of the same one);
// nullptr for a name teku does not know.
const EncodingRow* EncodingOfName(std::string_view name);

// True when every byte is below 0x80.
bool IsAscii(std::string_view s);
// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view s);

// What the conversions below throw when their converter cannot be opened
// for another reason than memory (glibc without CP932, say): the errno of
// iconv_open. (Not std::system_error: linking that in costs every run a
// page of the run-time library's start-up and exit code.)
struct ConverterUnavailable {
  int error;
};

// The conversions below open their converter on first use in a thread; one
// that cannot be opened throws std::bad_alloc when memory is short and
// ConverterUnavailable otherwise. Growing the output may throw
// std::bad_alloc.
//
// UTF-8 to CP932. A character with no CP932 form becomes the geta mark 〓.
// `utf8` must be valid UTF-8.
std::string Utf8ToCp932(std::string_view utf8);
// The same into `out` (replacing what it held), reusing its memory.
void Utf8ToCp932(std::string_view utf8, std::string& out);
// CP932 to UTF-8. A byte sequence that is no CP932 character becomes U+FFFD.
void AppendCp932AsUtf8(std::string_view cp932, std::string& out);

// The encoding named by the locale variables LC_ALL, LC_CTYPE and LANG (the
// first one set): Shift-JIS for the codesets SHIFT_JIS, SJIS, CP932 and
// WINDOWS-31J, named in any case, with or without '-' and '_'; UTF-8 for
// everything else.
Encoding LocaleEncoding();
Encoding EncodingOfLocaleName(std::string_view locale);

}  // namespace teku

#endif  // TEKU_TEXT_ENCODING_H_
