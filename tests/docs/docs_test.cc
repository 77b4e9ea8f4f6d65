// The documentation against the built program: every example in README.md,
// every sentence file in examples/, and the word lists of the README and the
// manual page against teku's word table.
//
// README examples are the `console` blocks: a line "$ command" is run by sh in
// the top directory with the built teku first on PATH and LANG=C.UTF-8, lines
// "> text" continue the command, and the other lines up to the next command
// are its exact standard output.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "process_util.h"
#include "reading/word_table.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

struct Example {
  int line = 0;  // of the command in README.md
  std::string command;
  std::string output;
};

std::vector<Example> ReadmeExamples() {
  std::vector<Example> examples;
  std::vector<std::string> lines = SplitLines(ReadFile(fs::path(TEKU_SOURCE_DIR) / "README.md"));
  bool in_block = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    if (!in_block) {
      in_block = l == "```console";
      continue;
    }
    if (l == "```") {
      in_block = false;
    } else if (l.rfind("$ ", 0) == 0) {
      examples.push_back({static_cast<int>(i + 1), l.substr(2), ""});
    } else if (l.rfind("> ", 0) == 0 && !examples.empty() && examples.back().output.empty()) {
      examples.back().command += "\n" + l.substr(2);
    } else if (!examples.empty()) {
      examples.back().output += l + "\n";
    }
  }
  return examples;
}

struct ShellRun {
  std::string out;
  int status = -1;
};

// Runs a command line with sh in the top directory, the built teku first on
// PATH.
ShellRun Shell(const std::string& command) {
  char script[] = "/tmp/teku-docs-XXXXXX";
  int fd = mkstemp(script);
  if (fd < 0) return {};
  // Under an emulator, teku on PATH is a function that runs the built
  // program through it (sh applies an assignment before a function call,
  // as in `LANG=ja_JP.SJIS teku x`, to the commands it runs).
  std::string text = (std::string(TEKU_EMULATOR).empty()
                          ? std::string()
                          : "teku() { " + teku::testing::ProgramCommand() + " \"$@\"; }\n") +
                     command + "\n";
  bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  std::string bin = fs::path(TEKU_BINARY).parent_path().string();
  std::string cmd = "cd '" TEKU_SOURCE_DIR "' && env -u LC_ALL -u LC_CTYPE LANG=C.UTF-8 PATH='" +
                    bin + "':\"$PATH\" timeout 60 sh " + script;
  ShellRun r;
  if (written) {
    FILE* p = popen(cmd.c_str(), "r");
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  }
  unlink(script);
  return r;
}

TEST(Readme, HasExamplesOfEveryMode) {
  std::vector<Example> examples = ReadmeExamples();
  EXPECT_GE(examples.size(), 40u);
  int argument = 0, piped = 0, redirected = 0;
  for (const Example& e : examples) {
    EXPECT_FALSE(e.output.empty()) << "README.md:" << e.line << " shows no output";
    if (e.command.rfind("teku ", 0) == 0 && e.command.find('<') == std::string::npos) ++argument;
    if (e.command.find("| teku") != std::string::npos || e.command.find("<<") != std::string::npos)
      ++piped;
    if (e.command.find("teku < examples/") != std::string::npos) ++redirected;
  }
  EXPECT_GT(argument, 0);
  EXPECT_GT(piped, 0);
  EXPECT_GT(redirected, 0);
}

TEST(Readme, ExamplesWriteTheOutputShown) {
  for (const Example& e : ReadmeExamples()) {
    ShellRun r = Shell(e.command);
    EXPECT_EQ(r.out, e.output) << "README.md:" << e.line << ": $ " << e.command;
  }
}

// The words of the tables under "## Words": the first cell of every row,
// split at 、.
std::multiset<std::string> ReadmeWords() {
  std::multiset<std::string> words;
  bool in_section = false;
  for (const std::string& l : SplitLines(ReadFile(fs::path(TEKU_SOURCE_DIR) / "README.md"))) {
    if (l.rfind("## ", 0) == 0) in_section = l == "## Words";
    if (!in_section || l.rfind("| ", 0) != 0 || l.rfind("| Words ", 0) == 0) continue;
    std::string cell = l.substr(2, l.find(" |", 2) - 2);
    const std::string sep = "、";
    for (size_t at = 0;;) {
      size_t next = cell.find(sep, at);
      words.insert(cell.substr(at, next == std::string::npos ? std::string::npos : next - at));
      if (next == std::string::npos) break;
      at = next + sep.size();
    }
  }
  return words;
}

TEST(Readme, WordTableListsEveryWordOnce) {
  std::multiset<std::string> expected;
  for (const teku::Word& w : teku::kWordTable) expected.insert(std::string(w.utf8));
  ASSERT_EQ(expected.size(), 83u);
  EXPECT_EQ(ReadmeWords(), expected);
}

// The manual page writes every character outside ASCII as \[uXXXX].
std::string DecodeRoff(const std::string& roff) {
  std::string out;
  for (size_t i = 0; i < roff.size(); ++i) {
    if (roff.compare(i, 3, "\\[u") == 0) {
      size_t end = roff.find(']', i);
      unsigned long c = std::stoul(roff.substr(i + 3, end - i - 3), nullptr, 16);
      if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
      } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      }
      out += static_cast<char>(0x80 | (c & 0x3F));
      i = end;
    } else {
      out += roff[i];
    }
  }
  return out;
}

TEST(Manual, DescribesEveryWord) {
  std::string page = DecodeRoff(ReadFile(fs::path(TEKU_SOURCE_DIR) / "doc" / "teku.1"));
  // Each word in the bold lists of the WORDS section.
  std::string words = page.substr(page.find(".SH WORDS"));
  words = words.substr(0, words.find(".SH DISPLAY"));
  std::multiset<std::string> listed;
  for (const std::string& l : SplitLines(words)) {
    if (l.rfind(".B ", 0) != 0) continue;
    std::string list = l.substr(3);
    for (size_t at = 0;;) {
      size_t next = list.find(", ", at);
      listed.insert(list.substr(at, next == std::string::npos ? std::string::npos : next - at));
      if (next == std::string::npos) break;
      at = next + 2;
    }
  }
  std::multiset<std::string> expected;
  for (const teku::Word& w : teku::kWordTable) expected.insert(std::string(w.utf8));
  EXPECT_EQ(listed, expected);
}

TEST(Examples, EachSentenceFileWritesItsExpectedOutput) {
  int files = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(TEKU_SOURCE_DIR) / "examples")) {
    if (entry.path().extension() != ".txt") continue;
    ++files;
    fs::path expected = entry.path();
    expected.replace_extension(".expected");
    ASSERT_TRUE(fs::exists(expected)) << expected;
    ShellRun r = Shell("teku < '" + entry.path().string() + "'");
    EXPECT_EQ(r.status, 0) << entry.path();
    EXPECT_EQ(r.out, ReadFile(expected)) << entry.path();
  }
  EXPECT_GE(files, 5);
}

// The Shift-JIS example really is Shift-JIS with CR LF line ends, and answers
// in Shift-JIS.
TEST(Examples, ShiftJisExampleKeepsItsEncoding) {
  fs::path dir = fs::path(TEKU_SOURCE_DIR) / "examples";
  std::string text = ReadFile(dir / "warikan_sjis.txt");
  std::string out = ReadFile(dir / "warikan_sjis.expected");
  EXPECT_NE(text.find("\r\n"), std::string::npos);
  EXPECT_EQ(text.find("\r\n") , text.find('\n') - 1);
  // 表示 in Shift-JIS; its UTF-8 form is absent.
  EXPECT_NE(text.find("\x95\x5C\x8E\xA6"), std::string::npos);
  EXPECT_EQ(text.find("表示"), std::string::npos);
  // （総額） in Shift-JIS in the output.
  EXPECT_NE(out.find("\x81\x69\x91\x8D\x8A\x7A\x81\x6A"), std::string::npos);
}

}  // namespace
