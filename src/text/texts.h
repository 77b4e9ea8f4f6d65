// The fixed texts teku writes, each in Shift-JIS and in UTF-8.
//
// A text is written once, in UTF-8, as "…"_text; the compiler works out its
// Shift-JIS form from the CP932 table the build writes from the build
// machine's iconv (text/cp932/cp932_encoding.h). Both forms are constant:
// tables built from them at compile time stay so.
#ifndef TEKU_TEXT_TEXTS_H_
#define TEKU_TEXT_TEXTS_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/cp932/cp932_encoding.h"

namespace teku {

struct Text {
  std::string_view sjis;
  std::string_view utf8;
};

namespace text_forms {

// A UTF-8 string literal as a template argument.
template <size_t N>
struct Utf8Literal {
  char bytes[N];
  consteval Utf8Literal(const char (&s)[N]) {
    for (size_t i = 0; i < N; ++i) bytes[i] = s[i];
  }
  constexpr std::string_view view() const { return {bytes, N - 1}; }
};

// Called where a text breaks off: not a constant expression, so that such a
// text fails to compile, with this name in the message.
void TextIsNotUtf8();
void TextHasCharacterWithoutShiftJisForm();
void TextIsNotOneTwoByteCharacter();

// Calls f(code) with the CP932 code of each character of `utf8`, in order.
template <typename F>
consteval void ForEachCode(std::string_view utf8, F f) {
  size_t i = 0;
  while (i < utf8.size()) {
    unsigned c = static_cast<unsigned char>(utf8[i]);
    size_t n = c < 0x80 ? 1 : c >= 0xC2 && c < 0xE0 ? 2 : c >= 0xE0 && c < 0xF0 ? 3 : c >= 0xF0 && c < 0xF5 ? 4 : 0;
    if (n == 0 || i + n > utf8.size()) TextIsNotUtf8();
    char32_t cp = n == 1 ? c : c & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) {
      unsigned t = static_cast<unsigned char>(utf8[i + k]);
      if ((t & 0xC0) != 0x80) TextIsNotUtf8();
      cp = cp << 6 | (t & 0x3F);
    }
    int32_t code = cp932::CodeOf(cp);
    if (code < 0) TextHasCharacterWithoutShiftJisForm();
    f(static_cast<uint32_t>(code));
    i += n;
  }
}

consteval size_t ShiftJisSize(std::string_view utf8) {
  size_t size = 0;
  ForEachCode(utf8, [&size](uint32_t code) { size += code > 0xFF ? 2 : 1; });
  return size;
}

// The Shift-JIS bytes, and a NUL after them.
template <size_t M>
consteval std::array<char, M + 1> ShiftJisOf(std::string_view utf8) {
  std::array<char, M + 1> out{};
  size_t at = 0;
  ForEachCode(utf8, [&out, &at](uint32_t code) {
    if (code > 0xFF) out[at++] = static_cast<char>(code >> 8);
    out[at++] = static_cast<char>(code & 0xFF);
  });
  return out;
}

template <Utf8Literal U>
struct Forms {
  static constexpr size_t kShiftJisSize = ShiftJisSize(U.view());
  static constexpr std::array<char, kShiftJisSize + 1> kShiftJis = ShiftJisOf<kShiftJisSize>(U.view());
};

}  // namespace text_forms

// "…"_text: the text in both of its forms.
template <text_forms::Utf8Literal U>
consteval Text operator""_text() {
  using F = text_forms::Forms<U>;
  return {{F::kShiftJis.data(), F::kShiftJisSize}, U.view()};
}

// The Shift-JIS code (lead << 8 | trail) of a text of one two-byte
// character, for the tables indexed by it.
consteval uint16_t ShiftJisCodeOf(Text one_char) {
  if (one_char.sjis.size() != 2) text_forms::TextIsNotOneTwoByteCharacter();
  return static_cast<uint16_t>(static_cast<unsigned char>(one_char.sjis[0]) << 8 |
                               static_cast<unsigned char>(one_char.sjis[1]));
}

namespace texts {
extern const Text kStackEmpty;      // スタックが空です
extern const Text kMalformed;       // 数値表現が正しくありません
extern const Text kOutOfRange;      // 数値が範囲外です
extern const Text kNothingOnStack;  // スタックには何もありません
extern const Text kOutOfMemory;     // メモリが足りません
extern const Text kLimit;           // 計算の上限に達しました
extern const Text kHelp[6];
inline constexpr Text kEndWords[3] = {"終わり"_text, "おわり"_text, "終了"_text};
// The two-byte characters numbers are made of (digits, points, commas, the
// minus in both of its Unicode forms, the exponent letters and plus) and the
// brackets of comments and annotations.
inline constexpr Text kNumberAndBracketChars = "０１２３４５６７８９．。，、－−Ｅｅ＋｛｝（）"_text;
}  // namespace texts

}  // namespace teku

#endif  // TEKU_TEXT_TEXTS_H_
