// The take-back key of a conversation at a terminal: the line evaluated
// last is taken back, the stack, the stop flag and its cause as they were
// before it, and the line is put back in the editor to be mended. One line
// can be taken back: the state before it is kept, and each line evaluated
// keeps its own in its place.
#ifndef TEKU_PROGRAM_TAKE_BACK_H_
#define TEKU_PROGRAM_TAKE_BACK_H_

#include <string>
#include <string_view>
#include <vector>

#include "engine/lines.h"
#include "program/terminal.h"
#include "text/encoding.h"
#include "values/extended.h"
#include "values/run_state.h"

namespace teku {

class TakeBackLines final : public LineObserver {
 public:
  // `note_fd`: where the line saying what was taken back goes (-1: nowhere).
  TakeBackLines(TerminalLines& editor, int note_fd) : editor_(editor), note_fd_(note_fd) {}
  void Started(RunState& run) override { editor_.ShowStopped(run.stop); }
  void LineRead(RunState& run, std::string_view raw) override;
  bool LineEvaluated(RunState& run, std::string_view, const Decoded&, bool) override {
    editor_.ShowStopped(run.stop);
    return true;
  }

 private:
  // The line, in the run's encoding `e`, on the note's descriptor (a
  // console shows it as text).
  void Note(const std::string& line, Encoding e) const;

  TerminalLines& editor_;
  int note_fd_;
  // The state before the line evaluated last.
  bool saved_ = false;
  std::vector<Extended> stack_;  // bottom first
  bool stop_ = false;
  StopCause cause_ = StopCause::kNone;
  std::string line_;
};

}  // namespace teku

#endif  // TEKU_PROGRAM_TAKE_BACK_H_
