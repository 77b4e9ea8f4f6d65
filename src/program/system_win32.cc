#include "program/system.h"

// <windows.h> first: <shellapi.h> needs its types.
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdlib>

#include "text/stream.h"

namespace teku {
namespace {

// Ctrl-C or Ctrl-Break at the console ends the run at once, as the signal
// does on a POSIX terminal with no line editor: nothing more is evaluated
// and the gathered output is not written; the status is Windows' own for
// it. This is the handler of every run but a conversation typed at the
// console, where terminal_win32.cc's comes first and makes Ctrl-C the
// interrupt; Ctrl-Break and closing the console still end that one here.
BOOL WINAPI OnConsoleControl(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
      TerminateProcess(GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
      return TRUE;
    default:
      return FALSE;
  }
}

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf8Of(const wchar_t* w, size_t n) {
  std::string out;
  if (n == 0) return out;
  int size = WideCharToMultiByte(CP_UTF8, 0, w, static_cast<int>(n), nullptr, 0, nullptr, nullptr);
  out.resize(static_cast<size_t>(size));
  WideCharToMultiByte(CP_UTF8, 0, w, static_cast<int>(n), out.data(), size, nullptr, nullptr);
  return out;
}

// UTF-16 text in the run's encoding.
std::string InEncoding(const wchar_t* w, size_t n, Encoding encoding) {
  std::string utf8 = Utf8Of(w, n);
  if (encoding == Encoding::kShiftJis && !IsAscii(utf8)) return Utf8ToCp932(utf8);
  return utf8;
}

}  // namespace

// Why binary: the C run-time library's text mode turns LF into CR LF on
// output and reads 0x1A as the end of a file. teku reads and writes bytes,
// as on POSIX systems, and does its own line ends (CR, LF, CR LF, 0x1A).
void PrepareProcess() {
  _setmode(0, _O_BINARY);
  _setmode(1, _O_BINARY);
  _setmode(2, _O_BINARY);
  SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

// The console's code page plays the part of a POSIX locale's codeset: 932
// is Shift-JIS, 65001 and every other code page UTF-8 (teku reads and
// writes no other). A process with no console (started by a service, or
// with its console detached) takes the ANSI code page.
Encoding ProgramEncoding() {
  UINT cp = GetConsoleOutputCP();
  if (cp == 0) cp = GetACP();
  return cp == 932 ? Encoding::kShiftJis : Encoding::kUtf8;
}

// Why not argv: the C run-time library gives argv in the ANSI code page,
// with '?' for what it cannot hold, and Japanese text typed in a UTF-8
// console would be lost. The UTF-16 command line is split by Windows' own
// rules (CommandLineToArgvW) and each argument converted into the run's
// encoding: in Shift-JIS, a character CP932 cannot hold is the geta mark.
std::vector<std::string> ProgramArguments(int, char**, Encoding encoding) {
  std::vector<std::string> args;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) throw std::bad_alloc();
  try {
    for (int i = 1; i < count; ++i) args.push_back(InEncoding(wide[i], wcslen(wide[i]), encoding));
  } catch (...) {
    LocalFree(wide);
    throw;
  }
  LocalFree(wide);
  return args;
}

void ReportOnStandardError(const char* reason, size_t size) {
  const std::pair<const char*, size_t> parts[] = {{"teku: ", 6}, {reason, size}, {"\n", 1}};
  HANDLE h = GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode, written;
  bool console = h != INVALID_HANDLE_VALUE && GetConsoleMode(h, &mode);
  for (auto [p, n] : parts) {
    // The reasons are ASCII, which every console code page shows as it is.
    if (console)
      WriteConsoleA(h, p, static_cast<DWORD>(n), &written, nullptr);
    else
      _write(2, p, static_cast<unsigned>(n));
  }
}

void EndNow(int status) { _exit(status); }

// The C run-time library's messages are English only.
bool ReasonInLocale(int, Encoding, std::string&) { return false; }

OutputPlace PlaceOf(int fd, Encoding encoding) {
  OutputPlace place;
  if (IsTerminal(fd)) return place;
  place.kind = OutputPlace::kElsewhere;
  HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  if (h == INVALID_HANDLE_VALUE) return place;
  switch (GetFileType(h)) {
    case FILE_TYPE_PIPE:
      place.kind = OutputPlace::kPipe;
      break;
    case FILE_TYPE_DISK: {
      wchar_t name[4096];
      DWORD n = GetFinalPathNameByHandleW(h, name, 4096, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
      if (n == 0 || n >= 4096) break;
      const wchar_t* p = name;
      // The \\?\ before a drive letter is no part of the name a user knows.
      if (n >= 4 && wcsncmp(p, L"\\\\?\\", 4) == 0 && !(n >= 8 && wcsncmp(p + 4, L"UNC\\", 4) == 0)) {
        p += 4;
        n -= 4;
      }
      place.kind = OutputPlace::kFile;
      place.file = InEncoding(p, n, encoding);
      break;
    }
    default:
      break;  // NUL and other devices
  }
  return place;
}

// The display language the user chose in Windows' settings (on a
// Japanese Windows, Japanese unless changed).
SectionLanguage SystemMessageLanguage() {
  return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE ? SectionLanguage::kJapanese
                                                                    : SectionLanguage::kEnglish;
}

bool IsTerminal(int fd) {
  HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  DWORD mode;
  return h != INVALID_HANDLE_VALUE && GetConsoleMode(h, &mode);
}

}  // namespace teku
