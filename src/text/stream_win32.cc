#include "text/stream.h"

#include <errno.h>
#include <io.h>
#include <windows.h>

#include <new>
#include <string>

namespace teku {
namespace {

HANDLE ConsoleOf(int fd) {
  HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  DWORD mode;
  if (h == INVALID_HANDLE_VALUE || !GetConsoleMode(h, &mode)) return nullptr;
  return h;
}

// The bytes as UTF-16, for the console: Shift-JIS through teku's own CP932
// conversion (the same characters the Linux program shows), UTF-8 as it is;
// what is no character in them becomes U+FFFD.
std::wstring Wide(const char* p, size_t n, Encoding encoding) {
  std::string utf8;
  std::string_view text(p, n);
  if (encoding == Encoding::kShiftJis && !IsAscii(text)) {
    AppendCp932AsUtf8(text, utf8);
    text = utf8;
  }
  std::wstring wide;
  if (text.empty()) return wide;
  int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  wide.resize(static_cast<size_t>(size));
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

}  // namespace

// Why: a console shows what WriteConsoleW gives it whatever its code page,
// where bytes would be read in the console's code page (and UTF-8 on code
// page 932 would be garbage). Files and pipes get the bytes, as on Linux.
// The pieces teku writes end at line ends, so a character is never cut.
long WriteSome(int fd, const char* p, size_t n, Encoding encoding) {
  if (n > (1u << 30)) n = 1u << 30;
  HANDLE console = ConsoleOf(fd);
  if (console == nullptr) return _write(fd, p, static_cast<unsigned>(n));
  std::wstring wide;
  try {
    wide = Wide(p, n, encoding);
  } catch (const std::bad_alloc&) {
    errno = ENOMEM;
    return -1;
  }
  const wchar_t* w = wide.data();
  size_t left = wide.size();
  while (left > 0) {
    DWORD written = 0;
    if (!WriteConsoleW(console, w, static_cast<DWORD>(left), &written, nullptr) || written == 0) {
      errno = EIO;
      return -1;
    }
    w += written;
    left -= written;
  }
  return static_cast<long>(n);
}

}  // namespace teku
