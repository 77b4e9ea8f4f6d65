// Fault injection on the built program: every allocation of a run failed in
// turn (once, and from there on), address-space limits, and a check of every
// write to standard output. Each run must end in order: status 0 with its
// output, or with whole lines of it followed by "メモリが足りません"; or
// status 1 with whole lines of it and "teku: memory exhausted" on standard
// error. Never a signal, never a cut or joined line, never computed output
// lost, and never a converter said to be missing when memory was.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "process_util.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

const std::string kNoMemoryUtf8 = "メモリが足りません";
const std::string kNoMemorySjis = "\x83\x81\x83\x82\x83\x8A\x82\xAA\x91\xAB\x82\xE8\x82\xDC\x82\xB9\x82\xF1";

struct Result {
  std::string out, err;
  int status = -1;  // 128 + the signal when one ended the process
};

struct Options {
  std::vector<std::string> env;  // added to LANG=C.UTF-8 and the shim
  rlim_t address_space = 0;       // bytes; 0: no limit
};

using teku::testing::Slurp;

// A directory of this test's own for the files of its runs.
const std::string& Dir() {
  static const std::string dir = [] {
    char t[] = "/tmp/teku-fault-XXXXXX";
    return std::string(mkdtemp(t));
  }();
  return dir;
}

// Runs the program with the shim preloaded, `input` on standard input and
// the options, bounded to 20 s by an alarm the program inherits.
Result RunTeku(const std::vector<std::string>& args, const std::string& input, const Options& o = {}) {
  const std::string in = Dir() + "/in", out = Dir() + "/out", err = Dir() + "/err";
  {
    std::ofstream f(in, std::ios::binary);
    f << input;
  }
  std::vector<std::string> argv_s = teku::testing::ProgramArgv();
  argv_s.insert(argv_s.end(), args.begin(), args.end());
  std::vector<std::string> env_s;
  for (char** e = environ; *e; ++e) {
    std::string v = *e;
    if (!v.starts_with("LANG=") && !v.starts_with("LC_") && !v.starts_with("TEKU_") &&
        !v.starts_with("LD_PRELOAD="))
      env_s.push_back(v);
  }
  env_s.push_back("LANG=C.UTF-8");
  // Under an emulator, the variable would preload the shim into the
  // emulator itself, which cannot load it; user-mode qemu hands the
  // variables of QEMU_SET_ENV to the program it runs, and to it alone.
  env_s.push_back(std::string(TEKU_EMULATOR).empty() ? "LD_PRELOAD=" TEKU_FAULT_SHIM
                                                     : "QEMU_SET_ENV=LD_PRELOAD=" TEKU_FAULT_SHIM);
  env_s.insert(env_s.end(), o.env.begin(), o.env.end());
  std::vector<char*> argv, envp;
  for (auto& a : argv_s) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : env_s) envp.push_back(e.data());
  envp.push_back(nullptr);
  Result r;
  pid_t pid = fork();
  if (pid == 0) {
    int fd0 = open(in.c_str(), O_RDONLY);
    int fd1 = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int fd2 = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd0 < 0 || fd1 < 0 || fd2 < 0) _exit(126);
    dup2(fd0, 0);
    dup2(fd1, 1);
    dup2(fd2, 2);
    if (o.address_space != 0) {
      rlimit limit = {o.address_space, o.address_space};
      setrlimit(RLIMIT_AS, &limit);
    }
    alarm(20);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  r.out = Slurp(out);
  r.err = Slurp(err);
  return r;
}

std::vector<std::string> Lines(const std::string& s) {
  std::vector<std::string> lines;
  size_t from = 0;
  for (size_t at; (at = s.find('\n', from)) != std::string::npos; from = at + 1)
    lines.push_back(s.substr(from, at - from));
  if (from < s.size()) lines.push_back(s.substr(from) + "<no line end>");
  return lines;
}

// Why the run is not an orderly one against the output of the same run
// with memory enough (`normal`); empty when it is.
std::string Disorder(const Result& r, const std::string& normal) {
  if (r.status != 0 && r.status != 1) return "status " + std::to_string(r.status);
  std::vector<std::string> got = Lines(r.out), want = Lines(normal);
  size_t n = 0;
  while (n < got.size() && n < want.size() && got[n] == want[n]) ++n;
  bool reported = n + 1 == got.size() && (got[n] == kNoMemoryUtf8 || got[n] == kNoMemorySjis);
  if (r.status == 0) {
    if (!r.err.empty()) return "standard error: " + r.err;
    if (n == got.size() && n == want.size()) return "";
    if (reported) return "";
    return "standard output: " + r.out;
  }
  if (r.err != "teku: memory exhausted\n") return "standard error: " + r.err;
  if (n != got.size()) return "standard output: " + r.out;
  return "";
}

struct Case {
  const char* name;
  std::vector<std::string> args;
  std::string input;
};

std::string Digits(size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += static_cast<char>('0' + (i * 7 + 3) % 10);
  return s;
}

// Shift-JIS 表示 and （注）.
const std::string kShowSjis = "\x95\x5C\x8E\xA6";
const std::string kNoteSjis = "\x81\x69\x92\x8D\x81\x6A";

std::vector<Case> SweepCases() {
  return {
      {"argument", {"3と4をたす"}, ""},
      {"conversation", {}, "1 2 たす 表示（注）\n3 " + kShowSjis + kNoteSjis + "\n4 表示(é)\n5 かけ\n"},
      {"long number", {}, "0." + Digits(3000) + " 表示\n1" + Digits(40) + "E+4000 表示\n"},
      {"trigonometry", {}, "1E+4000 正弦 表示\n1 1755 余接 表示\n0.5 逆正弦 2 双曲線正接\n"},
      {"combination", {}, "100000 50000 組合せ 表示\n1E+4000 3 組合せ\n"},
      {"a line before the cosine", {}, "5 表示\n1E+4000 余弦 表示\n"},
  };
}

#ifdef TEKU_SANITIZED
#define SKIP_UNDER_SANITIZER() GTEST_SKIP() << "the sanitizer's allocator takes the place of the shim's"
#else
#define SKIP_UNDER_SANITIZER()
#endif

// Under an emulator an address-space limit is not the program's: set on the
// emulator, it binds the emulator's own code buffers, which take more than
// the limits tried here; set from an emulated test, as here, qemu keeps it
// to itself and the program runs with no limit at all.
#define SKIP_UNDER_EMULATOR()              \
  if (!std::string(TEKU_EMULATOR).empty()) \
  GTEST_SKIP() << "an address-space limit would not bind the program under an emulator"

TEST(FaultInjection, EveryAllocationFailedInTurnEndsInOrder) {
  SKIP_UNDER_SANITIZER();
  int runs = 0, reported = 0;
  for (const Case& c : SweepCases()) {
    const std::string count_file = Dir() + "/count";
    Result normal = RunTeku(c.args, c.input, {{"TEKU_COUNT_FILE=" + count_file}});
    ASSERT_EQ(normal.status, 0) << c.name << ": " << normal.err;
    ASSERT_EQ(normal.err, "") << c.name;
    long total = std::atol(Slurp(count_file).c_str());
    ASSERT_GT(total, 0) << c.name;
    // Every allocation when a run has few; a stride through them beyond
    // that, so that the sweep stays bounded. Under an emulator, where a run
    // costs ten times as much, a stride four times as long: every case and
    // both modes still, which is what a port has to show.
    const long runs_per_mode = std::string(TEKU_EMULATOR).empty() ? 400 : 100;
    long step = total / runs_per_mode + 1;
    std::cout << c.name << ": " << total << " allocations, every " << (step == 1 ? "one" : std::to_string(step) + "th")
              << " failed once and from there on\n";
    for (const char* mode : {"once", "from"}) {
      for (long n = 1; n <= total; n += step) {
        Result r = RunTeku(c.args, c.input, {{"TEKU_FAIL_AT=" + std::to_string(n), std::string("TEKU_FAIL_MODE=") + mode}});
        ++runs;
        if (r.out != normal.out) ++reported;
        std::string why = Disorder(r, normal.out);
        ASSERT_EQ(why, "") << c.name << ", allocation " << n << " of " << total << " failing " << mode;
      }
    }
  }
  std::cout << "allocation failures: " << runs << " runs, all orderly (" << reported
            << " with output other than the full one)\n";
  RecordProperty("runs", runs);
}

// The converter opened for the last line cannot be had: the lines before
// it are written all the same, and then the out-of-memory report (glibc's
// iconv_open says EINVAL, not ENOMEM, when memory fails while it loads the
// converter, which must not pass for a missing codeset).
TEST(FaultInjection, AFailedConverterKeepsTheOutputBeforeIt) {
  SKIP_UNDER_SANITIZER();
  const std::string input = "1 " + kShowSjis + "\n2 " + kShowSjis + "\n3表示(\xC3\xA9)\n";
  const std::string count_file = Dir() + "/count";
  Result normal = RunTeku({}, input, {{"TEKU_COUNT_FILE=" + count_file}});
  ASSERT_EQ(normal.status, 0);
  const std::string before = "                 1\n                 2\n";
  ASSERT_TRUE(normal.out.starts_with(before));
  long total = std::atol(Slurp(count_file).c_str());
  int reported_after_before = 0;
  for (const char* mode : {"once", "from"}) {
    for (long n = 1; n <= total; ++n) {
      Result r = RunTeku({}, input, {{"TEKU_FAIL_AT=" + std::to_string(n), std::string("TEKU_FAIL_MODE=") + mode}});
      ASSERT_EQ(Disorder(r, normal.out), "") << "allocation " << n << " failing " << mode;
      if (r.out == before + kNoMemorySjis + "\n") ++reported_after_before;
    }
  }
  EXPECT_GT(reported_after_before, 0);
  std::cout << total << " allocations, " << reported_after_before
            << " runs reporting memory after the first two lines\n";
}

// A line evaluated and written before memory runs out for good stays
// written: with every allocation failing from any one past all those a run
// of the first line alone makes, the output begins with that line's.
TEST(FaultInjection, OutputComputedBeforeMemoryRunsOutIsKept) {
  SKIP_UNDER_SANITIZER();
  const std::string count_file = Dir() + "/count";
  const std::string first = "5 表示\n";
  Result alone = RunTeku({}, first, {{"TEKU_COUNT_FILE=" + count_file}});
  ASSERT_EQ(alone.status, 0);
  const std::string shown = "                 5\n";
  ASSERT_TRUE(alone.out.starts_with(shown));
  long from = std::atol(Slurp(count_file).c_str()) + 1;
  // The second line allocates: a number whose digits reach past what the
  // step-by-step conversion can scale, converted with memory of its own.
  const std::string input = first + "0." + std::string(8300, '0') + "15E+4000 表示\n";
  Result normal = RunTeku({}, input, {{"TEKU_COUNT_FILE=" + count_file}});
  long total = std::atol(Slurp(count_file).c_str());
  ASSERT_GT(total, from);
  for (long n = from; n <= total; n += (total - from) / 300 + 1) {
    Result r = RunTeku({}, input, {{"TEKU_FAIL_AT=" + std::to_string(n), "TEKU_FAIL_MODE=from"}});
    ASSERT_EQ(Disorder(r, normal.out), "") << "allocation " << n;
    ASSERT_TRUE(r.out.starts_with(shown)) << "allocation " << n << " of " << total << ": " << r.out << r.err;
  }
}

// Inputs that need memory in different places, each under address-space
// limits from the least a run starts with up to more than it needs.
TEST(FaultInjection, AddressSpaceLimitsEndInOrder) {
  SKIP_UNDER_SANITIZER();
  SKIP_UNDER_EMULATOR();
  std::string deep;
  for (int i = 0; i < 90; ++i) {
    for (int j = 0; j < 1000; ++j) deep += "1 ";
    deep += "\n";
  }
  std::string long_line;
  for (int i = 0; i < 200000; ++i) long_line += "12 ";
  long_line += "たす 表示（" + std::string(30000, 'x') + "あ）\n";
  std::vector<Case> cases = {
      {"deep stack", {}, deep},
      {"long line", {}, long_line},
      {"long number", {}, "0." + Digits(1000000) + " 表示\n"},
      {"converter", {"3表示(é)"}, ""},
      {"trigonometry and combination", {}, "1E+4000 正弦 表示\n100000 50000 組合せ\n"},
  };
  // The least limit (in steps of 256 KiB) under which the program starts.
  rlim_t least = 1 << 20;
  while (least < (rlim_t{64} << 20) && RunTeku({"1"}, "", {{}, least}).status != 0) least += 256 << 10;
  int runs = 0;
  for (const Case& c : cases) {
    Result normal = RunTeku(c.args, c.input);
    ASSERT_EQ(normal.status, 0) << c.name;
    for (rlim_t limit = least; limit < (rlim_t{48} << 20); limit += limit / 8) {
      Result r = RunTeku(c.args, c.input, {{}, limit});
      ++runs;
      ASSERT_EQ(Disorder(r, normal.out), "") << c.name << " under " << limit << " bytes";
    }
  }
  std::cout << "address-space limits: " << runs << " runs from " << least << " bytes up, all orderly\n";
  RecordProperty("runs", runs);
}

// The first conversion to or from CP932 loads glibc's converter module,
// and a module that cannot be mapped for want of address space makes
// iconv_open say EINVAL, as for a missing codeset: under every limit, in
// steps finer than the module, the run still reports memory and never a
// missing converter.
TEST(FaultInjection, ConverterLoadingUnderFineAddressSpaceLimits) {
  SKIP_UNDER_SANITIZER();
  SKIP_UNDER_EMULATOR();
  const std::string input = "0." + Digits(1000000) + " 表示\n";
  Result normal = RunTeku({}, input);
  ASSERT_EQ(normal.status, 0);
  rlim_t least = 1 << 20;
  while (least < (rlim_t{64} << 20) && RunTeku({"1"}, "", {{}, least}).status != 0) least += 64 << 10;
  for (rlim_t limit = least; limit < least + (rlim_t{8} << 20); limit += 64 << 10) {
    Result r = RunTeku({}, input, {{}, limit});
    ASSERT_EQ(Disorder(r, normal.out), "") << "under " << limit << " bytes";
    ASSERT_EQ(r.err.find("conversion"), std::string::npos) << "under " << limit << " bytes: " << r.err;
  }
}

// A number of ten million digits read under a limit of 55 000 KiB: MPFR is
// handed the digits that decide its rounding only, so the conversion needs
// little memory beyond the text itself, and the value comes out whole; at
// lower limits, the report.
TEST(FaultInjection, ATenMillionDigitNumberUnderALimit) {
  SKIP_UNDER_SANITIZER();
  SKIP_UNDER_EMULATOR();
  const std::string input = "0." + Digits(10000000) + "1\n";
  Result normal = RunTeku({}, input);
  ASSERT_EQ(normal.status, 0);
  // Shown to eleven digits, it is the value of its first twenty.
  ASSERT_EQ(normal.out, RunTeku({"0." + Digits(20)}, "").out);
  Result limited = RunTeku({}, input, {{}, rlim_t{55000} << 10});
  EXPECT_EQ(limited.status, 0);
  EXPECT_EQ(limited.err, "");
  EXPECT_EQ(limited.out, normal.out);
  for (rlim_t kib : {8000, 16000, 24000, 32000}) {
    Result r = RunTeku({}, input, {{}, kib << 10});
    EXPECT_EQ(Disorder(r, normal.out), "") << kib << " KiB";
  }
}

// Many lines, each with an annotation, in both encodings: the shim finds
// no write to standard output that ends inside a line.
TEST(FaultInjection, EveryWriteEndsAtALineEnd) {
  SKIP_UNDER_SANITIZER();
  std::string utf8, sjis;
  for (int i = 0; i < 100000; ++i) {
    utf8 += std::to_string(i) + " 表示（注" + std::to_string(i) + "）\n";
    sjis += std::to_string(i) + " " + kShowSjis + "\x81\x69\x92\x8D" + std::to_string(i) + "\x81\x6A\n";
  }
  for (const std::string* input : {&utf8, &sjis}) {
    Result r = RunTeku({}, *input);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(Lines(r.out).size(), 100001u);
  }
}

// A disk that fills while standard output, a regular file, is written:
// whatever the byte it fills at (inside a character, a line longer than the
// gathering buffer, or at a line end), the file is left ending at the last
// line end before it, and the run ends with the failure.
TEST(FaultInjection, AFullDiskLeavesNoCutLine) {
  SKIP_UNDER_SANITIZER();
  std::string input;
  for (int i = 1; i <= 30000; ++i) input += std::to_string(i) + (i % 1000 == 0 ? " 表示（注）\n" : " 表示\n");
  input += "7 表示（" + std::string(150000, 'x') + "あ）\n8 表示\n";
  Result normal = RunTeku({}, input);
  ASSERT_EQ(normal.status, 0);
  std::vector<size_t> limits;
  for (size_t at = 1; at < normal.out.size(); at += normal.out.size() / 97) limits.push_back(at);
  for (size_t end : {size_t{65536}, normal.out.find("（注）") + 1, normal.out.find("xxx") + 70000}) {
    limits.push_back(end);
    limits.push_back(end + 1);
  }
  limits.push_back(normal.out.size() - 1);  // all but the last line end
  for (size_t at = normal.out.find('\n', 70000); limits.size() < 120; at = normal.out.find('\n', at + 1))
    limits.push_back(at + 1);  // just after a line end
  for (size_t limit : limits) {
    ASSERT_LT(limit, normal.out.size());
    Result r = RunTeku({}, input, {{"TEKU_WRITE_LIMIT=" + std::to_string(limit)}});
    size_t last = normal.out.rfind('\n', limit - 1);
    const std::string kept = last == std::string::npos ? "" : normal.out.substr(0, last + 1);
    ASSERT_EQ(r.status, 1) << "disk full at byte " << limit;
    ASSERT_EQ(r.err, "teku: standard output: No space left on device\n") << "disk full at byte " << limit;
    ASSERT_EQ(r.out.size(), kept.size()) << "disk full at byte " << limit;
    ASSERT_EQ(r.out, kept) << "disk full at byte " << limit;
  }
}

// A write that takes nothing ends the run with the failure instead of being
// asked again for ever.
TEST(FaultInjection, AWriteThatTakesNothingIsAFailure) {
  SKIP_UNDER_SANITIZER();
  Result r = RunTeku({"3と4をたす"}, "", {{"TEKU_WRITE_ZERO=1"}});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "teku: standard output: Input/output error\n");
}

}  // namespace
