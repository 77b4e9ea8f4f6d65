// The public interface of include/teku/teku.h over the run's pieces: a
// Conversation is a RunState with its own Output, which gathers the bytes a
// call writes and hands them back.
#include "teku/teku.h"

#include <cstring>
#include <new>
#include <utility>

#include "api/convert.h"
#include "engine/evaluate.h"
#include "engine/help.h"
#include "input/line_reader.h"
#include "engine/lines.h"
#include "text/line_buffer.h"
#include "text/output.h"
#include "text/texts.h"
#include "values/run_state.h"
#include "values/stack_words.h"

namespace teku {

namespace {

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

void SetLimits(RunState& run, const Options& options) {
  run.steps_left = options.step_limit == 0 ? kNoStepLimit : options.step_limit;
  run.interrupt = options.interrupt;
}

// Whatever escapes the evaluation of a text (memory for the run's own
// records; a converter that could not be opened, for want of memory too)
// ends it as out of memory does: the report on a line of its own, which
// needs no memory, after the lines written so far.
void ReportEscaped(RunState& run) noexcept {
  if (!run.stop) ReportNoMemory(run);
}

}  // namespace

const char* VersionString() noexcept { return TEKU_VERSION; }

Evaluation EvaluateWithReport(std::string_view text, const Options& options) noexcept {
  Evaluation e;
  e.encoding = options.encoding;
  try {
    Output out(-1, Internal(options.encoding));
    RunState run(out);
    SetLimits(run, options);
    try {
      if (!options.help_options || !WriteStartOption(StartOptionOf(text), out)) {
        std::string storage;
        EvaluateArgument(run, text, storage);
        FinishRun(run);
      }
    } catch (...) {
      ReportEscaped(run);
    }
    e.report = Public(run.cause);
    e.encoding = Public(out.encoding());
    // The output goes with this call: its bytes are moved out, not copied,
    // so that handing them back needs no memory.
    e.text = std::move(out.buffer());
  } catch (...) {
    // Not even the output's first buffer could be had: nothing was
    // evaluated.
    e.report = Report::kOutOfMemory;
    e.text = OutOfMemoryText(options.encoding);
  }
  return e;
}

std::string Evaluate(std::string_view text, const Options& options, TextEncoding* written) noexcept {
  Evaluation e = EvaluateWithReport(text, options);
  if (written) *written = e.encoding;
  return std::move(e.text);
}

// The room of the buffer the output takes over when its own leaves with a
// call's text: more than the room the output keeps for a report.
constexpr size_t kSpareRoom = 256;
static_assert(kSpareRoom > Output::kKept);

struct Conversation::State {
  explicit State(const Options& o) : options(o), out(-1, Internal(o.encoding)), run(out) {
    spare.reserve(kSpareRoom);
  }
  Options options;
  Output out;
  RunState run;
  std::string storage;  // reused from line to line
  std::string input;    // the text being evaluated, with its padding
  std::string pending;  // what Write holds of an unfinished line
  std::string spare;    // see Prepare
  bool ended = false;
};

namespace {

using State = Conversation::State;

// Before a call evaluates anything: its limits, and a spare buffer, so that
// the text it writes can always be handed back (see Hand). Without the
// spare the call evaluates nothing: it reports out of memory.
bool Prepare(State& s) noexcept {
  SetLimits(s.run, s.options);
  if (s.out.buffer().capacity() < Output::kKept) {
    // The output's buffer left with the last text and could not be
    // replaced: not even a report can be written.
    try {
      s.out.buffer().reserve(kSpareRoom);
    } catch (...) {
      Stop(s.run, StopCause::kOutOfMemory);
      return false;
    }
  }
  if (s.spare.capacity() >= kSpareRoom) return true;
  try {
    s.spare.reserve(kSpareRoom);
    return true;
  } catch (...) {
    ReportEscaped(s.run);
    return false;
  }
}

// The text the call wrote, leaving the output empty. A short text is copied
// into the string's own room, a long one moves out with the output's buffer
// (the spare becomes the output's), and one between is copied, so that the
// output keeps its room — or moves out when the copy does not fit. None of
// the ways can fail.
std::string Hand(State& s) noexcept {
  std::string& b = s.out.buffer();
  std::string text;
  if (b.empty()) return text;
  bool copied = false;
  if (b.size() <= text.capacity()) {
    text.assign(b);  // within the room an empty string has: no allocation
    copied = true;
  } else if (b.size() <= 4096) {
    try {
      text.assign(b);
      copied = true;
    } catch (...) {
    }
  }
  if (!copied) {
    text = std::move(b);
    b = std::move(s.spare);
    s.spare = std::string();
  }
  s.out.DropCaptured();
  return text;
}

// Evaluates `head` followed by `text` as input lines, the end of the text
// ending a line (unless it ends with a line end already).
void EvaluateLines(State& s, std::string_view head, std::string_view text) noexcept {
  try {
    LineBuffer all;
    if (head.empty()) {
      all = PaddedCopy(text, s.input);
    } else {
      s.input.clear();
      s.input.reserve(head.size() + text.size() + kLinePadding);
      s.input.append(head).append(text);
      all = LineBuffer(s.input.data(), s.input.size());
      s.input.append(kLinePadding, '\n');
    }
    LineReader reader(all);
    LinesEnd end = ReadLines(s.run, reader, s.storage);
    // The byte 0x1A ends the conversation as an end word does; the end of
    // the text only ends this call.
    if (end == LinesEnd::kEndWord || (end == LinesEnd::kEndOfInput && reader.ended_by_end_byte())) {
      FinishRun(s.run);
      s.ended = true;
    }
  } catch (...) {
    // Only memory can run out here (std::bad_alloc, or a length beyond
    // what a string can hold).
    ReportTextOutOfMemory(s.run, s.storage);
  }
  // The text is not kept: a long one gives its memory back.
  if (s.input.capacity() > 4096) s.input = std::string();
}

// The last byte that ends a line (LF, CR or 0x1A) in the bytes, or npos.
// Neither encoding has them inside a character, so a cut after one is a
// cut between lines.
size_t LastLineEnd(std::string_view bytes) {
  for (size_t i = bytes.size(); i-- > 0;)
    if (EndsLine(static_cast<unsigned char>(bytes[i]))) return i;
  return std::string_view::npos;
}

}  // namespace

Conversation::Conversation(const Options& options) noexcept : encoding_(options.encoding) {
  try {
    state_.reset(new State(options));
  } catch (...) {
    lost_ = true;
  }
}

Conversation::~Conversation() = default;
Conversation::Conversation(Conversation&& other) noexcept = default;
Conversation& Conversation::operator=(Conversation&& other) noexcept = default;

Conversation::State* Conversation::Get() noexcept { return state_.get(); }

std::string Conversation::Feed(std::string_view input) noexcept {
  State* s = Get();
  if (!s) return OutOfMemoryText(encoding_);
  if (s->ended) return std::string();
  if (Prepare(*s)) {
    EvaluateLines(*s, s->pending, input);
    if (!s->pending.empty()) s->pending = std::string();
  }
  return Hand(*s);
}

std::string Conversation::Write(std::string_view bytes) noexcept {
  State* s = Get();
  if (!s) return OutOfMemoryText(encoding_);
  if (s->ended) return std::string();
  if (Prepare(*s)) {
    size_t last = LastLineEnd(bytes);
    if (last == std::string_view::npos) {
      try {
        s->pending.append(bytes);
      } catch (...) {
        s->pending = std::string();
        ReportTextOutOfMemory(s->run, s->storage);
      }
    } else {
      // The lines that end here are evaluated from a copy, so the held
      // line can take what follows the last line end first.
      try {
        std::string head = std::move(s->pending);
        s->pending.assign(bytes.substr(last + 1));
        EvaluateLines(*s, head, bytes.substr(0, last + 1));
      } catch (...) {
        s->pending = std::string();
        ReportTextOutOfMemory(s->run, s->storage);
      }
      if (s->ended) s->pending = std::string();
    }
    // A held line that has grown large gives its room back once taken.
    if (s->pending.empty() && s->pending.capacity() > 4096) s->pending = std::string();
  }
  return Hand(*s);
}

std::vector<Value> Conversation::Stack() const noexcept {
  std::vector<Value> values;
  if (!state_) return values;
  const ValueStack& stack = state_->run.stack;
  try {
    values.reserve(stack.size());
    for (size_t depth = stack.size(); depth-- > 0;) values.push_back(ToValue(stack.At(depth)));
  } catch (...) {
    // Memory, or a length beyond what a vector can hold (std::length_error):
    // whatever it is, it must not reach std::terminate through noexcept.
    values = std::vector<Value>();
  }
  return values;
}

size_t Conversation::Depth() const noexcept { return state_ ? state_->run.stack.size() : 0; }

bool Conversation::Stopped() const noexcept { return state_ ? state_->run.stop : lost_; }

Report Conversation::report() const noexcept {
  return state_ ? Public(state_->run.cause) : Report::kOutOfMemory;
}

bool Conversation::Ended() const noexcept { return state_ && state_->ended; }

TextEncoding Conversation::encoding() const noexcept {
  return state_ ? Public(state_->out.encoding()) : encoding_;
}

std::string Conversation::Finish() noexcept {
  State* s = Get();
  if (!s) return OutOfMemoryText(encoding_);
  if (s->ended) return std::string();
  if (!Prepare(*s)) {
    ClearStack(s->run);
  } else {
    if (!s->pending.empty()) {
      EvaluateLines(*s, s->pending, std::string_view());
      s->pending = std::string();
    }
    if (!s->ended) {
      try {
        FinishRun(s->run);
      } catch (...) {
        ReportTextOutOfMemory(s->run, s->storage);
      }
    }
  }
  s->ended = true;
  return Hand(*s);
}

void Conversation::Reset() noexcept {
  if (!state_) return;
  State& s = *state_;
  ClearStack(s.run);
  s.run.stop = false;
  s.run.cause = StopCause::kNone;
  s.ended = false;
  s.out.DropCaptured();
  s.out.SetEncoding(Internal(s.options.encoding));
  s.storage = std::string();
  s.input = std::string();
  s.pending = std::string();
}

}  // namespace teku
