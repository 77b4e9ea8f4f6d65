/*
 * Converts text in both directions one character at a time, looking each one up by binary search
 * and appending the result to the caller's string. Going to CP932, a UTF-8 sequence is unpacked
 * into a code point and its code is split into one or two bytes. Coming back, bytes are matched
 * against the decoding table and the code point is packed as UTF-8. No state is kept between
 * calls.
 */
#include "text/cp932/cp932_table.h"

#include <algorithm>

#include "text/cp932/cp932_encoding.h"

namespace teku {
namespace {

struct Cp932Decoding {
  uint16_t code;
  uint32_t cp;
};

#include "cp932_decoding.inc"

bool IsLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// The code point of CP932 `code`, or -1.
int32_t Decode(uint32_t code) {
  // The search needs kFromCp932 sorted by ascending code; one-byte and two-byte codes share the
  // table.
  const Cp932Decoding* end = kFromCp932 + std::size(kFromCp932);
  const Cp932Decoding* p =
      std::lower_bound(kFromCp932, end, code, [](const Cp932Decoding& d, uint32_t c) { return d.code < c; });
  return (p != end && p->code == code) ? static_cast<int32_t>(p->cp) : -1;
}

// The geta mark 〓, written for a character that has no CP932 form.
constexpr int32_t kGeta = cp932::CodeOf(U'〓');
// Also rules out -1, so the substitute is a real code that takes the two-byte branch below.
static_assert(kGeta > 0xFF);

void AppendUtf8(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    // For example U+3042 gives E3 81 82.
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

int32_t TableCp932Of(char32_t cp) { return cp932::CodeOf(cp); }

void TableUtf8ToCp932(std::string_view utf8, std::string& out) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const unsigned char* end = p + utf8.size();
  while (p < end) {
    char32_t cp;
    if (*p < 0x80) {
      out += static_cast<char>(*p++);
      continue;
    } else if (*p < 0xE0) {
      // Continuation bytes are read without a bounds or form check, which is why the input must be
      // valid UTF-8: a cut-off sequence would be read past its end.
      cp = ((p[0] & 0x1Fu) << 6) | (p[1] & 0x3Fu);
      p += 2;
    } else if (*p < 0xF0) {
      cp = ((p[0] & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
      p += 3;
    } else {
      cp = ((p[0] & 0x07u) << 18) | ((p[1] & 0x3Fu) << 12) | ((p[2] & 0x3Fu) << 6) | (p[3] & 0x3Fu);
      p += 4;
    }
    int32_t code = TableCp932Of(cp);
    if (code < 0) code = kGeta;
    if (code > 0xFF) {
      out += static_cast<char>(code >> 8);
      out += static_cast<char>(code & 0xFF);
    } else {
      out += static_cast<char>(code);
    }
  }
}

void TableAppendCp932AsUtf8(std::string_view cp932, std::string& out) {
  size_t i = 0;
  while (i < cp932.size()) {
    unsigned char c = static_cast<unsigned char>(cp932[i]);
    // One byte is tried before a pair, so a byte that is a character by itself never takes the
    // next one with it.
    int32_t cp = Decode(c);
    if (cp >= 0) {
      AppendUtf8(static_cast<char32_t>(cp), out);
      ++i;
      continue;
    }
    if (i + 1 < cp932.size()) {
      cp = Decode((uint32_t{c} << 8) | static_cast<unsigned char>(cp932[i + 1]));
      if (cp >= 0) {
        AppendUtf8(static_cast<char32_t>(cp), out);
        i += 2;
        continue;
      }
    }
    out += "\xEF\xBF\xBD";
    i += (IsLead(c) && i + 1 < cp932.size()) ? 2 : 1;
  }
}

}  // namespace teku
