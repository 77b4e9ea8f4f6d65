#include "program/run.h"

#include <errno.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>

#include "base/placement.h"
#include "engine/help.h"
#include "engine/lines.h"
#include "explain/hints.h"
#include "program/explain_run.h"
#include "program/stop_hint.h"
#include "program/system.h"
#include "program/take_back.h"
#include "program/terminal.h"
#include "text/line_buffer.h"

namespace teku {
namespace {

std::string StreamError(const char* stream, int err) {
  return std::string(stream) + ": " + std::strerror(err);
}

// The language of the locale's messages, as the C library chooses it
// (LC_ALL, then LC_MESSAGES, then LANG, the first one set): Japanese for
// ja and ja_*, English otherwise. Only the name is looked at. With none
// set, the system's (program/system.h): on Windows the user's display
// language.
SectionLanguage LocaleLanguage() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(name);
    if (v == nullptr || *v == '\0') continue;
    std::string_view locale(v);
    return locale == "ja" || locale.starts_with("ja_") || locale.starts_with("ja.") ? SectionLanguage::kJapanese
                                                                                    : SectionLanguage::kEnglish;
  }
  return SystemMessageLanguage();
}

}  // namespace

namespace {

// The usual run, and with hints the same run evaluated by the hints'
// observer, which gives what the sentence loop gives (fuzz/differential.py
// --hints holds the two to it): only the lines on standard error differ.
TEKU_STARTUP_CODE int RunWhole(const std::vector<std::string_view>& all_args, LineReader& input, Output& out,
                               std::string& error, const ProgramSetting& place) {
  StartOption option = StartOptionOf(all_args.empty() ? std::string_view() : all_args[0]);
  if (option == StartOption::kExplain)
    return RunExplained(std::vector<std::string_view>(all_args.begin() + 1, all_args.end()), input, out, error,
                        place.editor && input.terminal() ? place.editor->interrupt() : nullptr);
  const SectionLanguage language = option == StartOption::kLongHelp ? LocaleLanguage() : SectionLanguage::kEnglish;
  if (WriteStartOption(option, out, language)) {
    if (!out.Flush()) {
      error = StreamError("standard output", out.error());
      return 1;
    }
    return 0;
  }
  std::vector<std::string_view> args(all_args.begin() + (option == StartOption::kHints ? 1 : 0), all_args.end());
  std::optional<Output> hint_out;
  if (option == StartOption::kHints || place.hints_by_default)
    hint_out.emplace(place.captured_hints ? -1 : place.hint_fd, out.encoding());
  std::optional<HintLines> hints;
  if (hint_out) hints.emplace(*hint_out);
  RunState run(out);
  std::string storage;
  if (!args.empty()) {
    if (hints)
      EvaluateArgument(run, args[0], storage, *hints);
    else
      EvaluateArgument(run, args[0], storage);
  } else {
    StopHintLines stop_hint(input, out);
    // At a terminal with its editor: Ctrl-C and the take-back key.
    std::optional<TakeBackLines> take_back;
    std::optional<ObserverPair> terminal;
    LineObserver* observer = &stop_hint;
    if (place.editor && input.terminal()) {
      run.interrupt = place.editor->interrupt();
      take_back.emplace(*place.editor, place.hint_fd >= 0 && place.hints_by_default ? place.hint_fd : -1);
      terminal.emplace(stop_hint, *take_back);
      observer = &*terminal;
    }
    std::optional<ObserverPair> both;
    if (hints) both.emplace(*hints, *observer);
    if (both) observer = &*both;
    if (ReadLines(run, input, storage, *observer) == LinesEnd::kReadError) {
      out.Flush();
      error = input.error() == ENOMEM ? "memory exhausted" : StreamError("standard input", input.error());
      return 1;
    }
  }
  // The values left below the top, said after the top is displayed.
  FoundHint left;
  bool left_values = false;
  if (hints) {
    try {
      left_values = LeftValuesHint(run, out.encoding(), left);
    } catch (const std::bad_alloc&) {
    }
  }
  FinishRun(run);
  if (!out.Flush()) {
    error = StreamError("standard output", out.error());
    return 1;
  }
  if (left_values) WriteHints(*hint_out, out.encoding(), {left});
  if (hint_out && place.captured_hints) *place.captured_hints = hint_out->captured();
  return 0;
}

}  // namespace

// What cannot be reported in order on standard output ends the run with its
// reason: the lines gathered before are written (an unfinished one is
// dropped), and the status is 1.
TEKU_STARTUP_CODE int RunProgram(const std::vector<std::string_view>& args, LineReader& input, Output& out,
                                 std::string& error, const ProgramSetting& setting) {
  bool memory = false;
  try {
    return RunWhole(args, input, out, error, setting);
  } catch (const std::bad_alloc&) {
    memory = true;
  } catch (const ConverterUnavailable& e) {
    error = std::string("CP932 conversion: ") + std::strerror(e.error);
  }
  if (memory) error = "memory exhausted";
  if (!out.FlushWholeLines() && error.empty()) error = StreamError("standard output", out.error());
  return 1;
}

RunResult RunInMemory(const std::vector<std::string>& args, std::string_view input,
                      Encoding locale) {
  RunResult r;
  try {
    std::vector<std::string_view> views(args.begin(), args.end());
    std::string padded;
    LineReader reader(PaddedCopy(input, padded));
    Output out(-1, locale);
    ProgramSetting setting;
    setting.captured_hints = &r.hints;
    r.status = RunProgram(views, reader, out, r.error, setting);
    r.out = out.captured();
  } catch (const std::bad_alloc&) {
    r.status = 1;
    r.error = "memory exhausted";
  }
  return r;
}

}  // namespace teku
