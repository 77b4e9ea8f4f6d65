#include "input/line_reader.h"

#include "input/decode.h"
#include "test_util.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>

#include <random>
#include <string>
#include <thread>
#include <vector>

namespace teku {
namespace {

std::vector<std::string> Lines(LineReader& r) {
  std::vector<std::string> lines;
  std::string_view line;
  while (r.Next(line) == LineReader::kLine) lines.emplace_back(line);
  return lines;
}

struct LineCase {
  std::string input;
  std::vector<std::string> lines;
};

const std::vector<LineCase>& Cases() {
  static const std::vector<LineCase> cases = {
      {"", {}},
      {"a", {"a"}},
      {"a\n", {"a"}},
      {"a\nb", {"a", "b"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\r\r\nb", {"a", "", "b"}},
      {"a\n\nb\n", {"a", "", "b"}},
      {"a\n\r\n", {"a", ""}},
      {"a\x1A" "b\nc", {"a"}},
      {"\x1A" "a", {""}},
      {std::string("a\0b\n", 4), {std::string("a\0b", 3)}},
  };
  return cases;
}

TEST(LineReader, MemoryLineEnds) {
  for (const LineCase& c : Cases()) {
    LineReader r(c.input);
    EXPECT_EQ(Lines(r), c.lines) << c.input;
  }
}

// The same through a pipe, one byte at a time, so that every line end falls
// on a read boundary.
TEST(LineReader, PipeLineEndsByteByByte) {
  for (const LineCase& c : Cases()) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::thread writer([&] {
      for (char ch : c.input) ASSERT_EQ(write(fds[1], &ch, 1), 1);
      close(fds[1]);
    });
    LineReader r(fds[0]);
    EXPECT_EQ(Lines(r), c.lines) << c.input;
    writer.join();
    close(fds[0]);
  }
}

TEST(LineReader, LongLineWhole) {
  std::string big(3 << 20, 'x');
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  std::thread writer([&] {
    std::string all = big + "\ny";
    size_t off = 0;
    while (off < all.size()) {
      ssize_t n = write(fds[1], all.data() + off, all.size() - off);
      ASSERT_GT(n, 0);
      off += n;
    }
    close(fds[1]);
  });
  LineReader r(fds[0]);
  std::vector<std::string> lines = Lines(r);
  writer.join();
  close(fds[0]);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], big);
  EXPECT_EQ(lines[1], "y");
}

// Reads the input through a pipe, written in pieces of random sizes, and
// counts the lines for which the reader's IsDirectUtf8Line differs from
// IsDirectUtf8 (and those that are direct).
struct DirectAnswers {
  size_t lines = 0, direct = 0, wrong = 0;
  std::string first_wrong;
};
DirectAnswers ReadDirectAnswers(const std::string& input, unsigned seed) {
  DirectAnswers a;
  int fds[2];
  if (pipe(fds) != 0) return a;
  std::thread writer([&] {
    std::mt19937 sizes(seed);
    testing::WriteInPieces(fds[1], input, [&] { return 1 + sizes() % 9000; });
  });
  LineReader r(fds[0]);
  std::string_view line;
  while (r.Next(line) == LineReader::kLine) {
    bool expected = IsDirectUtf8(line);
    if (r.IsDirectUtf8Line(line) != expected && a.wrong++ == 0) a.first_wrong = line.substr(0, 60);
    ++a.lines;
    a.direct += expected;
  }
  writer.join();
  close(fds[0]);
  return a;
}

// The reader answers IsDirectUtf8 for its lines from a check of the buffer:
// the same answer for every line, however the writes fall, whatever the line
// ends, across refills, growth and moves of the buffer.
TEST(LineReader, DirectUtf8LinesAsEachLineChecked) {
  // Lines of an ASCII run and one or two pieces, so that faults fall on
  // every position of a block; stretches of direct lines longer than the
  // buffer, and stretches of mixed ones.
  const char* clean[] = {"12.5 3 かけ 4 たす 7 わる", "3と4をたす", "", "あいうえおかきくけこさしすせそ", "Ａ"};
  const char* faulty[] = {"3×4", "\x82\xA0\x82\xA2", "\xE3\x81", "😀", "\xED\x9F\xBF"};
  const char* ends[] = {"\n", "\n", "\n", "\r\n", "\r"};
  std::mt19937 rng(5);
  std::string input;
  while (input.size() < 600000) {
    bool mixed = input.size() / 100000 % 2 == 1;
    input += std::string(rng() % 40, 'a');
    for (int k = 1 + rng() % 2; k > 0; --k)
      input += mixed && rng() % 3 == 0 ? faulty[rng() % std::size(faulty)] : clean[rng() % std::size(clean)];
    if (rng() % 100 == 0) input += std::string(70000, 'x');  // a line longer than the buffer
    input += ends[rng() % std::size(ends)];
  }
  input += "あいう";  // a last line with no line end
  DirectAnswers a = ReadDirectAnswers(input, 9);
  EXPECT_EQ(a.wrong, 0u) << "first: " << a.first_wrong;
  EXPECT_GT(a.direct, a.lines / 4);
  EXPECT_LT(a.direct, a.lines);
}

// A character cut short by the line end, after a direct line, at every
// position of a block.
TEST(LineReader, DirectUtf8CutShortAtEveryPosition) {
  for (size_t k = 0; k < 70; ++k) {
    std::string input = "あいう\n" + std::string(k, 'b') + "\xE3\x81\n" + std::string(k, 'c') + "あ\xE3\nえ\n";
    DirectAnswers a = ReadDirectAnswers(input, 1);
    EXPECT_EQ(a.wrong, 0u) << k << ": " << a.first_wrong;
    EXPECT_EQ(a.direct, 2u);
  }
}

// Blocks of lines taken between lines read one by one: each block is whole
// lines ended by LF, none of them with CR or 0x1A, and for UTF-8 each one a
// text IsDirectUtf8 accepts; and the lines taken from blocks and read one
// by one are the lines of the input, in order.
TEST(LineReader, DirectUtf8BlocksAreWholeCheckedLines) {
  const char* clean[] = {"12.5 3 かけ 4 たす 7 わる", "あいうえお", "", "abc"};
  const char* faulty[] = {"3×4", "\x82\xA0", "\xE3\x81"};
  std::mt19937 rng(3);
  for (int round = 0; round < 40; ++round) {
    std::string input;
    for (int i = 0; i < 3000; ++i) {
      input += rng() % 30 == 0 ? faulty[rng() % std::size(faulty)] : clean[rng() % std::size(clean)];
      input += clean[rng() % 3];
      unsigned e = rng() % 1000;
      input += round % 2 == 1 && i == 2500 ? "\x1A" : e < 900 ? "\n" : e < 950 ? "\r\n" : "\r";
    }
    LineReader plain(input);
    std::vector<std::string> expected = Lines(plain);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    signal(SIGPIPE, SIG_IGN);
    std::thread writer([&] {
      std::mt19937 sizes(round);
      testing::WriteInPieces(fds[1], input, [&] { return 1 + sizes() % 9000; });
    });
    LineReader r(fds[0]);
    std::vector<std::string> got;
    size_t blocks = 0;
    // (A failed assertion leaves the lambda, and the writer is still joined.)
    [&] {
      std::string_view line;
      while (r.Next(line) == LineReader::kLine) {
        got.emplace_back(line);
        const bool utf8 = rng() % 3 != 0;
        std::string_view block = r.Block(utf8);
        if (block.empty()) continue;
        ++blocks;
        ASSERT_EQ(block.back(), '\n');
        ASSERT_EQ(block.find_first_of("\r\x1A"), std::string_view::npos);
        // Takes a random number of its lines.
        size_t take = 0;
        for (size_t n = rng() % 5; n > 0 && take < block.size(); --n) {
          size_t end = block.find('\n', take);
          std::string_view one = block.substr(take, end - take);
          if (utf8) {
            ASSERT_TRUE(IsDirectUtf8(one)) << one;
          }
          got.emplace_back(one);
          take = end + 1;
        }
        r.Take(take);
      }
    }();
    // 0x1A ends the input with the rest unread: the writer sees a closed pipe.
    close(fds[0]);
    writer.join();
    ASSERT_EQ(got, expected) << "round " << round;
    EXPECT_GT(blocks, 100u) << "round " << round << " lines " << got.size();
  }
}

TEST(LineReader, ReadErrorIsReported) {
  LineReader r(-1 + 1000);  // no such descriptor
  std::string_view line;
  EXPECT_EQ(r.Next(line), LineReader::kError);
  EXPECT_NE(r.error(), 0);
}

}  // namespace
}  // namespace teku
