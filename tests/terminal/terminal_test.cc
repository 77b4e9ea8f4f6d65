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

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr auto kDeadline = std::chrono::seconds(60);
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
  bool Start(const char* lang = "C.UTF-8") {
    char dir[] = "/tmp/teku-terminal-XXXXXX";
    if (mkdtemp(dir) == nullptr) return false;
    home_ = dir;
    fs::create_directory(home_ / "home");
    std::ofstream(home_ / "inputrc") << "set enable-bracketed-paste on\n";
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
      execl(TEKU_BINARY, "teku", static_cast<char*>(nullptr));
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
  // terminal out of canonical mode, so that keys typed now reach it.
  bool WaitForLine(size_t n) {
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

  const std::string& output() const { return output_; }
  fs::path home() const { return home_ / "home"; }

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

  pid_t pid_ = -1;
  int master_ = -1;
  bool closed_ = false;
  fs::path home_;
  std::string output_;
};

#define START_OR_SKIP(t)                                       \
  if (!(t).Start()) GTEST_SKIP() << "no pseudo-terminal here"; \
  ASSERT_TRUE((t).WaitForLine(1)) << (t).output()

TEST(Terminal, EditingHistoryAndJapaneseText) {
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
  // The history lives only in the session.
  EXPECT_TRUE(fs::is_empty(t.home()));
}

// Without any locale set, the terminal is still taken to be UTF-8: editing
// moves by whole characters.
TEST(Terminal, EditingWithoutALocaleMovesByCharacters) {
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

}  // namespace
