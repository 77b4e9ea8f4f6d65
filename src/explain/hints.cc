/*
 * Builds advice in Japanese on how a text was read: signs and words passed over, numerals with
 * kanji, operation words inside longer words, and words that lacked values. Finder evaluates
 * nothing; it scans the recorded pieces once to learn what the text contains, then visits them
 * again in order and appends hints. HintLines evaluates an input line and writes its hints after
 * the usual output, while HintsOf evaluates one text on a run of its own and returns them. Table
 * texts are compared with the raw text byte for byte, so the encoding passed in must be that of
 * the raw text.
 */
#include "explain/hints.h"

#include <cstdint>
#include <new>

#include "explain/explain_table.h"
#include "reading/hint_table.h"
#include "reading/word_table.h"
#include "text/chars.h"
#include "text/line_buffer.h"
#include "values/scale.h"

namespace teku {
namespace {

std::string_view In(const Text& t, Encoding e) { return e == Encoding::kUtf8 ? t.utf8 : t.sjis; }

// The length of the character at s[i] in the encoding.
size_t CharSize(std::string_view s, size_t i, Encoding e) {
  // Needs i < s.size(). The length is clipped to what is left, so a character cut off at the end
  // cannot carry a caller's index past the text.
  unsigned char c = static_cast<unsigned char>(s[i]);
  size_t n = 1;
  if (e == Encoding::kShiftJis)
    n = IsLeadByte(c) ? 2 : 1;
  else
    n = c < 0xC0 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
  return std::min(n, s.size() - i);
}

// The class of the character at s[i], as the explanation groups them.
CharClass ClassAt(std::string_view s, size_t i, Encoding e) {
  std::string_view c = s.substr(i, CharSize(s, i, e));
  if (e == Encoding::kShiftJis) return ClassOf(c);
  return ClassOf(Utf8ToCp932(c));
}

// False for an empty text. The full-width space is accepted in either encoding; the index moves
// one byte less than its length because the loop adds the last one.
bool IsSpaceText(std::string_view s) {
  if (s.empty()) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == ' ' || (c >= 0x09 && c <= 0x0D)) continue;
    if (s.substr(i, 2) == "　"_text.sjis) {
      ++i;
      continue;
    }
    if (s.substr(i, 3) == "　"_text.utf8) {
      i += 2;
      continue;
    }
    return false;
  }
  return true;
}

// a as written is b: Latin letters in any case (b is in lower case); other
// text byte for byte (a Shift-JIS trail byte may look like a letter).
bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  if (!IsAscii(a)) return a == b;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

std::string Decimal(uint64_t v) { return std::to_string(v); }

// The value of a run of kanji numerals (三, 二十五, 三百万, 二〇二四), or
// false when the run holds anything else.
bool KanjiNumeralValue(std::string_view run, Encoding e, uint64_t& value) {
  // `current` holds the digits just read, `group` the sum below the next large unit, `total` the
  // groups already closed by one. 三百万 gives current 3, group 300, then total 3000000; 二〇二四 has no
  // unit and grows in current alone as 2, 20, 202, 2024.
  uint64_t total = 0, group = 0, current = 0;
  bool digit_before = false, any = false;
  for (size_t i = 0; i < run.size();) {
    size_t n = CharSize(run, i, e);
    std::string_view c = run.substr(i, n);
    i += n;
    int digit = -1;
    for (int d = 0; d < 10; ++d)
      if (c == In(kKanjiDigits[d], e)) digit = d;
    if (digit >= 0) {
      current = digit_before ? current * 10 + static_cast<uint64_t>(digit) : static_cast<uint64_t>(digit);
      digit_before = any = true;
      // Tested after each digit, so a long run of digits is refused before the multiplication by
      // 10 can overflow.
      if (current > 9999999999999999u) return false;
      continue;
    }
    const KanjiUnit* unit = nullptr;
    for (const KanjiUnit& u : kKanjiUnits)
      if (c == In(u.unit, e)) unit = &u;
    if (unit == nullptr) return false;
    uint64_t scale = 1;
    for (int k = 0; k < unit->power_of_ten; ++k) scale *= 10;
    if (unit->power_of_ten < 4) {
      // A unit with no digit before it counts once: 十 is 10. The test is on digit_before and not
      // on current, so that a written zero stays zero.
      group += (digit_before ? current : 1) * scale;
    } else {
      // The digits left over belong to the group before it is scaled: 二十五万 has group 20 and
      // current 5, which makes 25 and then 250000. A large unit with nothing before it counts
      // once.
      group += current;
      total += (group == 0 ? 1 : group) * scale;
      group = 0;
    }
    current = 0;
    digit_before = false;
    any = true;
    if (total > 9999999999999999u || group > 9999999999999999u) return false;
  }
  value = total + group + current;
  // False for an empty run, which held no numeral at all.
  return any;
}

// Builds the hints of one text.
class Finder {
 public:
  // Keeps a view of the text and references to the pieces and the snapshot, so all three must
  // outlive the Finder.
  Finder(std::string_view raw, const std::vector<Piece>& pieces, const StackSnapshot& before, Encoding e)
      : raw_(raw), pieces_(pieces), before_(before), e_(e) {}

  std::vector<FoundHint> Find() {
    // A pass of its own, because operation words come after their values: whether a degree or a
    // kanji numeral deserves a hint can depend on a piece further on.
    for (const Piece& p : pieces_) {
      if (p.kind == PieceKind::kWord && TakesAnAngle(p.op)) angle_ = true;
      if (p.kind == PieceKind::kWord && OperandsOf(p.op) != 0) calculation_ = true;
      if (p.kind == PieceKind::kNumber || (p.kind == PieceKind::kWord && OperandsOf(p.op) != 0)) values_ = true;
    }
    for (size_t i = 0; i < pieces_.size(); ++i) {
      const Piece& p = pieces_[i];
      switch (p.kind) {
        case PieceKind::kSkipped: Skipped(i); break;
        case PieceKind::kWord: Word(i); break;
        case PieceKind::kNumber: Number(i); break;
        case PieceKind::kComment: case PieceKind::kNote: case PieceKind::kEndWord: break;
      }
    }
    // Moves the list out, so Find serves one call per Finder.
    return std::move(hints_);
  }

 private:
  std::string_view TextOf(const Piece& p) const { return raw_.substr(p.begin, p.end - p.begin); }
  std::string_view Span(size_t begin, size_t end) const { return raw_.substr(begin, end - begin); }

  // The nearest piece before (step -1) or after (step 1) i that is not a run
  // of spaces; nullptr at either end.
  const Piece* Near(size_t i, int step) const {
    // The index is unsigned, so 0 is tested before stepping back. Only spaces are stepped over: a
    // comment between two numbers is returned itself and keeps them from being neighbours.
    for (size_t j = i;;) {
      if (step < 0 && j == 0) return nullptr;
      j = step < 0 ? j - 1 : j + 1;
      if (j >= pieces_.size()) return nullptr;
      const Piece& q = pieces_[j];
      if (q.kind == PieceKind::kSkipped && IsSpaceText(TextOf(q))) continue;
      return &q;
    }
  }
  // The piece right before or after i, touching it.
  const Piece* Touching(size_t i, int step) const {
    // Spaces are not stepped over here; a run of them is a piece and is returned like any other.
    if (step < 0) return i > 0 && pieces_[i - 1].end == pieces_[i].begin ? &pieces_[i - 1] : nullptr;
    return i + 1 < pieces_.size() && pieces_[i + 1].begin == pieces_[i].end ? &pieces_[i + 1] : nullptr;
  }

  // The reference returned points into hints_, and the next Add may move its elements, so each
  // text must be finished before another hint is begun.
  std::string& Add(HintKind kind, size_t begin, size_t end) {
    FoundHint& h = hints_.emplace_back();
    h.kind = kind;
    h.begin = begin;
    h.end = end;
    return h.text;
  }
  void Put(std::string& s, const Text& t) const { s += In(t, e_); }
  void Quote(std::string& s, std::string_view text) const {
    Put(s, "「"_text);
    s += text;
    Put(s, "」"_text);
  }

  // A skipped piece holds characters of one class, so the first one tells the class of the whole
  // run.
  bool IsKanjiRun(const Piece& p) const {
    return p.kind == PieceKind::kSkipped && p.end > p.begin && ClassAt(raw_, p.begin, e_) == CharClass::kKanji;
  }
  bool IsOneKanjiWord(const Piece& p) const {
    // The spelling is a 1-based position in kWordTable, hence the test for 0 and the subtraction
    // below. Two Shift-JIS bytes are one full-width character, and the plain name must exist
    // because InsideWord writes it.
    if (p.kind != PieceKind::kWord || p.spelling == 0) return false;
    std::string_view w = kWordTable[p.spelling - 1].sjis;
    return w.size() == 2 && ClassOf(w) == CharClass::kKanji && !PlainNameOf(p.op).utf8.empty();
  }

  void Skipped(size_t i) {
    const Piece& p = pieces_[i];
    std::string_view t = TextOf(p);
    if (t.empty() || IsSpaceText(t)) return;
    // Latin words are prose as often as not (log, sum, times): only in a
    // text that has a number or an operation word.
    bool latin = IsAscii(t);
    // The whole run has to match the table's word. A match returns, so the run gets no second hint
    // for its signs or kanji.
    for (const HintWord& w : kHintWords) {
      if ((latin && !values_) || !SameLetters(t, In(w.written, e_))) continue;
      std::string& s = Add(HintKind::kUnknownWord, p.begin, p.end);
      Quote(s, t);
      Put(s, "は読み飛ばしました。"_text);
      Put(s, w.what);
      Put(s, "は"_text);
      Quote(s, In(w.meant, e_));
      Put(s, "と書きます"_text);
      return;
    }
    CharClass c = ClassAt(raw_, p.begin, e_);
    if (c == CharClass::kOther) Signs(i);
    if (c == CharClass::kKanji) Kanji(i);
  }

  // Each sign of a run of other characters.
  void Signs(size_t i) {
    const Piece& p = pieces_[i];
    std::string_view t = TextOf(p);
    // The neighbours are those of the whole run: in 3 + 4 the spaces are passed by, and when a run
    // holds several signs each is judged against the same two pieces.
    const Piece* x = Near(i, -1);
    const Piece* y = Near(i, 1);
    bool x_number = x && x->kind == PieceKind::kNumber, y_number = y && y->kind == PieceKind::kNumber;
    for (size_t k = 0; k < t.size();) {
      size_t n = CharSize(t, k, e_);
      std::string_view c = t.substr(k, n);
      size_t at = p.begin + k;
      k += n;
      for (const HintSign& sign : kHintSigns) {
        if (c != In(sign.sign, e_)) continue;
        // A sign that belongs between values gives no hint unless numbers stand on both sides. One
        // that goes before its value needs a number after it; without one it falls to the last
        // branch, which names just the word to write.
        if (sign.between_values) {
          if (x_number && y_number) Between(sign, *x, *y, at, at + n);
        } else if (sign.joint.utf8.empty() && !sign.particle.utf8.empty() && y_number) {
          // √2: the value after the sign.
          std::string& s = Add(HintKind::kSign, at, y->end);
          // The hint's range reaches the end of the value, so the table puts it below the number's
          // row and not below the sign's.
          Quote(s, Span(at, y->end));
          Put(s, "の"_text);
          Quote(s, c);
          Put(s, "は読み飛ばしました。"_text);
          Put(s, sign.what);
          Put(s, "は"_text);
          Put(s, "「"_text);
          s += TextOf(*y);
          Put(s, sign.particle);
          Put(s, sign.meant);
          Put(s, "」と書きます"_text);
        } else {
          std::string& s = Add(HintKind::kSign, at, at + n);
          Quote(s, c);
          Put(s, "は読み飛ばしました。"_text);
          Put(s, sign.what);
          Put(s, "は"_text);
          Quote(s, In(sign.meant, e_));
          Put(s, "と書きます"_text);
        }
        break;
      }
    }
  }

  // 「3+4」の「+」は読み飛ばしました。足し算は「3と4をたす」と書きます
  void Between(const HintSign& sign, const Piece& x, const Piece& y, size_t at, size_t end) {
    // The range is the sign alone, though the quotation runs from the first number to the second
    // with whatever lies between them.
    std::string& s = Add(HintKind::kSign, at, end);
    Quote(s, Span(x.begin, y.end));
    Put(s, "の"_text);
    Quote(s, Span(at, end));
    Put(s, "は読み飛ばしました。"_text);
    Example(s, sign, TextOf(x), TextOf(y));
  }
  void Example(std::string& s, const HintSign& sign, std::string_view x, std::string_view y) {
    // The sign's texts are laid around the values: 3, と, 4, を, たす become 3と4をたす.
    Put(s, sign.what);
    Put(s, "は「"_text);
    s += x;
    Put(s, sign.joint);
    s += y;
    Put(s, sign.particle);
    Put(s, sign.meant);
    Put(s, "」と書きます"_text);
  }

  void Kanji(size_t i) {
    const Piece& p = pieces_[i];
    std::string_view t = TextOf(p);
    // Units and degrees count only when the number touches them; a space between leaves the run to
    // be tried as a kanji numeral.
    const Piece* number = Touching(i, -1);
    if (number && number->kind != PieceKind::kNumber) number = nullptr;
    if (number) {
      // The first entry that begins the run wins, so the table's order matters if one unit begins
      // with another.
      for (const KanjiUnit& u : kNumberUnits) {
        std::string_view unit = In(u.unit, e_);
        if (!t.starts_with(unit)) continue;
        std::string& s = Add(HintKind::kUnit, number->begin, p.begin + unit.size());
        Quote(s, Span(number->begin, p.begin + unit.size()));
        Put(s, "の"_text);
        Quote(s, unit);
        Put(s, "は読みません。数字だけで"_text);
        // A number read after the stop, or malformed, has no value, and the advice then gives no
        // figure. With 3 and a power_of_ten of 4 it says 30000.
        if (number->has_value) {
          Quote(s, ValueText(ScaleByPowerOfTen(number->value, u.power_of_ten)));
          Put(s, "と"_text);
        }
        Put(s, "書きます"_text);
        return;
      }
      // Here the number is repeated as written and not as its value, so 30 gives 30と円周率をかけて180でわる.
      if (angle_ && t.starts_with(In(kDegree, e_))) {
        std::string& s = Add(HintKind::kDegree, number->begin, p.begin + In(kDegree, e_).size());
        Quote(s, Span(number->begin, p.begin + In(kDegree, e_).size()));
        Put(s, "の"_text);
        Quote(s, In(kDegree, e_));
        Put(s, "は読みません。角はラジアンで計算します。度からは「"_text);
        s += TextOf(*number);
        Put(s, "と円周率をかけて180でわる」でラジアンにします"_text);
        return;
      }
    }
    // Kanji numerals are words in prose too (万一, 一 行): only in a text
    // with an operation word that takes values.
    uint64_t value = 0;
    if (!calculation_ || !KanjiNumeralValue(t, e_, value)) return;
    // 一つ, 二つ: a count in words, not a value.
    if (const Piece* after = Touching(i, 1); after && TextOf(*after).starts_with(In(kCounterAfterNumeral, e_)))
      return;
    std::string& s = Add(HintKind::kKanjiNumeral, p.begin, p.end);
    Quote(s, t);
    Put(s, "は数として読みません。数字で"_text);
    Quote(s, Decimal(value));
    Put(s, "と書きます"_text);
  }

  void Word(size_t i) {
    const Piece& p = pieces_[i];
    if (IsOneKanjiWord(p)) InsideWord(i);
    if (p.report == StopCause::kEmptyStack) Report(i);
  }

  // 「面積」の「積」を掛け算の語として読みました
  void InsideWord(size_t i) {
    const Piece& p = pieces_[i];
    const Piece* left = Touching(i, -1);
    const Piece* right = Touching(i, 1);
    uint64_t ignored;
    // A kanji numeral on the left is taken for a value and not for part of a longer word, so it
    // does not count as a neighbour. There is no such exception on the right.
    if (left && !(IsOneKanjiWord(*left) || (IsKanjiRun(*left) && !KanjiNumeralValue(TextOf(*left), e_, ignored))))
      left = nullptr;
    if (right && !(IsOneKanjiWord(*right) || IsKanjiRun(*right))) right = nullptr;
    if (!left && !right) return;
    // At most one piece is joined on each side. For 面積 that is 面 on the left and nothing on the
    // right.
    size_t begin = left ? left->begin : p.begin, end = right ? right->end : p.end;
    std::string_view compound = Span(begin, end);
    // Compounds in this list are meant as operations and get no hint, but only when the joined
    // text equals the entry exactly.
    for (const Text& meant : kMeantCompounds)
      if (compound == In(meant, e_)) return;
    std::string& s = Add(HintKind::kInsideWord, begin, end);
    Quote(s, compound);
    Put(s, "の"_text);
    Quote(s, TextOf(p));
    Put(s, "を"_text);
    Put(s, PlainNameOf(p.op));
    Put(s, "の語として読みました。語でない言葉は {…} に入れると読み飛ばします"_text);
  }

  // 「かけ」は値を 2 個使いますが、スタックには 1 個しかありませんでした: [3]
  void Report(size_t i) {
    const Piece& p = pieces_[i];
    // What the word found is the snapshot of the nearest earlier piece that has one, or the stack
    // before the line. The word's own snapshot is passed by, as it was taken after the operation
    // failed. In 3 かけ this gives [3], one value where two are needed.
    const StackSnapshot* held = &before_;
    for (size_t j = i; j-- > 0;)
      if (pieces_[j].has_stack) {
        held = &pieces_[j].stack;
        break;
      }
    int need = OperandsOf(p.op);
    std::string& s = Add(HintKind::kReport, p.begin, p.end);
    Quote(s, TextOf(p));
    Put(s, "は値を"_text);
    // kWholeStack is a marker and not a count, so the text asks for one value or more.
    s += need == kWholeStack ? std::string(" 1 ") : " " + std::to_string(need) + " ";
    Put(s, need == kWholeStack ? "個以上使いますが、"_text : "個使いますが、"_text);
    if (held->depth == 0) {
      Put(s, "スタックは空でした"_text);
    } else {
      Put(s, "スタックには"_text);
      s += " " + std::to_string(held->depth) + " ";
      Put(s, "個しかありませんでした: "_text);
      s += StackText(*held, e_);
    }
    // Numbers after the word are recorded even though the evaluation has stopped, so values
    // written behind their word are noticed here.
    for (size_t j = i + 1; j < pieces_.size(); ++j)
      if (pieces_[j].kind == PieceKind::kNumber) {
        Put(s, "。値は語より前に書きます"_text);
        break;
      }
  }

  void Number(size_t i) {
    const Piece& p = pieces_[i];
    std::string_view t = TextOf(p);
    std::string_view sign;
    for (const Text& m : kMinusSigns)
      if (t.starts_with(In(m, e_))) sign = In(m, e_);
    if (sign.empty()) return;
    // The reader takes a minus sign as the start of a number, so 5-3 arrives as the pieces 5 and
    // -3. Cutting the sign off leaves 5 and 3 for the example. With a space before the sign the
    // pieces do not touch and no hint is given.
    if (const Piece* x = Touching(i, -1); x && x->kind == PieceKind::kNumber && t.size() > sign.size()) {
      // 「5-3」は 5 と -3 の二つの数です。
      std::string& s = Add(HintKind::kSign, x->begin, p.end);
      Quote(s, Span(x->begin, p.end));
      Put(s, "は "_text);
      s += TextOf(*x);
      Put(s, " と "_text);
      s += t;
      Put(s, " の二つの数です。"_text);
      Example(s, kSubtraction, TextOf(*x), t.substr(sign.size()));
      return;
    }
    if (t.size() == sign.size() && p.report == StopCause::kMalformedNumber) {
      // 5 - 3: a sign alone.
      const Piece* x = Near(i, -1);
      // The lone sign stopped the evaluation, yet the 3 after it is still recorded as a number, so
      // it can be found.
      const Piece* y = Near(i, 1);
      if (!x || x->kind != PieceKind::kNumber || !y || y->kind != PieceKind::kNumber) return;
      std::string& s = Add(HintKind::kSign, p.begin, p.end);
      Quote(s, Span(x->begin, y->end));
      Put(s, "の"_text);
      Quote(s, t);
      Put(s, "は数の符号です。"_text);
      Example(s, kSubtraction, TextOf(*x), TextOf(*y));
    }
  }

  std::string_view raw_;
  const std::vector<Piece>& pieces_;
  const StackSnapshot& before_;
  Encoding e_;
  bool angle_ = false;        // a trigonometric word in the text
  bool calculation_ = false;  // an operation word that takes values
  bool values_ = false;       // that, or a number
  std::vector<FoundHint> hints_;
};

}  // namespace

std::vector<FoundHint> ListHints(std::string_view raw, const std::vector<Piece>& pieces, const StackSnapshot& before,
                            Encoding encoding) {
  return Finder(raw, pieces, before, encoding).Find();
}

bool LeftValuesHint(const RunState& run, Encoding e, FoundHint& hint) {
  // After a stop, or with fewer than two values, there is nothing left over to mention, and `hint`
  // stays as the caller had it.
  if (run.stop || run.stack.size() < 2) return false;
  hint = {};
  // No range is set: the hint is about the stack and not about a stretch of text.
  hint.kind = HintKind::kLeftValues;
  std::string& s = hint.text;
  s += In("スタックに値が"_text, e);
  s += " " + std::to_string(run.stack.size()) + " ";
  s += In("個残っています: "_text, e);
  s += StackText(SnapshotOf(run.stack), e);
  s += In("。表示したのは一番上の値です。すべて足すなら最後に「合計」と書きます"_text, e);
  return true;
}

void WriteHints(Output& hints, Encoding e, const std::vector<FoundHint>& list) {
  // The texts were built in `e`, so the output has to be set to it before they are written.
  hints.SetEncoding(e);
  for (const FoundHint& h : list) {
    hints.Ascii("teku: ");
    hints.Ascii(h.text);
    hints.EndLine();
  }
  hints.Flush();
}

bool HintLines::Evaluate(RunState& run, std::string_view raw, const Decoded& line, std::string& storage) {
  // Both are copied before ExplainDecoded changes them: the line that sets the stop flag still
  // gets its hints, and Report needs the stack as the line found it.
  bool stopped = run.stop;
  StackSnapshot before = SnapshotOf(run.stack);
  pieces_.clear();
  ExplainDecoded(run, raw, line, storage, pieces_);
  // Lines read after the evaluation stopped are not evaluated: nothing to say.
  if (stopped) return true;
  try {
    std::vector<FoundHint> list = ListHints(raw, pieces_, before, run.out.encoding());
    // The usual output is flushed first so that the hints appear after the result they speak of;
    // if that fails they are not written.
    if (!list.empty() && run.out.Flush()) WriteHints(hints_, run.out.encoding(), list);
  } catch (const std::bad_alloc&) {
    // Without memory the hints are left out; they change nothing else.
  } catch (const ConverterUnavailable&) {
  }
  return true;
}

TextHints HintsOf(std::string_view text, Encoding locale, uint64_t steps, const std::atomic<bool>* interrupt) {
  TextHints result;
  try {
    Output out(-1, locale);
    RunState run(out);
    // The step limit and the interrupt flag must be in place before ExplainArgument starts
    // evaluating.
    run.steps_left = steps;
    run.interrupt = interrupt;
    std::string storage;
    std::vector<Piece> pieces;
    ExplainArgument(run, text, storage, pieces);
    result.encoding = out.encoding();
    // ExplainDecoded reports lack of memory through the run and does not throw it, so the cause is
    // checked here as well as in the handlers below.
    result.cut_short = run.cause == StopCause::kOutOfMemory;
    // The run began with an empty stack, which the default snapshot stands for.
    result.hints = ListHints(text, pieces, StackSnapshot{}, result.encoding);
    FoundHint left;
    if (LeftValuesHint(run, result.encoding, left)) result.hints.push_back(std::move(left));
  } catch (const std::bad_alloc&) {
    // Hints already stored in the result are kept, for instance when only the one about leftover
    // values fails.
    result.cut_short = true;
  } catch (const ConverterUnavailable&) {
    result.cut_short = true;
  }
  return result;
}

}  // namespace teku
