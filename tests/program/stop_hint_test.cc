#include "program/stop_hint.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "text/encoding.h"

namespace teku {
namespace {

// Every text is the same in both encodings.
TEST(StopHint, TextsAgreeWithTheConverter) {
  using namespace hint_texts;
  for (const Text* t : {&kStopped, &kReportInFile, &kReportInFileEnd, &kReportThroughPipe, &kReportElsewhere,
                        &kLinesAfter, &kStartLine})
    EXPECT_EQ(Utf8ToCp932(t->utf8), t->sjis) << t->utf8;
}

// The hint is one line for each place of standard output, saying where the
// report went when that is not the terminal, and how to end.
TEST(StopHint, OneLineForEachPlace) {
  const std::string tail = "。以降の行は評価されません。「終わり」または Ctrl-D で終了します。\n";
  struct {
    OutputPlace place;
    std::string expected;
  } cases[] = {
      {{OutputPlace::kTerminal, ""}, "teku: 評価を止めました" + tail},
      {{OutputPlace::kFile, "/tmp/答え.txt"}, "teku: 評価を止めました（報告はファイル /tmp/答え.txt にあります）" + tail},
      {{OutputPlace::kPipe, ""}, "teku: 評価を止めました（報告はパイプの先にあります）" + tail},
      {{OutputPlace::kElsewhere, ""}, "teku: 評価を止めました（報告は標準出力にあります）" + tail},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StopHintLine(Encoding::kUtf8, c.place), c.expected);
    OutputPlace ascii = c.place;
    if (ascii.kind == OutputPlace::kFile) ascii.file = "/tmp/out";
    std::string sjis = StopHintLine(Encoding::kShiftJis, ascii);
    EXPECT_EQ(sjis, Utf8ToCp932(StopHintLine(Encoding::kUtf8, ascii)));
    EXPECT_EQ(sjis.find('\n'), sjis.size() - 1);
  }
  EXPECT_EQ(StartLine(Encoding::kUtf8),
            "teku: 計算する文を 1 行ずつ入力してください。「終わり」または Ctrl-D で終了します。\n");
}

// A regular file is named, a pipe is a pipe.
TEST(StopHint, PlaceOfStandardOutput) {
  char path[] = "/tmp/teku-place-XXXXXX";
  int f = mkstemp(path);
  ASSERT_GE(f, 0);
  OutputPlace file = PlaceOf(f);
  EXPECT_EQ(file.kind, OutputPlace::kFile);
  EXPECT_EQ(file.file, path);
  close(f);
  unlink(path);
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  EXPECT_EQ(PlaceOf(p[1]).kind, OutputPlace::kPipe);
  close(p[0]);
  close(p[1]);
  int null = open("/dev/null", O_WRONLY);
  EXPECT_EQ(PlaceOf(null).kind, OutputPlace::kElsewhere);
  close(null);
}

// Input that is not typed at a terminal never gets the lines, and standard
// output is left as it is.
TEST(StopHint, NothingWithoutATerminal) {
  std::string padded(64, '\0');
  LineReader reader(std::string_view(padded.data(), 0));
  StopHint hint = StopHintFor(reader);
  EXPECT_LT(hint.fd, 0);
  Output out(-1, Encoding::kUtf8);
  out.Ascii("x");
  NoteStart(hint, out);
  NoteStop(hint, true, out);
  EXPECT_EQ(out.captured(), "x");
}

}  // namespace
}  // namespace teku
