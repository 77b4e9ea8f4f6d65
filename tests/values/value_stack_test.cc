#include "values/value_stack.h"

#include <gtest/gtest.h>

#include "text/output.h"
#include "values/stack_words.h"

namespace teku {
namespace {

TEST(ValueStack, LastInFirstOutAcrossBlocks) {
  ValueStack s;
  const int n = 10000;  // more than two blocks
  for (int i = 0; i < n; ++i) ASSERT_TRUE(s.Push(i));
  EXPECT_EQ(s.size(), static_cast<size_t>(n));
  // At counts down from the top, so At(0) is the last push and At(n - 1) the first.
  EXPECT_EQ(s.At(0), n - 1);
  EXPECT_EQ(s.At(n - 1), 0);
  Extended v;
  for (int i = n - 1; i >= 0; --i) {
    ASSERT_TRUE(s.Pop(v));
    ASSERT_EQ(v, i);
  }
  EXPECT_TRUE(s.IsEmpty());
  EXPECT_FALSE(s.Pop(v));
  // Refills after shrinking.
  for (int i = 0; i < n; ++i) ASSERT_TRUE(s.Push(-i));
  EXPECT_EQ(s.At(0), -(n - 1));
}

// The first block grows from a few values to a whole block: every value
// stays where it was, read back at each size the block passes through, and
// the pops that follow cross the same sizes down.
TEST(ValueStack, FirstBlockGrowsKeepingItsValues) {
  ValueStack s;
  const int n = static_cast<int>(ValueStack::kBlock) + 3;
  for (int i = 0; i < n; ++i) {
    ASSERT_TRUE(s.Push(i * 3));
    int size = i + 1;
    bool edge = (size & (size - 1)) == 0 || ((size - 1) & (size - 2)) == 0;
    if (!edge) continue;
    for (int k = 0; k < size; ++k) ASSERT_EQ(s.At(static_cast<size_t>(size - 1 - k)), k * 3) << size;
  }
  Extended v;
  for (int i = n - 1; i >= 0; --i) {
    ASSERT_TRUE(s.Pop(v));
    ASSERT_EQ(v, i * 3);
  }
  EXPECT_TRUE(s.IsEmpty());
  s.Clear();
  for (int i = 0; i < 40; ++i) ASSERT_TRUE(s.Push(-i));
  EXPECT_EQ(s.At(39), 0);
  EXPECT_EQ(s.At(0), -39);
}

// Far enough to leave the heap blocks and cross from one 2 MB slab to the
// next, down again, to and fro across those boundaries, and cleared.
TEST(ValueStack, LastInFirstOutAcrossSlabs) {
  ValueStack s;
  const int heap = static_cast<int>(ValueStack::kHeapBlocks * ValueStack::kBlock);
  const int slab = static_cast<int>(ValueStack::kSlabBlocks * ValueStack::kBlock);
  // Three blocks more than the heap blocks and one slab hold, so a second slab comes into use.
  const int n = heap + slab + 3 * static_cast<int>(ValueStack::kBlock);
  for (int i = 0; i < n; ++i) ASSERT_TRUE(s.Push(i));
  EXPECT_EQ(s.size(), static_cast<size_t>(n));
  EXPECT_EQ(s.At(0), n - 1);
  EXPECT_EQ(s.At(n - 1 - heap), heap);          // first value of the first slab
  EXPECT_EQ(s.At(n - 1 - (heap - 1)), heap - 1);  // last value of the heap blocks
  Extended v;
  // The higher boundary comes first because the loop below only pops.
  for (int boundary : {heap + slab, heap}) {
    while (static_cast<int>(s.size()) > boundary - 3) ASSERT_TRUE(s.Pop(v));
    for (int k = 0; k < 5; ++k) {
      ASSERT_TRUE(s.Push(-1));
      ASSERT_TRUE(s.Push(-2));
      ASSERT_TRUE(s.Pop(v));
      ASSERT_EQ(v, -2);
      ASSERT_TRUE(s.Pop(v));
      ASSERT_EQ(v, -1);
    }
    // With boundary - 3 values left, the top one has index, and so value, boundary - 4.
    ASSERT_EQ(s.At(0), boundary - 4);
  }
  for (int i = static_cast<int>(s.size()) - 1; i >= 0; --i) {
    ASSERT_TRUE(s.Pop(v));
    ASSERT_EQ(v, i);
  }
  EXPECT_FALSE(s.Pop(v));
  for (int i = 0; i < n; ++i) ASSERT_TRUE(s.Push(i));
  s.Clear();
  EXPECT_TRUE(s.IsEmpty());
  EXPECT_EQ(s.size(), 0u);
  ASSERT_TRUE(s.Push(7));
  EXPECT_EQ(s.At(0), 7);
}

TEST(ValueStack, KeepsEveryBit) {
  ValueStack s;
  const Extended odd = FromBits(0x0001, 0x8000000000000001);  // smallest normals' neighbour
  const Extended sub = FromBits(0x8000, 0x0000000000000003);  // negative subnormal
  s.Push(odd);
  s.Push(sub);
  s.Push(-0.0);
  Extended v = 1;
  s.Pop(v);
  EXPECT_TRUE(SignBit(v));
  EXPECT_EQ(v, 0);
  s.Pop(v);
  EXPECT_EQ(ToBits(v).sign_exponent, 0x8000);
  EXPECT_EQ(ToBits(v).significand, 3u);
  s.Pop(v);
  EXPECT_EQ(ToBits(v).significand, 0x8000000000000001u);
}

class StackWords : public ::testing::Test {
 protected:
  Output out{-1, Encoding::kUtf8};
  // Built from out, so it must be declared after it: members are initialised in declaration order.
  RunState run{out};
};

// Unlike ValueStack::Pop, the word also writes a message and sets stop. The 42 shows that v is
// left alone on failure.
TEST_F(StackWords, PopOnEmptyReportsAndStops) {
  Extended v = 42;
  EXPECT_FALSE(Pop(run, v));
  EXPECT_EQ(v, 42);
  EXPECT_TRUE(run.stop);
  EXPECT_EQ(out.captured(), "スタックが空です\n");
  EXPECT_TRUE(IsEmpty(run));
}

TEST_F(StackWords, ShowTopOnEmptyHasNoLineEndAndKeepsFlag) {
  ShowTop(run);
  EXPECT_EQ(out.captured(), "スタックには何もありません");
  EXPECT_FALSE(run.stop);
}

TEST_F(StackWords, ShowAllWritesTopFirstAndStops) {
  ShowAll(run);
  EXPECT_EQ(out.captured(), "");
  EXPECT_TRUE(run.stop);
  // ShowAll sets stop even on an empty stack, so the flag is reset before the second half.
  ClearStack(run);
  EXPECT_FALSE(run.stop);
  for (int i : {1, 2, 3}) Push(run, i);
  ShowAll(run);
  EXPECT_EQ(out.captured(),
            "                 3\n                 2\n                 1\n");
  // Showing the values does not remove them.
  EXPECT_EQ(run.stack.size(), 3u);
  // Captured text accumulates; without this the three lines above would precede the ShowTop
  // result.
  out.buffer().clear();
  ShowTop(run);
  EXPECT_EQ(out.captured(), "                 3");
}

TEST_F(StackWords, ClearStackEmptiesAndClearsFlag) {
  Push(run, 1);
  // Set by hand so that the reset by ClearStack can be seen.
  run.stop = true;
  ClearStack(run);
  EXPECT_FALSE(run.stop);
  Extended v;
  EXPECT_FALSE(Pop(run, v));
}

}  // namespace
}  // namespace teku
