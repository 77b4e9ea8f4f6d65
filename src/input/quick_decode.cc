#include "input/quick_decode.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "input/simd.h"
#include "text/texts.h"
#include "reading/word_table.h"
#include "text/line_buffer.h"

namespace teku {
namespace {

// The converted bytes, in memory order, of U+3000 ... U+30FF: an evaluated
// character's own, 〓 for every other one.
struct KanaBytes {
  std::array<std::array<char, 2>, 256> b{};
};

constexpr KanaBytes BuildKanaBytes() {
  KanaBytes k;
  for (size_t i = 0; i < 256; ++i) {
    uint16_t code = kEvaluatedChars.kana[i] ? kEvaluatedChars.kana[i] : ShiftJisCodeOf("〓"_text);
    k.b[i] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
  }
  return k;
}

constexpr KanaBytes kKanaBytes = BuildKanaBytes();

}  // namespace

namespace {

inline uint16_t CodeOf(uint32_t cp) {
  if (cp >> 8 == 0x30) return kEvaluatedChars.kana[cp & 0xFF];
  if (cp >> 8 == 0xFF) return kEvaluatedChars.full_width[cp & 0xFF];
  return EvaluatedCharCode(cp);
}

}  // namespace

uint16_t EvaluatedCharCode(uint32_t cp) {
  using evaluated_chars::Entry;
  if (cp >= 65536 || !(kEvaluatedChars.member[cp / 64] >> (cp % 64) & 1)) return 0;
  const Entry* end = kEvaluatedChars.entries.data() + kEvaluatedChars.size;
  const Entry* e = std::lower_bound(kEvaluatedChars.entries.data(), end, cp,
                                    [](const Entry& a, uint32_t v) { return a.code_point < v; });
  return e != end && e->code_point == cp ? e->sjis : 0;
}

size_t QuickUtf8ToCp932(std::string_view utf8, char* out, QuickDecode& result) {
  const unsigned char* const begin = reinterpret_cast<const unsigned char*>(utf8.data());
  const unsigned char* p = begin;
  const unsigned char* const end = p + utf8.size();
  char* o = out;
  result = QuickDecode::kConverted;
  while (p < end) {
    unsigned c = *p;
    if (c < 0x80) {
      // An ASCII run, copied as it is; sixteen bytes are moved at a time and
      // the pointers advance by the part of them that is ASCII (the padding
      // after the text makes every load a whole one).
      for (;;) {
        uint32_t high = simd::CopyAndHighBytes(o, reinterpret_cast<const char*>(p));
        size_t n = simd::LowestBit(high | 0x10000u);
        size_t left = static_cast<size_t>(end - p);
        if (n >= left) {
          o += left;
          p = end;
          break;
        }
        p += n;
        o += n;
        if (n < 16) break;
      }
      continue;
    }
    // Kana and Japanese punctuation (U+3000 ... U+30FF, E3 80 80 ... E3 83 BF),
    // most of what a Japanese sentence is made of: one look-up each, the
    // bytes of two such characters checked with one mask (the padding after
    // the text makes eight bytes readable).
    if (c == 0xE3) {
      uint64_t w;
      std::memcpy(&w, p, 8);
      constexpr uint64_t kKanaMask = 0xC0FCFF, kKana = 0x8080E3;
      if ((w & (kKanaMask | kKanaMask << 24)) == (kKana | kKana << 24) && end - p >= 6) {
        std::memcpy(o, &kKanaBytes.b[(w >> 2 & 0xC0) | (w >> 16 & 0x3F)], 2);
        std::memcpy(o + 2, &kKanaBytes.b[(w >> 26 & 0xC0) | (w >> 40 & 0x3F)], 2);
        o += 4;
        p += 6;
        continue;
      }
      if ((w & kKanaMask) == kKana && end - p >= 3) {
        std::memcpy(o, &kKanaBytes.b[(w >> 2 & 0xC0) | (w >> 16 & 0x3F)], 2);
        o += 2;
        p += 3;
        continue;
      }
    }
    // Strict UTF-8, as IsValidUtf8 has it: no overlong forms, no surrogates.
    uint32_t cp;
    if (c >= 0xE0 && c <= 0xEF) {
      if (end - p < 3 || (p[1] & 0xC0) != 0x80 || (p[2] & 0xC0) != 0x80 || (c == 0xE0 && p[1] < 0xA0) ||
          (c == 0xED && p[1] > 0x9F)) {
        result = QuickDecode::kNotUtf8;
        return 0;
      }
      cp = (c & 0x0Fu) << 12 | (p[1] & 0x3Fu) << 6 | (p[2] & 0x3Fu);
      // 表示 writes the characters of its annotation back out.
      if (cp == 0x793A && p - begin >= 3 && p[-3] == 0xE8 && p[-2] == 0xA1 && p[-1] == 0xA8) {
        result = QuickDecode::kNeedsConverter;
        return 0;
      }
      p += 3;
    } else if (c >= 0xC2 && c <= 0xDF) {
      if (end - p < 2 || (p[1] & 0xC0) != 0x80) {
        result = QuickDecode::kNotUtf8;
        return 0;
      }
      cp = (c & 0x1Fu) << 6 | (p[1] & 0x3Fu);
      p += 2;
    } else {
      // A 4-byte form, or no UTF-8 at all.
      result = c >= 0xF0 && c <= 0xF4 ? QuickDecode::kNeedsConverter : QuickDecode::kNotUtf8;
      return 0;
    }
    uint16_t code = CodeOf(cp);
    if (code == 0) code = ShiftJisCodeOf("〓"_text);
    o[0] = static_cast<char>(code >> 8);
    o[1] = static_cast<char>(code & 0xFF);
    o += 2;
  }
  return static_cast<size_t>(o - out);
}

QuickDecode QuickUtf8ToCp932(std::string_view utf8, std::string& out) {
  static_assert(kQuickDecodeSlack <= kLinePadding);
  std::string padded;
  LineBuffer text = PaddedCopy(utf8, padded);
  out.resize(utf8.size() + kQuickDecodeSlack);
  QuickDecode result;
  size_t n = QuickUtf8ToCp932(text, out.data(), result);
  out.resize(result == QuickDecode::kConverted ? n : 0);
  return result;
}

}  // namespace teku
