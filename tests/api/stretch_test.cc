// The encoding of each stretch of what a conversation writes (FeedStretches,
// WriteStretches, FinishStretches), held to feeding the text one line a
// call, where each call's output is in the encoding the conversation has
// after it; and the public tables of reports and encodings.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "api/random_text.h"
#include "teku/teku.h"

namespace teku {
namespace {

using testing::Escaped;

// `more`, written in `e`, after what `w` holds.
void Append(Written& w, std::string_view more, TextEncoding e) {
  if (more.empty()) return;
  size_t begin = w.text.size();
  w.text += more;
  if (!w.stretches.empty() && w.stretches.back().encoding == e)
    w.stretches.back().end = w.text.size();
  else
    w.stretches.push_back({begin, w.text.size(), e});
}

void Append(Written& w, const Written& more) {
  for (const Stretch& s : more.stretches)
    Append(w, std::string_view(more.text).substr(s.begin, s.end - s.begin), s.encoding);
}

// What every Written must be: stretches in order, covering the text, no two
// neighbours in one encoding.
::testing::AssertionResult WellFormed(const Written& w) {
  size_t at = 0;
  for (size_t i = 0; i < w.stretches.size(); ++i) {
    const Stretch& s = w.stretches[i];
    if (s.begin != at || s.end <= s.begin) return ::testing::AssertionFailure() << "stretch " << i << " out of place";
    if (i > 0 && w.stretches[i - 1].encoding == s.encoding)
      return ::testing::AssertionFailure() << "stretches " << i - 1 << " and " << i << " share an encoding";
    at = s.end;
  }
  if (at != w.text.size()) return ::testing::AssertionFailure() << "the stretches end at " << at;
  return ::testing::AssertionSuccess();
}

// The text cut after each line end (LF, CR LF, a CR alone, 0x1A).
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t from = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    if (c == '\n' || c == '\r' || c == '\x1A') {
      lines.push_back(text.substr(from, i + 1 - from));
      from = i + 1;
    }
  }
  if (from < text.size()) lines.push_back(text.substr(from));
  return lines;
}

// The oracle: one line a call, each call's output in the encoding after it.
Written LineByLine(const Options& o, const std::string& text) {
  Conversation c(o);
  Written w;
  for (const std::string& line : LinesOf(text)) {
    std::string out = c.Feed(line);
    Append(w, out, c.encoding());
  }
  std::string out = c.Finish();
  Append(w, out, c.encoding());
  return w;
}

Written Whole(const Options& o, const std::string& text) {
  Conversation c(o);
  Written w = c.FeedStretches(text);
  EXPECT_TRUE(WellFormed(w));
  Written end = c.FinishStretches();
  EXPECT_TRUE(WellFormed(end));
  Append(w, end);
  return w;
}

Written Pieces(const Options& o, const std::string& text, std::mt19937& rng) {
  Conversation c(o);
  Written w;
  for (size_t from = 0; from < text.size();) {
    size_t n = std::uniform_int_distribution<size_t>(1, 12)(rng);
    Written piece = c.WriteStretches(std::string_view(text).substr(from, n));
    EXPECT_TRUE(WellFormed(piece));
    Append(w, piece);
    from += n;
  }
  Append(w, c.FinishStretches());
  return w;
}

TEST(Stretches, RandomTextsAsLineByLineInOneCallAndInPieces) {
  testing::RandomText random(20270103);
  std::mt19937 rng(7);
  const Options utf8, sjis{TextEncoding::kShiftJis};
  int failures = 0, changes = 0;
  for (int t = 0; t < 4000 && failures < 5; ++t) {
    const std::string text = random.Text(6);
    const Options& o = t % 2 ? sjis : utf8;
    const Written expected = LineByLine(o, text);
    changes += expected.stretches.size() > 1;
    for (const Written& got : {Whole(o, text), Pieces(o, text, rng)}) {
      if (got.text != expected.text || got.stretches != expected.stretches) {
        ADD_FAILURE() << Escaped(text) << "\n  expected " << Escaped(expected.text) << " in "
                      << expected.stretches.size() << " stretches\n  got " << Escaped(got.text) << " in "
                      << got.stretches.size();
        ++failures;
        break;
      }
    }
  }
  // The texts change the encoding within a call often enough to matter.
  EXPECT_GT(changes, 150);
}

// A line in Shift-JIS (表示, held by the first piece), then UTF-8 in the
// piece that ends it: the line is Shift-JIS, and so is what it writes,
// whatever the piece that completed it was.
TEST(Stretches, AHeldLineWritesInTheEncodingItSets) {
  const std::string show = "\x95\x5C\x8E\xA6";  // 表示
  const std::string rest = "（メモ）\n1 表示\n";
  for (TextEncoding start : {TextEncoding::kUtf8, TextEncoding::kShiftJis}) {
    Options o;
    o.encoding = start;
    Conversation c(o);
    EXPECT_EQ(c.WriteStretches(show).text, "");
    Written w = c.WriteStretches(rest);
    ASSERT_TRUE(WellFormed(w));
    // スタックには何もありません with the note in Shift-JIS, then 1 in UTF-8.
    ASSERT_EQ(w.stretches.size(), 2u) << Escaped(w.text);
    EXPECT_EQ(w.stretches[0].encoding, TextEncoding::kShiftJis);
    EXPECT_EQ(w.text.substr(0, 16), "\x83\x58\x83\x5E\x83\x62\x83\x4E\x82\xC9\x82\xCD\x89\xBD\x82\xE0");
    EXPECT_EQ(w.stretches[1].encoding, TextEncoding::kUtf8);
    EXPECT_EQ(w.text.substr(w.stretches[1].begin), "                 1\n");
    Written f = LineByLine(o, show + rest);
    Written end = c.FinishStretches();
    Append(w, end);
    EXPECT_EQ(w.text, f.text);
    EXPECT_TRUE(w.stretches == f.stretches);
  }
}

// Feed and the stretches' calls write the same bytes: the plain calls are
// the stretches' text.
TEST(Stretches, TheTextIsThatOfThePlainCall) {
  testing::RandomText random(99);
  for (int t = 0; t < 500; ++t) {
    const std::string text = random.Text();
    Conversation a, b;
    EXPECT_EQ(a.FeedStretches(text).text, b.Feed(text)) << Escaped(text);
    EXPECT_EQ(a.WriteStretches(text).text, b.Write(text)) << Escaped(text);
    EXPECT_EQ(a.FinishStretches().text, b.Finish()) << Escaped(text);
  }
}

TEST(Stretches, ShiftJisToUtf8ConvertsAsTekuDoes) {
  std::string utf8;
  ASSERT_TRUE(ShiftJisToUtf8("\x95\x5C\x8E\xA6 7", utf8));
  EXPECT_EQ(utf8, "表示 7");
  ASSERT_TRUE(ShiftJisToUtf8("\x85\x40", utf8));  // no CP932 character
  EXPECT_EQ(utf8, "\xEF\xBF\xBD");
}

// Each report has its name and, but for none and 全表示, the message line it
// writes, in both encodings: the one the evaluation writes.
TEST(Tables, ReportsHaveTheirNamesAndMessages) {
  struct Case {
    Report report;
    const char* name;
    const char* text;  // a sentence that makes the report
  } cases[] = {
      {Report::kNone, "none", "1"},
      {Report::kEmptyStack, "empty-stack", "たす"},
      {Report::kMalformedNumber, "malformed-number", "1.2.3"},
      {Report::kOutOfRange, "out-of-range", "0 逆数"},
      {Report::kOutOfMemory, "out-of-memory", nullptr},
      {Report::kShowAll, "show-all", "1 全表示"},
      {Report::kLimit, "limit", "2147483647 複写 組合せ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(ReportName(c.report), nullptr);
    EXPECT_STREQ(ReportName(c.report), c.name);
    if (c.text == nullptr) continue;
    for (TextEncoding e : {TextEncoding::kUtf8, TextEncoding::kShiftJis}) {
      Options o;
      o.encoding = e;
      o.step_limit = 1000;
      Evaluation got = EvaluateWithReport(c.text, o);
      EXPECT_EQ(got.report, c.report);
      std::string_view m = ReportMessage(c.report, got.encoding);
      if (c.report == Report::kNone || c.report == Report::kShowAll)
        EXPECT_TRUE(m.empty());
      else
        EXPECT_EQ(got.text, std::string(m) + "\n");
    }
  }
  EXPECT_EQ(ReportName(static_cast<Report>(7)), nullptr);
  EXPECT_EQ(ReportName(static_cast<Report>(-1)), nullptr);
  EXPECT_EQ(ReportMessage(Report::kOutOfMemory, TextEncoding::kUtf8), "メモリが足りません");
}

TEST(Tables, EncodingsByTheirNames) {
  struct Case {
    const char* name;
    bool known;
    TextEncoding e;
  } cases[] = {
      {"utf-8", true, TextEncoding::kUtf8},      {"UTF8", true, TextEncoding::kUtf8},
      {"shift_jis", true, TextEncoding::kShiftJis}, {"Shift-JIS", true, TextEncoding::kShiftJis},
      {"sjis", true, TextEncoding::kShiftJis},   {"CP932", true, TextEncoding::kShiftJis},
      {"cp-932", true, TextEncoding::kShiftJis}, {"Windows-31J", true, TextEncoding::kShiftJis},
      {"latin1", false, TextEncoding::kUtf8},    {"", false, TextEncoding::kUtf8},
      {"UTF8X", false, TextEncoding::kUtf8},     {"SJI", false, TextEncoding::kUtf8},
      {"-", false, TextEncoding::kUtf8},
  };
  for (const Case& c : cases) {
    TextEncoding e = TextEncoding::kUtf8;
    EXPECT_EQ(EncodingNamed(c.name, &e), c.known) << c.name;
    if (c.known) {
      EXPECT_EQ(e, c.e) << c.name;
    }
  }
  EXPECT_STREQ(EncodingName(TextEncoding::kUtf8), "utf-8");
  EXPECT_STREQ(EncodingName(TextEncoding::kShiftJis), "shift_jis");
  EXPECT_EQ(EncodingName(static_cast<TextEncoding>(2)), nullptr);
}

// What may run long: long texts, deep stacks, the unbounded counting loops
// in either encoding, also cut between a held line and the next piece.
TEST(Cost, MayRunLong) {
  EXPECT_FALSE(MayRunLong("3と4をたす 5 階乗 合計"));
  EXPECT_FALSE(MayRunLong("10 3 順列"));
  EXPECT_TRUE(MayRunLong("10 3 組合せ"));
  EXPECT_TRUE(MayRunLong("10 3 重複組み合わせ"));
  EXPECT_TRUE(MayRunLong("10 3 \x91\x67\x8D\x87\x82\xB9"));  // 組合せ in Shift-JIS
  EXPECT_TRUE(MayRunLong(std::string(5000, '1')));
  EXPECT_TRUE(MayRunLong("合計", 10000));
  EXPECT_FALSE(MayRunLong("合計", 100));
  Conversation c;
  EXPECT_EQ(c.Write("10 3 組"), "");
  EXPECT_TRUE(c.MayRunLong("合せ\n"));
  EXPECT_FALSE(c.MayRunLong(""));  // the held line alone
  c.Feed("");
  EXPECT_FALSE(c.MayRunLong("合せ\n"));
}

}  // namespace
}  // namespace teku
