#include "engine/sentence.h"

#include <array>
#include <cassert>
#include <cstdint>

#include "text/chars.h"
#include "input/quick_decode.h"
#include "operations/dispatch.h"
#include "reading/number_reader.h"
#include "reading/word_table.h"
#include "values/scale.h"
#include "values/stack_words.h"
#include "base/placement.h"

namespace teku {
namespace {

// What a character at the front of the text begins. A character begins at
// most one thing, decided by its first byte or, for a two-byte character, by
// both bytes: so the loop below costs one or two table look-ups for each
// character it skips.
enum Kind : uint8_t {
  kIgnored = 0,  // nothing: skipped
  kNumber,       // a digit or minus sign of either width
  kComment,      // { or ｛
  kTwoByte,      // (first-byte table only) a lead byte: look at both bytes
  kLineEnd,      // (first-byte table only) LF, CR, 0x1A: ignored, or the end
  kFirstWord,    // kFirstWord + k: the first character of the words from
                 // kWordPatterns.p[k] to the end of its group
};

struct Kinds {
  std::array<uint8_t, 256> byte{};
  std::array<uint8_t, 65536> two_byte{};
};

constexpr Kinds BuildKinds() {
  Kinds k;
  for (unsigned c = 0; c < 256; ++c) {
    if (IsLeadByte(static_cast<unsigned char>(c)))
      k.byte[c] = kTwoByte;
    else if (kNumberChars.byte[c].flags & number_chars::kStarts)
      k.byte[c] = kNumber;
    else if (c == '{')
      k.byte[c] = kComment;
    else if (EndsLine(static_cast<unsigned char>(c)))
      k.byte[c] = kLineEnd;
  }
  const WordIndex words = BuildWordIndex();
  static_assert(kFirstWord + kWordCount <= 256);
  for (unsigned ch = 0; ch < 65536; ++ch)
    if (words.group[ch]) k.two_byte[ch] = static_cast<uint8_t>(kFirstWord + words.start[words.group[ch] - 1]);
  // Numbers are tried before words, so a word that begins with a digit (２乗)
  // is never found: the digit is read as a number and the rest as a word.
  for (unsigned lead : {0x81u, 0x82u})
    for (unsigned trail = 0; trail < 256; ++trail)
      if (NumberCharOfCode(lead << 8 | trail).flags & number_chars::kStarts) k.two_byte[lead << 8 | trail] = kNumber;
  k.two_byte[ShiftJisCodeOf("｛"_text)] = kComment;
  return k;
}

constexpr Kinds kKinds = BuildKinds();

// The same for UTF-8 text that IsDirectUtf8 accepts (ASCII and three-byte
// characters): ASCII as in Shift-JIS, every other byte the first of a
// three-byte character, looked up by its code point. A character's kind is
// that of its Shift-JIS code, so the two loops read the same things from a
// text and its conversion; so is whether it takes a number further.
// The digits, points and commas beyond ASCII (０ ... ９ ． ， and 。 、) lie
// in two blocks of 256 code points, U+FF00 ... and U+3000 ...: what each
// stands for in a number is looked up there.
struct Utf8Kinds {
  std::array<uint8_t, 256> byte{};
  std::array<uint8_t, 65536> three{};
  std::array<uint64_t, 65536 / 64> continues_number{};
  std::array<char, 256> full_width_ascii{};  // U+FF00 ...
  std::array<char, 256> kana_ascii{};        // U+3000 ...
};

constexpr Utf8Kinds BuildUtf8Kinds() {
  Utf8Kinds k;
  for (unsigned c = 0; c < 256; ++c) k.byte[c] = c < 0x80 ? kKinds.byte[c] : static_cast<uint8_t>(kTwoByte);
  for (size_t i = 0; i < kEvaluatedChars.size; ++i) {
    const evaluated_chars::Entry e = kEvaluatedChars.entries[i];
    if (e.code_point < 0x800) continue;  // no three-byte form
    k.three[e.code_point] = kKinds.two_byte[e.sjis];
    const number_chars::Char n = NumberCharOfCode(e.sjis);
    if (n.flags & number_chars::kContinues) k.continues_number[e.code_point / 64] |= uint64_t{1} << (e.code_point % 64);
    if (e.code_point >> 8 == 0xFF) k.full_width_ascii[e.code_point & 0xFF] = n.ascii;
    if (e.code_point >> 8 == 0x30) k.kana_ascii[e.code_point & 0xFF] = n.ascii;
  }
  return k;
}

TEKU_STARTUP_DATA constexpr Utf8Kinds kUtf8Kinds = BuildUtf8Kinds();

// Every character with a kind of its own in Shift-JIS has its UTF-8 form in
// the table, and every word begins with a three-byte character.
static_assert([] {
  std::array<bool, 65536> listed{};
  for (size_t i = 0; i < kEvaluatedChars.size; ++i)
    if (kEvaluatedChars.entries[i].code_point >= 0x800) listed[kEvaluatedChars.entries[i].sjis] = true;
  for (unsigned c = 0; c < 65536; ++c)
    if (kKinds.two_byte[c] != kIgnored && !listed[c]) return false;
  for (const Word& w : kWordTable)
    if ((static_cast<unsigned char>(w.utf8[0]) & 0xF0) != 0xE0) return false;
  return true;
}());
// 表示 is the one word of its operation (the UTF-8 loop hands it back).
static_assert([] {
  for (const Word& w : kWordTable)
    if ((w.op == Operation::kShow) != (w.utf8 == "表示")) return false;
  return true;
}());
// Every character that stands for a digit, point or comma has its UTF-8
// form in one of the two blocks above.
static_assert([] {
  for (size_t i = 0; i < kEvaluatedChars.size; ++i) {
    const evaluated_chars::Entry e = kEvaluatedChars.entries[i];
    if (e.code_point >= 0x80 && NumberCharOfCode(e.sjis).ascii && e.code_point >> 8 != 0xFF && e.code_point >> 8 != 0x30)
      return false;
  }
  return true;
}());

inline LineBuffer View(const unsigned char* p, const unsigned char* end) {
  return LineBuffer(reinterpret_cast<const char*>(p), static_cast<size_t>(end - p));
}

inline const unsigned char* Front(LineBuffer line) {
  return reinterpret_cast<const unsigned char*>(line.data());
}

// The value of a plain number read as `whole` with `after` digits after its
// point (after < 8): the exact integer, scaled once. This is the one-step
// case of ScaleByPowerOfTen, written out because after < 8 is known here and
// the general range tests cost the loop about 3% of its time.
inline Extended PlainValue(uint64_t whole, size_t after) {
  Extended v = static_cast<Extended>(static_cast<int64_t>(whole));
  return after ? v / kSmallTens[after] : v;
}

// The two encodings the loop below reads. kByteKinds gives a byte's kind;
// one of kTwoByte begins a character of kCharSize bytes, whose kind
// CharKind gives when HasWholeChar says the line holds it. Find matches the
// words of a group, every one of which begins with such a character;
// ContinuesPlainNumber says whether the text after plain digits takes the
// number further; NumberChar gives the digit, '.' or ',' a character stands
// for in a number (or 0) and its size.
//
// Shift-JIS text is evaluated whole. UTF-8 text is handed back (kHandsBack)
// at the first thing only the Shift-JIS reading takes: a number that is not
// plain (see ReadPlainNumber), a comment or 表示 (which writes the text after
// it back out).
struct ShiftJisText {
  static constexpr bool kHandsBack = false;
  static constexpr size_t kCharSize = 2;
  static constexpr const std::array<uint8_t, 256>& kByteKinds = kKinds.byte;

  static bool HasWholeChar(const unsigned char* p, const unsigned char* end) { return end - p >= 2; }
  static unsigned CharKind(const unsigned char* p) { return kKinds.two_byte[static_cast<unsigned>(*p) << 8 | p[1]]; }

  [[gnu::always_inline]] static const WordPattern* Find(const unsigned char* p, size_t avail, size_t first) {
    return FindWordFrom(p, avail, first);
  }

  [[gnu::always_inline]] static bool ContinuesPlainNumber(const unsigned char* q, const unsigned char* end) {
    return ContinuesNumberBeforeLineEnd(q, end);
  }

  static char NumberChar(const unsigned char* q, const unsigned char* end, size_t& size) {
    return NumberCharAt(q, end, size).ascii;
  }
};

struct Utf8Text {
  static constexpr bool kHandsBack = true;
  static constexpr size_t kCharSize = 3;
  static constexpr const std::array<uint8_t, 256>& kByteKinds = kUtf8Kinds.byte;

  static unsigned CodePoint(const unsigned char* p) {
    return (p[0] & 0x0Fu) << 12 | (p[1] & 0x3Fu) << 6 | (p[2] & 0x3Fu);
  }
  // The text has been checked to be whole characters.
  static bool HasWholeChar(const unsigned char*, const unsigned char*) { return true; }
  static unsigned CharKind(const unsigned char* p) { return kUtf8Kinds.three[CodePoint(p)]; }

  [[gnu::always_inline]] static const Utf8WordPattern* Find(const unsigned char* p, size_t avail, size_t first) {
    return FindUtf8WordFrom(p, avail, first);
  }

  [[gnu::always_inline]] static bool ContinuesPlainNumber(const unsigned char* q, const unsigned char*) {
    // q is within the line or at its line-end byte, which takes nothing further.
    if (*q < 0x80) return kNumberChars.byte[*q].flags & number_chars::kContinues;
    unsigned cp = CodePoint(q);
    return kUtf8Kinds.continues_number[cp / 64] >> (cp % 64) & 1;
  }

  // A character within the text, or its line-end byte.
  static char NumberChar(const unsigned char* q, const unsigned char*, size_t& size) {
    if (*q < 0x80) {
      size = 1;
      return kNumberChars.byte[*q].ascii;
    }
    size = 3;
    unsigned cp = CodePoint(q);
    if (cp >> 8 == 0xFF) return kUtf8Kinds.full_width_ascii[cp & 0xFF];
    return cp >> 8 == 0x30 ? kUtf8Kinds.kana_ascii[cp & 0xFF] : 0;
  }
};

// Moves p to the next character that is not ignored and gives its kind;
// false at the end of the line. The line-end byte after the line stops this
// scan; within the line (an argument may hold one) it is ignored like any
// other.
template <typename Text>
[[gnu::always_inline]] inline bool Next(const unsigned char*& p, const unsigned char* end, unsigned& kind) {
  for (;;) {
    kind = Text::kByteKinds[*p];
    if (kind == kIgnored) {
      ++p;
      continue;
    }
    if (kind == kLineEnd) {
      if (p == end) return false;
      ++p;
      continue;
    }
    if (kind != kTwoByte) return true;
    if (!Text::HasWholeChar(p, end)) return false;  // a lone lead byte begins nothing
    kind = Text::CharKind(p);
    if (kind != kIgnored) return true;
    p += Text::kCharSize;
  }
}

// A plain number held back, not yet pushed.
struct Held {
  bool is = false;
  uint64_t whole = 0;
  size_t after = 0;
  Extended value() const { return PlainValue(whole, after); }
};

// A plain number that is not ASCII digits alone, at p: digits of either
// width with commas of any form (left out, as the number reader leaves them
// out) and at most one point (. ． 。). The same terms and the same result
// as ReadPlainNumber below: the end of the number, or nullptr, and the
// digits as one integer shifted left by 3 beside the count after the point
// (below 8). Kept out of line, so that the loop for ASCII digits stays as
// small as it is, and its result comes back in two registers, so that the
// loop's own number need not live in memory.
struct WideNumber {
  const unsigned char* end;
  uint64_t whole_and_after;
};

template <typename Text>
[[gnu::noinline]] WideNumber ReadWideNumber(const unsigned char* p, const unsigned char* end) {
  uint64_t whole = 0;
  size_t digits = 0, after = 0;
  bool point = false;
  const unsigned char* q = p;
  for (;;) {
    size_t size = 0;
    const char c = Text::NumberChar(q, end, size);
    if (c == 0) break;
    q += size;
    if (c == ',') continue;
    if (c == '.') {
      if (point) return {};  // the reader's to report
      point = true;
      continue;
    }
    if (++digits > 18) return {};
    whole = whole * 10 + static_cast<unsigned>(c - '0');
    after += point;
  }
  // Nothing but an exponent marker's letter can take the number further
  // here (no digit: a sign, which is the reader's).
  if (digits == 0 || after >= 8 || Text::ContinuesPlainNumber(q, end)) return {};
  return {q, whole << 3 | after};
}

template <typename Text, bool kWide>
[[gnu::always_inline]] inline const unsigned char* TakeWideNumber(const unsigned char* p, const unsigned char* end,
                                                                 Held& number) {
  if constexpr (!kWide) return nullptr;
  WideNumber n = ReadWideNumber<Text>(p, end);
  if (n.end != nullptr) {
    number.whole = n.whole_and_after >> 3;
    number.after = n.whole_and_after & 7;
    number.is = true;
  }
  return n.end;
}

// A plain number at p into `number`, its digits as one integer and the count
// of them after the point: the end of it, or nullptr (and number.is false)
// when there is more to the number (signs, exponents, a second point, long
// mantissas), which is then the number reader's. Plain is at most 18 digits
// of either width, commas anywhere and at most one point with fewer than 8
// digits after it; ASCII digits with at most one ASCII point are read here,
// the rest by ReadWideNumber unless kWide is false (then nullptr for them:
// a caller that keeps a value in an x87 register calls nothing, as every
// call gives up the registers). The value is that of the reader: an exact
// integer scaled once (PlainValue).
template <typename Text, bool kWide = true>
[[gnu::always_inline]] inline const unsigned char* ReadPlainNumber(const unsigned char* p, const unsigned char* end,
                                                                  Held& number) {
  number.is = false;
  if (static_cast<unsigned>(*p - '0') > 9) return TakeWideNumber<Text, kWide>(p, end, number);
  uint64_t& whole = number.whole;
  size_t& after = number.after;
  // The line-end byte after the line ends these scans.
  whole = 0;
  const unsigned char* q = ScanDigits(p, whole);
  after = 0;
  if (*q == '.') {
    const unsigned char* point = q++;
    q = ScanDigits(q, whole);
    after = static_cast<size_t>(q - point - 1);
  }
  // At most 18 digits (and a point), exact in a signed 64-bit integer
  // (longer ones wrap here, and go to the reader), and a scaling the plain
  // power table does in one step.
  if (q - p > 18 || after >= 8) return nullptr;
  if (Text::ContinuesPlainNumber(q, end)) return TakeWideNumber<Text, kWide>(p, end, number);
  number.is = true;
  return q;
}

// Runs the steps of plain numbers each followed by an arithmetic word, with
// the top of the stack kept in `top`, for as long as they follow each
// other: an x87 value stored and loaded again costs several times the
// operation itself. Nothing here calls out, so `top` stays a register.
// Returns at the first thing that is not such a step, with p before it (or
// after a plain number that is then held).
//
// Each step needs room in the top block for its number, whose push could
// then not have failed. A step's number is finite, so a result out of range
// stays out of range through the steps after it (which have no effect to be
// seen), and it is enough to check the result once, when it is stored.
template <typename Text>
[[gnu::always_inline]] inline void RunSteps(const ValueStack& stack, const unsigned char*& p,
                                           const unsigned char* end, Extended& top, Held& held) {
  for (;;) {
    const unsigned char* q = p;
    unsigned kind;
    if (!Next<Text>(q, end, kind)) return;
    if (!held.is) {
      if (kind != kNumber) return;
      // A number beyond ASCII digits is left to the loop that called.
      const unsigned char* after_number = ReadPlainNumber<Text, false>(q, end, held);
      if (after_number == nullptr) return;
      p = after_number;
      continue;
    }
    if (kind < kFirstWord || !stack.HasRoomInBlock()) return;
    const auto* w = Text::Find(q, static_cast<size_t>(end - q), kind - kFirstWord);
    if (w == nullptr) return;
    Extended y = held.value();
    if (!VisitArithmetic(w->op, [&](auto f) { top = f(top, y); })) return;
    held.is = false;
    p = q + w->size;
  }
}

// Writes the top that RunSteps kept back to its slot; false, with the
// out-of-range report made, when it is no finite value.
inline bool Settle(RunState& run, Extended top) {
  run.stack.ReplaceTop(top);
  if (run.stack.TopIsFinite()) return true;
  run.stack.DropTop();
  ReportOutOfRange(run);
  return false;
}

// Each pass takes one thing from the front of the text: a run of ignored
// characters, a comment, a number or a word; a character that begins words
// but no word here is skipped like any other.
//
// A plain number is held back until the next thing is known, so that a run
// of numbers and arithmetic words goes to RunSteps: from a held number and
// an arithmetic word (the top loaded once), or from a held number and
// another plain number (the first one's slot taken, its value kept in the
// register). Anything else finds the held number pushed first. Only ignored
// characters lie in between, so the order of effects is the same.
//
// Returns where UTF-8 text was handed back, with everything before it
// evaluated and no number held; nullptr when the line is done.
// Inlined into the one function for each encoding, so that each loop lies
// where that function is placed.
template <typename Text>
[[gnu::always_inline]] inline const unsigned char* EvaluateText(RunState& run, const unsigned char* p, const unsigned char* const end) {
  assert(EndsLine(*end));
  ValueStack& stack = run.stack;
  Held held;
  while (!run.stop) {
    unsigned kind;
    if (!Next<Text>(p, end, kind)) break;
    if (kind >= kFirstWord) {
      const auto* w = Text::Find(p, static_cast<size_t>(end - p), kind - kFirstWord);
      if (w == nullptr) {
        p += Text::kCharSize;
        continue;
      }
      if constexpr (Text::kHandsBack) {
        if (w->op == Operation::kShow) {
          if (held.is) Push(run, held.value());
          return p;
        }
      }
      const Operation op = w->op;
      if (held.is) {
        if (IsArithmetic(op) && stack.HasOneInBlockAndRoom()) {
          Extended top = stack.Top();
          RunSteps<Text>(stack, p, end, top, held);
          if (!Settle(run, top)) break;
          continue;
        }
        held.is = false;
        Push(run, held.value());
        if (run.stop) break;
      }
      // The word goes before its operation runs: 表示 looks at the text after it.
      p += w->size;
      if (VisitArithmetic(op, [&run](auto f) { BinaryArithmetic(run, f); })) continue;
      LineBuffer rest = View(p, end);
      ExecuteWord(run, rest, op);
      p = Front(rest);
      continue;
    }
    if (kind == kNumber) {
      Held number;
      const unsigned char* after_number = ReadPlainNumber<Text>(p, end, number);
      if (held.is) {
        held.is = false;
        if (number.is && stack.ReserveInBlock()) {
          Extended top = held.value();
          held = number;
          p = after_number;
          RunSteps<Text>(stack, p, end, top, held);
          if (!Settle(run, top)) break;
          continue;
        }
        Push(run, held.value());
        if (run.stop) break;
      }
      if (number.is) {
        held = number;
        p = after_number;
        continue;
      }
      if constexpr (Text::kHandsBack) return p;
      LineBuffer rest = View(p, end);
      ReadNumber(run, rest);
      p = Front(rest);
      continue;
    }
    if (held.is) {
      held.is = false;
      Push(run, held.value());
      if (run.stop) break;
    }
    if constexpr (Text::kHandsBack) return p;
    LineBuffer rest = View(p, end);
    SkipComment(rest);
    p = Front(rest);
    // The pass that took a comment goes on to a number or a word, not to a
    // second comment: a bracket right after a comment is skipped as a
    // character, and what it encloses is read.
    if (p < end && *p == '{')
      ++p;
    else if (constexpr unsigned kBrace = ShiftJisCodeOf("｛"_text); end - p >= 2 && p[0] == kBrace >> 8 && p[1] == (kBrace & 0xFF))
      p += 2;
  }
  if (held.is && !run.stop) Push(run, held.value());
  return nullptr;
}

}  // namespace

// On a 64-byte boundary, so that where its scanning loop falls among the
// lines of the processor's instruction caches no longer shifts with every
// edit of the function: one such shift cost Shift-JIS prose 11% more cycles,
// for the same instructions.
[[gnu::aligned(64)]] void EvaluateLine(RunState& run, LineBuffer line) {
  const unsigned char* p = Front(line);
  EvaluateText<ShiftJisText>(run, p, p + line.size());
}

TEKU_STARTUP_LOOP LineBuffer EvaluateUtf8Line(RunState& run, LineBuffer line) {
  const unsigned char* p = Front(line);
  const unsigned char* const end = p + line.size();
  const unsigned char* rest = EvaluateText<Utf8Text>(run, p, end);
  return rest != nullptr && !run.stop ? View(rest, end) : LineBuffer();
}

}  // namespace teku
