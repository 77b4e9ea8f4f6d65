#include "program/run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/encoding.h"
#include "input/line_reader.h"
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
  testing::ExpectInputs({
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
  });
}

TEST(Run, LongInputLineIsWhole) {
  std::string line(100000, ' ');
  line += "12345";
  EXPECT_EQ(Input(line + "\n"), Shown("12345"));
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
  // The long option, as a whole first argument only: the help text, an
  // empty line, and where to find the rest (in the locale's language).
  std::string more = RunInMemory({"--help", "3"}, "").out;
  ASSERT_TRUE(more.starts_with(help + "\n")) << more;
  for (const char* named : {"teku --explain", "teku --hints", "teku --version", "man teku", "83"})
    EXPECT_NE(more.find(named, help.size()), std::string::npos) << named;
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
