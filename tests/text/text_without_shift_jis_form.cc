// Compiled by the test teku_text_without_shift_jis_form, never linked: a
// fixed text with a character that Shift-JIS cannot write (the euro sign)
// must fail to compile, naming the reason; the same text without it
// (TEKU_CONTROL) must compile, so that the failure is the text's.
#include "text/texts.h"

namespace teku {
#ifdef TEKU_CONTROL
constexpr Text kPrice = "100 円"_text;
#else
constexpr Text kPrice = "100 €"_text;
#endif
}  // namespace teku

int main() { return static_cast<int>(teku::kPrice.sjis.size()); }
