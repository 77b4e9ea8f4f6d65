// The help option.
#ifndef TEKU_DRIVER_HELP_H_
#define TEKU_DRIVER_HELP_H_

#include <string_view>

#include "text/output.h"

namespace teku {

inline constexpr std::string_view kHelpOptions = "-h,-H,/h,/H,?,-?,/?,help";

bool IsHelpOption(std::string_view first_argument);
// The six help lines, each followed by an empty line.
void WriteHelp(Output& out);

}  // namespace teku

#endif  // TEKU_DRIVER_HELP_H_
