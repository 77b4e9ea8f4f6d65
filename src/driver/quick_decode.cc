#include "driver/quick_decode.h"

#include <emmintrin.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "driver/texts.h"
#include "reading/word_table.h"
#include "values/run_state.h"

namespace teku {
namespace {

struct Entry {
  uint32_t code_point;
  uint16_t sjis;
};

constexpr size_t kMaxEntries = 512;

struct CharTable {
  std::array<uint64_t, 65536 / 64> member{};  // one bit per code point below U+10000
  std::array<Entry, kMaxEntries> entries{};
  size_t size = 0;
  // Direct look-up for the blocks running text is mostly made of: kana and
  // Japanese punctuation (U+3000 ... U+30FF), full-width forms (U+FF00 ...).
  std::array<uint16_t, 256> kana{};
  std::array<uint16_t, 256> full_width{};
};

// Walks a text in both encodings at once, one character at a time.
template <typename F>
constexpr void ForEachPair(const Text& t, F f) {
  size_t u = 0, s = 0;
  while (u < t.utf8.size() && s < t.sjis.size()) {
    unsigned c = static_cast<unsigned char>(t.utf8[u]);
    uint32_t cp;
    size_t n;
    if (c < 0x80) {
      cp = c, n = 1;
    } else if (c < 0xE0) {
      cp = c & 0x1F, n = 2;
    } else if (c < 0xF0) {
      cp = c & 0x0F, n = 3;
    } else {
      cp = c & 0x07, n = 4;
    }
    for (size_t k = 1; k < n; ++k) cp = cp << 6 | (static_cast<unsigned char>(t.utf8[u + k]) & 0x3F);
    u += n;
    unsigned b = static_cast<unsigned char>(t.sjis[s]);
    if (b >= 0x80) {
      f(cp, static_cast<uint16_t>(b << 8 | static_cast<unsigned char>(t.sjis[s + 1])));
      s += 2;
    } else {
      s += 1;
    }
  }
}

constexpr CharTable BuildTable() {
  CharTable t;
  auto add = [&t](uint32_t cp, uint16_t code) {
    for (size_t i = 0; i < t.size; ++i)
      if (t.entries[i].code_point == cp) return;
    t.entries[t.size++] = {cp, code};
    t.member[cp / 64] |= uint64_t{1} << (cp % 64);
    if (cp >> 8 == 0x30) t.kana[cp & 0xFF] = code;
    if (cp >> 8 == 0xFF) t.full_width[cp & 0xFF] = code;
  };
  for (const Word& w : kWordTable) ForEachPair({w.sjis, w.utf8}, add);
  for (const Text& w : texts::kEndWords) ForEachPair(w, add);
  ForEachPair(texts::kNumberAndBracketChars, add);
  std::sort(t.entries.begin(), t.entries.begin() + t.size,
            [](const Entry& a, const Entry& b) { return a.code_point < b.code_point; });
  return t;
}

constexpr CharTable kTable = BuildTable();
static_assert(kTable.size < kMaxEntries);

// The converted bytes, in memory order, of U+3000 ... U+30FF: an evaluated
// character's own, 〓 for every other one.
struct KanaBytes {
  std::array<std::array<char, 2>, 256> b{};
};

constexpr KanaBytes BuildKanaBytes() {
  KanaBytes k;
  for (size_t i = 0; i < 256; ++i) {
    uint16_t code = kTable.kana[i] ? kTable.kana[i] : 0x81AC;
    k.b[i] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
  }
  return k;
}

constexpr KanaBytes kKanaBytes = BuildKanaBytes();

}  // namespace

namespace {

inline uint16_t CodeOf(uint32_t cp) {
  if (cp >> 8 == 0x30) return kTable.kana[cp & 0xFF];
  if (cp >> 8 == 0xFF) return kTable.full_width[cp & 0xFF];
  return EvaluatedCharCode(cp);
}

}  // namespace

uint16_t EvaluatedCharCode(uint32_t cp) {
  if (cp >= 65536 || !(kTable.member[cp / 64] >> (cp % 64) & 1)) return 0;
  const Entry* end = kTable.entries.data() + kTable.size;
  const Entry* e = std::lower_bound(kTable.entries.data(), end, cp,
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
        __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o), w);
        size_t n = static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(_mm_movemask_epi8(w)) | 0x10000u));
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
    if (code == 0) code = 0x81AC;  // 〓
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
