/*
 * Evaluates a text into internal pieces and gives them in public form. Explain hands GivePieces
 * the conversion of one piece; GivePieces calls ReadPieces, which turns an exception into a flag
 * beside the pieces gathered so far, and then converts those that fit.
 */
#include "api/explain.h"

#include "api/convert.h"
#include "operations/dispatch.h"
#include "values/run_state.h"

namespace teku {

ReadText ReadPieces(std::string_view text, const Options& options) noexcept {
  ReadText read;
  try {
    Output out(-1, Internal(options.encoding));
    RunState run(out);
    // A limit of 0 means unlimited, not zero steps.
    run.steps_left = options.step_limit == 0 ? kNoStepLimit : options.step_limit;
    run.interrupt = options.interrupt;
    std::string storage;
    ExplainArgument(run, text, storage, read.pieces);
    // Running out can also end the run without a throw, leaving only its cause, so both routes set
    // the flag.
    read.out_of_memory = run.cause == StopCause::kOutOfMemory;
  } catch (...) {
    // Not even the run's records could be had. What fitted is handed back.
    read.out_of_memory = true;
  }
  return read;
}

ExplainedPiece::Kind PublicKind(PieceKind kind) {
  using K = ExplainedPiece::Kind;
  switch (kind) {
    case PieceKind::kNumber: return K::kNumber;
    case PieceKind::kWord: return K::kWord;
    case PieceKind::kComment: return K::kComment;
    case PieceKind::kNote: return K::kNote;
    case PieceKind::kEndWord: return K::kEndWord;
    case PieceKind::kSkipped: break;
  }
  return K::kSkipped;
}

// Ids start at 1: for 0, as for one past kOperationCount, the result is an empty string, not null.
const char* OperationName(int operation) noexcept {
  if (operation <= 0 || operation > kOperationCount) return "";
  // The names are literals: each view is NUL-terminated.
  return OperationName(static_cast<Operation>(operation)).data();
}

int OperationCount() noexcept { return kOperationCount; }

std::vector<ExplainedPiece> Explain(std::string_view text, const Options& options) noexcept {
  return GivePieces<ExplainedPiece>(text, options, [](const Piece& p) {
    ExplainedPiece e;
    e.begin = p.begin;
    e.end = p.end;
    e.kind = PublicKind(p.kind);
    e.operation = static_cast<int>(p.op);
    e.operation_name = OperationName(e.operation);
    e.has_value = p.has_value;
    if (p.has_value) e.value = ToValue(p.value);
    e.evaluated = p.evaluated;
    // Zero stands alike for an empty stack and for a piece with no stack recorded.
    e.depth = p.has_stack ? p.stack.depth : 0;
    e.report = Public(p.report);
    return e;
  });
}

}  // namespace teku
