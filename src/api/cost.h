// What a call may cost: whether evaluating a text may take long, for a
// binding that lets go of a lock around long calls (teku::MayRunLong).
#ifndef TEKU_API_COST_H_
#define TEKU_API_COST_H_

#include <cstddef>
#include <string_view>

namespace teku {

// Whether `held` (the unfinished line a stream holds) followed by `text`,
// evaluated on a stack of `depth` values, may take long.
bool TextMayRunLong(std::string_view held, std::string_view text, size_t depth);

}  // namespace teku

#endif  // TEKU_API_COST_H_
