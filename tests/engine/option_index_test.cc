/*
 * Checks finding an argument in a comma-separated list, and which start option an argument
 * selects.
 */
#include "engine/option_index.h"

#include <gtest/gtest.h>

#include "engine/help.h"

namespace teku {
namespace {

TEST(OptionIndex, Positions) {
  struct {
    const char* list;
    const char* arg;
    // Positions count from 1, and 0 means no match. Of equal items the last wins: a in a,b,a gives
    // 3. An empty argument matches the empty item between two commas, but not an empty list or the
    // end after a last comma.
    unsigned index;
  } cases[] = {
      {"a,b,a", "a", 3},   {"a,,b", "", 2},    {"", "", 0},        {"", "a", 0},
      {"a,b", "b", 2},     {"a,b", "c", 0},    {"a,b,", "", 0},    {"abc", "ab", 0},
      {"123456789012345678901234", "12345678901234567890", 1},  // items cut to 20 bytes
  };
  for (const auto& c : cases) EXPECT_EQ(OptionIndex(c.list, c.arg), c.index) << c.list << "|" << c.arg;
}

TEST(OptionIndex, HelpOptions) {
  for (const char* yes : {"-h", "-H", "/h", "/H", "?", "-?", "/?", "help"})
    EXPECT_TRUE(StartOptionOf(yes) == StartOption::kHelp) << yes;
  EXPECT_TRUE(StartOptionOf("--help") == StartOption::kLongHelp);
  // These must select neither kind of help: case matters, and one trailing space is enough to
  // fail.
  for (const char* no : {"HELP", "--HELP", "--help ", "-help", "", "h", "-h ", "Help", "--version"}) {
    EXPECT_FALSE(StartOptionOf(no) == StartOption::kHelp) << no;
    EXPECT_FALSE(StartOptionOf(no) == StartOption::kLongHelp) << no;
  }
}

// Only a whole argument selects an option, so two options joined by a comma give kNone, as do a
// trailing newline and a shortened name such as --hint.
TEST(OptionIndex, StartOptions) {
  struct {
    const char* arg;
    StartOption option;
  } cases[] = {
      {"-h", StartOption::kHelp},         {"help", StartOption::kHelp},
      {"--help", StartOption::kLongHelp}, {"--version", StartOption::kVersion},
      {"--Version", StartOption::kNone},  {"--version\n", StartOption::kNone},
      {"--", StartOption::kNone},         {"", StartOption::kNone},
      {"--help,--version", StartOption::kNone},
      {"--explain", StartOption::kExplain}, {"--explain ", StartOption::kNone},
      {"--EXPLAIN", StartOption::kNone},  {"--explai", StartOption::kNone},
      {"--hints", StartOption::kHints},   {"--hints ", StartOption::kNone},
      {"--hint", StartOption::kNone},     {"--HINTS", StartOption::kNone},
  };
  for (const auto& c : cases) EXPECT_EQ(StartOptionOf(c.arg), c.option) << c.arg;
}

}  // namespace
}  // namespace teku
