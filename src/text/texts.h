// The fixed texts teku writes, each in Shift-JIS and in UTF-8.
#ifndef TEKU_TEXT_TEXTS_H_
#define TEKU_TEXT_TEXTS_H_

#include <string_view>

namespace teku {

struct Text {
  std::string_view sjis;
  std::string_view utf8;
};

namespace texts {
extern const Text kStackEmpty;      // スタックが空です
extern const Text kMalformed;       // 数値表現が正しくありません
extern const Text kOutOfRange;      // 数値が範囲外です
extern const Text kNothingOnStack;  // スタックには何もありません
extern const Text kOutOfMemory;     // メモリが足りません
extern const Text kLimit;           // 計算の上限に達しました
extern const Text kHelp[6];
// 終わり おわり 終了
inline constexpr Text kEndWords[3] = {
    {"\x8F\x49\x82\xED\x82\xE8", "終わり"},
    {"\x82\xA8\x82\xED\x82\xE8", "おわり"},
    {"\x8F\x49\x97\xB9", "終了"},
};
// The two-byte characters numbers are made of (digits, points, commas, the
// minus in both of its Unicode forms, the exponent letters and plus) and the
// brackets of comments and annotations.
inline constexpr Text kNumberAndBracketChars = {
    "\x82\x4F\x82\x50\x82\x51\x82\x52\x82\x53\x82\x54\x82\x55\x82\x56\x82\x57\x82\x58"
    "\x81\x44\x81\x42\x81\x43\x81\x41\x81\x7C\x81\x7C\x82\x64\x82\x85\x81\x7B"
    "\x81\x6F\x81\x70\x81\x69\x81\x6A",
    "０１２３４５６７８９．。，、－−Ｅｅ＋｛｝（）"};
}  // namespace texts

}  // namespace teku

#endif  // TEKU_TEXT_TEXTS_H_
