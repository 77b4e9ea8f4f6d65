#include "driver/decode.h"

#include <new>

#include "driver/quick_decode.h"
#include "driver/texts.h"
#include "values/run_state.h"

namespace teku {
Decoded DecodeUtf8(std::string_view raw, std::string& storage) {
  // The storage keeps its size from line to line, so that it is cleared
  // only when it grows.
  try {
    if (storage.size() < raw.size() + kQuickDecodeSlack) storage.resize(raw.size() + kQuickDecodeSlack);
  } catch (const std::bad_alloc&) {
    return {{}, false, Encoding::kUtf8, true};
  }
  QuickDecode quick;
  size_t n = QuickUtf8ToCp932(raw, storage.data(), quick);
  if (quick == QuickDecode::kConverted) {
    storage[n] = '\n';
    return {std::string_view(storage.data(), n), true, Encoding::kUtf8};
  }
  if (quick == QuickDecode::kNeedsConverter && IsValidUtf8(raw)) {
    size_t n;
    try {
      Utf8ToCp932(raw, storage);
      n = storage.size();
      storage.append(kLinePadding, '\n');
    } catch (const std::bad_alloc&) {
      return {{}, true, Encoding::kUtf8, true};
    }
    return {std::string_view(storage.data(), n), true, Encoding::kUtf8};
  }
  return {raw, true, Encoding::kShiftJis};
}

}  // namespace teku
