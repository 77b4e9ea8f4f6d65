// Conversation mode at a terminal: the built program runs on a pseudo-terminal
// and is typed at as a user would, with the arrow keys, Backspace and the
// history. Every wait polls the output with a generous deadline, so that a
// loaded machine only makes the test slower.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "process_util.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr auto kDeadline = std::chrono::seconds(60);
#ifdef TEKU_HAVE_READLINE
constexpr bool kReadline = true;
#else
constexpr bool kReadline = false;
#endif
constexpr const char* kLeft = "\x1b[D";
constexpr const char* kUp = "\x1b[A";
constexpr const char* kBackspace = "\x7f";
constexpr const char* kEnter = "\r";
// readline switches bracketed paste on each time it starts reading a line.
constexpr const char* kLineStart = "\x1b[?2004h";

size_t Count(const std::string& s, const std::string& what) {
  size_t n = 0;
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + what.size()))
    ++n;
  return n;
}

// The output without the terminal control sequences and carriage returns
// that readline and the terminal add around the typed text.
std::string Plain(const std::string& s) {
  std::string r;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\x1b' && i + 1 < s.size() && s[i + 1] == '[') {
      i += 2;
      while (i < s.size() && !(s[i] >= 0x40 && s[i] <= 0x7e)) ++i;
      continue;
    }
    if (s[i] == '\r' || s[i] == '\a' || s[i] == '\b') continue;
    r.push_back(s[i]);
  }
  return r;
}

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class Terminal {
 public:
  ~Terminal() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
    if (!home_.empty()) fs::remove_all(home_);
  }

  // Starts teku on a new pseudo-terminal; false when none can be made.
  // `lang` is the value of LANG, or nullptr for none at all (the C locale).
  // `err` and `out`, when given, are files that standard error and standard
  // output go to instead of the terminal. teku runs in dir(), with `arg` as
  // its one argument when given.
  bool Start(const char* lang = "C.UTF-8", const char* err = nullptr, const char* out = nullptr,
             const char* arg = nullptr) {
    char dir[] = "/tmp/teku-terminal-XXXXXX";
    if (mkdtemp(dir) == nullptr) return false;
    home_ = dir;
    fs::create_directory(home_ / "home");
    std::ofstream(home_ / "inputrc") << "set enable-bracketed-paste on\n";
    if (history_) {
      fs::create_directories(home_ / "home" / ".local" / "state" / "teku");
      std::ofstream(home_ / "home" / ".local" / "state" / "teku" / "history") << *history_;
    }
    struct winsize size = {};
    size.ws_row = 24;
    size.ws_col = 80;
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ < 0) return false;
    if (pid_ == 0) {
      setenv("HOME", (home_ / "home").c_str(), 1);
      setenv("INPUTRC", (home_ / "inputrc").c_str(), 1);
      setenv("TERM", "xterm", 1);
      if (lang)
        setenv("LANG", lang, 1);
      else
        unsetenv("LANG");
      unsetenv("LC_ALL");
      unsetenv("LC_CTYPE");
      if (chdir(home_.c_str()) != 0) _exit(126);
      for (auto [path, fd] : {std::pair{err, 2}, std::pair{out, 1}}) {
        if (path == nullptr) continue;
        int f = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (f < 0 || dup2(f, fd) < 0) _exit(126);
        close(f);
      }
      std::vector<std::string> words = teku::testing::ProgramArgv();
      if (arg) words.push_back(arg);
      std::vector<char*> argv;
      for (std::string& w : words) argv.push_back(w.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    return true;
  }

  void Type(const std::string& keys) {
    size_t off = 0;
    while (off < keys.size()) {
      ssize_t n = write(master_, keys.data() + off, keys.size() - off);
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
        Drain(10);
        continue;
      }
      ASSERT_GT(n, 0) << std::strerror(errno);
      off += static_cast<size_t>(n);
    }
  }

  // Waits until readline has begun reading its `n`-th line and has put the
  // terminal out of canonical mode, so that keys typed now reach it. Without
  // readline the terminal stays in canonical mode, and typed lines wait in
  // its line discipline until teku reads them.
  bool WaitForLine(size_t n) {
    if (!kReadline) return true;
    return WaitUntil([&] {
      struct termios t;
      return Count(output_, kLineStart) >= n && tcgetattr(master_, &t) == 0 &&
             (t.c_lflag & ICANON) == 0;
    });
  }

  bool WaitForOutput(const std::string& plain_text) {
    return WaitUntil([&] { return Plain(output_).find(plain_text) != std::string::npos; });
  }

  // Waits for the program to end; its exit status, or -1.
  int WaitForExit() {
    WaitUntil([&] { return closed_; });
    int status = 0;
    auto end = std::chrono::steady_clock::now() + kDeadline;
    while (std::chrono::steady_clock::now() < end) {
      pid_t r = waitpid(pid_, &status, WNOHANG);
      if (r == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      poll(nullptr, 0, 20);
    }
    return -1;
  }

  // The history file the next Start finds in its home.
  void SetHistory(const std::string& lines) { history_ = lines; }
  fs::path HistoryFile() const { return home_ / "home" / ".local" / "state" / "teku" / "history"; }

  // Waits until readline has handed a line over and put the terminal back
  // in canonical mode: the line is being evaluated.
  bool WaitForEvaluation() {
    return WaitUntil([&] {
      struct termios t;
      return tcgetattr(master_, &t) == 0 && (t.c_lflag & ICANON) != 0;
    });
  }

  const std::string& output() const { return output_; }
  fs::path home() const { return home_ / "home"; }
  fs::path dir() const { return home_; }

 private:
  template <typename Done>
  bool WaitUntil(Done done) {
    auto end = std::chrono::steady_clock::now() + kDeadline;
    for (;;) {
      if (done()) return true;
      if (closed_ || std::chrono::steady_clock::now() >= end) return false;
      Drain(20);
    }
  }

  // Reads what the program has written, waiting at most `ms` milliseconds.
  void Drain(int ms) {
    struct pollfd p = {master_, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) return;
    char buf[4096];
    for (;;) {
      ssize_t n = read(master_, buf, sizeof buf);
      if (n > 0) {
        output_.append(buf, static_cast<size_t>(n));
        continue;
      }
      // EIO: the program has ended and closed the terminal.
      if (n == 0 || (errno != EAGAIN && errno != EINTR)) closed_ = true;
      return;
    }
  }

  std::optional<std::string> history_;
  pid_t pid_ = -1;
  int master_ = -1;
  bool closed_ = false;
  fs::path home_;
  std::string output_;
};

#define START_OR_SKIP(t)                                       \
  if (!(t).Start()) GTEST_SKIP() << "no pseudo-terminal here"; \
  ASSERT_TRUE((t).WaitForLine(1)) << (t).output()

// Editing, history and completion are readline's.
#define NEEDS_READLINE() \
  if (!kReadline) GTEST_SKIP() << "built without readline"

TEST(Terminal, EditingHistoryAndJapaneseText) {
  NEEDS_READLINE();
  Terminal t;
  START_OR_SKIP(t);
  // 3と5をたす, then three characters to the left, replace 5 by 4: 3と4をたす.
  t.Type(std::string("3と5をたす") + kLeft + kLeft + kLeft + kBackspace + "4" + kEnter);
  ASSERT_TRUE(t.WaitForLine(2)) << t.output();
  // The value is shown before teku waits for the next line.
  t.Type(std::string("表示") + kEnter);
  ASSERT_TRUE(t.WaitForOutput("\n                 7\n")) << t.output();
  ASSERT_TRUE(t.WaitForLine(3)) << t.output();
  // Up twice: back past 表示 to 3と4をたす, as edited.
  t.Type(std::string(kUp) + kUp + kEnter);
  ASSERT_TRUE(t.WaitForLine(4)) << t.output();
  // Backspace removes whole Japanese characters: 8と2をたす becomes 8と2をわる.
  t.Type(std::string("8と2をたす") + kBackspace + kBackspace + "わる" + kEnter);
  ASSERT_TRUE(t.WaitForLine(5)) << t.output();
  t.Type(std::string("合計") + kEnter);  // 7 + 7 + 4
  ASSERT_TRUE(t.WaitForLine(6)) << t.output();
  t.Type(std::string("終わり") + kEnter);
  EXPECT_EQ(t.WaitForExit(), 0) << t.output();
  std::string plain = Plain(t.output());
  EXPECT_NE(plain.find("\n                18\n"), std::string::npos) << plain;
  EXPECT_EQ(plain.find("                14"), std::string::npos) << plain;
}

// The prompt is on standard error, before each line; with standard error
// not a terminal there is none.
TEST(Terminal, PromptOnStandardError) {
  NEEDS_READLINE();
  Terminal t;
  START_OR_SKIP(t);
  ASSERT_TRUE(t.WaitForOutput("teku> ")) << t.output();
  t.Type(std::string("3と4をたす") + kEnter);
  ASSERT_TRUE(t.WaitForLine(2)) << t.output();
  t.Type(std::string("終わり") + kEnter);
  EXPECT_EQ(t.WaitForExit(), 0) << t.output();
  std::string plain = Plain(t.output());
  EXPECT_EQ(Count(plain, "teku> "), 2u) << plain;
  EXPECT_NE(plain.find("teku> 3と4をたす\n"), std::string::npos) << plain;

  std::string dir = "/tmp/teku-terminal-prompt-XXXXXX";
  ASSERT_NE(mkdtemp(dir.data()), nullptr);
  Terminal quiet;
  if (!quiet.Start("C.UTF-8", (dir + "/err").c_str())) GTEST_SKIP() << "no pseudo-terminal here";
  ASSERT_TRUE(quiet.WaitForLine(1)) << quiet.output();
  quiet.Type(std::string("終わり") + kEnter);
  EXPECT_EQ(quiet.WaitForExit(), 0) << quiet.output();
  EXPECT_EQ(Plain(quiet.output()).find("teku> "), std::string::npos) << quiet.output();
  EXPECT_EQ(ReadAll(dir + "/err"), "");
  fs::remove_all(dir);
}

// The history of one run is there in the next: the up arrow brings back
// the line typed before. The file keeps the last lines only.
TEST(Terminal, HistoryAcrossTwoRuns) {
  NEEDS_READLINE();
  std::string kept;
  {
    Terminal t;
    std::string old;
    for (int i = 0; i < 1500; ++i) old += std::to_string(i) + "\n";
    t.SetHistory(old);
    START_OR_SKIP(t);
    t.Type(std::string("6と7をかける") + kEnter);
    ASSERT_TRUE(t.WaitForLine(2)) << t.output();
    t.Type(std::string("終わり") + kEnter);
    EXPECT_EQ(t.WaitForExit(), 0) << t.output();
    kept = ReadAll(t.HistoryFile());
  }
  EXPECT_LE(Count(kept, "\n"), 1000u) << kept.size();
  EXPECT_NE(kept.find("\n6と7をかける\n終わり\n"), std::string::npos);
  EXPECT_EQ(kept.find("\n10\n"), std::string::npos);
  Terminal again;
  again.SetHistory(kept);
  START_OR_SKIP(again);
  // Up twice: past 終わり to 6と7をかける.
  again.Type(std::string(kUp) + kUp + kEnter);
  ASSERT_TRUE(again.WaitForLine(2)) << again.output();
  again.Type("\x04");
  EXPECT_EQ(again.WaitForExit(), 0) << again.output();
  EXPECT_NE(Plain(again.output()).find("\n                42\n"), std::string::npos) << again.output();
}

// Ctrl-C while typing drops the line being typed; the conversation goes on.
TEST(Terminal, ControlCDiscardsTheLineTyped) {
  NEEDS_READLINE();
  Terminal t;
  START_OR_SKIP(t);
  t.Type("3と4");
  ASSERT_TRUE(t.WaitForOutput("3と4")) << t.output();
  t.Type("\x03");
  ASSERT_TRUE(t.WaitForLine(2)) << t.output();
  t.Type(std::string("5 表示") + kEnter);
  ASSERT_TRUE(t.WaitForOutput("\n                 5\n")) << t.output();
  ASSERT_TRUE(t.WaitForLine(3)) << t.output();
  t.Type(std::string("終わり") + kEnter);
  EXPECT_EQ(t.WaitForExit(), 0) << t.output();
  std::string plain = Plain(t.output());
  EXPECT_EQ(plain.find("                 4\n"), std::string::npos) << plain;
  EXPECT_EQ(Count(plain, "                 5\n"), 2u) << plain;  // 表示 and the end
}

// Ctrl-C while a line is evaluated stops it with the limit report (a
// combination of 2147483647 things takes half a minute); the conversation
// goes on, and the take-back key then brings the stack back.
TEST(Terminal, ControlCStopsARunningEvaluation) {
  NEEDS_READLINE();
  Terminal t;
  START_OR_SKIP(t);
  t.Type(std::string("2147483647複写組合せ") + kEnter);
  ASSERT_TRUE(t.WaitForEvaluation()) << t.output();
  t.Type("\x03");
  ASSERT_TRUE(t.WaitForOutput("計算の上限に達しました\n")) << t.output();
  ASSERT_TRUE(t.WaitForLine(2)) << t.output();
  t.Type("\x1f");  // take back: the stack holds nothing again
  ASSERT_TRUE(t.WaitForOutput("」を取り消しました")) << t.output();
  ASSERT_TRUE(t.WaitForLine(3)) << t.output();
  t.Type(std::string("\x01\x0b") + "8 表示" + kEnter);  // the line put back, cleared, and 8
  ASSERT_TRUE(t.WaitForOutput("\n                 8\n")) << t.output();
  ASSERT_TRUE(t.WaitForLine(4)) << t.output();
  t.Type(std::string("終わり") + kEnter);
  EXPECT_EQ(t.WaitForExit(), 0) << t.output();
}

// The take-back key after スタックが空です: the stack and the stop flag as
// before the line, and the line back in the editor to be mended.
TEST(Terminal, TakeBackAfterAReport) {
  NEEDS_READLINE();
  Terminal t;
  START_OR_SKIP(t);
  t.Type(std::string("3") + kEnter);
  ASSERT_TRUE(t.WaitForLine(2)) << t.output();
  t.Type(std::string("かける4") + kEnter);
  ASSERT_TRUE(t.WaitForOutput("スタックが空です\n")) << t.output();
  ASSERT_TRUE(t.WaitForLine(3)) << t.output();
  ASSERT_TRUE(t.WaitForOutput("teku（止まっています。Ctrl-_ で取り消し）> ")) << t.output();
  t.Type("\x1f");
  ASSERT_TRUE(t.WaitForOutput("teku: 「かける4」を取り消しました。スタックはその行の前に戻りました\n")) << t.output();
  ASSERT_TRUE(t.WaitForLine(4)) << t.output();
  ASSERT_TRUE(t.WaitForOutput("teku> かける4")) << t.output();
  // Mended: 4 before the word, the 4 after it gone: 4かける.
  t.Type(std::string("\x01") + "4" + "\x05" + kBackspace + kEnter);
  ASSERT_TRUE(t.WaitForLine(5)) << t.output();
  t.Type(std::string("表示") + kEnter);
  ASSERT_TRUE(t.WaitForOutput("\n                12\n")) << t.output();
  ASSERT_TRUE(t.WaitForLine(6)) << t.output();
  t.Type("\x1f");  // 表示 taken back: nothing else changes
  ASSERT_TRUE(t.WaitForOutput("「表示」を取り消しました")) << t.output();
  ASSERT_TRUE(t.WaitForLine(7)) << t.output();
  t.Type("\x01\x0b\x1f");  // the line cleared, and nothing more to take back
  ASSERT_TRUE(t.WaitForOutput("teku: 取り消す行がありません\n")) << t.output();
  ASSERT_TRUE(t.WaitForLine(8)) << t.output();
  t.Type(std::string("終わり") + kEnter);
  EXPECT_EQ(t.WaitForExit(), 0) << t.output();
  EXPECT_EQ(Count(Plain(t.output()), "                12\n"), 2u) << t.output();  // 表示 and the end
}

// Without any locale set, the terminal is still taken to be UTF-8: editing
// moves by whole characters.
TEST(Terminal, EditingWithoutALocaleMovesByCharacters) {
  NEEDS_READLINE();
  Terminal t;
  if (!t.Start(nullptr)) GTEST_SKIP() << "no pseudo-terminal here";
  ASSERT_TRUE(t.WaitForLine(1)) << t.output();
  t.Type(std::string("3と5をたす") + kLeft + kLeft + kLeft + kBackspace + "4" + kEnter);
  ASSERT_TRUE(t.WaitForLine(2)) << t.output();
  t.Type(std::string("終わり") + kEnter);
  EXPECT_EQ(t.WaitForExit(), 0) << t.output();
  EXPECT_NE(Plain(t.output()).find("\n                 7\n"), std::string::npos) << t.output();
}

TEST(Terminal, ControlDEndsTheInput) {
  Terminal t;
  START_OR_SKIP(t);
  t.Type(std::string("5 複写 かけ") + kEnter);
  ASSERT_TRUE(t.WaitForLine(2)) << t.output();
  t.Type("\x04");
  EXPECT_EQ(t.WaitForExit(), 0) << t.output();
  EXPECT_NE(Plain(t.output()).find("\n                25\n"), std::string::npos) << t.output();
}

// A typed line goes through the same line ends as any other input: a carriage
// return entered with Ctrl-V inside it splits it in two.
TEST(Terminal, CarriageReturnInsideATypedLineEndsALine) {
  Terminal t;
  START_OR_SKIP(t);
  t.Type(std::string("6\x16\r7 たす") + kEnter);
  ASSERT_TRUE(t.WaitForLine(2)) << t.output();
  t.Type(std::string("おわり") + kEnter);
  EXPECT_EQ(t.WaitForExit(), 0) << t.output();
  EXPECT_NE(Plain(t.output()).find("\n                13\n"), std::string::npos) << t.output();
}

TEST(Terminal, FailureStopsEvaluationButNotReading) {
  Terminal t;
  START_OR_SKIP(t);
  t.Type(std::string("たす") + kEnter);
  ASSERT_TRUE(t.WaitForOutput("スタックが空です\n")) << t.output();
  ASSERT_TRUE(t.WaitForLine(2)) << t.output();
  t.Type(std::string("3 表示") + kEnter);
  ASSERT_TRUE(t.WaitForLine(3)) << t.output();
  t.Type(std::string("終了") + kEnter);
  EXPECT_EQ(t.WaitForExit(), 0) << t.output();
  EXPECT_EQ(Plain(t.output()).find("                 3"), std::string::npos) << t.output();
}

constexpr const char* kTab = "\t";
constexpr const char* kStopHintUtf8 =
    "teku: 評価を止めました。以降の行は評価されません。「終わり」または Ctrl-D で終了します。\n";
constexpr const char* kStopHintStart = "teku: 評価を止めました";
constexpr const char* kStartLineUtf8 =
    "teku: 計算する文を 1 行ずつ入力してください。「終わり」または Ctrl-D で終了します。\n";


// Tab completes the tail of the text that begins a word; the completed line
// is evaluated as typed out in full.
TEST(Terminal, TabCompletesTheWordAtTheCursor) {
  NEEDS_READLINE();
  Terminal t;
  START_OR_SKIP(t);
  t.Type(std::string("5の階") + kTab);
  ASSERT_TRUE(t.WaitForOutput("5の階乗")) << t.output();
  t.Type(kEnter);
  ASSERT_TRUE(t.WaitForLine(2)) << t.output();
  // Completion in the middle of a line, after a number, and of an end word.
  t.Type(std::string("3 平方") + kTab + kTab);
  // Two candidates, 平方根 and 平方: the second Tab lists them, and the line
  // is still 3 平方 to go on typing.
  ASSERT_TRUE(t.WaitForOutput("平方根")) << t.output();
  t.Type(std::string("根 たす 表示") + kEnter);  // 120 + √3
  ASSERT_TRUE(t.WaitForOutput("\n   121.73205080757\n")) << t.output();
  ASSERT_TRUE(t.WaitForLine(3)) << t.output();
  t.Type(std::string("終わ") + kTab + kEnter);
  EXPECT_EQ(t.WaitForExit(), 0) << t.output();
  EXPECT_NE(Plain(t.output()).find("終わり"), std::string::npos) << t.output();
}

// Several candidates: the first Tab completes what they share, the second
// lists them, each once and without the text before the tail.
TEST(Terminal, SecondTabListsTheCandidates) {
  NEEDS_READLINE();
  Terminal t;
  START_OR_SKIP(t);
  t.Type(std::string("2の逆双曲線余") + kTab + kTab);
  for (const char* word : {"逆双曲線余弦", "逆双曲線余割", "逆双曲線余接"})
    ASSERT_TRUE(t.WaitForOutput(word)) << word << "\n" << t.output();
  t.Type(std::string("接") + kEnter);
  ASSERT_TRUE(t.WaitForLine(2)) << t.output();
  t.Type(std::string("終わり") + kEnter);
  EXPECT_EQ(t.WaitForExit(), 0) << t.output();
  std::string plain = Plain(t.output());
  EXPECT_NE(plain.find("\n     0.54930614433\n"), std::string::npos) << plain;  // arcoth 2
  EXPECT_EQ(plain.find("2の逆双曲線余弦"), std::string::npos) << plain;
  EXPECT_EQ(Count(plain, "逆双曲線余割"), 1u) << plain;
}

// Tab never completes file names: 「RE」 stays as typed beside README.md.
TEST(Terminal, TabNeverCompletesFileNames) {
  NEEDS_READLINE();
  Terminal t;
  START_OR_SKIP(t);
  std::ofstream(t.dir() / "README.md") << "x\n";
  std::ofstream(t.dir() / "たすき.txt") << "x\n";
  t.Type(std::string("7 RE") + kTab + kTab + kEnter);
  ASSERT_TRUE(t.WaitForLine(2)) << t.output();
  t.Type(std::string("8 た") + kTab + kTab);
  ASSERT_TRUE(t.WaitForOutput("たし")) << t.output();
  t.Type(std::string("す") + kEnter);
  ASSERT_TRUE(t.WaitForLine(3)) << t.output();
  t.Type(std::string("終了") + kEnter);
  EXPECT_EQ(t.WaitForExit(), 0) << t.output();
  std::string plain = Plain(t.output());
  EXPECT_EQ(plain.find("README"), std::string::npos) << plain;
  EXPECT_EQ(plain.find("たすき"), std::string::npos) << plain;
  EXPECT_NE(plain.find("\n                15\n"), std::string::npos) << plain;
}

// A stopped conversation says so on the terminal, once, after the message
// and the hint that explains it.
TEST(Terminal, StoppedConversationGivesOneHint) {
  Terminal t;
  START_OR_SKIP(t);
  t.Type(std::string("たす") + kEnter);
  ASSERT_TRUE(t.WaitForOutput(std::string("スタックが空です\nteku: 「たす」は値を 2 個使いますが、スタックは空でした\n") +
                              kStopHintUtf8))
      << t.output();
  ASSERT_TRUE(t.WaitForLine(2)) << t.output();
  t.Type(std::string("4 5 たす 表示") + kEnter);
  ASSERT_TRUE(t.WaitForLine(3)) << t.output();
  t.Type(std::string("ひく") + kEnter);
  ASSERT_TRUE(t.WaitForLine(4)) << t.output();
  t.Type(std::string("終わり") + kEnter);
  EXPECT_EQ(t.WaitForExit(), 0) << t.output();
  std::string plain = Plain(t.output());
  EXPECT_EQ(Count(plain, kStopHintUtf8), 1u) << plain;
  EXPECT_EQ(plain.find("                 9"), std::string::npos) << plain;
}

// At a terminal the hints are on standard error without --hints, each after
// the output of its line; the one about the values left comes after the
// final display.
TEST(Terminal, HintsWithoutAsking) {
  Terminal t;
  START_OR_SKIP(t);
  t.Type(std::string("3と4をプラス") + kEnter);
  ASSERT_TRUE(t.WaitForOutput("teku: 「プラス」は読み飛ばしました。足し算は「たす」と書きます\n")) << t.output();
  ASSERT_TRUE(t.WaitForLine(2)) << t.output();
  t.Type(std::string("終わり") + kEnter);
  EXPECT_EQ(t.WaitForExit(), 0) << t.output();
  EXPECT_NE(Plain(t.output()).find("                 4\nteku: スタックに値が 2 個残っています: [3 4]"), std::string::npos)
      << t.output();
}

// 全表示 stops the run too; the hint follows the values it wrote.
TEST(Terminal, ShowAllGivesTheHint) {
  Terminal t;
  START_OR_SKIP(t);
  t.Type(std::string("1 2 全表示") + kEnter);
  ASSERT_TRUE(t.WaitForOutput(std::string("                 2\n                 1\n") + kStopHintUtf8))
      << t.output();
  // Control-D typed before readline reads again would meet a terminal in
  // canonical mode, which takes it for the end of a line.
  ASSERT_TRUE(t.WaitForLine(2)) << t.output();
  t.Type("\x04");
  EXPECT_EQ(t.WaitForExit(), 0) << t.output();
}

// The hint goes only to a standard error that is a terminal, while standard
// input is one too; standard output is the same with it and without it.
TEST(Terminal, HintOnlyWhenStandardErrorIsATerminal) {
  struct {
    bool err_to_file, out_to_file;
    size_t hints_on_terminal;
  } cases[] = {{true, false, 0}, {false, true, 1}, {true, true, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.err_to_file ? "err to a file, " : "err at the terminal, ") +
                 (c.out_to_file ? "out to a file" : "out at the terminal"));
    std::string dir = "/tmp/teku-terminal-files-XXXXXX";
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    std::string err = dir + "/err", out = dir + "/out";
    Terminal t;
    if (!t.Start("C.UTF-8", c.err_to_file ? err.c_str() : nullptr, c.out_to_file ? out.c_str() : nullptr))
      GTEST_SKIP() << "no pseudo-terminal here";
    const char* lines[] = {"3 わる", "4 表示", "終わり"};
    // With neither of them a terminal nothing is edited: the lines go to the
    // terminal's own line discipline.
    bool edited = !(c.err_to_file && c.out_to_file);
    for (size_t i = 0; i < 3; ++i) {
      if (edited) {
        ASSERT_TRUE(t.WaitForLine(i + 1)) << t.output();
      }
      t.Type(std::string(lines[i]) + kEnter);
    }
    EXPECT_EQ(t.WaitForExit(), 0) << t.output();
    // The hint says where the report went when standard output is a file;
    // the start line comes with the hint, on a terminal only.
    std::string plain = Plain(t.output());
    EXPECT_EQ(Count(plain, kStopHintStart), c.hints_on_terminal) << plain;
    EXPECT_EQ(Count(plain, kStartLineUtf8), c.hints_on_terminal) << plain;
    if (c.hints_on_terminal > 0) {
      std::string hint = c.out_to_file ? "teku: 評価を止めました（報告はファイル " + out +
                                             " にあります）。以降の行は評価されません。「終わり」または Ctrl-D "
                                             "で終了します。\n"
                                       : std::string(kStopHintUtf8);
      EXPECT_EQ(Count(plain, hint), 1u) << plain;
    }
    if (c.err_to_file) {
      EXPECT_EQ(ReadAll(err), "");
    }
    if (c.out_to_file) {
      EXPECT_EQ(ReadAll(out), "スタックが空です\n");
    } else {
      EXPECT_NE(Plain(t.output()).find("スタックが空です\n"), std::string::npos);
    }
    EXPECT_EQ(Plain(t.output()).find("                 4"), std::string::npos) << t.output();
    fs::remove_all(dir);
  }
}

// The conversation says at once that it waits for sentences and how to
// end, before the first line is typed; then it goes on as ever.
TEST(Terminal, StartLineBeforeTheFirstLine) {
  Terminal t;
  START_OR_SKIP(t);
  ASSERT_TRUE(t.WaitForOutput(kStartLineUtf8)) << t.output();
  std::string plain = Plain(t.output());
  EXPECT_EQ(plain.find(kStartLineUtf8), 0u) << plain;
  t.Type(std::string("3と4をたす") + kEnter);
  ASSERT_TRUE(t.WaitForLine(2)) << t.output();
  t.Type(std::string("終わり") + kEnter);
  EXPECT_EQ(t.WaitForExit(), 0) << t.output();
  plain = Plain(t.output());
  EXPECT_EQ(Count(plain, kStartLineUtf8), 1u) << plain;
  EXPECT_NE(plain.find("\n                 7\n"), std::string::npos) << plain;
}

// In a Shift-JIS locale both lines are Shift-JIS. (The line typed is ASCII:
// readline reads other bytes as meta keys where the locale is not installed.)
TEST(Terminal, LinesInTheLocaleEncoding) {
  Terminal t;
  if (!t.Start("ja_JP.SJIS")) GTEST_SKIP() << "no pseudo-terminal here";
  ASSERT_TRUE(t.WaitForLine(1)) << t.output();
  t.Type(std::string("-") + kEnter);  // a sign without digits: a report
  ASSERT_TRUE(t.WaitForLine(2)) << t.output();
  t.Type("\x04");
  EXPECT_EQ(t.WaitForExit(), 0) << t.output();
  std::string plain = Plain(t.output());
  EXPECT_EQ(Count(plain, "teku: \x8C\x76\x8E\x5A\x82\xB7\x82\xE9"), 1u) << plain;  // teku: 計算する
  EXPECT_EQ(Count(plain, "teku: \x95\x5D\x89\xBF\x82\xF0"), 1u) << plain;          // teku: 評価を
}

// teku --explain at a terminal reads typed lines as conversation mode does,
// with readline, and explains each line once it is typed.
TEST(Terminal, ExplainReadsTypedLines) {
  Terminal t;
  if (!t.Start("C.UTF-8", nullptr, nullptr, "--explain")) GTEST_SKIP() << "no pseudo-terminal here";
  ASSERT_TRUE(t.WaitForLine(1)) << t.output();
  t.Type(std::string("3と4をプラス") + kEnter);
  ASSERT_TRUE(t.WaitForOutput("「プラス」  読み飛ばし")) << t.output();
  ASSERT_TRUE(t.WaitForLine(2)) << t.output();
  t.Type(std::string("たす たす") + kEnter);  // 7, then たす on one value
  ASSERT_TRUE(t.WaitForOutput("※ ここで止まりました: スタックが空です")) << t.output();
  ASSERT_TRUE(t.WaitForLine(3)) << t.output();  // Control-D in canonical mode ends a line
  t.Type("\x04");
  EXPECT_EQ(t.WaitForExit(), 0) << t.output();
  std::string plain = Plain(t.output());
  EXPECT_EQ(Count(plain, kStartLineUtf8), 1u) << plain;
  EXPECT_EQ(Count(plain, kStopHintUtf8), 1u) << plain;
  EXPECT_NE(plain.find("── 1 行目 ──\n"), std::string::npos) << plain;
  EXPECT_NE(plain.find("── 通常の出力 ──\nスタックが空です\n"), std::string::npos) << plain;
}

}  // namespace
