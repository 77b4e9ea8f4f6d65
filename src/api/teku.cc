// The public interface of include/teku/teku.h over the run's pieces: a
// Conversation is a RunState with its own Output, which gathers the bytes a
// call writes and hands them back.
#include "teku/teku.h"

#include <cstring>
#include <new>
#include <utility>

#include "driver/evaluate.h"
#include "driver/explain.h"
#include "driver/line_reader.h"
#include "driver/run.h"
#include "text/line_buffer.h"
#include "text/output.h"
#include "text/texts.h"
#include "values/run_state.h"
#include "values/stack_words.h"

namespace teku {
namespace {

Encoding Internal(TextEncoding e) {
  return e == TextEncoding::kShiftJis ? Encoding::kShiftJis : Encoding::kUtf8;
}

TextEncoding Public(Encoding e) {
  return e == Encoding::kShiftJis ? TextEncoding::kShiftJis : TextEncoding::kUtf8;
}

// The out-of-memory report for when not even a run could be set up; empty
// when there is no memory for that either.
std::string OutOfMemoryText(TextEncoding e) noexcept {
  try {
    const Text& t = texts::kOutOfMemory;
    std::string s(e == TextEncoding::kShiftJis ? t.sjis : t.utf8);
    s.push_back('\n');
    return s;
  } catch (...) {
    return std::string();
  }
}

// What the output gathered, leaving it empty; the out-of-memory report when
// not even the copy of it fits.
std::string TakeOutput(Output& out) noexcept {
  try {
    return out.TakeCaptured();
  } catch (...) {
    out.DropCaptured();
    return OutOfMemoryText(Public(out.encoding()));
  }
}

}  // namespace

const char* VersionString() noexcept { return TEKU_VERSION; }

std::string Evaluate(std::string_view text, const Options& options, TextEncoding* written) noexcept {
  if (written) *written = options.encoding;
  try {
    Output out(-1, Internal(options.encoding));
    // The argument is the whole input: no line is ever read.
    char padding[kLinePadding];
    std::memset(padding, '\n', sizeof padding);
    LineReader no_input(std::string_view(padding, 0));
    std::vector<std::string_view> args{text};
    std::string error;
    RunProgram(args, no_input, out, error);
    if (written) *written = Public(out.encoding());
    // The output goes with this call: its bytes are moved out, not copied.
    return std::move(out.buffer());
  } catch (...) {
    // Whatever did not fit (the run's own records, the output) ends the run
    // as out of memory does in the program.
    return OutOfMemoryText(options.encoding);
  }
}

namespace {

ExplainedPiece Public(const Piece& p) {
  using K = ExplainedPiece::Kind;
  using R = ExplainedPiece::Report;
  ExplainedPiece e;
  e.begin = p.begin;
  e.end = p.end;
  switch (p.kind) {
    case PieceKind::kNumber: e.kind = K::kNumber; break;
    case PieceKind::kWord: e.kind = K::kWord; break;
    case PieceKind::kComment: e.kind = K::kComment; break;
    case PieceKind::kNote: e.kind = K::kNote; break;
    case PieceKind::kEndWord: e.kind = K::kEndWord; break;
    case PieceKind::kSkipped: e.kind = K::kSkipped; break;
  }
  e.op = static_cast<int>(p.op);
  e.has_value = p.has_value;
  e.value = p.value;
  e.evaluated = p.evaluated;
  e.depth = p.has_stack ? p.stack.depth : 0;
  switch (p.report) {
    case PieceReport::kNone: e.report = R::kNone; break;
    case PieceReport::kStackEmpty: e.report = R::kEmptyStack; break;
    case PieceReport::kMalformed: e.report = R::kMalformedNumber; break;
    case PieceReport::kOutOfRange: e.report = R::kOutOfRange; break;
    case PieceReport::kOutOfMemory: e.report = R::kOutOfMemory; break;
  }
  return e;
}

}  // namespace

std::vector<ExplainedPiece> Explain(std::string_view text, const Options& options) noexcept {
  std::vector<ExplainedPiece> explained;
  try {
    Output out(-1, Internal(options.encoding));
    RunState run(out);
    std::string copy, storage;
    std::vector<Piece> pieces;
    ExplainArgument(run, text, copy, storage, pieces);
    explained.reserve(pieces.size());
    for (const Piece& p : pieces) explained.push_back(Public(p));
  } catch (...) {
    // What fitted is handed back.
  }
  return explained;
}

struct Conversation::State {
  explicit State(Encoding e) : out(-1, e), run(out) {}
  Output out;
  RunState run;
  std::string storage;  // reused from line to line
  std::string input;    // the fed text with its padding
  bool ended = false;
};

Conversation::Conversation(const Options& options) noexcept : options_(options) {
  state_.reset(new (std::nothrow) State(Internal(options.encoding)));
}

Conversation::~Conversation() = default;
Conversation::Conversation(Conversation&& other) noexcept = default;
Conversation& Conversation::operator=(Conversation&& other) noexcept = default;

Conversation::State* Conversation::Get() noexcept {
  if (!state_) state_.reset(new (std::nothrow) State(Internal(options_.encoding)));
  if (!state_) lost_ = true;
  return state_.get();
}

std::string Conversation::Feed(std::string_view input) noexcept {
  if (lost_ && !state_) return std::string();
  State* s = Get();
  if (!s) return OutOfMemoryText(options_.encoding);
  if (s->ended) return std::string();
  try {
    LineReader reader(PaddedCopy(input, s->input));
    LinesEnd end = ReadLines(s->run, reader, s->storage);
    // The byte 0x1A ends the conversation as an end word does; the end of
    // the fed text only ends this call.
    if (end == LinesEnd::kEndWord || (end == LinesEnd::kEndOfInput && reader.ended_by_end_byte())) {
      FinishRun(s->run);
      s->ended = true;
    }
  } catch (...) {
    // Only memory can run out here (std::bad_alloc, or a length beyond
    // what a string can hold).
    ReportTextOutOfMemory(s->run, s->storage);
  }
  // The fed text is not kept: a long one gives its memory back.
  if (s->input.capacity() > 4096) s->input = std::string();
  return TakeOutput(s->out);
}

std::vector<long double> Conversation::Stack() const noexcept {
  std::vector<long double> values;
  if (!state_) return values;
  const ValueStack& stack = state_->run.stack;
  try {
    values.reserve(stack.size());
    for (size_t depth = stack.size(); depth-- > 0;) values.push_back(stack.At(depth));
  } catch (const std::bad_alloc&) {
    values = std::vector<long double>();
  }
  return values;
}

size_t Conversation::Depth() const noexcept { return state_ ? state_->run.stack.size() : 0; }

bool Conversation::Stopped() const noexcept { return state_ ? state_->run.stop : lost_; }

bool Conversation::Ended() const noexcept { return state_ && state_->ended; }

TextEncoding Conversation::encoding() const noexcept {
  return state_ ? Public(state_->out.encoding()) : options_.encoding;
}

std::string Conversation::Finish() noexcept {
  if (lost_ && !state_) return std::string();
  State* s = Get();
  if (!s) return OutOfMemoryText(options_.encoding);
  if (s->ended) return std::string();
  try {
    FinishRun(s->run);
  } catch (...) {
    // Only memory can run out here (std::bad_alloc, or a length beyond
    // what a string can hold).
    ReportTextOutOfMemory(s->run, s->storage);
  }
  s->ended = true;
  return TakeOutput(s->out);
}

void Conversation::Reset() noexcept {
  lost_ = false;
  if (!state_) {
    Get();
    return;
  }
  State& s = *state_;
  ClearStack(s.run);
  s.run.stop = false;
  s.ended = false;
  s.out.DropCaptured();
  s.out.SetEncoding(Internal(options_.encoding));
  s.storage = std::string();
  s.input = std::string();
}

}  // namespace teku
