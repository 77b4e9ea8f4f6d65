// Writes the workload files of compare.sh into a directory, for teku (UTF-8;
// compare.sh makes the Shift-JIS copies with iconv) and for the peers dc,
// bc and calc. The same calculation goes to every program.
//
//   teku_make_workloads DIR [ARITH_LINES FUNC_LINES PROSE_BYTES [NATURAL_LINES]]
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

FILE* Open(const std::string& dir, const char* name) {
  std::string path = dir + "/" + name;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    std::perror(path.c_str());
    std::exit(1);
  }
  return f;
}

void Close(FILE* f) {
  if (std::fclose(f) != 0) {
    std::perror("write");
    std::exit(1);
  }
}

// Workload 2: (a × b + c) ÷ d on every line, with numbers that vary from line
// to line; every result stays on the stack in teku and dc.
void Arithmetic(const std::string& dir, long lines) {
  FILE* teku = Open(dir, "arith.utf8.txt");
  FILE* dc = Open(dir, "arith.dc");
  FILE* bc = Open(dir, "arith.bc");
  FILE* calc = Open(dir, "arith.calc");
  std::fputs("20k\n", dc);
  std::fputs("scale=20\n", bc);
  for (long i = 0; i < lines; ++i) {
    long a = i % 1000, b = 3 + i % 7, c = 4 + i % 11, d = 7 + i % 13;
    std::fprintf(teku, "%ld.5 %ld かけ %ld たす %ld わる\n", a, b, c, d);
    std::fprintf(dc, "%ld.5 %ld * %ld + %ld /\n", a, b, c, d);
    std::fprintf(bc, "r=(%ld.5*%ld+%ld)/%ld\n", a, b, c, d);
    std::fprintf(calc, "r=(%ld.5*%ld+%ld)/%ld;\n", a, b, c, d);
  }
  std::fputs("p\n", dc);
  std::fputs("r\n", bc);
  std::fputs("print r;\n", calc);
  Close(teku);
  Close(dc);
  Close(bc);
  Close(calc);
}

// Workload 3: sine, arctangent, exponential, natural logarithm and square
// root in turn, over arguments 0.01 ... 10.01.
void Functions(const std::string& dir, long lines) {
  static const char* const kTeku[] = {"正弦", "逆正接", "指数", "自然対数", "平方根"};
  static const char* const kBc[] = {"s", "a", "e", "l", "sqrt"};
  static const char* const kCalc[] = {"sin", "atan", "exp", "ln", "sqrt"};
  FILE* teku = Open(dir, "func.utf8.txt");
  FILE* bc = Open(dir, "func.bc");
  FILE* calc = Open(dir, "func.calc");
  std::fputs("scale=20\n", bc);
  for (long i = 0; i < lines; ++i) {
    long hundredths = 1 + i % 1001;  // 0.01 ... 10.01
    int f = static_cast<int>(i % 5);
    char arg[32];
    std::snprintf(arg, sizeof arg, "%ld.%02ld", hundredths / 100, hundredths % 100);
    std::fprintf(teku, "%s %s\n", arg, kTeku[f]);
    std::fprintf(bc, "r=%s(%s)\n", kBc[f], arg);
    std::fprintf(calc, "r=%s(%s);\n", kCalc[f], arg);
  }
  std::fputs("r\n", bc);
  std::fputs("print r;\n", calc);
  Close(teku);
  Close(bc);
  Close(calc);
}

// Workload 4: Japanese prose in which no word of teku's table and no number
// begins anywhere, in lines of about 60 characters.
void Prose(const std::string& dir, const char* name, long bytes) {
  static const char* const kSentences[] = {
      "吾輩は猫である。", "名前はまだ無い。", "どこで生れたかとんと見当がつかぬ。",
      "何でも薄暗いじめじめした所でニャーニャー泣いていた事だけは記憶している。",
      "吾輩はここで始めて人間というものを見た。", "しかもあとで聞くとそれは書生という",
      "人間中で一番獰悪な種族であったそうだ。", "この書生というのは時々我々を捕えて",
      "煮て食うという話である。", "しかしその当時は何という考もなかったから",
      "別段恐しいとも思わなかった。", "ただ彼の掌に載せられてスーと持ち上げられた時",
      "何だかフワフワした感じがあったばかりである。",
  };
  FILE* f = Open(dir, name);
  long written = 0;
  std::string line;
  for (size_t k = 0; written < bytes; ++k) {
    line += kSentences[k % (sizeof kSentences / sizeof kSentences[0])];
    if (line.size() >= 180) {  // about 60 characters of 3 bytes
      line += '\n';
      std::fwrite(line.data(), 1, line.size(), f);
      written += static_cast<long>(line.size());
      line.clear();
    }
  }
  Close(f);
}

// The digits (and points) of a text in full width: ０ ... ９ and ．, as a
// Japanese writer may type them.
std::string FullWidth(const std::string& ascii) {
  std::string s;
  for (char c : ascii) {
    if (c >= '0' && c <= '9') {
      s += "\xEF\xBC";
      s += static_cast<char>(0x90 + (c - '0'));
    } else if (c == '.') {
      s += "．";
    } else {
      s += c;
    }
  }
  return s;
}

// Workload 6: Japanese sentences about numbers, one a line, with the
// arithmetic words in their running forms (たして, わって, かけて) among
// particles and other words. The second file is the same but that every
// tenth sentence writes its numbers in full-width characters (the pair of
// files measures what those cost).
void Natural(const std::string& dir, long lines) {
  static const char* const kSentences[] = {
      "%ldと%ldをたすといくつになりますか。",
      "%ldを%ldでわって%ld.5をかけると答えが出ます。",
      "りんごが%ld個とみかんが%ld個あるので、たしてから%ld個ずつ配ります。",
      "%ld円の品物を%ld個買うと、かけた金額を払うことになる。",
      "%ld.25から%ldをひいて、その答えに%ldをかけてみよう。",
  };
  FILE* ascii = Open(dir, "natural.utf8.txt");
  FILE* wide = Open(dir, "natural-wide.utf8.txt");
  char line[256];
  for (long i = 0; i < lines; ++i) {
    long a = 1 + i % 997, b = 2 + i % 13, c = 3 + i % 89;
    std::snprintf(line, sizeof line, kSentences[i % 5], a, b, c);
    std::string text = std::string(line) + "\n";
    std::fputs(text.c_str(), ascii);
    // One in each ten lines, at a place that moves from ten to ten, so that
    // every sentence takes its turn.
    std::fputs((i % 10 == i / 10 % 10 ? FullWidth(text) : text).c_str(), wide);
  }
  Close(ascii);
  Close(wide);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 5 && argc != 6) {
    std::fprintf(stderr, "usage: %s DIR [ARITH_LINES FUNC_LINES PROSE_BYTES [NATURAL_LINES]]\n", argv[0]);
    return 2;
  }
  std::string dir = argv[1];
  long arith = argc >= 5 ? std::atol(argv[2]) : 1000000;
  long func = argc >= 5 ? std::atol(argv[3]) : 200000;
  long prose = argc >= 5 ? std::atol(argv[4]) : 50000000;
  long natural = argc == 6 ? std::atol(argv[5]) : 1000000;
  Arithmetic(dir, arith);
  Functions(dir, func);
  Prose(dir, "prose.utf8.txt", prose);
  // Three UTF-8 bytes of this prose become two Shift-JIS bytes: the source
  // of a Shift-JIS file of about the same size.
  Prose(dir, "prose-for-sjis.utf8.txt", prose / 2 * 3);
  Natural(dir, natural);
  return 0;
}
