// The built program against failing and closing standard streams.
#include <gtest/gtest.h>

#include "process_util.h"

#include <string>

namespace {

using teku::testing::Process;

// A bash command line with $TEKU set to the built program.
Process Sh(const std::string& script) { return teku::testing::RunShell(script); }

TEST(Streams, FullStandardOutput) {
  Process r = Sh("$TEKU 1 2>&1 >/dev/full; echo \"status $?\"");
  EXPECT_EQ(r.out, "teku: standard output: No space left on device\nstatus 1\n");
  r = Sh("yes 3 | head -n 100000 | $TEKU 2>&1 >/dev/full; echo \"status $?\"");
  EXPECT_EQ(r.out, "teku: standard output: No space left on device\nstatus 1\n");
}

TEST(Streams, ClosedStandardInput) {
  Process r = Sh("$TEKU 2>&1 <&-; echo \"status $?\"");
  EXPECT_EQ(r.out, "teku: standard input: Bad file descriptor\nstatus 1\n");
  // A directory cannot be read as a file.
  r = Sh("$TEKU 2>&1 </; echo \"status $?\"");
  EXPECT_EQ(r.out, "teku: standard input: Is a directory\nstatus 1\n");
}

TEST(Streams, ReaderClosingThePipeEarlyDoesNotHang) {
  Process r = Sh("yes \"1 全表示\" | head -n 1 | cat - <(seq 1 300000) | $TEKU 3 | head -c1; "
                "seq 1 1000000 | sed s/$/表示/ | $TEKU | head -c1; echo; echo done");
  EXPECT_EQ(r.out, "  \ndone\n");
  EXPECT_EQ(r.status, 0);
}

TEST(Streams, NothingOnStandardErrorInOrderlyRuns) {
  Process r = Sh("$TEKU 3たす 2>&1 >/dev/null; printf x | $TEKU 2>&1 >/dev/null; echo \"status $?\"");
  EXPECT_EQ(r.out, "status 0\n");
}

TEST(Streams, OutOfMemoryIsAnOrderlyReport) {
#ifdef TEKU_SANITIZED
  GTEST_SKIP() << "address space limits do not mix with AddressSanitizer";
#endif
  // 40 million values do not fit in 400 MB of address space.
  Process r = Sh("ulimit -v 400000; yes 1 | head -n 40000000 | $TEKU 2>&1; echo \"status $?\"");
  EXPECT_EQ(r.out, "メモリが足りません\nstatus 0\n");
}

}  // namespace
