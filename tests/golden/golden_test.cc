// Golden cases: whole runs of the built program, each with its exact output.
// The cases live in *.cases files beside this one:
//
//   === name
//   arg <text>        one command-line argument (repeat for more; none: no argument)
//   stdin <text>      standard input (repeat to append; a line end is added
//                     unless the line ends in \c)
//   env NAME=VALUE    one variable of the environment (default LANG=C.UTF-8)
//   status <n>        expected exit status (default 0)
//   stderr <text>     expected standard error (default empty)
//   ---
//   expected standard output, line by line
//
// Texts take the escapes \\ \n \r \t \c and \xNN, so that Shift-JIS bytes, CR
// and lone bytes can be written.

#include <gtest/gtest.h>

#include "process_util.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace teku {
namespace {

struct Case {
  std::string file, name;
  std::vector<std::string> args, env;
  std::string input, expected_out, expected_err;
  std::vector<std::string> out_lines;  // raw, before the last blank line is dropped
  int status = 0;
  std::string error;  // what is wrong with the case as written
};

std::string Unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\' || i + 1 == s.size()) {
      out += s[i];
      continue;
    }
    char c = s[++i];
    switch (c) {
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'c': out += "\\c"; break;  // kept for the caller
      case 'x':
        out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
        i += 2;
        break;
      default: out += c;
    }
  }
  return out;
}

std::vector<Case> LoadCases() {
  std::vector<Case> cases;
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(TEKU_GOLDEN_DIR))
    if (e.path().extension() == ".cases") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  for (const auto& path : files) {
    std::ifstream in(path, std::ios::binary);
    std::string line;
    Case* c = nullptr;
    bool in_output = false;
    while (std::getline(in, line)) {
      if (line.starts_with("=== ")) {
        cases.push_back({});
        c = &cases.back();
        c->file = path.filename();
        c->name = line.substr(4);
        in_output = false;
        continue;
      }
      if (!c) continue;
      if (in_output) {
        c->out_lines.push_back(line);
        continue;
      }
      if (line.empty() || line[0] == '#') continue;
      if (line == "---") {
        in_output = true;
        continue;
      }
      size_t sp = line.find(' ');
      std::string key = line.substr(0, sp);
      std::string value = sp == std::string::npos ? "" : Unescape(line.substr(sp + 1));
      if (key == "arg") {
        c->args.push_back(value);
      } else if (key == "stdin") {
        if (value.ends_with("\\c"))
          c->input += value.substr(0, value.size() - 2);
        else
          c->input += value + "\n";
      } else if (key == "env") {
        c->env.push_back(value);
      } else if (key == "status") {
        c->status = std::stoi(value);
      } else if (key == "stderr") {
        c->expected_err += value + "\n";
      } else {
        c->error += "unknown key " + key + "\n";
      }
    }
  }
  // A blank line separates one case from the next; it is not output.
  for (Case& c : cases) {
    if (!c.out_lines.empty() && c.out_lines.back().empty()) c.out_lines.pop_back();
    for (const std::string& l : c.out_lines) c.expected_out += Unescape(l) + "\n";
  }
  return cases;
}

testing::Process RunCase(const Case& c) {
  std::vector<std::string> argv = testing::ProgramArgv();
  argv.insert(argv.end(), c.args.begin(), c.args.end());
  return testing::Spawn(argv, c.input, c.env);
}

#ifdef TEKU_GOLDEN_ARGUMENTS_AS_TEXT
// Whether the bytes are text in UTF-8 or in Shift-JIS, each lead byte with a
// second byte after it. A program on Windows receives its arguments as
// UTF-16 text: bytes that are neither cannot reach it as they are.
bool IsUtf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 0 : c >= 0xC2 && c <= 0xDF ? 1 : c >= 0xE0 && c <= 0xEF ? 2 : c >= 0xF0 && c <= 0xF4 ? 3 : 9;
    if (n == 9 || i + n >= s.size() + (n == 0 ? 1 : 0)) return n == 0;
    for (size_t k = 1; k <= n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n + 1;
  }
  return true;
}

bool IsText(const std::string& s) {
  if (IsUtf8(s)) return true;
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (!((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC))) continue;
    if (i + 1 == s.size()) return false;
    unsigned char t = static_cast<unsigned char>(s[++i]);
    if (t < 0x40 || t == 0x7F || t > 0xFC) return false;
  }
  return true;
}
#endif

void PrintTo(const Case& c, std::ostream* os) { *os << c.file << ": " << c.name; }

// One test for each case, named after its file, its position and its name
// (as far as it is ASCII), so that a failure names its case.
class Golden : public ::testing::TestWithParam<Case> {};

TEST_P(Golden, Case) {
  const Case& c = GetParam();
  ASSERT_EQ(c.error, "") << c.file << ": " << c.name;
#ifdef TEKU_GOLDEN_ARGUMENTS_AS_TEXT
  for (const std::string& a : c.args)
    if (!IsText(a)) GTEST_SKIP() << "an argument that is no text cannot be passed to a Windows program";
#endif
  testing::Process r = RunCase(c);
  EXPECT_EQ(r.out, c.expected_out) << c.file << ": " << c.name;
  EXPECT_EQ(r.err, c.expected_err) << c.file << ": " << c.name;
  EXPECT_EQ(r.status, c.status) << c.file << ": " << c.name;
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  const Case& c = info.param;
  std::string name = std::filesystem::path(c.file).stem().string() + "_" + std::to_string(info.index);
  std::string words;
  for (char ch : c.name) {
    bool alnum = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
    if (alnum)
      words += ch;
    else if (!words.empty() && words.back() != '_')
      words += '_';
  }
  while (!words.empty() && words.back() == '_') words.pop_back();
  return words.empty() ? name : name + "_" + words;
}

INSTANTIATE_TEST_SUITE_P(Files, Golden, ::testing::ValuesIn(LoadCases()), CaseName);

// The case files are found and read.
TEST(GoldenFiles, HaveCases) { EXPECT_GT(LoadCases().size(), 100u); }

}  // namespace
}  // namespace teku
