// The calls of libteku 1.1 whose types changed after it, kept under their
// 1.1 symbol names so that programs built against 1.1 run on with this
// library (as api/compat_1_0.cc keeps those of 1.0). 1.1's ExplainedPiece
// gave a word as its position in the word table (1 for たす … 83 for 商),
// where the piece now gives its operation's id and name; the new form of
// Explain carries the ABI tag teku1_2 (TEKU_ABI_1_2 in teku.h).
#include <string_view>
#include <vector>

#include "api/convert.h"
#include "api/explain.h"
#include "api/link_name.h"
#include "teku/teku.h"

#if defined(__GNUC__) && defined(__x86_64__)

namespace teku {

// ExplainedPiece as 1.1 laid it out.
struct ExplainedPiece1_1 {
  size_t begin = 0;
  size_t end = 0;
  ExplainedPiece::Kind kind = ExplainedPiece::Kind::kSkipped;
  int op = 0;
  bool has_value = false;
  Value value;
  bool evaluated = true;
  size_t depth = 0;
  Report report = Report::kNone;
};
static_assert(sizeof(ExplainedPiece1_1) == 72 && alignof(ExplainedPiece1_1) == 8);

#define TEKU_1_1 TEKU_OLD_ABI

TEKU_1_1 std::vector<ExplainedPiece1_1> Explain1_1(std::string_view text, const Options& options) noexcept
    TEKU_LINK_NAME("_ZN4teku7ExplainESt17basic_string_viewIcSt11char_traitsIcEERKNS_7OptionsB7teku1_1E");

std::vector<ExplainedPiece1_1> Explain1_1(std::string_view text, const Options& options) noexcept {
  return GivePieces<ExplainedPiece1_1>(text, options, [](const Piece& p) {
    ExplainedPiece1_1 e;
    e.begin = p.begin;
    e.end = p.end;
    e.kind = PublicKind(p.kind);
    e.op = p.spelling;
    e.has_value = p.has_value;
    if (p.has_value) e.value = ToValue(p.value);
    e.evaluated = p.evaluated;
    e.depth = p.has_stack ? p.stack.depth : 0;
    e.report = Public(p.report);
    return e;
  });
}

}  // namespace teku

#endif
