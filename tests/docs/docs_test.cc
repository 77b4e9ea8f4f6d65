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
#include <cstring>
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

std::vector<Example> ReadmeExamples(const char* name = "README.md") {
  std::vector<Example> examples;
  std::vector<std::string> lines = SplitLines(ReadFile(fs::path(TEKU_SOURCE_DIR) / name));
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
  for (const char* name : {"README.md", "README.ja.md"}) {
    std::vector<Example> examples = ReadmeExamples(name);
    EXPECT_GE(examples.size(), 40u) << name;
    for (const Example& e : examples) {
      ShellRun r = Shell(e.command);
      EXPECT_EQ(r.out, e.output) << name << ":" << e.line << ": $ " << e.command;
    }
  }
}

// Each README links to the other in its first lines.
TEST(Readme, LinksToTheOtherLanguage) {
  for (auto [name, other] : {std::pair{"README.md", "(README.ja.md)"}, std::pair{"README.ja.md", "(README.md)"}}) {
    std::vector<std::string> lines = SplitLines(ReadFile(fs::path(TEKU_SOURCE_DIR) / name));
    bool found = false;
    for (size_t i = 0; i < lines.size() && i < 5; ++i) found = found || lines[i].find(other) != std::string::npos;
    EXPECT_TRUE(found) << name << " does not link to " << other << " at its top";
  }
}

// The words of the tables under "## Words": the first cell of every row,
// split at 、.
std::multiset<std::string> ReadmeWords(const char* name = "README.md", const char* section = "## Words",
                                       const char* heading = "| Words ") {
  std::multiset<std::string> words;
  bool in_section = false;
  for (const std::string& l : SplitLines(ReadFile(fs::path(TEKU_SOURCE_DIR) / name))) {
    if (l.rfind("## ", 0) == 0) in_section = l == section;
    if (!in_section || l.rfind("| ", 0) != 0 || l.rfind(heading, 0) == 0) continue;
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
  EXPECT_EQ(ReadmeWords("README.ja.md", "## 語の一覧", "| 語 "), expected);
}

// The manual page writes every character outside ASCII as \[uXXXX] (the
// Japanese one as it is); the few other escapes the pages use are taken as
// man shows them.
std::string DecodeRoff(const std::string& roff) {
  std::string out;
  for (size_t i = 0; i < roff.size(); ++i) {
    static const std::pair<const char*, const char*> kEscapes[] = {
        {"\\(aq", "'"}, {"\\(rs", "\\"}, {"\\(dq", "\""}, {"\\(di", "\u00F7"}, {"\\(em", "\u2014"},
        {"\\(bu", "\u2022"}, {"\\-", "-"}, {"\\&", ""}, {"\\e", "\\"}};
    bool escaped = false;
    for (auto [from, to] : kEscapes) {
      if (roff.compare(i, std::strlen(from), from) == 0) {
        out += to;
        i += std::strlen(from) - 1;
        escaped = true;
        break;
      }
    }
    if (escaped) continue;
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

namespace {

const char* const kManualPages[] = {"teku.1", "teku.ja.1"};

// The examples of a manual page: the lines between .EX and .EE in its
// EXAMPLES section (or 使用例), "$ " beginning a command. The sentence files
// are where the package installs them.
std::vector<Example> ManualExamples(const std::string& name) {
  std::vector<Example> examples;
  std::vector<std::string> lines = SplitLines(DecodeRoff(ReadFile(fs::path(TEKU_SOURCE_DIR) / "doc" / name)));
  bool in_section = false, in_block = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string l = lines[i];
    if (l.rfind(".SH ", 0) == 0) in_section = l == ".SH EXAMPLES" || l == ".SH 使用例";
    if (!in_section) continue;
    if (l == ".EX" || l == ".EE") {
      in_block = l == ".EX";
      continue;
    }
    if (!in_block) continue;
    for (size_t at; (at = l.find("/usr/share/doc/teku/examples/")) != std::string::npos;)
      l.replace(at, std::strlen("/usr/share/doc/teku/examples/"), "examples/");
    if (l.rfind("$ ", 0) == 0)
      examples.push_back({static_cast<int>(i + 1), l.substr(2), ""});
    else if (!examples.empty())
      examples.back().output += l + "\n";
  }
  return examples;
}

TEST(Manual, ExamplesWriteTheOutputShown) {
  for (const char* name : kManualPages) {
    std::vector<Example> examples = ManualExamples(name);
    EXPECT_GE(examples.size(), 6u) << name;
    for (const Example& e : examples) {
      ShellRun r = Shell(e.command);
      EXPECT_EQ(r.out, e.output) << name << ":" << e.line << ": $ " << e.command;
    }
  }
}

// The examples of the English page read the sentence files where the
// package puts them.
TEST(Manual, ExamplesUseTheInstalledSentenceFiles) {
  for (const char* name : kManualPages) {
    std::string page = ReadFile(fs::path(TEKU_SOURCE_DIR) / "doc" / name);
    EXPECT_NE(page.find("teku < /usr/share/doc/teku/examples/shopping.txt"), std::string::npos) << name;
    EXPECT_EQ(page.find("teku < examples/"), std::string::npos) << name;
  }
}

// What a word does, in a README row and in the manual page's entry.
struct WordEntry {
  std::string result, imi, meaning;
  bool operator==(const WordEntry&) const = default;
};

std::string Unpipe(std::string s) {
  for (size_t at; (at = s.find("\\|")) != std::string::npos;) s.replace(at, 2, "|");
  return s;
}

std::map<std::string, WordEntry> ReadmeEntries() {
  std::map<std::string, WordEntry> entries;
  bool in_section = false;
  for (const std::string& l : SplitLines(ReadFile(fs::path(TEKU_SOURCE_DIR) / "README.md"))) {
    if (l.rfind("## ", 0) == 0) in_section = l == "## Words";
    if (!in_section || l.rfind("| ", 0) != 0 || l.rfind("| Words ", 0) == 0) continue;
    std::vector<std::string> cells;
    for (size_t at = 2;;) {
      size_t next = l.find(" |", at);
      while (next != std::string::npos && l[next - 1] == '\\') next = l.find(" |", next + 1);
      if (next == std::string::npos) break;
      cells.push_back(Unpipe(l.substr(at, next - at)));
      at = next + 3;
    }
    if (cells.size() != 5) continue;
    std::string words = cells[0];
    for (size_t at; (at = words.find("、")) != std::string::npos;) words.replace(at, std::strlen("、"), ", ");
    entries[words] = {cells[2], cells[3], cells[4]};
  }
  return entries;
}

std::map<std::string, WordEntry> ManualEntries() {
  std::map<std::string, WordEntry> entries;
  std::string page = DecodeRoff(ReadFile(fs::path(TEKU_SOURCE_DIR) / "doc" / "teku.1"));
  std::string words = page.substr(page.find(".SH WORDS"));
  std::vector<std::string> lines = SplitLines(words.substr(0, words.find(".SH DISPLAY")));
  for (size_t i = 0; i + 2 < lines.size(); ++i) {
    if (lines[i] != ".TP" || lines[i + 1].rfind(".B ", 0) != 0) continue;
    std::string what = lines[i + 2];
    // "Pops y, then x. x + y." and the like: the result after the first ". ".
    size_t dot = what.find(". ");
    if (dot == std::string::npos || what.back() != '.') continue;
    std::string result = what.substr(dot + 2, what.size() - dot - 3);
    std::string gloss = i + 3 < lines.size() ? lines[i + 3] : "";
    size_t semi = gloss.find("; ");
    if (semi == std::string::npos || gloss.back() != '.') continue;
    entries[lines[i + 1].substr(3)] = {result, gloss.substr(0, semi), gloss.substr(semi + 2, gloss.size() - semi - 3)};
  }
  return entries;
}

// The README's tables and the manual page say the same of every word.
TEST(Manual, AgreesWithTheReadmeOnEveryWord) {
  std::map<std::string, WordEntry> readme = ReadmeEntries(), manual = ManualEntries();
  EXPECT_GE(readme.size(), 50u);
  EXPECT_EQ(readme.size(), manual.size());
  for (const auto& [words, r] : readme) {
    auto m = manual.find(words);
    ASSERT_NE(m, manual.end()) << words << " has no entry in the manual page";
    EXPECT_EQ(m->second.result, r.result) << words;
    EXPECT_EQ(m->second.imi, r.imi) << words;
    EXPECT_EQ(m->second.meaning, r.meaning) << words;
  }
}

// The causes of メモリが足りません, the same list in the README and the manual.
TEST(Manual, AgreesWithTheReadmeOnRunningOutOfMemory) {
  const std::string list = "for the stack, an input line, a number, an annotation or a computation";
  std::string readme = ReadFile(fs::path(TEKU_SOURCE_DIR) / "README.md");
  EXPECT_NE(readme.find("| メモリが足りません | no memory was left: " + list + " |"), std::string::npos);
  std::string page = DecodeRoff(ReadFile(fs::path(TEKU_SOURCE_DIR) / "doc" / "teku.1"));
  EXPECT_NE(page.find(".B メモリが足りません\nNo memory was left: " + list + "."), std::string::npos);
}

// doc/ARCHITECTURE.md: every path it names exists (sources under src/, the
// rest from the top), and every name in backticks in a step of the way from
// bytes to bytes is found in a file that step names.
TEST(Architecture, NamesFilesThatExistAndWhatTheyHold) {
  const fs::path top(TEKU_SOURCE_DIR);
  std::string note = ReadFile(top / "doc" / "ARCHITECTURE.md");
  auto resolve = [&](const std::string& path) -> fs::path {
    for (const fs::path& p : {top / "src" / path, top / path})
      if (fs::exists(p)) return p;
    return {};
  };
  auto is_path = [](const std::string& s) {
    return s.find(' ') == std::string::npos &&
           (s.ends_with(".cc") || s.ends_with(".h") || s.ends_with(".py") || s.ends_with(".ld") ||
            s.ends_with(".md") || s.ends_with("/"));
  };
  int paths = 0;
  for (size_t at = note.find('`'); at != std::string::npos; at = note.find('`', at)) {
    size_t end = note.find('`', at + 1);
    std::string name = note.substr(at + 1, end - at - 1);
    at = end + 1;
    if (!is_path(name)) continue;
    ++paths;
    EXPECT_FALSE(resolve(name).empty()) << "doc/ARCHITECTURE.md names " << name << ", which is not there";
  }
  EXPECT_GE(paths, 30);
  // The numbered steps.
  std::string way = note.substr(note.find("## From input bytes"));
  way = way.substr(0, way.find("\n## ", 3));
  std::vector<std::string> steps;
  for (const std::string& l : SplitLines(way)) {
    if (!l.empty() && std::isdigit(static_cast<unsigned char>(l[0])))
      steps.push_back(l);
    else if (!steps.empty())
      steps.back() += " " + l;
  }
  EXPECT_GE(steps.size(), 9u);
  for (const std::string& step : steps) {
    std::string files;
    std::vector<std::string> names;
    for (size_t at = step.find('`'); at != std::string::npos; at = step.find('`', at)) {
      size_t end = step.find('`', at + 1);
      std::string name = step.substr(at + 1, end - at - 1);
      at = end + 1;
      if (is_path(name)) {
        fs::path p = resolve(name);
        if (!p.empty()) {
          files += ReadFile(p);
          fs::path header = p;
          if (header.extension() == ".cc" && fs::exists(header.replace_extension(".h"))) files += ReadFile(header);
        }
      } else if (!name.empty() && std::isupper(static_cast<unsigned char>(name[0])) &&
                 name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789") ==
                     std::string::npos) {
        names.push_back(name);
      }
    }
    for (const std::string& n : names)
      EXPECT_NE(files.find(n), std::string::npos) << "doc/ARCHITECTURE.md: " << n << " is in none of the files of: "
                                                  << step.substr(0, 60);
  }
}

}  // namespace
