// A program as it was built against libteku 1.1 (its header is the 1.1
// one, kept in include/ beside this file), run against this library: the
// calls whose types changed since still do what 1.1 did. 1.1's Explain gave
// a word as its position in the word table. Exits 1 naming the first check
// that failed.
#include <teku/teku.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

bool failed = false;

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "check failed: %s\n", what);
    failed = true;
  }
}

}  // namespace

int main() {
  using Kind = teku::ExplainedPiece::Kind;
  // 2, " ", 0.1, " ", 足, す, " ", 3, " ", 和, " ", 全表示
  const std::string text = "2 0.1 足す 3 和 全表示";
  std::vector<teku::ExplainedPiece> pieces = teku::Explain(text);
  Check(pieces.size() == 12, "Explain: the pieces");
  if (pieces.size() != 12) return 1;
  for (size_t i = 1; i < pieces.size(); ++i) Check(pieces[i].begin == pieces[i - 1].end, "Explain: in order");
  Check(pieces.back().end == text.size(), "Explain: the whole text");
  Check(pieces[2].kind == Kind::kNumber && pieces[2].has_value &&
            pieces[2].value == teku::Value::FromBits(0x3FFB, 0xCCCCCCCCCCCCCCCD) && pieces[2].depth == 2,
        "Explain: a number");
  // The words by their positions in the word table: 足 75, 和 80, 全表示 76.
  Check(pieces[4].kind == Kind::kWord && pieces[4].op == 75 && pieces[4].depth == 1, "Explain: 足");
  Check(pieces[9].kind == Kind::kWord && pieces[9].op == 80 && pieces[9].depth == 1, "Explain: 和");
  Check(pieces[11].kind == Kind::kWord && pieces[11].op == 76 && pieces[11].report == teku::Report::kShowAll,
        "Explain: 全表示");
  Check(pieces[5].kind == Kind::kSkipped && pieces[5].op == 0, "Explain: no word");
  teku::Options limited;
  limited.step_limit = 3;
  pieces = teku::Explain("10 階乗", limited);
  Check(pieces.size() == 3 && pieces[2].op == 61 && pieces[2].report == teku::Report::kLimit,
        "Explain with a step limit");
  return failed ? 1 : 0;
}
