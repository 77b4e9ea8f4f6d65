// The public interface of include/teku/teku.h over the run's pieces: a
// Conversation is a RunState with its own Output, which gathers the bytes a
// call writes and hands them back.
#include "teku/teku.h"

#include <cstring>
#include <new>
#include <utility>

#include "api/convert.h"
#include "api/cost.h"
#include "engine/evaluate.h"
#include "engine/help.h"
#include "engine/lines.h"
#include "explain/explain.h"
#include "input/line_reader.h"
#include "reading/completion.h"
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

std::string HelpText(std::string_view first_argument, HelpLanguage language, TextEncoding encoding) noexcept {
  const StartOption option = StartOptionOf(first_argument);
  if (option != StartOption::kHelp && option != StartOption::kLongHelp && option != StartOption::kVersion) {
    return std::string();
  }
  try {
    Output out(-1, Internal(encoding));
    WriteStartOption(option, out,
                     language == HelpLanguage::kJapanese ? SectionLanguage::kJapanese : SectionLanguage::kEnglish);
    return std::move(out.buffer());
  } catch (...) {
    return OutOfMemoryText(encoding);
  }
}

// The room of the buffer the output takes over when its own leaves with a
// call's text: more than the room the output keeps for a report.
constexpr size_t kSpareRoom = 256;
static_assert(kSpareRoom > Output::kKept);
// The stretches a call has room for before it needs more: most calls write
// in one encoding, and a few change it.
constexpr size_t kStretchRoom = 4;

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
  // The stretches of the output of the call being made (see MarkLine): the
  // bytes from `marked` on are in none yet; they are in `open` up to
  // `line_start`, where the output of the line last read begins.
  std::vector<Stretch> stretches;
  size_t marked = 0;
  size_t line_start = 0;
  Encoding open = Encoding::kUtf8;
  bool ended = false;
};

namespace {

using State = Conversation::State;

// `[marked, end)` as a stretch in `open`, after the stretches there are,
// in the room kept for it.
void CloseStretch(State& s, size_t end) noexcept {
  if (end == s.marked) return;
  TextEncoding e = Public(s.open);
  std::vector<Stretch>& v = s.stretches;
  if (!v.empty() && v.back().encoding == e) {
    v.back().end = end;
  } else if (v.size() < v.capacity()) {
    v.push_back({s.marked, end, e});
  } else if (!v.empty()) {
    v.back().end = end;  // (cannot happen: room is kept)
  }
  // (With no room at all, memory ran out before the call could begin: its
  // text, the report, has no stretch.)
  s.marked = end;
}

// The encoding changed before the line last read was evaluated: what came
// before that line is a stretch in the encoding it had. Keeps room for two
// more stretches than there are, so that EndStretches needs no memory;
// when the room cannot be had, it throws std::bad_alloc before anything
// changes, in the evaluation, which reports it.
void SplitStretch(State& s, Encoding now) {
  if (s.line_start > s.marked) {
    std::vector<Stretch>& v = s.stretches;
    if (v.size() + 3 > v.capacity()) v.reserve(2 * v.capacity() + kStretchRoom);
    CloseStretch(s, s.line_start);
  }
  s.open = now;
}

// Before each input line is decoded (which may change the encoding of what
// follows): the line before it wrote in the encoding the output has now,
// which decoding it set. Why not a stretch at each line: most lines change
// nothing, and this is the whole cost for them.
void MarkLine(State& s) {
  Encoding now = s.out.encoding();
  if (now != s.open) SplitStretch(s, now);
  s.line_start = s.out.buffer().size();
}

// The last stretches of a call, in the room kept for them: the last line
// and what came after it wrote in the encoding the output has now.
void EndStretches(State& s) noexcept {
  Encoding now = s.out.encoding();
  if (now != s.open) {
    CloseStretch(s, s.line_start);
    s.open = now;
  }
  CloseStretch(s, s.out.buffer().size());
}

void StartStretches(State& s) noexcept {
  s.stretches.clear();
  s.marked = s.line_start = 0;
  s.open = s.out.encoding();
}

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
  StartStretches(s);
  if (s.spare.capacity() >= kSpareRoom && s.stretches.capacity() >= kStretchRoom) return true;
  try {
    s.spare.reserve(kSpareRoom);
    s.stretches.reserve(kStretchRoom);
    return true;
  } catch (...) {
    ReportEscaped(s.run);
    return false;
  }
}

// The observer of a conversation's lines: marks the stretches.
class StretchMarks final : public LineObserver {
 public:
  explicit StretchMarks(State& s) : s_(s) {}
  void LineRead(RunState&, std::string_view) override { MarkLine(s_); }

 private:
  State& s_;
};

// The text the call wrote, leaving the output empty. A short text is copied
// into the string's own room, a long one moves out with the output's buffer
// (the spare becomes the output's), and one between is copied, so that the
// output keeps its room — or moves out when the copy does not fit. None of
// the ways can fail.
//
// The stretches go with the text into `stretches` when asked for (the
// vector moves out: the next call's Prepare finds room for new ones), and
// are dropped otherwise.
std::string Hand(State& s, std::vector<Stretch>* stretches = nullptr) noexcept {
  EndStretches(s);
  if (stretches) {
    *stretches = std::move(s.stretches);
    s.stretches = std::vector<Stretch>();
  }
  StartStretches(s);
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
    StretchMarks marks(s);
    LinesEnd end = ReadLines(s.run, reader, s.storage, marks);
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
  if (state_) return Public(state_->run.cause);
  return lost_ ? Report::kOutOfMemory : Report::kNone;
}

// A conversation without a state and not lost was moved from: it has ended.
bool Conversation::Ended() const noexcept { return state_ ? state_->ended : !lost_; }

TextEncoding Conversation::encoding() const noexcept {
  return state_ ? Public(state_->out.encoding()) : encoding_;
}

namespace {

// Feed, Write and Finish of a conversation that has its state and has not
// ended; the stretches of the text go into `stretches` when given.
std::string Feed(State* s, std::string_view input, std::vector<Stretch>* stretches) noexcept {
  if (Prepare(*s)) {
    EvaluateLines(*s, s->pending, input);
    if (!s->pending.empty()) s->pending = std::string();
  }
  return Hand(*s, stretches);
}

std::string Write(State* s, std::string_view bytes, std::vector<Stretch>* stretches) noexcept {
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
  return Hand(*s, stretches);
}

std::string Finish(State* s, std::vector<Stretch>* stretches) noexcept {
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
  return Hand(*s, stretches);
}

// One call of a conversation: `call` on its state, or what a call gives
// when the conversation has ended, or was moved from (nothing), or when its
// state could not be had (`lost`: the out-of-memory report in `encoding`).
template <typename Call>
std::string CallOn(Conversation::State* s, bool lost, TextEncoding encoding, std::vector<Stretch>* stretches,
                   Call call) noexcept {
  if (!s && !lost) return std::string();
  if (!s) {
    std::string text = OutOfMemoryText(encoding);
    if (stretches && !text.empty()) {
      try {
        stretches->push_back({0, text.size(), encoding});
      } catch (...) {
        // The text then has no stretch: it is in the encoding of encoding().
      }
    }
    return text;
  }
  if (s->ended) return std::string();
  return call(s);
}

}  // namespace

std::string Conversation::Feed(std::string_view input) noexcept {
  return CallOn(Get(), lost_, encoding_, nullptr, [&](State* s) { return teku::Feed(s, input, nullptr); });
}

std::string Conversation::Write(std::string_view bytes) noexcept {
  return CallOn(Get(), lost_, encoding_, nullptr, [&](State* s) { return teku::Write(s, bytes, nullptr); });
}

std::string Conversation::Finish() noexcept {
  return CallOn(Get(), lost_, encoding_, nullptr, [](State* s) { return teku::Finish(s, nullptr); });
}

Written Conversation::FeedStretches(std::string_view input) noexcept {
  Written w;
  w.text = CallOn(Get(), lost_, encoding_, &w.stretches, [&](State* s) { return teku::Feed(s, input, &w.stretches); });
  return w;
}

Written Conversation::WriteStretches(std::string_view bytes) noexcept {
  Written w;
  w.text = CallOn(Get(), lost_, encoding_, &w.stretches, [&](State* s) { return teku::Write(s, bytes, &w.stretches); });
  return w;
}

Written Conversation::FinishStretches() noexcept {
  Written w;
  w.text = CallOn(Get(), lost_, encoding_, &w.stretches, [&](State* s) { return teku::Finish(s, &w.stretches); });
  return w;
}

bool Conversation::MayRunLong(std::string_view input) const noexcept {
  if (!state_) return false;
  return TextMayRunLong(state_->pending, input, state_->run.stack.size());
}

void Conversation::Reset() noexcept {
  if (!state_) {
    // Moved from: a fresh state, with the one option the object kept. (One
    // lost for want of memory stays so.)
    if (lost_) return;
    Options options;
    options.encoding = encoding_;
    try {
      state_.reset(new State(options));
    } catch (...) {
      lost_ = true;
    }
    return;
  }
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
  StartStretches(s);
}

bool ShiftJisToUtf8(std::string_view shift_jis, std::string& utf8) noexcept {
  utf8.clear();
  try {
    AppendCp932AsUtf8(shift_jis, utf8);
    return true;
  } catch (...) {
    // Memory, or (in a build with iconv) a C library without CP932.
    utf8 = std::string();
    return false;
  }
}

WordCompletion Complete(std::string_view before) noexcept {
  WordCompletion c;
  try {
    teku::Completion found = CompleteWord(before, Encoding::kUtf8);
    c.tail = found.tail;
    c.words.reserve(found.words.size());
    for (std::string_view w : found.words) c.words.emplace_back(w);
  } catch (...) {
    c = WordCompletion();
  }
  return c;
}

}  // namespace teku
