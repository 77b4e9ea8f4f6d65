// The help option, and the two long options --help and --version.
#ifndef TEKU_ENGINE_HELP_H_
#define TEKU_ENGINE_HELP_H_

#include <string_view>

#include "text/output.h"

namespace teku {

inline constexpr std::string_view kHelpOptions = "-h,-H,/h,/H,?,-?,/?,help";
// The GNU long options; like the others, only a whole first argument counts.
inline constexpr std::string_view kLongOptions = "--help,--version,--explain,--hints";

// What the first argument asks for before any evaluation. kExplain: the
// text that follows is evaluated with its explanation (program/explain_run.h);
// kHints: as usual, with the hints on standard error (explain/hints.h).
// kLongHelp: --help, the help text and a section on the rest.
enum class StartOption { kNone, kHelp, kLongHelp, kVersion, kExplain, kHints };

// The language of the section after the help text: the locale's.
enum class SectionLanguage { kEnglish, kJapanese };

StartOption StartOptionOf(std::string_view first_argument);
// The six help lines, each followed by an empty line.
void WriteHelp(Output& out);
// After the help text of --help: an empty line, then where to find the
// rest (--explain, --hints, --version, the manual and its word list).
void WriteMoreHelp(Output& out, SectionLanguage language);
// The line "teku <version>", the version of the build.
void WriteVersion(Output& out);
// Writes what the option asks for; false for kNone, kExplain and kHints, which
// write nothing here. `language`: that of the section after the help text of
// --help (the program's locale's; the library, which looks at no
// environment, takes English).
bool WriteStartOption(StartOption option, Output& out, SectionLanguage language = SectionLanguage::kEnglish);

}  // namespace teku

#endif  // TEKU_ENGINE_HELP_H_
