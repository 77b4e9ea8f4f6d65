#include "text/texts.h"

#include <gtest/gtest.h>

#include "text/encoding.h"
#include "reading/word_table.h"

namespace teku {
namespace {

// Every Shift-JIS text in the sources must be what the system converter
// makes of its UTF-8 twin.
void ExpectPair(const Text& t) {
  EXPECT_EQ(Utf8ToCp932(t.utf8), t.sjis) << t.utf8;
  std::string back;
  AppendCp932AsUtf8(t.sjis, back);
  EXPECT_EQ(back, t.utf8);
}

TEST(Texts, ShiftJisMatchesUtf8) {
  for (const Text* t : {&texts::kStackEmpty, &texts::kMalformed, &texts::kOutOfRange,
                        &texts::kNothingOnStack, &texts::kOutOfMemory, &texts::kLimit})
    ExpectPair(*t);
  for (const Text& t : texts::kHelp) ExpectPair(t);
  for (const Text& t : texts::kEndWords) ExpectPair(t);
  for (const Word& w : kWordTable) ExpectPair({w.sjis, w.utf8});
}

TEST(Texts, HelpColonsLineUp) {
  for (int i = 3; i < 6; ++i) EXPECT_EQ(texts::kHelp[i].sjis.substr(20, 2), "\x81\x46") << i;
  EXPECT_EQ(texts::kHelp[3].sjis[22], '\x83');  // no space after the colon
  EXPECT_EQ(texts::kHelp[4].sjis[22], ' ');
  EXPECT_EQ(texts::kHelp[5].sjis[22], ' ');
}

}  // namespace
}  // namespace teku
