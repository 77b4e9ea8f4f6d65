// Random input texts for the library's tests: lines of numbers, words,
// particles, comments and annotations, in UTF-8 or in Shift-JIS line by
// line, with every kind of line end, end words, the byte 0x1A and stray
// bytes. Small operands keep the counting words short.
#ifndef TEKU_TESTS_API_RANDOM_TEXT_H_
#define TEKU_TESTS_API_RANDOM_TEXT_H_

#include <iconv.h>

#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>

namespace teku::testing {

// UTF-8 text as Shift-JIS (code page 932), through the system's converter.
inline std::string ToShiftJis(std::string_view utf8) {
  iconv_t cd = iconv_open("CP932", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("no CP932 converter");
  std::string out(utf8.size() * 2 + 8, '\0');
  char* in = const_cast<char*>(utf8.data());
  size_t in_left = utf8.size();
  char* to = out.data();
  size_t to_left = out.size();
  size_t r = iconv(cd, &in, &in_left, &to, &to_left);
  iconv_close(cd);
  if (r == static_cast<size_t>(-1)) throw std::runtime_error("not convertible: " + std::string(utf8));
  out.resize(out.size() - to_left);
  return out;
}

// Bytes written with escapes, so that a failure shows its text.
inline std::string Escaped(std::string_view s) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : s) {
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out.push_back(static_cast<char>(c));
    } else {
      out += "\\x";
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

class RandomText {
 public:
  explicit RandomText(uint32_t seed) : rng_(seed) {}

  // A text of up to `lines` lines.
  std::string Text(int lines = 4) {
    std::string text;
    int n = 1 + Below(lines);
    for (int i = 0; i < n; ++i) {
      std::string line = Line();
      text += Below(3) == 0 ? ToShiftJis(line) : line;
      if (Below(40) == 0) text += StrayBytes();
      if (i + 1 < n || Below(2) == 0) text += LineEnd();
    }
    return text;
  }

 private:
  int Below(int n) { return static_cast<int>(rng_() % static_cast<uint32_t>(n)); }
  template <size_t N>
  const char* Pick(const char* const (&items)[N]) {
    return items[Below(static_cast<int>(N))];
  }

  std::string Number() {
    static const char* const kForms[] = {"3", "12.5", "-7", "1e3", "１２", "1,234", "1E+4000", "0",
                                         "0.1", "99", "1.2.3", "--1", "６．５", "－４", "2.5"};
    if (Below(3) == 0) return std::to_string(Below(60));
    return Pick(kForms);
  }

  std::string Line() {
    static const char* const kWords[] = {
        "たす", "ひく", "かける", "わる", "平方根", "正弦", "表示", "全表示", "複写", "破棄", "階乗",
        "順列", "組み合わせ", "組合せ", "重複順列", "重複組合せ", "余り", "合計", "消去", "足して", "自然対数"};
    static const char* const kJoins[] = {" ", " ", "と", "を", "で", "は", "、", "　", ""};
    static const char* const kEndWords[] = {"終わり", "おわり", "終了"};
    if (Below(25) == 0) return Pick(kEndWords);
    std::string line;
    int tokens = Below(7);
    for (int i = 0; i < tokens; ++i) {
      switch (Below(9)) {
        case 0: case 1: case 2: line += Number(); break;
        case 3: case 4: case 5: line += Pick(kWords); break;
        case 6: line += "{メモ}"; break;
        case 7: line += "表示（値）"; break;
        default: line += "あ"; break;
      }
      line += Pick(kJoins);
    }
    return line;
  }

  std::string LineEnd() {
    static const char* const kEnds[] = {"\n", "\n", "\n", "\r\n", "\r", "\n\n"};
    if (Below(60) == 0) return "\x1A";
    return Pick(kEnds);
  }

  // Bytes that are no text of either encoding: a lone lead byte, a cut
  // UTF-8 sequence.
  std::string StrayBytes() {
    static const char* const kBytes[] = {"\x82", "\xE3\x81", "\xFF", "\x81\x7F"};
    return Pick(kBytes);
  }

  std::mt19937 rng_;
};

}  // namespace teku::testing

#endif  // TEKU_TESTS_API_RANDOM_TEXT_H_
