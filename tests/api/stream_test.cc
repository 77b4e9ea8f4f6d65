// Conversation::Write takes a byte stream cut anywhere: whatever the cuts,
// the output is that of one Feed of the whole text, and so are the stack,
// the report and the encoding left behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/random_text.h"
#include "teku/teku.h"

namespace teku {
namespace {

using testing::Escaped;

struct Outcome {
  std::string out;
  std::vector<Value> stack;  // before Finish
  Report report;
  TextEncoding encoding;
  bool ended;  // before Finish
};

bool operator==(const Outcome& a, const Outcome& b) {
  return a.out == b.out && a.stack == b.stack && a.report == b.report && a.encoding == b.encoding &&
         a.ended == b.ended;
}

Outcome Close(Conversation& c, std::string out) {
  Outcome o;
  o.stack = c.Stack();
  o.report = c.report();
  o.encoding = c.encoding();
  o.ended = c.Ended();
  o.out = out + c.Finish();
  c.Reset();
  return o;
}

// Feed of the text, then Finish: what the cuts must give.
Outcome Whole(Conversation& c, const std::string& text) { return Close(c, c.Feed(text)); }

// The text written in the pieces between the cuts (ascending offsets).
// With `complete`, an empty Feed then ends the held line, so that the stack
// can be compared before Finish; without, Finish ends it.
Outcome Pieces(Conversation& c, const std::string& text, const std::vector<size_t>& cuts,
               bool complete) {
  std::string out;
  size_t from = 0;
  for (size_t cut : cuts) {
    out += c.Write(std::string_view(text).substr(from, cut - from));
    from = cut;
  }
  out += c.Write(std::string_view(text).substr(from));
  if (complete) out += c.Feed("");
  return Close(c, out);
}

// (An end word held to the end ends the conversation only at Finish.)
bool SameOutput(const Outcome& a, const Outcome& b) { return a.out == b.out; }

TEST(Write, RandomTextsCutAtEveryByteGiveTheOutputOfOneFeed) {
  constexpr int kTexts = 10000;
  testing::RandomText random(20261220);
  Conversation c, w;
  Conversation sjis(Options{TextEncoding::kShiftJis}), wsjis(Options{TextEncoding::kShiftJis});
  int failures = 0;
  for (int t = 0; t < kTexts && failures < 5; ++t) {
    const std::string text = random.Text();
    Conversation& whole = t % 2 ? sjis : c;
    Conversation& cut = t % 2 ? wsjis : w;
    const Outcome expected = Whole(whole, text);
    // Every byte boundary cut at once: one byte a call.
    std::vector<size_t> every;
    for (size_t i = 1; i < text.size(); ++i) every.push_back(i);
    if (!(Pieces(cut, text, every, true) == expected)) {
      ADD_FAILURE() << "one byte a call: " << Escaped(text);
      ++failures;
    }
    // Each boundary alone: two pieces, the second ended by Finish.
    for (size_t i = 0; i <= text.size(); ++i) {
      if (!SameOutput(Pieces(cut, text, {i}, false), expected)) {
        ADD_FAILURE() << "cut at " << i << ": " << Escaped(text) << "\n  expected "
                      << Escaped(expected.out) << "\n  wrote " << Escaped(Pieces(cut, text, {i}, false).out);
        ++failures;
        break;
      }
    }
  }
}

// The cases that need the held line, each with the pieces written and the
// output they must give.
TEST(Write, HoldsTheUnfinishedLine) {
  const std::string kSjisAdd = "\x82\xbd\x82\xb7";  // たす in Shift-JIS
  struct Case {
    std::vector<std::string> pieces;
    std::string out;  // including what Finish writes
  } cases[] = {
      // Digits of one number across calls: 12 34 たす is 46.
      {{"1", "2 34 たす\n"}, "                46\n"},
      // A line end only in the next piece.
      {{"5 表示", "\n", "6 表示"}, "                 5\n                 6\n                 6\n"},
      // A character cut in two: たす arrives in pieces and stays UTF-8.
      {{"3 4 \xE3\x81", "\x9F\xE3", "\x81\x99 表示\n"}, "                 7\n                 7\n"},
      // A Shift-JIS character cut between its bytes.
      {{"3 4 " + kSjisAdd.substr(0, 1), kSjisAdd.substr(1) + "\n"}, "                 7\n"},
      // CR, then LF in the next piece: one line end.
      {{"8\r", "\n9 たす 表示\r\n"}, "                17\n                17\n"},
      // An end word cut in two, then the lines after it are not read.
      {{"7\n終", "わり\n8 表示\n"}, "                 7\n"},
      // Finish evaluates a held end word too.
      {{"2\n", "終了"}, "                 2\n"},
  };
  for (const Case& c : cases) {
    std::string all;
    for (const std::string& p : c.pieces) all += p;
    SCOPED_TRACE(Escaped(all));
    Conversation w;
    std::string out;
    for (const std::string& p : c.pieces) out += w.Write(p);
    out += w.Finish();
    EXPECT_EQ(out, c.out);
    Conversation f;
    std::string fed = f.Feed(all);
    EXPECT_EQ(fed + f.Finish(), c.out);
  }
}

TEST(Write, AFeedCompletesTheHeldLineAndResetDropsIt) {
  Conversation c;
  EXPECT_EQ(c.Write("4"), "");
  EXPECT_EQ(c.Depth(), 0u);  // held, not evaluated
  EXPECT_EQ(c.Feed("2 表示"), "                42\n");
  EXPECT_EQ(c.Write("9"), "");
  c.Reset();
  EXPECT_EQ(c.Feed("表示"), "スタックには何もありません\n");
}

}  // namespace
}  // namespace teku
