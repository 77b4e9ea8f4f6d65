#include "explain/explain_table.h"

#include <algorithm>
#include <string>

#include "operations/dispatch.h"
#include "text/chars.h"
#include "text/encoding.h"
#include "text/texts.h"
#include "values/format.h"
#include "values/reports.h"

namespace teku {

namespace {

// East Asian Wide and Fullwidth characters, as terminals show them.
bool IsWide(unsigned cp) {
  return (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0x303E) || (cp >= 0x3041 && cp <= 0x33FF) ||
         (cp >= 0x3400 && cp <= 0x4DBF) || (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0xA000 && cp <= 0xA4CF) ||
         (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFE30 && cp <= 0xFE4F) ||
         (cp >= 0xFF00 && cp <= 0xFF60) || (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x1F300 && cp <= 0x1F64F) ||
         (cp >= 0x1F900 && cp <= 0x1F9FF) || (cp >= 0x20000 && cp <= 0x3FFFD);
}

// The label texts are UTF-8 here; Shift-JIS output takes them converted.
std::string InEncoding(std::string_view utf8, Encoding e) {
  return e == Encoding::kUtf8 ? std::string(utf8) : Utf8ToCp932(utf8);
}

// The length of the character that begins `s` in the encoding, as teku
// reads it (a Shift-JIS lead byte takes the byte after it, whatever it is),
// and whether it is a character of the encoding at all.
struct CharAt {
  size_t size;
  bool valid;
};

CharAt FirstChar(std::string_view s, Encoding e, std::string& scratch) {
  unsigned char c = static_cast<unsigned char>(s[0]);
  if (c < 0x80) return {1, true};
  if (e == Encoding::kShiftJis) {
    size_t n = IsLeadByte(c) && s.size() >= 2 ? 2 : 1;
    // A character is what the conversion knows: it gives U+FFFD for the
    // rest (0x80, 0xA0, 0xFD to 0xFF, a lead byte alone or with no trail
    // byte after it, an unassigned pair).
    scratch.clear();
    AppendCp932AsUtf8(s.substr(0, n), scratch);
    return {n, scratch != "\xEF\xBF\xBD"};
  }
  // In UTF-8 a byte that begins no valid sequence is one byte of none.
  size_t n = c < 0xC0 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
  n = std::min(n, s.size());
  bool valid = n > 1 && IsValidUtf8(s.substr(0, n));
  return {valid ? n : 1, valid};
}

}  // namespace

// Why: the table writes each piece as it was written between 「 and 」, and
// a byte that is no character would pair up with what follows it where
// the table is read (a lone Shift-JIS lead byte takes the first byte of
// 」, and the row loses its bracket). So each byte of what is no character
// in the output encoding is written as its value, ＜82＞, and a control
// character as ^X, so that every piece stays on its line and in its
// brackets.
std::string ShownPiece(std::string_view piece, Encoding e) {
  std::string s, scratch;
  const Text& open = "＜"_text;
  const Text& close = "＞"_text;
  while (!piece.empty()) {
    unsigned char c = static_cast<unsigned char>(piece[0]);
    if (c < 0x20 || c == 0x7F) {
      s += '^';
      s += static_cast<char>(c ^ 0x40);
      piece.remove_prefix(1);
      continue;
    }
    CharAt ch = FirstChar(piece, e, scratch);
    if (ch.valid) {
      s.append(piece.substr(0, ch.size));
    } else {
      static constexpr char kHex[] = "0123456789ABCDEF";
      for (unsigned char b : piece.substr(0, ch.size)) {
        s += e == Encoding::kUtf8 ? open.utf8 : open.sjis;
        s += kHex[b >> 4];
        s += kHex[b & 0xF];
        s += e == Encoding::kUtf8 ? close.utf8 : close.sjis;
      }
    }
    piece.remove_prefix(ch.size);
  }
  return s;
}

namespace {

// The piece as written, in brackets (see ShownPiece).
std::string Quoted(std::string_view piece, Encoding e) {
  return InEncoding("「", e) + ShownPiece(piece, e) + InEncoding("」", e);
}

}  // namespace

std::string ValueText(Extended v) {
  std::string s = FormatValue(v);
  s.erase(0, s.find_first_not_of(' '));
  return s;
}

std::string StackText(const StackSnapshot& st, Encoding e) {
  std::string s = "[";
  for (size_t i = 0; i < st.count; ++i) {
    if (i) s += ' ';
    if (st.shortened() && i == StackSnapshot::kShownBottom) s += InEncoding("… ", e);
    s += ValueText(st.values[i]);
  }
  s += ']';
  if (st.shortened()) s += InEncoding("（" + std::to_string(st.depth) + " 個）", e);
  return s;
}

namespace {

// The operation in everyday words: the four arithmetic ones as taught at
// school (足し算 …), the others by their names.
std::string_view PlainOperationName(Operation op) {
  switch (op) {
    case Operation::kAdd: return "足し算";
    case Operation::kSubtract: return "引き算";
    case Operation::kMultiply: return "掛け算";
    case Operation::kDivide: return "割り算";
    default: return OperationName(op);
  }
}

std::string Reading(const Piece& p) {
  std::string s;
  switch (p.kind) {
    case PieceKind::kNumber:
      s = "数";
      if (p.has_value) s += " " + ValueText(p.value);
      else if (p.report == StopCause::kMalformedNumber) s += "（数の形ではない）";
      break;
    case PieceKind::kWord:
      s = "語 ";
      s += PlainOperationName(p.op);
      break;
    case PieceKind::kComment: s = "コメント"; break;
    case PieceKind::kNote: s = "表示に添える言葉"; break;
    case PieceKind::kEndWord: s = "終わりの言葉"; break;
    case PieceKind::kSkipped: s = "読み飛ばし"; break;
  }
  if (!p.evaluated) s += "（止まった後）";
  return s;
}

bool IsSpaceOnly(std::string_view s) {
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

// A row of the table, or a line of its own under the first column (a
// report, a hint), which does not widen the columns.
struct Row {
  std::string cells[3];
  bool note = false;
};

}  // namespace

size_t TextWidth(std::string_view s, Encoding e) {
  // In Shift-JIS every two-byte character is full-width and every one-byte
  // character (ASCII, half-width katakana) half-width: a byte a column.
  if (e == Encoding::kShiftJis) return s.size();
  size_t w = 0;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    unsigned cp = c;
    if (n > 1 && i + n <= s.size()) {
      cp = c & (0x7F >> n);
      for (size_t k = 1; k < n; ++k) cp = cp << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    }
    w += IsWide(cp) ? 2 : 1;
    i += n;
  }
  return w;
}

void WriteExplanation(Output& out, std::string_view raw, const std::vector<Piece>& pieces,
                      const std::vector<FoundHint>& hints) {
  const Encoding e = out.encoding();
  std::vector<Row> rows;
  rows.push_back({{InEncoding("書いた文字", e), InEncoding("読み方", e), InEncoding("スタック（下から）", e)}});
  // Each hint follows the piece its text ends in; one about no text, the
  // table.
  std::vector<size_t> anchor(hints.size(), pieces.size());
  for (size_t h = 0; h < hints.size(); ++h)
    for (size_t i = 0; i < pieces.size(); ++i)
      if (hints[h].end > hints[h].begin && pieces[i].begin < hints[h].end) anchor[h] = i;
  auto add_hints = [&](size_t at) {
    for (size_t h = 0; h < hints.size(); ++h)
      if (anchor[h] == at) rows.push_back({{"", InEncoding("ヒント: ", e) + hints[h].text, ""}, true});
  };
  for (size_t i = 0; i < pieces.size(); ++i) {
    const Piece& p = pieces[i];
    std::string_view text = raw.substr(p.begin, p.end - p.begin);
    if (!(p.kind == PieceKind::kSkipped && IsSpaceOnly(text))) {
      Row& r = rows.emplace_back();
      r.cells[0] = Quoted(text, e);
      r.cells[1] = InEncoding(Reading(p), e);
      if (p.has_stack) r.cells[2] = StackText(p.stack, e);
      if (const Text* report = ReportOf(p.report).text) {
        std::string line = InEncoding("※ ここで止まりました: ", e);
        line += e == Encoding::kUtf8 ? report->utf8 : report->sjis;
        rows.push_back({{"", line, ""}, true});
      }
    }
    add_hints(i);
  }
  add_hints(pieces.size());
  size_t width[2] = {0, 0};
  for (const Row& r : rows)
    for (size_t c = 0; c < 2; ++c)
      if (!r.note || c == 0) width[c] = std::max(width[c], TextWidth(r.cells[c], e));
  for (const Row& r : rows) {
    std::string line;
    for (size_t c = 0; c < 3; ++c) {
      line += r.cells[c];
      if (c < 2 && !(r.note && c == 1)) line.append(width[c] - TextWidth(r.cells[c], e) + 2, ' ');
    }
    line.erase(line.find_last_not_of(' ') + 1);
    out.Ascii(line);
    out.EndLine();
  }
}

void WriteHintLine(Output& out, const FoundHint& hint) {
  out.Ascii(InEncoding("ヒント: ", out.encoding()));
  out.Ascii(hint.text);
  out.EndLine();
}

void WriteLineHeading(Output& out, size_t line_number) {
  out.Ascii(InEncoding("── " + std::to_string(line_number) + " 行目 ──", out.encoding()));
  out.EndLine();
}

void WriteUsualOutputHeading(Output& out) {
  out.Ascii(InEncoding("── 通常の出力 ──", out.encoding()));
  out.EndLine();
}

}  // namespace teku
