// Tests of Output: lines leave whole, and the out-of-memory report is a line
// of its own that needs no memory.
#include "text/output.h"

#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "text/texts.h"

namespace teku {
namespace {

TEST(Output, TheMemoryReportIsALineOfItsOwn) {
  struct {
    const char* name;
    void (*before)(Output&);
    const char* expected;
  } cases[] = {
      {"after a whole line", [](Output& o) { o.Line(texts::kMalformed); },
       "数値表現が正しくありません\nメモリが足りません\n"},
      // The line being written when memory ran out is dropped, not joined.
      {"after an unfinished line", [](Output& o) { o.Put(texts::kMalformed); }, "メモリが足りません\n"},
      {"after a line and an unfinished one",
       [](Output& o) {
         o.Line(texts::kStackEmpty);
         o.Ascii("                 3  ");
       },
       "スタックが空です\nメモリが足りません\n"},
      {"twice", [](Output& o) { o.LineAfterFailure(texts::kOutOfMemory); },
       "メモリが足りません\nメモリが足りません\n"},
  };
  for (const auto& c : cases) {
    Output out(-1, Encoding::kUtf8);
    c.before(out);
    out.LineAfterFailure(texts::kOutOfMemory);
    EXPECT_EQ(out.captured(), c.expected) << c.name;
  }
}

// Ending a line, and the report, fit in the room kept after every text.
TEST(Output, RoomIsKeptForTheLineEndAndTheReport) {
  Output out(-1, Encoding::kUtf8);
  for (int i = 0; i < 5000; ++i) {
    out.Ascii(std::string(static_cast<size_t>(i % 97), 'x'));
    std::string& b = out.buffer();
    ASSERT_GE(b.capacity() - b.size(), texts::kOutOfMemory.utf8.size() + 2) << i;
    const char* data = b.data();
    if (i % 3 == 0) {
      out.LineAfterFailure(texts::kOutOfMemory);
    } else {
      out.Sjis("\x82\xA0\x82\xA2");  // あい, converted to UTF-8
      data = out.buffer().data();
      out.EndLine();
    }
    ASSERT_EQ(out.buffer().data(), data) << "the line end moved the buffer, " << i;
  }
}

// Each write() on a packet socket is one packet: every one must end at a line
// end, long annotations and a change of encoding included.
TEST(Output, EveryWriteEndsAtALineEnd) {
  int fds[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET, 0, fds), 0);
  int size = 1 << 20;
  setsockopt(fds[0], SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
  std::vector<std::string> packets;
  std::thread reader([&] {
    std::vector<char> b(1 << 18);
    for (ssize_t n; (n = read(fds[1], b.data(), b.size())) > 0;) packets.emplace_back(b.data(), static_cast<size_t>(n));
  });
  size_t lines = 0;
  {
    Output out(fds[0], Encoding::kShiftJis);
    for (int i = 0; i < 3000; ++i) {
      if (i == 1500) out.SetEncoding(Encoding::kUtf8);
      out.Ascii("                 " + std::to_string(i) + "  ");
      // Annotations up to about half the buffer: many lines per write, and
      // lines that cross the point where a write is due.
      out.Sjis(std::string(static_cast<size_t>((i * 7919) % 30000), '\x82') + "\x82\xA0");
      out.EndLine();
      ++lines;
    }
    out.Line(texts::kOutOfMemory);
    ++lines;
    EXPECT_TRUE(out.Flush());
  }
  close(fds[0]);
  reader.join();
  close(fds[1]);
  ASSERT_FALSE(packets.empty());
  size_t seen = 0;
  for (size_t i = 0; i < packets.size(); ++i) {
    EXPECT_EQ(packets[i].back(), '\n') << "write " << i << " of " << packets.size();
    for (char c : packets[i]) seen += c == '\n';
  }
  EXPECT_EQ(seen, lines);
  EXPECT_GT(packets.size(), 10u);
}

}  // namespace
}  // namespace teku
