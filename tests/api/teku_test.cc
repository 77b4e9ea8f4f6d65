// The public interface against the built program: Evaluate is command-
// parameter mode, a Conversation is conversation mode, byte for byte.
#include "teku/teku.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "process_util.h"

namespace teku {
namespace {

using testing::Spawn;

// "3と4をたす", "たす" and "スタックが空です" in Shift-JIS.
const std::string kSjisAdd = "3\x82\xc6" "4\x82\xf0\x82\xbd\x82\xb7";
const std::string kSjisAddWord = "\x82\xbd\x82\xb7";
// The literal is split after \x83 because b is a hex digit and would be read as part of the
// escape; X, ^ and N are not, so they need no split.
const std::string kSjisStackEmpty = "\x83X\x83^\x83""b\x83N\x82\xaa\x8b\xf3\x82\xc5\x82\xb7";

// Gives the spawned program the locale that matches the encoding handed to the library in Options,
// so that both sides of a comparison start alike.
std::string LangFor(TextEncoding e) {
  return e == TextEncoding::kShiftJis ? "LANG=ja_JP.SJIS" : "LANG=C.UTF-8";
}

struct EvaluateCase {
  std::string text;
  TextEncoding encoding;
  bool help_options = false;
};

class EvaluateTest : public ::testing::TestWithParam<EvaluateCase> {};

TEST_P(EvaluateTest, WritesWhatTheProgramWritesForTheArgument) {
  const EvaluateCase& c = GetParam();
  std::vector<std::string> argv = testing::ProgramArgv();
  argv.push_back(c.text);
  testing::Process p = Spawn(argv, "", {LangFor(c.encoding)});
  ASSERT_EQ(p.status, 0);
  Options options;
  options.encoding = c.encoding;
  options.help_options = c.help_options;
  EXPECT_EQ(Evaluate(c.text, options), p.out);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, EvaluateTest,
    ::testing::Values(EvaluateCase{"3と4をたす", TextEncoding::kUtf8},
                      EvaluateCase{"10を2でわって3をかける", TextEncoding::kUtf8},
                      EvaluateCase{"1を3でわる", TextEncoding::kUtf8},
                      EvaluateCase{"2 平方根 表示 2 かける", TextEncoding::kUtf8},
                      EvaluateCase{"1 2 3 全表示", TextEncoding::kUtf8},
                      EvaluateCase{"たす", TextEncoding::kUtf8},
                      EvaluateCase{"1 0 わる", TextEncoding::kUtf8},
                      EvaluateCase{"1e99999", TextEncoding::kUtf8},
                      EvaluateCase{"終わり", TextEncoding::kUtf8},
                      EvaluateCase{"", TextEncoding::kUtf8},
                      EvaluateCase{"", TextEncoding::kShiftJis},
                      EvaluateCase{"3 4", TextEncoding::kShiftJis},
                      EvaluateCase{"3と4をたす", TextEncoding::kShiftJis},
                      EvaluateCase{kSjisAdd, TextEncoding::kUtf8},
                      EvaluateCase{kSjisAdd + " たす", TextEncoding::kUtf8},
                      EvaluateCase{"{メモ}5 ｛注}6 かける", TextEncoding::kUtf8},
                      EvaluateCase{"1\n2\nたす", TextEncoding::kUtf8},
                      EvaluateCase{"/?", TextEncoding::kUtf8, true},
                      EvaluateCase{"-h", TextEncoding::kUtf8, true},
                      EvaluateCase{"--version", TextEncoding::kShiftJis, true},
                      EvaluateCase{"/?x", TextEncoding::kUtf8, true}));

// Without Options::help_options a text is a sentence whatever it holds:
// what the program writes for it as an input line, not as its argument.
TEST(Evaluate, HelpOptionsAreSentencesUnlessAsked) {
  for (const char* text : {"-h", "-H", "/h", "/H", "?", "-?", "/?", "help", "--help", "--version"}) {
    SCOPED_TRACE(text);
    std::vector<std::string> argv = testing::ProgramArgv();
    testing::Process line = Spawn(argv, std::string(text) + "\n", {LangFor(TextEncoding::kUtf8)});
    argv.push_back(text);
    testing::Process arg = Spawn(argv, "", {LangFor(TextEncoding::kUtf8)});
    ASSERT_NE(line.out, arg.out);  // the option really is one for the program
    EXPECT_EQ(Evaluate(text), line.out);
    Options asked;
    asked.help_options = true;
    EXPECT_EQ(Evaluate(text, asked), arg.out);
  }
}

// HelpText is what the program writes for its first argument in a locale
// of that language and encoding; "" where the program would evaluate.
TEST(HelpText, IsTheProgramsHelpInTheLanguageAsked) {
  struct Locale {
    const char* lang;
    HelpLanguage language;
    TextEncoding encoding;
  };
  const Locale locales[] = {
      {"LANG=C.UTF-8", HelpLanguage::kEnglish, TextEncoding::kUtf8},
      {"LANG=ja_JP.UTF-8", HelpLanguage::kJapanese, TextEncoding::kUtf8},
      {"LANG=ja_JP.SJIS", HelpLanguage::kJapanese, TextEncoding::kShiftJis},
      {"LANG=en_US.SJIS", HelpLanguage::kEnglish, TextEncoding::kShiftJis},
  };
  for (const Locale& l : locales) {
    for (const char* text : {"-h", "/?", "help", "--help", "--version"}) {
      SCOPED_TRACE(std::string(l.lang) + " " + text);
      std::vector<std::string> argv = testing::ProgramArgv();
      argv.push_back(text);
      testing::Process arg = Spawn(argv, "", {l.lang});
      ASSERT_EQ(arg.status, 0);
      EXPECT_EQ(HelpText(text, l.language, l.encoding), arg.out);
    }
  }
  EXPECT_NE(HelpText("--help", HelpLanguage::kJapanese), HelpText("--help", HelpLanguage::kEnglish));
  for (const char* text : {"3と4をたす", "", "--explain", "--hints", "--help ", "-help"}) {
    EXPECT_EQ(HelpText(text, HelpLanguage::kJapanese), "") << text;
  }
}

TEST(Evaluate, SaysWhichEncodingItWroteIn) {
  struct Case {
    std::string text;
    TextEncoding option, written;
  } cases[] = {
      {"3 4", TextEncoding::kShiftJis, TextEncoding::kShiftJis},  // ASCII decides nothing
      {"", TextEncoding::kUtf8, TextEncoding::kUtf8},
      {"たす", TextEncoding::kShiftJis, TextEncoding::kUtf8},
      {kSjisAdd, TextEncoding::kUtf8, TextEncoding::kShiftJis},
  };
  for (const Case& c : cases) {
    // In the first two cases the expected encoding equals the option, so presetting the other one
    // shows that Evaluate really stored its answer.
    TextEncoding written = c.option == TextEncoding::kUtf8 ? TextEncoding::kShiftJis : TextEncoding::kUtf8;
    Evaluate(c.text, Options{c.option}, &written);
    EXPECT_EQ(written, c.written) << c.text;
  }
}

// What the program writes for the lines on standard input.
std::string ProgramConversation(const std::vector<std::string>& lines, TextEncoding e) {
  std::string input;
  for (const std::string& l : lines) input += l + "\n";
  return Spawn(testing::ProgramArgv(), input, {LangFor(e)}).out;
}

// The lines fed one at a time, then Finish.
std::string Converse(const std::vector<std::string>& lines, TextEncoding e) {
  Conversation c(Options{e});
  std::string out;
  for (const std::string& l : lines) out += c.Feed(l);
  return out + c.Finish();
}

struct ConversationCase {
  std::vector<std::string> lines;
  TextEncoding encoding = TextEncoding::kUtf8;
};

class ConversationTest : public ::testing::TestWithParam<ConversationCase> {};

// One run of the program serves as the expected text for two ways of feeding: line by line, and
// everything in a single call.
TEST_P(ConversationTest, WritesWhatConversationModeWrites) {
  const ConversationCase& c = GetParam();
  std::string expected = ProgramConversation(c.lines, c.encoding);
  EXPECT_EQ(Converse(c.lines, c.encoding), expected);
  // The same lines in one text.
  std::string all;
  // The program was given bare line feeds, so the carriage return here also has to leave the
  // output unchanged.
  for (const std::string& l : c.lines) all += l + "\r\n";
  Conversation one(Options{c.encoding});
  std::string out = one.Feed(all);
  out += one.Finish();
  EXPECT_EQ(out, expected);
}

// Several cases go on after an end word or a stopping report, to check that both sides treat the
// leftover lines alike. The last case has no lines at all.
INSTANTIATE_TEST_SUITE_P(
    Lines, ConversationTest,
    ::testing::Values(ConversationCase{{"3", "4", "たす", "終わり"}},
                      ConversationCase{{"3", "4", "たす"}},
                      ConversationCase{{"3と4をたす", "2 かける 表示", "1 ひく"}},
                      ConversationCase{{"たす", "3", "終了"}},
                      ConversationCase{{" 終わり", "5", "おわり", "6"}},
                      ConversationCase{{"", "1 2 全表示", "3"}},
                      ConversationCase{{"1 0 わる", "2"}},
                      ConversationCase{{kSjisAdd, "表示", "2 かける"}},
                      ConversationCase{{"1", "2"}, TextEncoding::kShiftJis},
                      ConversationCase{{"たす"}, TextEncoding::kShiftJis},
                      ConversationCase{{"たす"}, TextEncoding::kUtf8},
                      ConversationCase{{}}));

// Values by their 80-bit pictures: the sign-and-exponent word and the
// significand with its leading bit.
const Value k2 = Value::FromBits(0x4000, 0x8000000000000000);
const Value k3 = Value::FromBits(0x4000, 0xC000000000000000);
const Value k5 = Value::FromBits(0x4001, 0xA000000000000000);
const Value k7 = Value::FromBits(0x4001, 0xE000000000000000);
const Value k14 = Value::FromBits(0x4002, 0xE000000000000000);
const Value kThird = Value::FromBits(0x3FFD, 0xAAAAAAAAAAAAAAAB);  // 1/3 rounded to 64 bits

TEST(Conversation, KeepsTheStackAcrossLines) {
  Conversation c;
  EXPECT_EQ(c.Feed("3と4をたす"), "");
  EXPECT_EQ(c.Feed("2 かける 表示"), "                14\n");
  EXPECT_EQ(c.Stack(), std::vector<Value>{k14});
  EXPECT_EQ(c.Depth(), 1u);
  EXPECT_FALSE(c.Stopped());
  EXPECT_EQ(c.Feed("1 3 わる 5"), "");
  std::vector<Value> stack = c.Stack();
  ASSERT_EQ(stack.size(), 3u);
  EXPECT_EQ(stack[0], k14);
  EXPECT_EQ(stack[1], kThird);  // the 80-bit value, not a double
  EXPECT_EQ(stack[2], k5);
  EXPECT_EQ(c.Finish(), "                 5\n");
  EXPECT_TRUE(c.Ended());
  EXPECT_TRUE(c.Stack().empty());
}

TEST(Conversation, StopsAfterAReportOrShowAllUntilReset) {
  // The second text is no failure: showing the whole stack stops evaluation just as a report does.
  for (const char* stopping : {"たす", "1 2 全表示", "1 0 わる", "+ - 1"}) {
    SCOPED_TRACE(stopping);
    Conversation c;
    EXPECT_NE(c.Feed(stopping), "");
    EXPECT_TRUE(c.Stopped());
    EXPECT_EQ(c.Feed("3 表示"), "");  // read, not evaluated
    EXPECT_EQ(c.Finish(), "");        // the final display is suppressed
    c.Reset();
    EXPECT_FALSE(c.Stopped());
    EXPECT_FALSE(c.Ended());
    EXPECT_TRUE(c.Stack().empty());
    EXPECT_EQ(c.Feed("3 表示"), "                 3\n");
  }
}

TEST(Conversation, AnEndWordEndsItAndLaterLinesWaitForReset) {
  Conversation c;
  // The 6 appears twice, once for 表示 and once as the final display that the end word brings; the
  // line after the end word is not evaluated.
  EXPECT_EQ(c.Feed("6 表示\n終わり\n7 表示"), "                 6\n                 6\n");
  EXPECT_TRUE(c.Ended());
  EXPECT_EQ(c.Feed("8 表示"), "");
  // The final display has already been written by the end word, so Finish adds nothing.
  EXPECT_EQ(c.Finish(), "");
  c.Reset();
  EXPECT_EQ(c.Feed("終了"), "スタックには何もありません\n");
  c.Reset();
  // The byte 0x1A ends the input as the end of a file does.
  EXPECT_EQ(c.Feed(std::string("9\x1A 表示\n10")), "                 9\n");
  EXPECT_TRUE(c.Ended());
}

TEST(Conversation, OutputFollowsTheEncodingOfTheInput) {
  Conversation c;
  EXPECT_EQ(c.encoding(), TextEncoding::kUtf8);
  // Not UTF-8: the whole line is Shift-JIS, and so is what it writes.
  EXPECT_EQ(c.Feed(kSjisAdd + " " + kSjisAddWord), kSjisStackEmpty + "\n");
  EXPECT_EQ(c.encoding(), TextEncoding::kShiftJis);
  c.Reset();
  // Reset goes back to the encoding the conversation was created with, not the one last detected.
  EXPECT_EQ(c.encoding(), TextEncoding::kUtf8);
  EXPECT_EQ(c.Feed("たす"), "スタックが空です\n");
  Conversation sjis(Options{TextEncoding::kShiftJis});
  EXPECT_EQ(sjis.Feed("1 2 3"), "");  // ASCII decides nothing
  EXPECT_EQ(sjis.encoding(), TextEncoding::kShiftJis);
  // With 1 2 3 still stacked both additions succeed (2 + 3, then 1 + 5) and nothing is written, so
  // reading the text is enough to switch the encoding.
  sjis.Feed("たす たす");
  EXPECT_EQ(sjis.encoding(), TextEncoding::kUtf8);
}

TEST(Conversation, MovesWithItsState) {
  Conversation a;
  a.Feed("2 3");
  Conversation b(std::move(a));
  EXPECT_EQ(b.Stack(), (std::vector<Value>{k2, k3}));
  Conversation c;
  c.Feed("7");
  c = std::move(b);
  EXPECT_EQ(c.Feed("たす 表示"), "                 5\n");
}

// A conversation moved from has ended, with no report: its calls return ""
// and evaluate nothing, until Reset makes it fresh, in the encoding it was
// made with. Both ways of moving leave it so.
TEST(Conversation, MovedFromHasEndedUntilReset) {
  for (bool assign : {false, true}) {
    SCOPED_TRACE(assign ? "assigned from" : "constructed from");
    Conversation a(Options{TextEncoding::kShiftJis});
    a.Feed("2 3");
    Conversation b;
    if (assign) {
      b = std::move(a);
    } else {
      Conversation moved(std::move(a));
      b = std::move(moved);
    }
    EXPECT_TRUE(a.Ended());
    EXPECT_FALSE(a.Stopped());
    EXPECT_EQ(a.report(), Report::kNone);
    EXPECT_EQ(a.Depth(), 0u);
    EXPECT_EQ(a.Feed("3 表示"), "");
    EXPECT_EQ(a.Write("3 表示\n"), "");
    EXPECT_EQ(a.Finish(), "");
    EXPECT_EQ(a.FeedStretches("3 表示").text, "");
    a.Reset();
    EXPECT_FALSE(a.Ended());
    EXPECT_EQ(a.report(), Report::kNone);
    EXPECT_EQ(a.encoding(), TextEncoding::kShiftJis);
    EXPECT_EQ(a.Feed("3 表示"), "                 3\n");
    EXPECT_EQ(a.Feed("たす 4 表示"), "スタックが空です\n");
    a.Reset();
    EXPECT_EQ(a.Feed("5 6 たす"), "");
    EXPECT_EQ(a.Finish(), "                11\n");
    // What moved goes on where it was.
    EXPECT_EQ(b.Stack(), (std::vector<Value>{k2, k3}));
  }
}

// In a child process whose address space is 100 MB beyond what it uses:
// a text that cannot be copied for evaluation, and lines of values fed
// until the stack no longer fits. Exits 0 when both were reported as the
// program reports them and the conversation stays usable.
[[noreturn]] void RunOutOfMemory() {
  // Uses _exit so that the child leaves at once, without exit handlers or static destructors;
  // status 1 fails the EXPECT_EXIT below.
  auto fail = [](const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    _exit(1);
  };
  // Built before the limit is set, so it counts as memory in use; a second copy of 120 MB cannot
  // fit in the 100 MB then left.
  const std::string huge(120 << 20, '1');  // one number of 120 million digits
  long pages = 0;
  // The first field of statm is the total size of the address space in pages, the quantity
  // RLIMIT_AS restricts.
  std::ifstream("/proc/self/statm") >> pages;
  rlimit limit{};
  limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE) + (rlim_t{100} << 20);
  if (setrlimit(RLIMIT_AS, &limit) != 0) fail("setrlimit");
  const std::string report = "メモリが足りません\n";
  std::string out = Evaluate(huge);
  if (out != report) fail("Evaluate of a text beyond memory wrote: " + out);
  std::string line;
  for (int i = 0; i < 10000; ++i) line += "1 ";
  Conversation c;
  // Needed because the loop below runs only while out is empty: with the earlier report still in
  // it, no line would be fed and the comparison would pass on old text.
  out.clear();
  // 100 MB hold at most 10 million values of 10 bytes: 1000 lines.
  for (int i = 0; i < 10000 && out.empty(); ++i) out = c.Feed(line);
  if (out != report) fail("the full stack wrote: " + out);
  if (!c.Stopped()) fail("not stopped");
  if (c.Feed("3 表示") != "" || c.Finish() != "") fail("evaluated after the report");
  c.Reset();
  // The limit is still in force here, so this also shows that the conversation works again within
  // it.
  if (c.Feed("3 表示") != "                 3\n") fail("not usable after Reset");
  _exit(0);
}

TEST(Library, MemoryRunningOutIsTheProgramsReport) {
#ifdef TEKU_SANITIZED
  GTEST_SKIP() << "address space limits do not mix with AddressSanitizer";
#endif
  if (!std::string(TEKU_EMULATOR).empty())
    GTEST_SKIP() << "an address-space limit would not bind the library under an emulator";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(RunOutOfMemory(), ::testing::ExitedWithCode(0), "");
}

TEST(Library, VersionIsTheProjectVersion) {
  EXPECT_STREQ(VersionString(), TEKU_PROJECT_VERSION);
  // Only major and minor are joined, so a project version with a third part would fail here.
  EXPECT_EQ(std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor), TEKU_PROJECT_VERSION);
}

}  // namespace
}  // namespace teku
