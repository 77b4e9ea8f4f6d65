/*
 * Splits the list into items, then searches them from the back, so "a" in "a,b,a" gives 3.
 */
#include "engine/option_index.h"
#include "base/placement.h"

#include <array>

namespace teku {

TEKU_STARTUP_CODE unsigned OptionIndex(std::string_view list, std::string_view argument) {
  constexpr size_t kMaxItems = 20;
  constexpr size_t kMaxItemLength = 20;
  std::array<std::string_view, kMaxItems> items;
  unsigned count = 0;
  while (!list.empty() && count < kMaxItems) {
    size_t comma = list.find(',');
    std::string_view item = list.substr(0, comma);
    items[count++] = item.substr(0, kMaxItemLength);
    // npos + 1 wraps to 0, so without this test the last item would be taken again and again.
    list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
  }
  while (count > 0 && items[count - 1] != argument) --count;
  return count;
}

}  // namespace teku
