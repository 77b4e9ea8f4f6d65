// The modes that read text: command-parameter mode (one argument) and
// conversation and input-redirection mode (the lines of a LineReader), the
// final display, and the events of a run's lines that the program and the
// explanation follow.
#ifndef TEKU_ENGINE_LINES_H_
#define TEKU_ENGINE_LINES_H_

#include <string>
#include <string_view>

#include "input/decode.h"
#include "input/line_reader.h"
#include "values/run_state.h"

namespace teku {

// What happens to the lines of a run, for whoever follows them: the stop
// hint of a terminal, the explanation of --explain. Every event has a
// default that does nothing, so that an observer names only those it
// follows; a run without one evaluates as if it had none.
class LineObserver {
 public:
  // Before the first line is waited for.
  virtual void Started(RunState&) {}
  // A line has been read (also one too long for memory, given as empty).
  virtual void LineRead(RunState&, std::string_view /*raw*/) {}
  // Whether lines are decoded with the direct reading of UTF-8.
  virtual bool ReadsUtf8Directly() const { return true; }
  // Evaluates the decoded line in the observer's own way; false leaves it
  // to the sentence loop (and the blocks of lines that may follow it).
  virtual bool Evaluate(RunState&, std::string_view /*raw*/, const Decoded&, std::string& /*storage*/) {
    return false;
  }
  // The line has been evaluated, or, when end_word, is an end word, which
  // ends the reading. false ends the reading as a failed write.
  virtual bool LineEvaluated(RunState&, std::string_view /*raw*/, const Decoded&, bool /*end_word*/) {
    return true;
  }
  // The evaluation has stopped: once, before the next line is waited for.
  virtual void Stopped(RunState&) {}

 protected:
  ~LineObserver() = default;
};

// Two observers as one: each event goes to the first, then to the second;
// a line is evaluated by the first that takes it.
class ObserverPair final : public LineObserver {
 public:
  ObserverPair(LineObserver& first, LineObserver& second) : first_(first), second_(second) {}
  void Started(RunState& run) override;
  void LineRead(RunState& run, std::string_view raw) override;
  bool ReadsUtf8Directly() const override;
  bool Evaluate(RunState& run, std::string_view raw, const Decoded& line, std::string& storage) override;
  bool LineEvaluated(RunState& run, std::string_view raw, const Decoded& line, bool end_word) override;
  void Stopped(RunState& run) override;

 private:
  LineObserver& first_;
  LineObserver& second_;
};

// Command-parameter mode: evaluates the argument (any bytes; it is copied
// with the padding the sentence loop needs). Decides the output encoding as
// an input line would.
void EvaluateArgument(RunState& run, std::string_view arg, std::string& storage);
void EvaluateArgument(RunState& run, std::string_view arg, std::string& storage, LineObserver& observer);

// How ReadLines ended.
enum class LinesEnd { kEndWord, kEndOfInput, kReadError, kWriteError };

// Conversation mode: reads the lines of `input` in turn and evaluates each
// one that is neither empty nor an end word (nothing once the stop flag is
// set), until an end word, the end of the input, a failed read (errno in
// input.error()) or a failed write. What a line writes is flushed before
// the next line is waited for. `storage` is reused from line to line.
LinesEnd ReadLines(RunState& run, LineReader& input, std::string& storage);
LinesEnd ReadLines(RunState& run, LineReader& input, std::string& storage, LineObserver& observer);

// The final display: unless the stop flag is set, the top value (or the
// empty-stack text) and the line end. Then the stack is cleared.
void FinishRun(RunState& run);

}  // namespace teku

#endif  // TEKU_ENGINE_LINES_H_
