#include "program/terminal.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "program/system.h"

namespace teku {
namespace {

HANDLE ConsoleInput() {
  HANDLE h = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode;
  return h != INVALID_HANDLE_VALUE && h != nullptr && GetConsoleMode(h, &mode) ? h : nullptr;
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
    for (;;) {
      DWORD got = 0;
      if (!ReadConsoleW(in, chunk, 1024, &got, nullptr)) {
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

bool UseTerminal(LineReader& input, TerminalLines& editor) {
  if (ConsoleInput() == nullptr) return false;
  input.TakeTyped(&editor);
  return true;
}

}  // namespace teku
