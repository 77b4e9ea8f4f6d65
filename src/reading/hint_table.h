// The HintTable: what people write for the words teku has, and the signs,
// numerals and units it passes over, each with the word or the form meant.
// The hints (explain/hints.h) look text up here; nothing here changes what
// a text evaluates to.
//
// Every entry is a whole run of passed-over text (a run of katakana, or of
// Latin letters in any case) or one sign, so that a longer word that begins
// with one (プラスチック, マイナスイオン, using) is never taken for it.
#ifndef TEKU_READING_HINT_TABLE_H_
#define TEKU_READING_HINT_TABLE_H_

#include <string_view>

#include "operations/operation.h"
#include "text/texts.h"

namespace teku {

// A word teku does not have, written for one it has.
struct HintWord {
  Text written;  // the whole run as written (Latin letters: in any case)
  Text meant;    // the word to write instead
  Text what;     // what it is called, for the message
};

inline constexpr HintWord kHintWords[] = {
    {"プラス"_text, "たす"_text, "足し算"_text},
    {"マイナス"_text, "ひく"_text, "引き算"_text},
    {"ルート"_text, "平方根"_text, "平方根"_text},
    {"パイ"_text, "円周率"_text, "円周率"_text},
    {"サイン"_text, "正弦"_text, "正弦（sin）"_text},
    {"コサイン"_text, "余弦"_text, "余弦（cos）"_text},
    {"タンジェント"_text, "正接"_text, "正接（tan）"_text},
    {"ログ"_text, "常用対数"_text, "常用対数（log）"_text},
    {"plus"_text, "たす"_text, "足し算"_text},
    {"minus"_text, "ひく"_text, "引き算"_text},
    {"times"_text, "かける"_text, "掛け算"_text},
    {"sqrt"_text, "平方根"_text, "平方根"_text},
    {"root"_text, "平方根"_text, "平方根"_text},
    {"pi"_text, "円周率"_text, "円周率"_text},
    {"sin"_text, "正弦"_text, "正弦（sin）"_text},
    {"cos"_text, "余弦"_text, "余弦（cos）"_text},
    {"tan"_text, "正接"_text, "正接（tan）"_text},
    {"asin"_text, "逆正弦"_text, "逆正弦（arcsin）"_text},
    {"arcsin"_text, "逆正弦"_text, "逆正弦（arcsin）"_text},
    {"acos"_text, "逆余弦"_text, "逆余弦（arccos）"_text},
    {"arccos"_text, "逆余弦"_text, "逆余弦（arccos）"_text},
    {"atan"_text, "逆正接"_text, "逆正接（arctan）"_text},
    {"arctan"_text, "逆正接"_text, "逆正接（arctan）"_text},
    {"sinh"_text, "双曲線正弦"_text, "双曲線正弦（sinh）"_text},
    {"cosh"_text, "双曲線余弦"_text, "双曲線余弦（cosh）"_text},
    {"tanh"_text, "双曲線正接"_text, "双曲線正接（tanh）"_text},
    {"log"_text, "常用対数"_text, "常用対数（log）"_text},
    {"ln"_text, "自然対数"_text, "自然対数（ln）"_text},
    {"exp"_text, "指数"_text, "指数関数（exp）"_text},
    {"abs"_text, "絶対値"_text, "絶対値"_text},
    {"mod"_text, "余り"_text, "割り算の余り"_text},
    {"sum"_text, "合計"_text, "合計"_text},
    {"ave"_text, "平均"_text, "平均"_text},
    {"avg"_text, "平均"_text, "平均"_text},
    {"mean"_text, "平均"_text, "平均"_text},
};

// The form of the example a sign's hint gives: x <joint> y <particle> word.
struct HintSign {
  Text sign;
  Text meant;  // the word, as the example writes it
  Text what;
  Text joint;     // between the two values: と, を, の
  Text particle;  // after the second: を, で, or nothing
  // Whether the sign stands between two values in the usual way (3+4), and
  // means nothing elsewhere (a path /usr/bin, a bullet *); else anywhere.
  bool between_values;
};

inline constexpr HintSign kHintSigns[] = {
    {"+"_text, "たす"_text, "足し算"_text, "と"_text, "を"_text, true},
    {"＋"_text, "たす"_text, "足し算"_text, "と"_text, "を"_text, true},
    {"×"_text, "かける"_text, "掛け算"_text, "と"_text, "を"_text, true},
    {"*"_text, "かける"_text, "掛け算"_text, "と"_text, "を"_text, true},
    {"＊"_text, "かける"_text, "掛け算"_text, "と"_text, "を"_text, true},
    {"÷"_text, "わる"_text, "割り算"_text, "を"_text, "で"_text, true},
    {"/"_text, "わる"_text, "割り算"_text, "を"_text, "で"_text, true},
    {"／"_text, "わる"_text, "割り算"_text, "を"_text, "で"_text, true},
    {"^"_text, "乗"_text, "累乗"_text, "の"_text, ""_text, true},
    {"＾"_text, "乗"_text, "累乗"_text, "の"_text, ""_text, true},
    {"√"_text, "平方根"_text, "平方根"_text, ""_text, "の"_text, false},
    {"π"_text, "円周率"_text, "円周率"_text, ""_text, ""_text, false},
};

// A minus sign begins a number: 5-3 is the two values 5 and −3. The example
// of the subtraction meant.
inline constexpr HintSign kSubtraction = {"-"_text, "ひく"_text, "引き算"_text, "から"_text, "を"_text, true};
inline constexpr Text kMinusSigns[] = {"-"_text, "－"_text, "−"_text};

// Kanji numerals: a run made of them alone is text, not a number
// (三日月 is a word of its own, and so is a run followed by つ: 一つ).
inline constexpr Text kKanjiDigits[] = {"〇"_text, "一"_text, "二"_text, "三"_text, "四"_text,
                                        "五"_text, "六"_text, "七"_text, "八"_text, "九"_text};
struct KanjiUnit {
  Text unit;
  int power_of_ten;
};
// 十, 百 and 千 multiply the digit before them; 万, 億 and 兆 the group.
inline constexpr KanjiUnit kKanjiUnits[] = {{"十"_text, 1}, {"百"_text, 2}, {"千"_text, 3},
                                           {"万"_text, 4}, {"億"_text, 8}, {"兆"_text, 12}};
inline constexpr Text kCounterAfterNumeral = "つ"_text;

// The units that a number written in digits may be followed by (3万): the
// unit is passed over, so the number is worth less than it says.
inline constexpr KanjiUnit kNumberUnits[] = {{"百"_text, 2}, {"千"_text, 3}, {"万"_text, 4},
                                            {"億"_text, 8}, {"兆"_text, 12}};

// 度 after a number in a text with a trigonometric word: angles are radians.
inline constexpr Text kDegree = "度"_text;

// Compounds in which a one-kanji word is meant as that word: no hint.
inline constexpr Text kMeantCompounds[] = {"累乗"_text};

// The values a word takes from the stack: 0, 1 or 2; kWholeStack for the
// words on the whole stack (平均 needs one at least, 合計 none).
inline constexpr int kWholeStack = -1;
int OperandsOf(Operation op);

// Whether the word is a trigonometric function of an angle (正弦 … 余接).
bool TakesAnAngle(Operation op);

// What the operation of a word is called in plain words (足し算, 掛け算,
// 累乗 …), for the words of one kanji; empty for the others.
Text PlainNameOf(Operation op);

}  // namespace teku

#endif  // TEKU_READING_HINT_TABLE_H_
