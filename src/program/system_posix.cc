#include "program/system.h"

#include <libintl.h>
#include <locale.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cstring>

namespace teku {

void PrepareProcess() { signal(SIGPIPE, SIG_IGN); }

Encoding ProgramEncoding() { return LocaleEncoding(); }

std::vector<std::string> ProgramArguments(int argc, char** argv, Encoding) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

void ReportOnStandardError(const char* reason, size_t size) {
  iovec parts[3] = {{const_cast<char*>("teku: "), 6}, {const_cast<char*>(reason), size}, {const_cast<char*>("\n"), 1}};
  ssize_t ignored = writev(2, parts, 3);
  (void)ignored;
}

void EndNow(int status) { _exit(status); }

// The locale is set only now, and only LC_MESSAGES of it: a run that
// succeeds looks up no locale, and numbers, character classes and encodings
// stay those of the C locale, which teku's own code relies on. The C
// library's messages are asked for in UTF-8, whatever the locale's codeset
// (they need no LC_CTYPE so), and converted for a Shift-JIS locale.
bool ReasonInLocale(int err, Encoding encoding, std::string& reason) {
  setlocale(LC_MESSAGES, "");
  bind_textdomain_codeset("libc", "UTF-8");
  reason = std::strerror(err);
  if (encoding == Encoding::kShiftJis && IsValidUtf8(reason)) reason = Utf8ToCp932(reason);
  return true;
}

OutputPlace PlaceOf(int fd, Encoding) {
  OutputPlace place;
  if (isatty(fd)) return place;
  struct stat st;
  place.kind = OutputPlace::kElsewhere;
  if (fstat(fd, &st) != 0) return place;
  if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) {
    place.kind = OutputPlace::kPipe;
  } else if (S_ISREG(st.st_mode)) {
    // The name the system keeps for the open file; none when it is gone.
    std::string link = "/proc/self/fd/" + std::to_string(fd);
    char name[4096];
    ssize_t n = readlink(link.c_str(), name, sizeof name);
    if (n > 0 && static_cast<size_t>(n) < sizeof name && name[0] == '/') {
      place.kind = OutputPlace::kFile;
      place.file.assign(name, static_cast<size_t>(n));
    }
  }
  return place;
}

SectionLanguage SystemMessageLanguage() { return SectionLanguage::kEnglish; }

bool IsTerminal(int fd) { return isatty(fd) != 0; }

}  // namespace teku
