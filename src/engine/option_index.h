// OptionIndex: finds an argument in a comma-separated list of options.
#ifndef TEKU_ENGINE_OPTION_INDEX_H_
#define TEKU_ENGINE_OPTION_INDEX_H_

#include <string_view>

namespace teku {

// The 1-based position of `argument` in the comma-separated `list` (the last
// one when it is listed more than once), or 0. Items are cut to 20 bytes; at
// most 20 items are looked at.
unsigned OptionIndex(std::string_view list, std::string_view argument);

}  // namespace teku

#endif  // TEKU_ENGINE_OPTION_INDEX_H_
