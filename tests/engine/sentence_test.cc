// The sentence loops' own reading of numbers (engine/sentence.cc) against the
// general conversion of the number reader.
#include "engine/sentence.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "input/decode.h"
#include "engine/evaluate.h"
#include "reading/number_reader.h"
#include "text/encoding.h"
#include "text/output.h"
#include "values/run_state.h"

namespace teku {
namespace {

// What a line left on the stack (bottom first), and whether it stopped.
struct Evaluated {
  std::vector<Extended> values;
  bool stopped = false;
};

Evaluated Collect(const RunState& run) {
  Evaluated e;
  e.stopped = run.stop;
  for (size_t i = run.stack.size(); i-- > 0;) e.values.push_back(run.stack.At(i));
  return e;
}

Evaluated InShiftJis(std::string_view sjis) {
  Output out(-1, Encoding::kShiftJis);
  RunState run(out);
  std::string storage;
  EvaluateLine(run, PaddedCopy(sjis, storage));
  return Collect(run);
}

// Read as it is, and what it hands back converted.
Evaluated InUtf8(std::string_view utf8) {
  Output out(-1, Encoding::kUtf8);
  RunState run(out);
  std::string storage, rest_storage;
  LineBuffer line = PaddedCopy(utf8, storage);
  EXPECT_TRUE(IsDirectUtf8(line)) << utf8;
  LineBuffer rest = EvaluateUtf8Line(run, line);
  if (!rest.empty()) EvaluateRest(run, rest, rest_storage);
  return Collect(run);
}

bool SameBits(Extended a, Extended b) {
  return ToBits(a).significand == ToBits(b).significand && ToBits(a).sign_exponent == ToBits(b).sign_exponent;
}

// Numbers of digits, points and commas of every width in any mixture,
// followed by text that ends them or takes them further, in both loops: the
// one value the number reader's conversion gives for the NumberText (or its
// report), bit for bit. Lengths run past the digits the loops take
// themselves, and past the digits after a point they scale in one step.
TEST(SentenceLoop, NumbersOfEveryWidthAsTheGeneralConversion) {
  struct Piece {
    const char* utf8;
    char ascii;  // what the NumberText gets: the digit or point; 0 for a comma
  };
  std::vector<Piece> digits, others = {{".", '.'}, {"．", '.'}, {"。", '.'}, {",", 0}, {"，", 0}, {"、", 0}};
  static const char* const kWide[] = {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９"};
  static const char* const kAscii[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  for (int d = 0; d < 10; ++d) {
    digits.push_back({kAscii[d], static_cast<char>('0' + d)});
    digits.push_back({kWide[d], static_cast<char>('0' + d)});
  }
  // What follows the number, and what it adds to the NumberText; none of
  // them pushes anything more.
  struct Follower {
    const char* utf8;
    const char* adds;
  } followers[] = {
      {"", ""},       {" ", ""},         {"と", ""},        {"を", ""},          {"x", ""},
      {"E", ""},      {"e+3", "E+3"},    {"E-2x", "E-2"},   {"Ｅ＋１", "E+1"},   {"ｅ－２を", "E-2"},
      {"Ｅ", ""},     {"{1}", ""},
  };
  std::mt19937 rng(29);
  for (int i = 0; i < 20000; ++i) {
    const Piece& first = digits[rng() % digits.size()];
    std::string utf8 = first.utf8, text(1, first.ascii);
    for (int k = static_cast<int>(rng() % 26); k > 0; --k) {
      const Piece& p = rng() % 6 == 0 ? others[rng() % others.size()] : digits[rng() % digits.size()];
      // At most one point in most numbers, so that most of them convert.
      if (p.ascii == '.' && text.find('.') != std::string::npos && rng() % 4 != 0) continue;
      utf8 += p.utf8;
      if (p.ascii) text += p.ascii;
    }
    const Follower& f = followers[rng() % std::size(followers)];
    utf8 += f.utf8;
    text += f.adds;
    std::optional<Extended> want = ConvertNumberText(text);
    for (bool as_utf8 : {true, false}) {
      Evaluated got = as_utf8 ? InUtf8(utf8) : InShiftJis(Utf8ToCp932(utf8));
      const char* loop = as_utf8 ? " (UTF-8)" : " (Shift-JIS)";
      if (!want) {
        EXPECT_TRUE(got.stopped && got.values.empty()) << utf8 << loop;
        continue;
      }
      ASSERT_FALSE(got.stopped) << utf8 << loop;
      ASSERT_EQ(got.values.size(), 1u) << utf8 << loop;
      EXPECT_TRUE(SameBits(got.values[0], *want)) << utf8 << loop << ": NumberText " << text;
    }
  }
}

}  // namespace
}  // namespace teku
