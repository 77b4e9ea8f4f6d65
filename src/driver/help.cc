/*
 * Matches the first argument against the help spellings, a positive index meaning a match, and
 * writes the help text.
 */
#include "driver/help.h"

#include "driver/option_index.h"
#include "text/placement.h"

namespace teku {

TEKU_STARTUP_CODE bool IsHelpOption(std::string_view first_argument) {
  return OptionIndex(kHelpOptions, first_argument) > 0;
}

void WriteHelp(Output& out) {
  for (const Text& line : texts::kHelp) {
    out.Line(line);
    out.EndLine();
  }
}

}  // namespace teku
