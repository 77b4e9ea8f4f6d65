#include "driver/quick_decode.h"

#include <algorithm>
#include <array>

#include "driver/texts.h"
#include "reading/word_table.h"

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

QuickDecode QuickUtf8ToCp932(std::string_view utf8, std::string& out) {
  out.clear();
  out.reserve(utf8.size());
  const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const unsigned char* end = p + utf8.size();
  uint32_t previous = 0;
  while (p < end) {
    unsigned c = *p;
    if (c < 0x80) {
      const unsigned char* q = p + 1;
      while (q < end && *q < 0x80) ++q;
      out.append(reinterpret_cast<const char*>(p), static_cast<size_t>(q - p));
      p = q;
      previous = 0;
      continue;
    }
    // Strict UTF-8, as IsValidUtf8 has it: no overlong forms, no surrogates.
    uint32_t cp;
    if (c >= 0xC2 && c <= 0xDF) {
      if (end - p < 2 || (p[1] & 0xC0) != 0x80) return QuickDecode::kNotUtf8;
      cp = (c & 0x1Fu) << 6 | (p[1] & 0x3Fu);
      p += 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      if (end - p < 3 || (p[1] & 0xC0) != 0x80 || (p[2] & 0xC0) != 0x80) return QuickDecode::kNotUtf8;
      if ((c == 0xE0 && p[1] < 0xA0) || (c == 0xED && p[1] > 0x9F)) return QuickDecode::kNotUtf8;
      cp = (c & 0x0Fu) << 12 | (p[1] & 0x3Fu) << 6 | (p[2] & 0x3Fu);
      p += 3;
    } else if (c >= 0xF0 && c <= 0xF4) {
      return QuickDecode::kNeedsConverter;  // a 4-byte form
    } else {
      return QuickDecode::kNotUtf8;
    }
    // 表示 writes the characters of its annotation back out.
    if (cp == 0x793A && previous == 0x8868) return QuickDecode::kNeedsConverter;
    previous = cp;
    uint16_t code = CodeOf(cp);
    if (code == 0) code = 0x81AC;  // 〓
    out.push_back(static_cast<char>(code >> 8));
    out.push_back(static_cast<char>(code & 0xFF));
  }
  return QuickDecode::kConverted;
}

}  // namespace teku
