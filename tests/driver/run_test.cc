#include "driver/run.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>

#include <random>
#include <string>
#include <thread>
#include <vector>

#include "text/encoding.h"
#include "driver/line_reader.h"
#include "text/output.h"
#include "test_util.h"

namespace teku {
namespace {

using testing::Arg;
using testing::Input;
using testing::Shown;

TEST(Run, CommandParameterMode) {
  EXPECT_EQ(Arg("42"), Shown("42"));
  EXPECT_EQ(Arg(""), testing::kNothing);
  // Only the first argument counts.
  EXPECT_EQ(RunInMemory({"3", "4", "たす"}, "").out, Shown("3"));
  // The whole argument is evaluated, however long.
  std::string longer(300, ' ');
  longer += "77";
  EXPECT_EQ(Arg(longer), Shown("77"));
}

TEST(Run, ConversationLines) {
  struct {
    std::string input;
    std::string out;
  } cases[] = {
      {"3\n4\n", Shown("4")},
      {"3\r\n4\r\n終わり\r\n9\n", Shown("4")},
      {"3\n終了\n9\n", Shown("3")},
      {"3\nおわり\n9\n", Shown("3")},
      {"3\n 終わり\n9", Shown("9")},        // not an end word: evaluated, run goes on
      {"3\n終わり \n9", Shown("9")},
      {"3\n\n\n", Shown("3")},
      {"", testing::kNothing},
      {"\n\n", testing::kNothing},
      {"5\x1A" "6\n", Shown("5")},
      {"5\n-\n7\n", testing::kMalformed},    // later lines read, not evaluated; no display
      {"-\n終わり\n", testing::kMalformed},
      {"\x8F\x49\x82\xED\x82\xE8\n5\n", "\x83\x58\x83\x5E\x83\x62\x83\x4E\x82\xC9\x82\xCD\x89\xBD"
                                        "\x82\xE0\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(Input(c.input), c.out) << c.input;
}

TEST(Run, LongInputLineIsWhole) {
  std::string line(100000, ' ');
  line += "12345";
  EXPECT_EQ(Input(line + "\n"), Shown("12345"));
}

// A whole run reading `input` through a pipe, written in pieces of random
// sizes (seed 0: in one piece): the reader then has a buffer, and UTF-8
// lines are evaluated a block at a time where they can be.
RunResult RunThroughPipe(const std::string& input, unsigned seed) {
  RunResult r;
  int fds[2];
  if (pipe(fds) != 0) return r;
  signal(SIGPIPE, SIG_IGN);
  std::thread writer([&] {
    std::mt19937 sizes(seed);
    testing::WriteInPieces(fds[1], input, [&]() -> size_t {
      return seed == 0 ? input.size() : 1 + sizes() % (sizes() % 2 ? 40 : 20000);
    });
  });
  LineReader reader(fds[0]);
  Output out(-1, Encoding::kUtf8);
  r.status = RunProgram({}, reader, out, r.error);
  r.out = out.captured();
  // A run that ends early (an end word, 0x1A) leaves the rest unread: the
  // writer then sees a closed pipe.
  close(fds[0]);
  writer.join();
  return r;
}

// Lines evaluated a block at a time give what they give one by one (the
// memory input is read line by line): with lines that leave the block
// (short, ASCII at the start, other characters, Shift-JIS, CR and 0x1A
// line ends), that hand back within it (full-width digits, exponents,
// comments, 表示), that stop the run, and blocks across refills; in UTF-8
// and in Shift-JIS.
TEST(Run, BlocksOfLinesAsLineByLine) {
  const std::vector<std::string> lines = {
      "12.5 3 かけ 4 たす 7 わる",
      "あいうえおかきくけこさし 5 たす",
      "あいうえお5",            // 16 bytes
      "あいうえ5",              // 13 bytes
      "3と4をたす",
      "",
      "１２ 3 たす ひく 5 ひく 2",
      "なにか {コメント 9} 7 たす",
      "{はじめから} 4 たす 5",
      "2 表示して 3 たす 注釈",
      "かずは 1.5e3 2 たす",
      "ひくい -3 8 かけ",
      "αβγ 3 たす ばかりでなく",
      "\x82\xA0\x82\xA2 3 \x82\xBD\x82\xB7",  // Shift-JIS
      "1234567890123456 たす",
      "\t      4 たす 2 ひく ",
      "\xE3\x81 ここで 2 たす",  // a character cut short
      "終わりではない 終わり 6",
      "999999999999999999 1 たす 12345678.123456789 ひく",
      "すうじ 2 平方根 3 たす 9",
      "漾 ではじまる 4 たす 1",  // in Shift-JIS, a first byte of 0xE0
      "ﾗｲﾝ 3 たす ここから",      // 0xD7
      "ｱｲｳ 3 たす ここから",      // 0xB1
  };
  const std::vector<std::string> rare = {
      "たす たす たす たす たす たす",  // stack empty: the run stops
      "終わり",
      "全表示してから",
      "3 0 わる つづき",
  };
  // Line ends that end a block: an end word after them is still one.
  const struct {
    std::string input, out;
  } fixed[] = {
      {"あいうえおかきくけこ 3\nあいうえおかきくけこ 4\r終わり\r9 あいうえおかきくけこ\n", Shown("4")},
      {"あいうえおかきくけこ 3\nあいうえおかきくけこ 4\r\nおわり\n9 あいうえおかきくけこ\n", Shown("4")},
      {"あいうえおかきくけこ 3\nあいうえおかきくけこ 4\x1A" "9 あいうえおかきくけこ\n", Shown("4")},
      {"あいうえおかきくけこ 3\nあいうえおかきくけこ 4\n終了\n9 あいうえおかきくけこ\n", Shown("4")},
  };
  // (Lines after them, so that the buffer check runs past them.)
  std::string after;
  for (int i = 0; i < 8; ++i) after += "かきくけこさしすせそ 8 たす\n";
  for (const auto& c : fixed) {
    EXPECT_EQ(RunThroughPipe(c.input + after, 0).out, c.out) << c.input;
    EXPECT_EQ(RunInMemory({}, c.input + after).out, c.out) << c.input;
  }
  std::mt19937 rng(11);
  for (int round = 0; round < 60; ++round) {
    std::string input = "1 1 1 1 1 1 1 1\n";  // for the lines that take more than they give
    size_t count = round % 10 == 0 ? 6000 : 1 + rng() % 300;
    // Every fifth round in Shift-JIS (the lines that are valid UTF-8).
    const bool sjis = round % 5 == 4;
    for (size_t i = 0; i < count; ++i) {
      const std::string& line = rng() % 400 == 0 ? rare[rng() % rare.size()] : lines[rng() % (round % 3 ? 3 : lines.size())];
      input += sjis && IsValidUtf8(line) ? Utf8ToCp932(line) : line;
      unsigned e = round % 2 ? rng() % 100 : 0;  // even rounds: LF only
      input += e < 90 ? "\n" : e < 95 ? "\r\n" : e < 99 || round % 4 != 3 ? "\r" : "\x1A";
    }
    RunResult line_by_line = RunInMemory({}, input);
    RunResult blocks = RunThroughPipe(input, round + 1);
    ASSERT_EQ(blocks.out, line_by_line.out) << "round " << round;
    ASSERT_EQ(blocks.status, line_by_line.status) << "round " << round;
  }
}

TEST(Run, HelpText) {
  const std::string help =
      "TEKU.EXE (ver 1.01) 詳細説明\n\n"
      "teku.exe は日本語のＲＰＮ電卓です。\n\n"
      "起動方法\n\n"
      "teku 計算式文字列   ：コマンドパラメータ方式\n\n"
      "teku                ： 会話方式\n\n"
      "teku <textfile.txt  ： 入力リダイレクト方式\n\n";
  for (const char* opt : {"-h", "-H", "/h", "/H", "?", "-?", "/?", "help"}) {
    RunResult r = RunInMemory({opt, "3"}, "");
    EXPECT_EQ(r.out, help) << opt;
    EXPECT_EQ(r.status, 0);
  }
  // The long option, as a whole first argument only.
  EXPECT_EQ(RunInMemory({"--help", "3"}, "").out, help);
  for (const char* not_help : {"--HELP", "--help ", " --help", "--hel", "--helpx", "--help=1"})
    EXPECT_EQ(Arg(not_help), testing::kMalformed) << not_help;
  EXPECT_EQ(Arg("HELP"), testing::kNothing);
  std::string sjis_help = RunInMemory({"-h"}, "", Encoding::kShiftJis).out;
  EXPECT_EQ(sjis_help.substr(0, 30), "TEKU.EXE (ver 1.01) \x8F\xDA\x8D\xD7\x90\xE0\x96\xBE\n\n");
}

// --version writes the version of the build; anything near it is an
// expression.
TEST(Run, VersionLine) {
  RunResult r = RunInMemory({"--version", "3"}, "");
  EXPECT_EQ(r.out, "teku " TEKU_VERSION "\n");
  EXPECT_EQ(r.status, 0);
  // In a Shift-JIS locale the line is the same ASCII.
  EXPECT_EQ(RunInMemory({"--version"}, "", Encoding::kShiftJis).out, r.out);
  for (const char* not_version : {"--VERSION", "--version ", "-version", "--versio", "-v", "-V"})
    EXPECT_NE(Arg(not_version), r.out) << not_version;
  EXPECT_EQ(Arg("--version "), testing::kMalformed);
  EXPECT_EQ(Arg("version"), testing::kNothing);
}

}  // namespace
}  // namespace teku
