// What the program needs of its operating system, in pairs of files
// (system_posix.cc, system_win32.cc): the process set-up, the arguments as
// text, the encoding the run takes for the locale's, where standard output
// goes, and the last-resort report on standard error.
#ifndef TEKU_PROGRAM_SYSTEM_H_
#define TEKU_PROGRAM_SYSTEM_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/help.h"
#include "text/encoding.h"

// The key that ends typed input, as the hints name it.
#ifdef _WIN32
#define TEKU_END_OF_INPUT_KEY "Ctrl-Z"
#else
#define TEKU_END_OF_INPUT_KEY "Ctrl-D"
#endif

namespace teku {

// Before anything else: a reader that goes away is a failed write like
// any other (POSIX: SIGPIPE ignored); on Windows the standard streams are
// made binary, as on POSIX systems, and Ctrl-C at a console is handled.
void PrepareProcess();

// The encoding a run takes by default: on POSIX systems the locale's
// (LocaleEncoding); on Windows the console's code page (932: Shift-JIS,
// anything else UTF-8), or the ANSI code page for a process without one.
Encoding ProgramEncoding();

// The command-line arguments after the program name. POSIX gives their
// bytes as they are; Windows gives UTF-16, converted here into `encoding`
// (with the geta mark 〓 for what CP932 cannot hold).
std::vector<std::string> ProgramArguments(int argc, char** argv, Encoding encoding);

// "teku: <reason>" and a line end on standard error, written without
// allocating.
void ReportOnStandardError(const char* reason, size_t size);

// Ends the process at once with `status`, running nothing more.
[[noreturn]] void EndNow(int status);

// The system's reason for errno `err` in the language of the locale's
// messages, in `encoding`; false when there is none but the C library's.
bool ReasonInLocale(int err, Encoding encoding, std::string& reason);

// The language of the user's messages where no POSIX locale variable
// names one (program/run.cc reads LC_ALL, LC_MESSAGES and LANG first): on
// POSIX systems the C locale's, English; on Windows, where those variables
// are rarely set, the user's display language (Japanese or English).
SectionLanguage SystemMessageLanguage();

// Whether file descriptor `fd` is a terminal (on Windows: a console).
bool IsTerminal(int fd);

// Where standard output goes, so that the hint can say where the report
// went when it is not the terminal.
struct OutputPlace {
  enum Kind { kTerminal, kFile, kPipe, kElsewhere } kind = kTerminal;
  std::string file;  // kFile: its path, as the system names it, in the run's encoding
};

// The place of file descriptor `fd`, a path in `encoding`.
OutputPlace PlaceOf(int fd, Encoding encoding = Encoding::kUtf8);

}  // namespace teku

#endif  // TEKU_PROGRAM_SYSTEM_H_
