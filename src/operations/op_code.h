// The operations of the 83 words. An operation's value is its OpCode: the
// 1-based position of its word in the word table, which lists the words in
// this order (reading/word_table.h checks it at compile time). Several words
// name the same operation (たす, たし, 加え, …): each word has a value of its
// own, named after the operation and then the word.
#ifndef TEKU_OPERATIONS_OP_CODE_H_
#define TEKU_OPERATIONS_OP_CODE_H_

#include <cstddef>
#include <cstdint>

namespace teku {

enum class OpCode : uint8_t {
  kNone = 0,  // no word
  kAddTasu = 1,  // たす
  kAddTashi,  // たし
  kAddKuwae,  // 加え
  kAddKuwaeKana,  // くわえ
  kAddKasan,  // 加算
  kSubtractHiku,  // ひく
  kSubtractHiki,  // ひき
  kSubtractHii,  // ひい
  kSubtractIn,  // 引
  kSubtractGenzan,  // 減算
  kMultiplyKake,  // かけ
  kMultiplyKakeKanji,  // 掛
  kMultiplyJouzan,  // 乗算
  kDivideWaru,  // わる
  kDivideWatte,  // わっ
  kDivideWari,  // 割
  kDivideJozan,  // 除算
  kAbsoluteValue,  // 絶対値
  kArctangent,  // 逆正接
  kCosine,  // 余弦
  kExponential,  // 指数
  kFractionalPart,  // 小数部
  kIntegerPart,  // 正数部
  kE,  // 自然対数の底
  kPi,  // 円周率
  kSine,  // 正弦
  kSquareRoot,  // 平方根
  kSquareFullWidthTwo,  // ２乗
  kSquareJijou,  // 自乗
  kSquareNijou,  // 二乗
  kSquareHeihou,  // 平方
  kRoot,  // 乗根
  kPower,  // 乗
  kTangent,  // 正接
  kSecant,  // 正割
  kCosecant,  // 余割
  kCotangent,  // 余接
  kArcsine,  // 逆正弦
  kArccosine,  // 逆余弦
  kArcsecant,  // 逆正割
  kArccosecant,  // 逆余割
  kArccotangent,  // 逆余接
  kHyperbolicSine,  // 双曲線正弦
  kHyperbolicCosine,  // 双曲線余弦
  kHyperbolicCotangent,  // 双曲線余接
  kHyperbolicSecant,  // 双曲線正割
  kHyperbolicCosecant,  // 双曲線余割
  kInverseHyperbolicSine,  // 逆双曲線正弦
  kInverseHyperbolicCosine,  // 逆双曲線余弦
  kInverseHyperbolicTangent,  // 逆双曲線正接
  kInverseHyperbolicSecant,  // 逆双曲線正割
  kInverseHyperbolicCosecant,  // 逆双曲線余割
  kInverseHyperbolicCotangent,  // 逆双曲線余接
  kPermutations,  // 順列
  kRepeatedPermutations,  // 重複順列
  kCombinationsKana,  // 組み合わせ
  kCombinations,  // 組合せ
  kRepeatedCombinationsKana,  // 重複組み合わせ
  kRepeatedCombinations,  // 重複組合せ
  kAverage,  // 平均
  kFactorial,  // 階乗
  kReciprocal,  // 逆数
  kNaturalLog,  // 自然対数
  kRemainderYojou,  // 余剰
  kRemainderAmari,  // 余り
  kRemainderAmariKana,  // あまり
  kClearGo,  // ご破算
  kClearGoKanji,  // 御破算
  kCommonLog,  // 常用対数
  kLogarithm,  // 対数
  kHyperbolicTangent,  // 双曲線正接
  kMultiplyBai,  // 倍
  kSum,  // 合計
  kChangeSign,  // 符号反転
  kAddAshi,  // 足
  kShowAll,  // 全表示
  kShow,  // 表示
  kDuplicate,  // 複写
  kDrop,  // 破棄
  kAddWa,  // 和
  kSubtractSa,  // 差
  kMultiplySeki,  // 積
  kDivideShou,  // 商
  kLast = kDivideShou,
};

// The number of words and of OpCodes.
inline constexpr int kOpCodeCount = static_cast<int>(OpCode::kLast);

constexpr size_t Index(OpCode op) { return static_cast<size_t>(op); }

}  // namespace teku

#endif  // TEKU_OPERATIONS_OP_CODE_H_
