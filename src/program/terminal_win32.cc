#include "program/terminal.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "program/system.h"
#include "reading/completion.h"

namespace teku {
namespace {

HANDLE ConsoleInput() {
  HANDLE h = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode;
  return h != INVALID_HANDLE_VALUE && h != nullptr && GetConsoleMode(h, &mode) ? h : nullptr;
}

std::string Utf8Of(const std::wstring& w) {
  std::string out;
  if (w.empty()) return out;
  int size = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
  out.resize(static_cast<size_t>(size));
  WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), out.data(), size, nullptr, nullptr);
  return out;
}

std::wstring WideOf(std::string_view utf8) {
  std::wstring out;
  if (utf8.empty()) return out;
  int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  out.resize(static_cast<size_t>(size));
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), size);
  return out;
}

// Text in the run's encoding, and back.
std::string Encoded(const std::wstring& w, Encoding e) {
  std::string utf8 = Utf8Of(w);
  return e == Encoding::kShiftJis && !IsAscii(utf8) ? Utf8ToCp932(utf8) : utf8;
}
std::wstring Decoded(std::string_view text, Encoding e) {
  if (e == Encoding::kUtf8 || IsAscii(text)) return WideOf(text);
  std::string utf8;
  AppendCp932AsUtf8(text, utf8);
  return WideOf(utf8);
}

void Show(const std::wstring& w) {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode, written;
  if (!GetConsoleMode(out, &mode)) out = GetStdHandle(STD_ERROR_HANDLE);
  if (!w.empty()) WriteConsoleW(out, w.data(), static_cast<DWORD>(w.size()), &written, nullptr);
}

// Why: Tab at a console completes teku's words as readline does on a POSIX
// terminal (reading/completion.h). ReadConsoleW returns when Tab is typed
// (the wake-up mask), with the line up to it; the completion is shown and
// the line handed back to the console as already typed (nInitialChars),
// where editing goes on. One candidate completes the word; several
// complete what they share, and a second Tab lists them and shows the line
// again. The line typed so far, as the console returned it, is `typed`.
void Complete(std::wstring& typed, bool again) {
  const Encoding e = ProgramEncoding();
  const std::string text = Encoded(typed, e);
  Completion c = CompleteWord(text, e);
  if (c.words.empty()) return;
  std::string_view shared = c.words.size() == 1 ? c.words[0] : CommonBeginning(c.words, e);
  const std::wstring before = Decoded(std::string_view(text).substr(0, c.tail), e);
  const std::wstring tail = typed.substr(before.size());
  const std::wstring completed = Decoded(shared, e);
  if (completed.size() > tail.size() && completed.compare(0, tail.size(), tail) == 0) {
    std::wstring added = completed.substr(tail.size());
    Show(added);
    typed += added;
    return;
  }
  if (!again || c.words.size() < 2) return;
  std::wstring list = L"\r\n";
  for (std::string_view w : c.words) list += Decoded(w, e) + L"  ";
  list += L"\r\n";
  Show(list + typed);
}

}  // namespace

TerminalLines::~TerminalLines() { std::free(last_); }

// Why ReadConsoleW: the console hands over what was typed as UTF-16
// whatever its code page, so Japanese typed in a console on code page 932
// or 65001 arrives whole; ReadFile would give the code page's bytes, and
// none at all for a character the code page lacks. The console's own line
// editing and history work while it reads. The line is then put in the
// run's encoding, as a POSIX terminal in that locale would give it: in
// Shift-JIS a character CP932 cannot hold is the geta mark. Ctrl-Z then
// Enter gives the byte 0x1A, which ends the input where the reader meets
// it, as in a file.
bool TerminalLines::Next(std::string_view& line, bool& too_long) {
  too_long = false;
  std::free(last_);
  last_ = nullptr;
  HANDLE in = ConsoleInput();
  if (in == nullptr) return false;
  std::wstring typed;
  try {
    wchar_t chunk[1024];
    bool tabbed = false;
    for (;;) {
      DWORD got = 0;
      // The line typed so far (before a Tab) goes back to the console as
      // typed already; Tab wakes the read.
      size_t kept = typed.size() < 1024 ? typed.size() : 0;
      std::copy(typed.begin(), typed.begin() + static_cast<std::ptrdiff_t>(kept), chunk);
      CONSOLE_READCONSOLE_CONTROL control = {sizeof control, static_cast<ULONG>(kept), 1u << '\t', 0};
      if (kept > 0 || typed.empty()) typed.clear();
      if (!ReadConsoleW(in, chunk, 1024, &got, &control)) {
        // Ctrl-C: the control handler (system_win32.cc) ends the process
        // on its own thread; this one waits for it rather than take the
        // interrupted line for the end of the input.
        if (GetLastError() == ERROR_OPERATION_ABORTED) Sleep(5000);
        return false;
      }
      if (got == 0) {
        // Ctrl-C can also end the read with nothing in it.
        Sleep(50);
        if (typed.empty()) return false;
        break;
      }
      typed.append(chunk, got);
      if (typed.back() == L'\t') {
        typed.pop_back();
        Complete(typed, tabbed);
        tabbed = true;
        continue;
      }
      tabbed = false;
      if (typed.back() == L'\n') break;
    }
    while (!typed.empty() && (typed.back() == L'\n' || typed.back() == L'\r')) typed.pop_back();
    std::string text;
    if (!typed.empty()) {
      int size = WideCharToMultiByte(CP_UTF8, 0, typed.data(), static_cast<int>(typed.size()), nullptr, 0,
                                     nullptr, nullptr);
      text.resize(static_cast<size_t>(size));
      WideCharToMultiByte(CP_UTF8, 0, typed.data(), static_cast<int>(typed.size()), text.data(), size,
                          nullptr, nullptr);
      if (ProgramEncoding() == Encoding::kShiftJis && !IsAscii(text)) text = Utf8ToCp932(text);
    }
    last_ = static_cast<char*>(std::malloc(text.size() + 1));
    if (last_ == nullptr) throw std::bad_alloc();
    std::memcpy(last_, text.data(), text.size());
    last_[text.size()] = '\0';
    line = std::string_view(last_, text.size());
  } catch (const std::bad_alloc&) {
    too_long = true;
  }
  return true;
}

// The console keeps its own history (F7, the arrow keys) and has no key
// that readline binds: there is no take-back key and no prompt that says
// the evaluation stopped, and Ctrl-C ends the program (system_win32.cc),
// so there is no interrupt flag for the run to read.
bool TerminalLines::TakeBackAsked() { return false; }
void TerminalLines::PutBack(std::string_view) {}
void TerminalLines::ShowStopped(bool) {}
const std::atomic<bool>* TerminalLines::interrupt() const { return nullptr; }

bool UseTerminal(LineReader& input, TerminalLines& editor) {
  if (ConsoleInput() == nullptr) return false;
  input.TakeTyped(&editor);
  return true;
}

}  // namespace teku
