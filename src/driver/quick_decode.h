// Conversion of UTF-8 input for evaluation without the system converter,
// where that gives the same evaluation.
#ifndef TEKU_DRIVER_QUICK_DECODE_H_
#define TEKU_DRIVER_QUICK_DECODE_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace teku {

// Evaluation looks at a character only to see whether it is part of a
// number, a word, a bracket or an end word; every other character is skipped
// whole, whatever its Shift-JIS bytes. So a UTF-8 text converts for
// evaluation with only the characters that take part (a small table taken
// from the word table and the number characters, each checked against the
// system converter by the tests), every other character becoming the geta
// mark 〓, which is skipped the same way.
//
// kConverted: `out` holds the text for evaluation. kNotUtf8: the text is no
// valid UTF-8 (no overlong forms, no surrogates). kNeedsConverter: the text
// must go through the converter, because it holds 表示 (its annotation
// writes characters back out, so they must be the real ones) or something
// beyond U+FFFF (some of those convert to nothing at all); whether the rest
// of it is UTF-8 is then for IsValidUtf8 to say.
enum class QuickDecode { kConverted, kNotUtf8, kNeedsConverter };
QuickDecode QuickUtf8ToCp932(std::string_view utf8, std::string& out);

// The same into a buffer of at least utf8.size() + kQuickDecodeSlack bytes
// (the converted text is never longer than the UTF-8 one; the slack lets
// ASCII runs be copied sixteen bytes at a time), for a text with as many
// readable bytes after it. Returns the length written; what the buffer
// holds means something only when `result` is kConverted.
inline constexpr size_t kQuickDecodeSlack = 16;
size_t QuickUtf8ToCp932(std::string_view utf8, char* out, QuickDecode& result);

// The Shift-JIS code (lead << 8 | trail) of a character that takes part in
// evaluation, or 0 for every other character.
uint16_t EvaluatedCharCode(uint32_t code_point);

}  // namespace teku

#endif  // TEKU_DRIVER_QUICK_DECODE_H_
