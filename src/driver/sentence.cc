#include "driver/sentence.h"

#include "driver/chars.h"
#include "reading/number_reader.h"
#include "reading/word_table.h"

namespace teku {
namespace {

// The length of the run of ignored characters at the front of the text:
// characters that begin no comment, no number and no word, each of which the
// loop below would drop with SkipChar. Each costs O(1): a few comparisons and
// at most one look-up in the word index.
size_t IgnoredRun(std::string_view text) {
  const unsigned char* begin = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char* p = begin;
  const unsigned char* end = p + text.size();
  while (p < end) {
    unsigned c = *p;
    if (!IsLeadByte(static_cast<unsigned char>(c))) {
      // No word begins with a one-byte character.
      if (c == '{' || c == '-' || (c >= '0' && c <= '9')) break;
      ++p;
      continue;
    }
    if (end - p < 2) {  // a lone lead byte begins nothing
      ++p;
      continue;
    }
    unsigned ch = c << 8 | p[1];
    // ｛, －, ０ ... ９, or the first character of a word.
    if (ch == 0x816F || ch == 0x817C || (ch >= 0x824F && ch <= 0x8258) || BeginsSomeWord(ch)) break;
    p += 2;
  }
  return static_cast<size_t>(p - begin);
}

}  // namespace

// Numbers are tried before words, so a word that begins with a digit (２乗)
// is never found: the digit is read as a number and the rest as a word.
void EvaluateLine(RunState& run, LineBuffer line) {
  while (!line.empty() && !run.stop) {
    line.remove_prefix(IgnoredRun(line));
    if (line.empty()) break;
    if (BeginsComment(line)) {
      SkipComment(line);
      if (line.empty()) break;
    }
    if (IsNumberStart(line)) {
      ReadNumber(run, line);
    } else if (!LookupWord(run, line)) {
      SkipChar(line);
    }
  }
}

}  // namespace teku
