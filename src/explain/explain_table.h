// The explanation as the program writes it: a table of the pieces of a text,
// one line each, aligned by display width, labelled in Japanese.
#ifndef TEKU_EXPLAIN_EXPLAIN_TABLE_H_
#define TEKU_EXPLAIN_EXPLAIN_TABLE_H_

#include <string>
#include <string_view>
#include <vector>

#include "explain/explain.h"
#include "text/output.h"

namespace teku {

// The columns 字句 (the piece as written, in 「」), 読み (what teku took it
// for) and スタック (bottom first, after every number and word). A report
// takes a line of its own after the piece that made it. Runs of spaces that
// were passed over are left out; nothing else is. `raw` is the text the
// pieces' byte ranges point into, in the output encoding.
void WriteExplanation(Output& out, std::string_view raw, const std::vector<Piece>& pieces);

// A piece of text as the table writes it between its brackets: each
// character of the encoding as it is, a control character as ^X, and each
// byte of what is no character as its value in hexadecimal, ＜82＞.
std::string ShownPiece(std::string_view piece, Encoding encoding);

// "── 3 行目 ──", before the table of an input line.
void WriteLineHeading(Output& out, size_t line_number);

// "── 通常の出力 ──", before the output a plain run writes.
void WriteUsualOutputHeading(Output& out);

// The columns a text takes at a terminal in the encoding: two for a
// full-width character, one for every other.
size_t TextWidth(std::string_view text, Encoding encoding);

}  // namespace teku

#endif  // TEKU_EXPLAIN_EXPLAIN_TABLE_H_
