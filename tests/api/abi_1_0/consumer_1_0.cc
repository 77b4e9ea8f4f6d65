// A program as it was built against libteku 1.0 (its header is the 1.0
// one, kept in include/ beside this file), run against this library: every
// 1.0 call still does what 1.0 did. The 1.0 stack is of the compiler's long
// double, the 80-bit value. Exits 1 naming the first check that failed.
#include <teku/teku.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

bool failed = false;

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "check failed: %s\n", what);
    failed = true;
  }
}

}  // namespace

int main() {
  teku::TextEncoding written = teku::TextEncoding::kUtf8;
  Check(teku::Evaluate("3と4をたす") == "                 7\n", "Evaluate");
  std::string sjis = teku::Evaluate("", teku::Options{teku::TextEncoding::kShiftJis}, &written);
  Check(written == teku::TextEncoding::kShiftJis && sjis.size() == 27, "Evaluate with Shift-JIS options");
  // 1.0 took a help option as the program takes its first argument.
  Check(teku::Evaluate("--version") == std::string("teku ") + teku::VersionString() + "\n", "--version");
  Check(teku::Evaluate("/?").size() > 100, "help option");

  teku::Conversation c(teku::Options{teku::TextEncoding::kShiftJis});
  Check(c.encoding() == teku::TextEncoding::kShiftJis, "Conversation options");
  c.Feed("3と4をたす");
  c.Feed("1 3 わる");
  std::vector<long double> stack = c.Stack();
  Check(stack.size() == 2 && stack[0] == 7 && stack[1] == 1.0L / 3.0L, "Stack");
  teku::Conversation moved(std::move(c));
  Check(moved.Depth() == 2 && !moved.Stopped(), "Depth, Stopped");
  Check(moved.Feed("たす 表示") == "     7.33333333333\n", "Feed");
  Check(moved.Finish() == "     7.33333333333\n" && moved.Ended(), "Finish");
  moved.Reset();
  Check(moved.Feed("たす") == "スタックが空です\n" && moved.Stopped(), "Reset");
  teku::Conversation plain;
  Check(plain.Feed("2 表示") == "                 2\n", "default Conversation");
  return failed ? 1 : 0;
}
