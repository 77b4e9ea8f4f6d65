// The explanation as the program writes it: a table of the pieces of a text,
// one line each, aligned by display width, labelled in Japanese.
#ifndef TEKU_EXPLAIN_EXPLAIN_TABLE_H_
#define TEKU_EXPLAIN_EXPLAIN_TABLE_H_

#include <string>
#include <string_view>
#include <vector>

#include "explain/explain.h"
#include "explain/hints.h"
#include "text/output.h"

namespace teku {

// The columns 書いた文字 (the piece as written, in 「」), 読み方 (what teku
// took it for: 数 and its value, 語 and its operation in everyday words,
// 読み飛ばし …) and スタック（下から） (bottom first, after every number
// and word), in the words of the page. A report takes a line of its own,
// 「※ ここで止まりました: …」, after the piece that made it, and each hint a
// line 「ヒント: …」 after the piece its text ends in (one about no text
// after the table). Runs of spaces that were passed over are left out;
// nothing else is. `raw` is the text the pieces' byte ranges point into, in
// the output encoding.
void WriteExplanation(Output& out, std::string_view raw, const std::vector<Piece>& pieces,
                      const std::vector<FoundHint>& hints = {});

// One hint on a line of its own, 「ヒント: …」.
void WriteHintLine(Output& out, const FoundHint& hint);

// A piece of text as the table writes it between its brackets: each
// character of the encoding as it is, a control character as ^X, and each
// byte of what is no character as its value in hexadecimal, ＜82＞.
std::string ShownPiece(std::string_view piece, Encoding encoding);

// "── 3 行目 ──", before the table of an input line.
void WriteLineHeading(Output& out, size_t line_number);

// "── 通常の出力 ──", before the output a plain run writes.
void WriteUsualOutputHeading(Output& out);

// A value as the display writes it, without the spaces before it.
std::string ValueText(Extended v);
// A stack snapshot as [1 2 … 5 6]（8 個）, in the encoding.
std::string StackText(const StackSnapshot& stack, Encoding encoding);

// The columns a text takes at a terminal in the encoding: two for a
// full-width character, one for every other.
size_t TextWidth(std::string_view text, Encoding encoding);

}  // namespace teku

#endif  // TEKU_EXPLAIN_EXPLAIN_TABLE_H_
