#include "explain/explain.h"

#include <new>

#include "engine/evaluate.h"
#include "operations/dispatch.h"
#include "reading/number_chars.h"
#include "reading/number_reader.h"
#include "reading/word_table.h"
#include "text/chars.h"
#include "text/encoding.h"
#include "values/stack_words.h"

namespace teku {
namespace {

inline unsigned char Byte(std::string_view t, size_t i) { return static_cast<unsigned char>(t[i]); }

// Where a number begins: a digit or minus sign of either width, the test
// the sentence loop makes by its tables.
bool IsNumberStart(std::string_view text) {
  if (text.empty()) return false;
  size_t size = 0;
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  return NumberCharAt(p, p + text.size(), size).flags & number_chars::kStarts;
}

// The text evaluated, and for each of its bytes (and for its end) the
// offset in the text as given of the character it belongs to. UTF-8 is
// converted to Shift-JIS one character at a time by the system converter
// (each character converts on its own), so that every character keeps its
// own form: the quick conversion of the usual path gives 〓 for the
// characters evaluation passes over, which reads the same but would not
// show what was written. Other text is evaluated as it is, and is its own
// origin (the map stays empty).
class Origins {
 public:
  Origins(std::string_view raw, bool utf8) {
    if (!utf8) {
      text_ = raw;
      return;
    }
    map_.reserve(raw.size() + 1);
    std::string one;
    for (size_t i = 0; i < raw.size();) {
      unsigned char c = Byte(raw, i);
      size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      n = std::min(n, raw.size() - i);
      Utf8ToCp932(raw.substr(i, n), one);
      converted_ += one;
      map_.insert(map_.end(), one.size(), i);
      i += n;
    }
    map_.push_back(raw.size());
    text_ = PaddedCopy(std::string(converted_), converted_);
  }
  LineBuffer text() const { return text_; }
  size_t operator()(size_t at) const { return map_.empty() ? at : map_[at]; }

 private:
  std::vector<size_t> map_;
  std::string converted_;
  LineBuffer text_;
};

}  // namespace

StackSnapshot SnapshotOf(const ValueStack& stack) {
  StackSnapshot s;
  s.depth = stack.size();
  constexpr size_t kBottom = StackSnapshot::kShownBottom, kShown = StackSnapshot::kShownBottom + StackSnapshot::kShownTop;
  if (s.depth <= kShown) {
    for (size_t i = 0; i < s.depth; ++i) s.values[i] = stack.At(s.depth - 1 - i);
    s.count = static_cast<uint8_t>(s.depth);
    return s;
  }
  for (size_t i = 0; i < kBottom; ++i) s.values[i] = stack.At(s.depth - 1 - i);
  for (size_t i = kBottom; i < kShown; ++i) s.values[i] = stack.At(kShown - 1 - i);
  s.count = static_cast<uint8_t>(kShown);
  return s;
}

namespace {

// The annotation of 表示: from （ or ( to the first ） or ), as Show takes it.
void TakeNote(LineBuffer& rest) {
  if (!rest.starts_with("(") && !rest.starts_with("（"_text.sjis)) return;
  for (;;) {
    std::string_view c = TakeChar(rest);
    if (c.empty() || c == ")" || c == "）"_text.sjis) break;
  }
}

// Takes the pieces of `text` one pass at a time as the sentence loop does:
// a comment, then in the same pass a number, a word or one skipped
// character. While the stop flag is clear each piece is evaluated on `run`;
// from the piece that sets it on, the rest is read on `idle`, a run of its
// own whose effects are dropped.
class Reader {
 public:
  Reader(RunState& run, std::string_view raw, bool utf8, std::vector<Piece>& pieces)
      : run_(run), origins_(raw, utf8), text_(origins_.text()), pieces_(pieces),
        idle_out_(-1, run.out.encoding()), idle_(idle_out_) {}

  void ReadAll() {
    LineBuffer rest = text_;
    while (!rest.empty()) {
      if (BeginsComment(rest)) {
        size_t at = Offset(rest);
        SkipComment(rest);
        Add(PieceKind::kComment, at, Offset(rest));
      }
      if (IsNumberStart(rest)) {
        Number(rest);
      } else if (const teku::Word* w = FindWord(rest)) {
        TakeWord(rest, *w);
      } else if (!rest.empty()) {
        size_t at = Offset(rest);
        std::string_view c = TakeChar(rest);
        Skipped(at, Offset(rest), ClassOf(c));
      }
    }
  }

 private:
  size_t Offset(LineBuffer rest) const { return static_cast<size_t>(rest.data() - text_.data()); }

  Piece& Add(PieceKind kind, size_t at, size_t end) {
    Piece& p = pieces_.emplace_back();
    p.kind = kind;
    p.begin = origins_(at);
    p.end = origins_(end);
    p.evaluated = !run_.stop;
    return p;
  }

  // Runs of passed-over characters of one class make one piece.
  void Skipped(size_t at, size_t end, CharClass c) {
    if (!pieces_.empty() && last_skipped_ == pieces_.size() && last_class_ == c &&
        pieces_.back().evaluated == !run_.stop && pieces_.back().end == origins_(at)) {
      pieces_.back().end = origins_(end);
      return;
    }
    Add(PieceKind::kSkipped, at, end);
    last_skipped_ = pieces_.size();
    last_class_ = c;
  }

  void Number(LineBuffer& rest) {
    size_t at = Offset(rest);
    if (run_.stop) {
      ReadNumber(idle_, rest);
      Idle();
      Add(PieceKind::kNumber, at, Offset(rest));
      return;
    }
    size_t depth = run_.stack.size();
    ReadNumber(run_, rest);
    Piece& p = Add(PieceKind::kNumber, at, Offset(rest));
    p.evaluated = true;
    if (run_.stack.size() > depth) {
      p.has_value = true;
      p.value = run_.stack.At(0);
    }
    Evaluated(p);
  }

  void TakeWord(LineBuffer& rest, const teku::Word& word) {
    const Operation op = word.op;
    const auto spelling = static_cast<uint8_t>(&word - kWordTable + 1);
    size_t at = Offset(rest);
    rest.remove_prefix(word.sjis.size());
    size_t after = Offset(rest);
    if (run_.stop) {
      Piece& p = Add(PieceKind::kWord, at, after);
      p.op = op;
      p.spelling = spelling;
      if (op == Operation::kShow) {
        TakeNote(rest);
        if (Offset(rest) != after) Add(PieceKind::kNote, after, Offset(rest));
      }
      return;
    }
    ExecuteWord(run_, rest, op);
    Piece& p = Add(PieceKind::kWord, at, after);
    p.op = op;
    p.spelling = spelling;
    p.evaluated = true;
    Evaluated(p);
    if (Offset(rest) != after) Add(PieceKind::kNote, after, Offset(rest)).evaluated = true;
  }

  // The piece was evaluated with the stop flag clear: if it is set now, the
  // piece set it, with the run's first cause.
  void Evaluated(Piece& p) {
    p.has_stack = true;
    p.stack = SnapshotOf(run_.stack);
    if (run_.stop) p.report = run_.cause;
  }

  // The idle run forgets what it read.
  void Idle() {
    idle_.stack.Clear();
    idle_.stop = false;
    idle_out_.DropCaptured();
  }

  RunState& run_;
  Origins origins_;
  LineBuffer text_;
  std::vector<Piece>& pieces_;
  Output idle_out_;
  RunState idle_;
  size_t last_skipped_ = 0;  // pieces_.size() just after the last skipped piece added
  CharClass last_class_ = CharClass::kOther;
};

}  // namespace

CharClass ClassOf(std::string_view c) {
  if (c.empty()) return CharClass::kOther;
  unsigned b0 = Byte(c, 0);
  if (c.size() == 1) {
    if (b0 == ' ' || (b0 >= 0x09 && b0 <= 0x0D)) return CharClass::kSpace;
    if ((b0 >= 'A' && b0 <= 'Z') || (b0 >= 'a' && b0 <= 'z') || (b0 >= '0' && b0 <= '9')) return CharClass::kLetter;
    if (b0 >= 0xA6 && b0 <= 0xDF) return CharClass::kKatakana;  // half-width ｦ … ﾟ
    return CharClass::kOther;
  }
  unsigned code = b0 << 8 | Byte(c, 1);
  if (code == ShiftJisCodeOf("　"_text)) return CharClass::kSpace;
  if (code >= ShiftJisCodeOf("ぁ"_text) && code <= ShiftJisCodeOf("ん"_text)) return CharClass::kHiragana;
  if ((code >= ShiftJisCodeOf("ァ"_text) && code <= ShiftJisCodeOf("ヶ"_text)) || code == ShiftJisCodeOf("ー"_text))
    return CharClass::kKatakana;
  if (code >= ShiftJisCodeOf("０"_text) && code <= ShiftJisCodeOf("ｚ"_text)) return CharClass::kLetter;
  if (code == ShiftJisCodeOf("々"_text) || code == ShiftJisCodeOf("〆"_text)) return CharClass::kKanji;
  if ((code >= ShiftJisCodeOf("亜"_text) && b0 <= 0x9F) || (b0 >= 0xE0 && b0 <= 0xEA) || (b0 >= 0xED && b0 <= 0xEE) ||
      b0 >= 0xFA)
    return CharClass::kKanji;  // 亜 … and the extended kanji
  return CharClass::kOther;
}

void ExplainArgument(RunState& run, std::string_view arg, std::string& storage, std::vector<Piece>& pieces) {
  PieceRecorder recorder(pieces);
  EvaluateArgument(run, arg, storage, recorder);
}

void ExplainDecoded(RunState& run, std::string_view raw, const Decoded& line, std::string& storage,
                    std::vector<Piece>& pieces) {
  try {
    if (line.out_of_memory) {
      ReportTextOutOfMemory(run, storage);
      return;
    }
    // Valid UTF-8 is what decoding converted (or read as it is).
    bool utf8 = line.utf8 || line.text.data() != raw.data();
    Reader(run, raw, utf8, pieces).ReadAll();
  } catch (const std::bad_alloc&) {
    ReportTextOutOfMemory(run, storage);
  }
}

}  // namespace teku
