// The library's promises when memory runs out in the middle of a call:
// nothing ends the process, output already computed comes back, and a
// failure is the out-of-memory report with the stop flag set and nothing
// evaluated after it. The program's own operator new (this test binary
// replaces it, for itself and the library) fails the Nth allocation after
// it is armed, for every N that a call makes, once and from N on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "teku/teku.h"
#include "teku/teku_c.h"

namespace {

// Allocations counted from arming; the one numbered fail_at fails, and with
// fail_after every one after it too. 0: nothing fails.
long counted = 0;
long fail_at = 0;
bool fail_after = false;

void* Allocate(size_t n) {
  if (fail_at != 0) {
    ++counted;
    if (counted == fail_at || (fail_after && counted > fail_at)) return nullptr;
  }
  return std::malloc(n == 0 ? 1 : n);
}

void Arm(long n, bool after) {
  counted = 0;
  fail_at = n;
  fail_after = after;
}

void Disarm() { fail_at = 0; }

}  // namespace

// (The operators below are the program's own, malloc and free underneath,
// which GCC cannot see pairing up.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(size_t n) {
  if (void* p = Allocate(n)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t n) { return operator new(n); }
void* operator new(size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void* operator new[](size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

namespace teku {
namespace {

const std::string kNoMemory = "メモリが足りません\n";

// Lines of output for the lines of input: each 表示 line is a line of the
// full output, so a run cut short by memory writes a prefix of those lines
// and then the report.
const char* const kLines[] = {"5 表示", "1 3 わる 表示", "1E+4000 表示（注）", "2 平方根 表示",
                              "たす 表示", "7 表示"};

std::string Input() {
  std::string input;
  for (const char* l : kLines) input += std::string(l) + "\n";
  return input;
}

// What a call wrote under failing memory is either everything the call
// writes with memory (`full`), or a prefix of its lines followed by the
// report with the stop flag and kOutOfMemory.
void ExpectWholeOrReport(const std::string& out, const std::string& full, const Conversation& c,
                         long n, bool after) {
  SCOPED_TRACE("allocation " + std::to_string(n) + (after ? " and on" : " alone"));
  if (out == full) {
    EXPECT_NE(c.report(), Report::kOutOfMemory);
    return;
  }
  ASSERT_GE(out.size(), kNoMemory.size()) << out;
  std::string before = out.substr(0, out.size() - kNoMemory.size());
  EXPECT_EQ(out.substr(before.size()), kNoMemory);
  EXPECT_EQ(full.compare(0, before.size(), before), 0) << "not a prefix of the output: " << before;
  EXPECT_TRUE(before.empty() || before.back() == '\n');
  EXPECT_TRUE(c.Stopped());
  EXPECT_EQ(c.report(), Report::kOutOfMemory);
}

TEST(AllocationFailure, FeedReturnsTheLinesComputedOrTheReport) {
  const std::string input = Input();
  Conversation plain;
  const std::string full = plain.Feed(input);
  ASSERT_EQ(plain.report(), Report::kNone);
  // How many allocations a Feed makes, so that the sweep covers them all.
  long total = 0;
  {
    Conversation c;
    Arm(1L << 40, false);
    c.Feed(input);
    total = counted;
    Disarm();
  }
  ASSERT_GT(total, 0);
  for (bool after : {false, true}) {
    for (long n = 1; n <= total + 1; ++n) {
      Conversation c;
      Arm(n, after);
      std::string out = c.Feed(input);
      Disarm();
      ExpectWholeOrReport(out, full, c, n, after);
      // Nothing is evaluated after the report; Reset starts again.
      if (c.Stopped()) {
        EXPECT_EQ(c.Feed("3 表示"), "");
        c.Reset();
      }
      EXPECT_EQ(c.Feed("3 表示"), "                 3\n");
    }
  }
}

// The stretches of a call under failing memory: they cover the text it
// returns (the lines computed, then perhaps the report), or there are none
// and the text is the report in the conversation's encoding. The lines
// change the encoding at each line, more often than the stretches have
// room for before they grow.
TEST(AllocationFailure, StretchesCoverTheTextOrItIsTheReport) {
  const std::string sjis_line = "6 \x95\x5C\x8E\xA6\x81\x69\x82\xA2\x81\x6A\n";  // 6 表示（い）
  std::string input;
  for (int i = 0; i < 4; ++i) input += "5 表示（あ）\n" + sjis_line;
  int reports = 0;
  Conversation plain;
  const Written full = plain.FeedStretches(input);
  ASSERT_EQ(full.stretches.size(), 8u);
  long total = 0;
  {
    Conversation c;
    Arm(1L << 40, false);
    c.FeedStretches(input);
    total = counted;
    Disarm();
  }
  for (bool after : {false, true}) {
    for (long n = 1; n <= total + 1; ++n) {
      Conversation c;
      Arm(n, after);
      Written w = c.FeedStretches(input);
      Disarm();
      SCOPED_TRACE("allocation " + std::to_string(n) + (after ? " and on" : " alone"));
      if (w.stretches.empty()) {
        EXPECT_EQ(w.text, kNoMemory);
        continue;
      }
      size_t at = 0;
      for (size_t i = 0; i < w.stretches.size(); ++i) {
        EXPECT_EQ(w.stretches[i].begin, at);
        EXPECT_GT(w.stretches[i].end, at);
        if (i > 0) {
          EXPECT_NE(w.stretches[i].encoding, w.stretches[i - 1].encoding);
        }
        // Each stretch but the last is one of the full output's.
        if (i + 1 < w.stretches.size()) {
          EXPECT_EQ(w.stretches[i], full.stretches[i]);
        }
        at = w.stretches[i].end;
      }
      EXPECT_EQ(at, w.text.size());
      if (w.text != full.text) {
        // The report, in the encoding of the stretch it ends.
        EXPECT_EQ(c.report(), Report::kOutOfMemory);
        const std::string report =
            std::string(ReportMessage(Report::kOutOfMemory, w.stretches.back().encoding)) + "\n";
        EXPECT_EQ(w.text.substr(w.text.size() - std::min(w.text.size(), report.size())), report);
        ++reports;
      }
    }
  }
  EXPECT_GT(reports, 0);
}

// The output of a call leaves through the text handed back: when the copy
// of a long output cannot be had, the output's own buffer goes, whole.
TEST(AllocationFailure, ALongOutputIsHandedBackWhole) {
  std::string input;
  for (int i = 0; i < 300; ++i) input += std::to_string(i) + " 表示\n";
  Conversation plain;
  const std::string full = plain.Feed(input);
  long total = 0;
  {
    Conversation c;
    Arm(1L << 40, false);
    c.Feed(input);
    total = counted;
    Disarm();
  }
  for (long n = 1; n <= total + 1; ++n) {
    Conversation c;
    Arm(n, false);
    std::string out = c.Feed(input);
    Disarm();
    ExpectWholeOrReport(out, full, c, n, false);
    // The next call still has a buffer to write in.
    if (c.Stopped()) c.Reset();
    EXPECT_EQ(c.Feed("3 表示"), "                 3\n");
  }
}

// The constructor is noexcept: without memory for its records, the
// conversation is stopped from the start with the out-of-memory report.
TEST(AllocationFailure, AConversationWithoutMemoryIsStoppedNotFatal) {
  for (long n = 1; n <= 4; ++n) {
    SCOPED_TRACE(n);
    Arm(n, false);
    Conversation c;
    Disarm();
    if (c.report() != Report::kOutOfMemory) {
      EXPECT_EQ(c.Feed("3 表示"), "                 3\n");
      continue;
    }
    EXPECT_TRUE(c.Stopped());
    EXPECT_EQ(c.Feed("3 表示"), kNoMemory);
    EXPECT_EQ(c.Write("3 表示\n"), kNoMemory);
    EXPECT_TRUE(c.Stack().empty());
    c.Reset();
    EXPECT_EQ(c.report(), Report::kOutOfMemory);
  }
}

// Reset gives a conversation moved from a state of its own; without the
// memory for it, the conversation is stopped as one made without memory.
TEST(AllocationFailure, AMovedFromConversationResetWithoutMemoryIsStopped) {
  int lost = 0;
  for (long n = 1; n <= 4; ++n) {
    SCOPED_TRACE(n);
    Conversation a;
    Conversation b(std::move(a));
    Arm(n, false);
    a.Reset();
    Disarm();
    if (a.report() != Report::kOutOfMemory) {
      EXPECT_EQ(a.Feed("3 表示"), "                 3\n");
      continue;
    }
    ++lost;
    EXPECT_TRUE(a.Stopped());
    EXPECT_FALSE(a.Ended());
    EXPECT_EQ(a.Feed("3 表示"), kNoMemory);
  }
  EXPECT_GT(lost, 0);
}

TEST(AllocationFailure, EvaluateReturnsTheValueOrTheReport) {
  const char* const kTexts[] = {"5 表示 1E+4000 表示 2 平方根", "3と4をたす", "1 2 3 全表示"};
  for (const char* text : kTexts) {
    SCOPED_TRACE(text);
    const Evaluation full = EvaluateWithReport(text);
    long total = 0;
    Arm(1L << 40, false);
    EvaluateWithReport(text);
    total = counted;
    Disarm();
    for (bool after : {false, true}) {
      for (long n = 1; n <= total + 1; ++n) {
        Arm(n, after);
        Evaluation e = EvaluateWithReport(text);
        Disarm();
        SCOPED_TRACE(n);
        if (e.text == full.text) continue;
        EXPECT_EQ(e.report, Report::kOutOfMemory);
        // Not even the report's bytes could be had (the output's first
        // buffer failed, and every allocation after it).
        if (e.text.empty() && after) continue;
        ASSERT_GE(e.text.size(), kNoMemory.size()) << e.text;
        EXPECT_EQ(e.text.substr(e.text.size() - kNoMemory.size()), kNoMemory);
        EXPECT_EQ(full.text.compare(0, e.text.size() - kNoMemory.size(), e.text, 0,
                                    e.text.size() - kNoMemory.size()),
                  0);
      }
    }
  }
}

bool SamePiece(const ExplainedPiece& a, const ExplainedPiece& b) {
  return a.begin == b.begin && a.end == b.end && a.kind == b.kind && a.operation == b.operation &&
         a.has_value == b.has_value && a.value == b.value && a.evaluated == b.evaluated && a.depth == b.depth &&
         a.report == b.report;
}

// Explain under failing memory gives the pieces of the full reading, or
// pieces that say memory ran out: they still cover the text, those before
// the first out-of-memory piece are the full reading's, and what follows
// it is the rest read without evaluation, or, where the reading itself was
// cut short, one last piece of the report over the text not read. Only when
// the call's first allocation fails is there no room for even that piece.
// The C call gives the same pieces, or TEKU_NO_MEMORY and none.
TEST(AllocationFailure, ExplainEndsWithTheOutOfMemoryPiece) {
  std::string text;
  for (int i = 0; i < 40; ++i) text += std::to_string(i) + "と1をたして{注}表示（小計）";
  const std::vector<ExplainedPiece> full = Explain(text);
  ASSERT_EQ(full.size(), 360u);
  long total = 0;
  Arm(1L << 40, false);
  Explain(text);
  total = counted;
  Disarm();
  int cut = 0;
  for (bool after : {false, true}) {
    for (long n = 1; n <= total + 1; ++n) {
      SCOPED_TRACE("allocation " + std::to_string(n) + (after ? " and on" : " alone"));
      Arm(n, after);
      std::vector<ExplainedPiece> pieces = Explain(text);
      Disarm();
      if (pieces.size() == full.size() && std::equal(pieces.begin(), pieces.end(), full.begin(), SamePiece)) continue;
      if (pieces.empty()) {
        EXPECT_EQ(n, 1);
        continue;
      }
      size_t at = 0;
      for (const ExplainedPiece& p : pieces) {
        EXPECT_EQ(p.begin, at);
        at = p.end;
      }
      EXPECT_EQ(at, text.size());
      size_t k = 0;
      while (k < pieces.size() && pieces[k].report != Report::kOutOfMemory) ++k;
      ASSERT_LT(k, pieces.size()) << "no out-of-memory piece in " << pieces.size() << " of " << full.size();
      for (size_t i = 0; i < k; ++i) EXPECT_TRUE(SamePiece(pieces[i], full[i])) << i;
      for (size_t i = k + 1; i < pieces.size(); ++i) {
        const ExplainedPiece& p = pieces[i];
        EXPECT_FALSE(p.evaluated) << i;
        if (i + 1 == pieces.size() && p.report == Report::kOutOfMemory) break;
        ASSERT_LT(i, full.size());
        EXPECT_TRUE(p.begin == full[i].begin && p.end == full[i].end && p.kind == full[i].kind) << i;
      }
      if (pieces.size() < full.size()) ++cut;
    }
  }
  // The sweep met lists cut short, the case that needs the last piece.
  EXPECT_GT(cut, 0);

  for (long n = 1; n <= total + 1; ++n) {
    SCOPED_TRACE("C, allocation " + std::to_string(n) + " and on");
    teku_pieces c;
    Arm(n, true);
    teku_status status = teku_explain(text.data(), text.size(), nullptr, &c);
    Disarm();
    if (status == TEKU_NO_MEMORY) {
      EXPECT_EQ(c.size, 0u);
      continue;
    }
    ASSERT_EQ(status, TEKU_OK);
    ASSERT_GT(c.size, 0u);
    EXPECT_EQ(c.data[c.size - 1].end, text.size());
    bool reported = c.size == full.size();
    for (size_t i = 0; i < c.size; ++i) reported = reported || c.data[i].report == TEKU_REPORT_OUT_OF_MEMORY;
    EXPECT_TRUE(reported);
    teku_pieces_free(&c);
  }
}

bool SameHint(const Hint& a, const Hint& b) {
  return a.kind == b.kind && a.begin == b.begin && a.end == b.end && a.message == b.message;
}

// Hints under failing memory: all of them, complete; or some, and the list
// says it is cut. Each of those is about what one of the full list's is
// about, in its order, with a message of its own (the values of numbers read
// after the evaluation ran out are not known, and a message that names one
// leaves it out).
// The C call gives all of them, or TEKU_NO_MEMORY and none.
TEST(AllocationFailure, HintsAreWholeOrSaidToBeCut) {
  std::string text;
  for (int i = 0; i < 8; ++i) text += "3と4をプラス。三たす四。3万円";
  text += "1と2";
  bool complete = false;
  const std::vector<Hint> full = Hints(text, {}, &complete);
  ASSERT_TRUE(complete);
  ASSERT_EQ(full.size(), 8u * 4u + 1u);
  long total = 0;
  Arm(1L << 40, false);
  Hints(text);
  total = counted;
  Disarm();
  int cut = 0;
  for (bool after : {false, true}) {
    for (long n = 1; n <= total + 1; ++n) {
      SCOPED_TRACE("allocation " + std::to_string(n) + (after ? " and on" : " alone"));
      Arm(n, after);
      std::vector<Hint> hints = Hints(text, {}, &complete);
      Disarm();
      if (complete) {
        ASSERT_EQ(hints.size(), full.size());
        EXPECT_TRUE(std::equal(hints.begin(), hints.end(), full.begin(), SameHint));
        continue;
      }
      ++cut;
      size_t k = 0;
      for (const Hint& h : hints) {
        while (k < full.size() && !(h.kind == full[k].kind && h.begin == full[k].begin && h.end == full[k].end)) ++k;
        ASSERT_LT(k, full.size()) << "not one of the full list's, in order: " << h.message;
        EXPECT_FALSE(h.message.empty());
        ++k;
      }
    }
  }
  EXPECT_GT(cut, 0);

  for (long n = 1; n <= total + 1; ++n) {
    SCOPED_TRACE("C, allocation " + std::to_string(n) + " and on");
    teku_hint_list c;
    Arm(n, true);
    teku_status status = teku_hints(text.data(), text.size(), nullptr, &c);
    Disarm();
    if (status == TEKU_NO_MEMORY) {
      EXPECT_EQ(c.size, 0u);
      EXPECT_EQ(c.data, nullptr);
      continue;
    }
    ASSERT_EQ(status, TEKU_OK);
    ASSERT_EQ(c.size, full.size());
    for (size_t i = 0; i < c.size; ++i)
      EXPECT_EQ(std::string(c.data[i].message, c.data[i].message_size), full[i].message) << i;
    teku_hint_list_free(&c);
  }
}

}  // namespace
}  // namespace teku
