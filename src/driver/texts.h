// The fixed texts teku writes, each in Shift-JIS and in UTF-8.
#ifndef TEKU_DRIVER_TEXTS_H_
#define TEKU_DRIVER_TEXTS_H_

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
extern const Text kHelp[6];
extern const Text kEndWords[3];     // 終わり おわり 終了
}  // namespace texts

}  // namespace teku

#endif  // TEKU_DRIVER_TEXTS_H_
