#include "driver/sentence.h"

#include "driver/chars.h"
#include "reading/number_reader.h"
#include "reading/word_table.h"

namespace teku {

// Numbers are tried before words, so a word that begins with a digit (２乗)
// is never found: the digit is read as a number and the rest as a word.
void EvaluateLine(RunState& run, LineBuffer line) {
  while (!line.empty() && !run.stop) {
    SkipComment(line);
    if (line.empty()) break;
    if (IsNumberStart(line)) {
      ReadNumber(run, line);
    } else if (!LookupWord(run, line)) {
      SkipChar(line);
    }
  }
}

}  // namespace teku
