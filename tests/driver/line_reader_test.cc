/*
 * Checks how LineReader cuts bytes into lines, from memory and from pipes. One table of inputs and
 * expected lines drives both a memory and a pipe test, with one helper draining the reader. The
 * pipe tests write from a second thread while the test thread reads.
 */
#include "driver/line_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

namespace teku {
namespace {

// Any result but kLine ends the loop, so a read error looks like the end of input here.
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
  // In a\r\r\nb the first CR ends a, and the CR LF after it ends an empty line. 0x1A ends the
  // input: with nothing before it one empty line results, where empty input gives none.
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
      // The reader meets the end of input only once the write end is closed; left open, its last
      // read would wait forever.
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
      // One write may take only part of the 3145730 bytes, so off advances by what was taken.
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

TEST(LineReader, ReadErrorIsReported) {
  LineReader r(-1 + 1000);  // no such descriptor
  std::string_view line;
  EXPECT_EQ(r.Next(line), LineReader::kError);
  EXPECT_NE(r.error(), 0);
}

}  // namespace
}  // namespace teku
