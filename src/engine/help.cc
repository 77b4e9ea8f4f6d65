#include "engine/help.h"

#include "engine/option_index.h"
#include "teku/version.h"
#include "base/placement.h"

namespace teku {

TEKU_STARTUP_CODE StartOption StartOptionOf(std::string_view first_argument) {
  if (OptionIndex(kHelpOptions, first_argument) > 0) return StartOption::kHelp;
  switch (OptionIndex(kLongOptions, first_argument)) {
    case 1:
      return StartOption::kHelp;
    case 2:
      return StartOption::kVersion;
    case 3:
      return StartOption::kExplain;
    default:
      return StartOption::kNone;
  }
}

void WriteHelp(Output& out) {
  for (const Text& line : texts::kHelp) {
    out.Line(line);
    out.EndLine();
  }
}

void WriteVersion(Output& out) {
  out.Ascii("teku " TEKU_VERSION);
  out.EndLine();
}

bool WriteStartOption(StartOption option, Output& out) {
  switch (option) {
    case StartOption::kHelp:
      WriteHelp(out);
      return true;
    case StartOption::kVersion:
      WriteVersion(out);
      return true;
    case StartOption::kNone:
    case StartOption::kExplain:
      break;
  }
  return false;
}

}  // namespace teku
