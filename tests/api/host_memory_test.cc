// libteku in a host that sets GMP's memory functions of its own, under a
// sweep of allocation failures over every allocation of an evaluation (the
// nth failing once, and every one from the nth on) on one thread while
// other threads evaluate: the host lives, each failing evaluation gives its
// output or whole lines of it followed by the out-of-memory report, with
// kOutOfMemory (an empty text only with kOutOfMemory, when not even the
// report's bytes could be had), the host's GMP functions and MPFR state are
// still its own and its GMP functions the ones MPFR used, and the other
// threads' outputs stay exact.
//
// The failures come from malloc and its kin, which this program defines
// (a definition in the executable takes the place of the C library's for
// the whole process: libteku, the C++ run-time library, GMP, iconv). Each
// thread has its own plan of failures, so that only the swept thread sees
// any.
#include <gmp.h>
#include <malloc.h>
#include <mpfr.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "teku/teku.h"

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}

namespace {

// The plan of the calling thread: with `active`, allocations are counted,
// and the `fail_at`th fails (with `from`, every one after it too).
struct Plan {
  bool active = false;
  bool from = false;
  long fail_at = 0;  // 0: none fails
  long count = 0;
  long every = 0;    // when not 0: every such allocation fails instead
};
thread_local Plan plan;  // the executable's own TLS, set up with each thread

[[maybe_unused]] bool Fails() {
  if (!plan.active) return false;
  long n = ++plan.count;
  if (plan.every != 0) return n % plan.every == 0;
  return plan.fail_at != 0 && (plan.from ? n >= plan.fail_at : n == plan.fail_at);
}

}  // namespace

#ifndef TEKU_SANITIZED  // the sanitizer's allocator is the process's there
extern "C" {
void* malloc(size_t n) { return Fails() ? nullptr : __libc_malloc(n); }
void* calloc(size_t n, size_t size) { return Fails() ? nullptr : __libc_calloc(n, size); }
void* realloc(void* p, size_t n) { return n != 0 && Fails() ? nullptr : __libc_realloc(p, n); }
void free(void* p) { __libc_free(p); }
void* memalign(size_t alignment, size_t n) { return Fails() ? nullptr : __libc_memalign(alignment, n); }
void* aligned_alloc(size_t alignment, size_t n) { return memalign(alignment, n); }
int posix_memalign(void** p, size_t alignment, size_t n) {
  void* q = memalign(alignment, n);
  if (q == nullptr) return ENOMEM;
  *p = q;
  return 0;
}
}
#endif

namespace {

// The host's GMP memory functions. By GMP's rule they never return null:
// what malloc refuses they serve from a pool of the host's own, counting
// it. (A host may as well abort there; that is its choice, not teku's.)
struct HostGmp {
  std::atomic<long> calls{0};
  std::atomic<long> from_pool{0};
  std::atomic<long> live{0}, peak{0};  // bytes out through these functions
  void Count(long change) {
    long now = live += change;
    for (long p = peak; now > p && !peak.compare_exchange_weak(p, now);) {
    }
  }
  std::mutex mutex;
  alignas(16) unsigned char pool[size_t{64} << 20];
  size_t used = 0;
  bool Holds(const void* p) const {
    auto* b = static_cast<const unsigned char*>(p);
    return b >= pool && b < pool + sizeof pool;
  }
};
HostGmp host_gmp;

void* FromPool(size_t n) {
  std::lock_guard<std::mutex> lock(host_gmp.mutex);
  size_t size = (n + 15) & ~size_t{15};
  if (size > sizeof host_gmp.pool - host_gmp.used) std::abort();  // the host's choice
  void* p = host_gmp.pool + host_gmp.used;
  host_gmp.used += size;
  ++host_gmp.from_pool;
  return p;
}

void* HostAllocate(size_t n) {
  ++host_gmp.calls;
  host_gmp.Count(static_cast<long>(n));
  void* p = malloc(n);
  return p != nullptr ? p : FromPool(n);
}

void* HostReallocate(void* p, size_t old_size, size_t new_size) {
  ++host_gmp.calls;
  host_gmp.Count(static_cast<long>(new_size) - static_cast<long>(old_size));
  if (!host_gmp.Holds(p))
    if (void* q = realloc(p, new_size)) return q;
  void* q = malloc(new_size);
  if (q == nullptr) q = FromPool(new_size);
  std::memcpy(q, p, old_size < new_size ? old_size : new_size);
  if (!host_gmp.Holds(p)) free(p);
  return q;
}

void HostFree(void* p, size_t n) {
  host_gmp.Count(-static_cast<long>(n));
  if (!host_gmp.Holds(p)) free(p);
}

bool HostGmpInPlace() {
  void* (*a)(size_t);
  void* (*r)(void*, size_t, size_t);
  void (*f)(void*, size_t);
  mp_get_memory_functions(&a, &r, &f);
  return a == HostAllocate && r == HostReallocate && f == HostFree;
}

using teku::Evaluation;
using teku::EvaluateWithReport;
using teku::Report;

const std::string kNoMemoryUtf8 = "メモリが足りません\n";
const std::string kNoMemorySjis = "\x83\x81\x83\x82\x83\x8A\x82\xAA\x91\xAB\x82\xE8\x82\xDC\x82\xB9\x82\xF1\n";

// Why `got`, with its report, is not the output of an orderly evaluation
// against the output with memory enough; empty when it is. The memory
// report is its line after whole lines of the output, with kOutOfMemory;
// or kOutOfMemory alone, with an empty text, when not even the report's
// few bytes could be had.
std::string Disorder(const std::string& got, Report report, const std::string& normal) {
  if (got == normal) return "";
  if (got.empty()) return report == Report::kOutOfMemory ? "" : "an empty text without the report";
  for (const std::string& line : {kNoMemoryUtf8, kNoMemorySjis}) {
    if (got.size() < line.size() || got.compare(got.size() - line.size(), line.size(), line) != 0) continue;
    std::string before = got.substr(0, got.size() - line.size());
    if (!normal.starts_with(before) || (!before.empty() && before.back() != '\n')) continue;
    if (report == Report::kOutOfMemory) return "";
    return "the memory report with report code " + std::to_string(static_cast<int>(report));
  }
  return "'" + got + "'";
}

struct Outcome {
  std::string out;
  long allocations = 0;
  Report report = Report::kNone;
};

// One evaluation on a thread of its own (so that the per-thread records,
// the converters among them, are made afresh and their making is swept
// too), under the plan given.
template <typename F>
Outcome OnFreshThread(F evaluate, long fail_at, bool from) {
  Outcome o;
  std::thread t([&] {
    plan = Plan{true, from, fail_at, 0};
    Evaluation e = evaluate();
    o.allocations = plan.count;
    plan.active = false;
    o.out = std::move(e.text);
    o.report = e.report;
  });
  t.join();
  return o;
}

struct Case {
  const char* name;
  std::string text;
};

// Texts that reach the run's setup and output, MPFR (the number reader's
// conversion of a long decimal, MPFR's functions beyond the fast path's,
// each on a thread's fresh scratch values), the fast path's tables, and both
// converters (a UTF-8 text that is no plain Shift-JIS reading, an
// annotation written back).
const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"plain", "5 表示"},
      {"cosine after a line", "5 表示 1E+4000 余弦 表示"},
      {"long decimal", "2 表示 1" + std::string(5000, '0') + "3E-1000 表示 1E+4000 双曲線正弦"},
      {"power", "1.0000001 1E+4000 乗 表示"},
      {"trigonometry", "1E+4000 正弦 表示 1 1755 余接 表示 0.5 逆正弦 2 双曲線正接"},
      {"converters", "3 表示(é) 4 たす 表示（注）"},
      {"combination", "1000 500 組合せ 表示 1E+4000 3 組合せ"},
  };
  return cases;
}

// Other threads at work the whole time, each checking its own outputs.
class Workers {
 public:
  explicit Workers(int n) {
    for (const Case& c : Cases()) expected_.push_back(teku::Evaluate(c.text));
    for (int i = 0; i < n; ++i) threads_.emplace_back([this, i] { Work(i); });
  }
  ~Workers() { Stop(); }
  void Stop() {
    stop_ = true;
    for (auto& t : threads_)
      if (t.joinable()) t.join();
  }
  long evaluations() const { return evaluations_; }
  long wrong() const { return wrong_; }

 private:
  void Work(int i) {
    for (size_t k = i; !stop_; ++k) {
      size_t c = k % Cases().size();
      if (teku::Evaluate(Cases()[c].text) != expected_[c]) ++wrong_;
      teku::Conversation conversation;
      std::string fed = conversation.Feed(Cases()[c].text);
      fed += conversation.Finish();
      if (fed != expected_[c]) ++wrong_;
      ++evaluations_;
    }
  }
  std::vector<std::string> expected_;
  std::vector<std::thread> threads_;
  std::atomic<bool> stop_{false};
  std::atomic<long> evaluations_{0}, wrong_{0};
};

class HostMemory : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { mp_set_memory_functions(HostAllocate, HostReallocate, HostFree); }
};

// Each evaluation, the first one of the process (which builds the fast
// path's tables) among them, has less than the 64 KiB out through GMP's
// functions that the library makes sure of before each MPFR computation.
TEST_F(HostMemory, TheHostsGmpFunctionsStayAndServeMpfrWithinTheBound) {
  constexpr long kBound = 64 << 10;
  long before = host_gmp.calls;
  for (const Case& c : Cases()) {
    host_gmp.peak = host_gmp.live.load();
    long base = host_gmp.live;
    EXPECT_NE(teku::Evaluate(c.text), "") << c.name;
    teku::Conversation conversation;
    conversation.Feed(c.text);
    conversation.Finish();
    EXPECT_LT(host_gmp.peak - base, kBound) << c.name;
  }
  EXPECT_TRUE(HostGmpInPlace());
#if TEKU_FUNCTIONS_MPFR
  // MPFR, inside teku, allocated through them.
  EXPECT_GT(host_gmp.calls - before, 0);
#else
  // teku's own functions compute every case: nothing of teku's goes
  // through them.
  EXPECT_EQ(host_gmp.calls - before, 0);
#endif
}

// A host that uses MPFR on the thread it evaluates on finds MPFR's state
// there as it left it: the exponent range and the flags.
TEST_F(HostMemory, TheHostsMpfrStateOnTheThreadStays) {
  const mpfr_exp_t emin = -1000000, emax = 1000000;
  ASSERT_EQ(mpfr_set_emin(emin), 0);
  ASSERT_EQ(mpfr_set_emax(emax), 0);
  for (const Case& c : Cases()) {
    for (mpfr_flags_t flags : {mpfr_flags_t{0}, mpfr_flags_t{MPFR_FLAGS_INEXACT | MPFR_FLAGS_DIVBY0}}) {
      mpfr_flags_clear(MPFR_FLAGS_ALL);
      mpfr_flags_set(flags);
      teku::Evaluate(c.text);
      EXPECT_EQ(mpfr_get_emin(), emin) << c.name;
      EXPECT_EQ(mpfr_get_emax(), emax) << c.name;
      EXPECT_EQ(mpfr_flags_save(), flags) << c.name;
    }
  }
}

TEST_F(HostMemory, EveryAllocationFailedInTurnWhileOthersWork) {
#ifdef TEKU_SANITIZED
  GTEST_SKIP() << "the sanitizer's allocator takes the place of this program's";
#endif
  Workers workers(3);
  long runs = 0, reported = 0;
  for (const Case& c : Cases()) {
    auto evaluate = [&] { return EvaluateWithReport(c.text); };
    const Outcome normal = OnFreshThread(evaluate, 0, false);
    ASSERT_EQ(normal.out, teku::Evaluate(c.text)) << c.name;
    ASSERT_GT(normal.allocations, 0) << c.name;

    long step = normal.allocations / 300 + 1;
    for (bool from : {false, true}) {
      for (long n = 1; n <= normal.allocations + 1; n += step) {
        Outcome o = OnFreshThread(evaluate, n, from);
        ++runs;
        if (o.out != normal.out) ++reported;
        ASSERT_EQ(Disorder(o.out, o.report, normal.out), "")
            << c.name << ": allocation " << n << " of " << normal.allocations << (from ? " and all after it" : "")
            << " failing";
        ASSERT_TRUE(HostGmpInPlace()) << c.name << ", allocation " << n;
      }
    }
  }
  workers.Stop();
  EXPECT_EQ(workers.wrong(), 0) << "of " << workers.evaluations();
  EXPECT_GT(reported, 0);
  std::cout << runs << " swept evaluations (" << reported << " reporting memory), " << workers.evaluations()
            << " evaluations on other threads meanwhile, " << host_gmp.from_pool
            << " requests the host's GMP functions served from their pool\n";
}

// One allocation in twenty failing on one thread, over many evaluations
// and conversations, while others work: every output is orderly.
TEST_F(HostMemory, OneAllocationInTwentyFailingOnOneThread) {
#ifdef TEKU_SANITIZED
  GTEST_SKIP() << "the sanitizer's allocator takes the place of this program's";
#endif
  Workers workers(3);
  std::vector<std::string> expected;
  for (const Case& c : Cases()) expected.push_back(teku::Evaluate(c.text));
  long reported = 0, evaluations = 0;
  std::string failure;
  std::thread failing([&] {
    std::vector<Evaluation> got(Cases().size());
    for (int round = 0; round < 400 && failure.empty(); ++round) {
      for (long every : {20, 7, 3}) {
        plan = Plan{true, false, 0, 0, every + round % 5};
        for (size_t i = 0; i < Cases().size(); ++i) got[i] = EvaluateWithReport(Cases()[i].text);
        plan.active = false;
        for (size_t i = 0; i < Cases().size(); ++i) {
          ++evaluations;
          if (got[i].text != expected[i]) ++reported;
          std::string why = Disorder(got[i].text, got[i].report, expected[i]);
          if (!why.empty() && failure.empty())
            failure = std::string(Cases()[i].name) + ", one allocation in " + std::to_string(every + round % 5) + ": " + why;
        }
      }
    }
  });
  failing.join();
  workers.Stop();
  EXPECT_EQ(failure, "");
  EXPECT_GT(reported, 0);
  EXPECT_TRUE(HostGmpInPlace());
  EXPECT_EQ(workers.wrong(), 0) << "of " << workers.evaluations();
  std::cout << evaluations << " evaluations with failures (" << reported << " reporting memory), "
            << workers.evaluations() << " on other threads meanwhile\n";
}

// A conversation's calls each give their output or whole lines of it and
// the report; once a call has reported, Finish writes nothing or the report.
TEST_F(HostMemory, AConversationUnderFailuresGivesOutputOrTheReport) {
#ifdef TEKU_SANITIZED
  GTEST_SKIP() << "the sanitizer's allocator takes the place of this program's";
#endif
  const std::string line = "5 表示 1E+4000 余弦 表示";
  std::string fed, finished;
  Report fed_report = Report::kNone, finished_report = Report::kNone;
  auto converse = [&] {
    teku::Conversation c;
    // Moved out, not copied: this side allocates nothing under the plan.
    std::string a = c.Feed(line);
    fed_report = c.report();
    std::string b = c.Finish();
    finished_report = c.report();
    fed = std::move(a);
    finished = std::move(b);
    return Evaluation();
  };
  long total = OnFreshThread(converse, 0, false).allocations;
  const std::string normal_fed = fed, normal_finished = finished;
  ASSERT_EQ(normal_fed + normal_finished, teku::Evaluate(line));
  int reported = 0;
  for (bool from : {false, true}) {
    for (long n = 1; n <= total + 1; n += total / 300 + 1) {
      OnFreshThread(converse, n, from);
      const std::string at = "allocation " + std::to_string(n) + " of " + std::to_string(total) +
                             (from ? " and all after it" : "") + " failing";
      ASSERT_EQ(Disorder(fed, fed_report, normal_fed), "") << at;
      if (fed == normal_fed) {
        ASSERT_EQ(Disorder(finished, finished_report, normal_finished), "") << at;
      } else {
        ++reported;
        ASSERT_TRUE(finished.empty() || finished == kNoMemoryUtf8) << at << ": '" << finished << "'";
        ASSERT_EQ(finished_report, Report::kOutOfMemory) << at;
      }
    }
  }
  EXPECT_GT(reported, 0);
}

// Evaluates `text` in a child process of its own, under the plan given
// (from the child's first allocation for the evaluation on), and hands back
// what it returned and how many allocations it made: a process in which no
// converter has been loaded yet. glibc's iconv_open fails with EINVAL, not
// ENOMEM, when memory fails while it loads a converter's module.
Outcome InFreshProcess(const std::string& text, long fail_at, bool from) {
  int fds[2];
  if (pipe(fds) != 0) return {"pipe failed", -1};
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    plan = Plan{true, from, fail_at, 0};
    Evaluation e = EvaluateWithReport(text);
    long count = plan.count;
    plan.active = false;
    ssize_t ignored = write(fds[1], &count, sizeof count);
    ignored = write(fds[1], &e.report, sizeof e.report);
    ignored = write(fds[1], e.text.data(), e.text.size());
    (void)ignored;
    _exit(0);
  }
  close(fds[1]);
  Outcome o;
  ssize_t n = read(fds[0], &o.allocations, sizeof o.allocations);
  n = read(fds[0], &o.report, sizeof o.report);
  char buffer[4096];
  while ((n = read(fds[0], buffer, sizeof buffer)) > 0) o.out.append(buffer, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) o.out = "the process ended with status " + std::to_string(status);
  return o;
}

// Both converters loaded for the first time in a process, every allocation
// failing in turn: the output or the report, never an empty text, never
// the text of a conversion that did not happen.
TEST_F(HostMemory, AConverterThatCannotBeLoadedIsTheMemoryReport) {
#ifdef TEKU_SANITIZED
  GTEST_SKIP() << "the sanitizer's allocator takes the place of this program's";
#endif
  for (const std::string text : {"3 表示(é) 5 表示", "5 表示"}) {
    const Outcome normal = InFreshProcess(text, 0, false);
    ASSERT_GT(normal.allocations, 0) << normal.out;
    for (bool from : {false, true}) {
      for (long n = 1; n <= normal.allocations + 1; ++n) {
        Outcome o = InFreshProcess(text, n, from);
        ASSERT_EQ(Disorder(o.out, o.report, normal.out), "")
            << text << ": allocation " << n << " of " << normal.allocations << (from ? " and all after it" : "")
            << " failing";
      }
    }
  }
}

// The bytes of this process's address space.
long AddressSpace() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  statm >> pages;
  return pages * sysconf(_SC_PAGESIZE);
}

// Memory as it runs out for real: a child process each, with GMP's own
// memory functions (which abort when malloc fails) and its address space
// limited to a little more than it holds, in steps: every evaluation is
// orderly, and none ends the process.
TEST_F(HostMemory, AddressSpaceLimitsWithGmpsOwnFunctions) {
#ifdef TEKU_SANITIZED
  GTEST_SKIP() << "the sanitizer's shadow memory takes more address space than any limit leaves";
#endif
  if (!std::string(TEKU_EMULATOR).empty())
    GTEST_SKIP() << "an address-space limit would not bind the library under an emulator";
  // A deep stack, with MPFR computations between its values.
  std::string text;
  for (int i = 1; i <= 300000; ++i) {
    text += " 1";
    if (i % 1000 == 0) text += " 1" + std::string(300, '0') + std::to_string(i) + "E-1000 2 乗";
  }
  text += " 1E+4000 双曲線正弦";
  const std::string normal = teku::Evaluate(text);
  int runs = 0, reported = 0;
  for (long room = 0; room < (long{10} << 20); room += 32 << 10) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      mp_set_memory_functions(nullptr, nullptr, nullptr);  // GMP's own
      rlim_t limit = static_cast<rlim_t>(AddressSpace() + room);
      rlimit r = {limit, limit};
      setrlimit(RLIMIT_AS, &r);
      Evaluation e = EvaluateWithReport(text);
      ssize_t ignored = write(fds[1], &e.report, sizeof e.report);
      ignored = write(fds[1], e.text.data(), e.text.size());
      (void)ignored;
      _exit(0);
    }
    close(fds[1]);
    Report report = Report::kNone;
    ssize_t n = read(fds[0], &report, sizeof report);
    std::string got;
    char buffer[4096];
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) got.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ++runs;
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << room << " bytes of room: ended with status " << status << " after '" << got << "'";
    ASSERT_EQ(Disorder(got, report, normal), "") << room << " bytes of room";
    if (got != normal) ++reported;
  }
  EXPECT_GT(reported, 0);
  std::cout << runs << " runs under address-space limits, " << reported << " reporting memory\n";
}

}  // namespace
