// The help option, and the two long options --help and --version.
#ifndef TEKU_ENGINE_HELP_H_
#define TEKU_ENGINE_HELP_H_

#include <string_view>

#include "text/output.h"

namespace teku {

inline constexpr std::string_view kHelpOptions = "-h,-H,/h,/H,?,-?,/?,help";
// The GNU long options; like the others, only a whole first argument counts.
inline constexpr std::string_view kLongOptions = "--help,--version,--explain";

// What the first argument asks for before any evaluation. kExplain: the
// text that follows is evaluated with its explanation (program/explain_run.h).
enum class StartOption { kNone, kHelp, kVersion, kExplain };

StartOption StartOptionOf(std::string_view first_argument);
// The six help lines, each followed by an empty line.
void WriteHelp(Output& out);
// The line "teku <version>", the version of the build.
void WriteVersion(Output& out);
// Writes what the option asks for; false for kNone and kExplain, which
// write nothing here.
bool WriteStartOption(StartOption option, Output& out);

}  // namespace teku

#endif  // TEKU_ENGINE_HELP_H_
