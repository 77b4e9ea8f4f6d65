#include "driver/stop_hint.h"

#include <gtest/gtest.h>

#include "text/encoding.h"

namespace teku {
namespace {

// The hint is one line in either encoding, the same text in both.
TEST(StopHint, OneLineInBothEncodings) {
  for (Encoding e : {Encoding::kUtf8, Encoding::kShiftJis}) {
    std::string_view line = StopHintLine(e);
    ASSERT_FALSE(line.empty());
    EXPECT_EQ(line.back(), '\n');
    EXPECT_EQ(line.find('\n'), line.size() - 1);
  }
  EXPECT_EQ(Utf8ToCp932(kStopHint.utf8), kStopHint.sjis);
  EXPECT_NE(kStopHint.utf8.find("終わり"), std::string_view::npos);
  EXPECT_NE(kStopHint.utf8.find("Ctrl-D"), std::string_view::npos);
}

// Input that is not typed at a terminal never gets the hint, and standard
// output is left as it is.
TEST(StopHint, NothingWithoutATerminal) {
  std::string padded(64, '\0');
  LineReader reader(std::string_view(padded.data(), 0));
  StopHint hint = StopHintFor(reader);
  EXPECT_LT(hint.fd, 0);
  Output out(-1, Encoding::kUtf8);
  out.Ascii("x");
  NoteStop(hint, true, out);
  EXPECT_EQ(out.captured(), "x");
}

}  // namespace
}  // namespace teku
