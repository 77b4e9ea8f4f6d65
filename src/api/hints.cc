// The hints as the interface gives them: teku's own (explain/hints.h) with
// the kind by its public number and the message in UTF-8.
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "api/convert.h"
#include "explain/hints.h"
#include "teku/teku.h"
#include "teku/teku_c.h"
#include "text/encoding.h"

namespace teku {
namespace {

// The public kinds by their numbers, as the bindings spell them.
constexpr const char* kHintKindNames[] = {
    "unknown-word", "sign", "kanji-numeral", "unit", "degree", "inside-word", "report", "left-values",
};
static_assert(sizeof kHintKindNames / sizeof kHintKindNames[0] == static_cast<int>(Hint::Kind::kLeftValues) + 1);
static_assert(TEKU_HINT_UNKNOWN_WORD == static_cast<int>(Hint::Kind::kUnknownWord));
static_assert(TEKU_HINT_SIGN == static_cast<int>(Hint::Kind::kSign));
static_assert(TEKU_HINT_KANJI_NUMERAL == static_cast<int>(Hint::Kind::kKanjiNumeral));
static_assert(TEKU_HINT_UNIT == static_cast<int>(Hint::Kind::kUnit));
static_assert(TEKU_HINT_DEGREE == static_cast<int>(Hint::Kind::kDegree));
static_assert(TEKU_HINT_INSIDE_WORD == static_cast<int>(Hint::Kind::kInsideWord));
static_assert(TEKU_HINT_REPORT == static_cast<int>(Hint::Kind::kReport));
static_assert(TEKU_HINT_LEFT_VALUES == static_cast<int>(Hint::Kind::kLeftValues));

Hint::Kind PublicKind(HintKind kind) {
  using K = Hint::Kind;
  switch (kind) {
    case HintKind::kUnknownWord: return K::kUnknownWord;
    case HintKind::kSign: return K::kSign;
    case HintKind::kKanjiNumeral: return K::kKanjiNumeral;
    case HintKind::kUnit: return K::kUnit;
    case HintKind::kDegree: return K::kDegree;
    case HintKind::kInsideWord: return K::kInsideWord;
    case HintKind::kReport: return K::kReport;
    case HintKind::kLeftValues: return K::kLeftValues;
  }
  return K::kUnknownWord;
}

}  // namespace

const char* HintKindName(Hint::Kind kind) noexcept {
  int n = static_cast<int>(kind);
  return n >= 0 && n < static_cast<int>(sizeof kHintKindNames / sizeof kHintKindNames[0]) ? kHintKindNames[n]
                                                                                          : nullptr;
}

// Why a second pass: teku's hints are in the output's encoding, which a
// Shift-JIS text (or the options) makes Shift-JIS; the interface's are
// UTF-8 always, so that a binding hands them on as its own strings. When
// memory runs out on the way, the hints converted so far are kept (each is
// whole: its message is made before it joins the list, within the room
// reserved for all) and the list says it is cut.
std::vector<Hint> Hints(std::string_view text, const Options& options, bool* complete) noexcept {
  std::vector<Hint> given;
  bool whole = false;
  try {
    TextHints found = HintsOf(text, Internal(options.encoding),
                              options.step_limit == 0 ? kNoStepLimit : options.step_limit, options.interrupt);
    given.reserve(found.hints.size());
    for (FoundHint& h : found.hints) {
      Hint g;
      g.kind = PublicKind(h.kind);
      bool at_end = h.kind == HintKind::kLeftValues;
      g.begin = at_end ? text.size() : h.begin;
      g.end = at_end ? text.size() : h.end;
      if (found.encoding == Encoding::kShiftJis)
        AppendCp932AsUtf8(h.text, g.message);
      else
        g.message = std::move(h.text);
      given.push_back(std::move(g));  // within the room: no allocation
    }
    whole = !found.cut_short;
  } catch (...) {
    // Memory, or (with iconv) a C library without CP932.
  }
  if (complete != nullptr) *complete = whole;
  return given;
}

}  // namespace teku
