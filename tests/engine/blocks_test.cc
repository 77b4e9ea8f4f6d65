// Block evaluation (engine/blocks.h) against the line-by-line reading.
#include "engine/blocks.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "input/line_reader.h"
#include "program/run.h"
#include "test_util.h"
#include "text/encoding.h"
#include "text/output.h"

namespace teku {
namespace {

using testing::Shown;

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
// line ends), that hand back within it (long numbers, exponents,
// comments, 表示), that stop the run, and blocks across refills; in UTF-8
// and in Shift-JIS.
TEST(Blocks, LinesAsLineByLine) {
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
      "１２．５を３でわって４をかけるところ",  // full-width numbers, read in the loop
      "1２、3 と ４。5 をたしてから 6 ひく",
      "１２３４５６７８９０１２３４５６７８９ と 1 たす",  // ... and by the reader
  };
  const std::vector<std::string> rare = {
      "たす たす たす たす たす たす",  // stack empty: the run stops
      "終わり",
      "全表示してから",
      "3 0 わる つづき",
      "１．２．３ のつぎ",  // malformed: the run stops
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

}  // namespace
}  // namespace teku
