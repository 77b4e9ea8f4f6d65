/*
 * Evaluates one decoded line, passing what the UTF-8 loop hands back through conversion to the
 * Shift-JIS loop, and turns a failed allocation on the way into a report.
 */
#include "engine/evaluate.h"

#include <new>

#include "engine/sentence.h"
#include "values/stack_words.h"
#include "base/placement.h"

namespace teku {

void ReportTextOutOfMemory(RunState& run, std::string& storage) {
  // Assigning a new string frees the buffer, which clear() would keep, before the report is made.
  storage = std::string();
  if (!run.stop) ReportNoMemory(run);
}

void EvaluateRest(RunState& run, LineBuffer rest, std::string& storage) {
  Decoded converted = DecodeUtf8(rest, storage);
  if (converted.out_of_memory) {
    ReportTextOutOfMemory(run, storage);
    return;
  }
  EvaluateLine(run, converted.text);
}

TEKU_STARTUP_CODE void EvaluateDecoded(RunState& run, const Decoded& line, std::string& storage) {
  if (run.stop) return;
  if (Interrupted(run)) {
    ReportLimit(run);
    return;
  }
  try {
    if (!line.utf8) {
      EvaluateLine(run, line.text);
      return;
    }
    LineBuffer rest = EvaluateUtf8Line(run, line.text);
    if (!rest.empty()) EvaluateRest(run, rest, storage);
  } catch (const std::bad_alloc&) {
    ReportTextOutOfMemory(run, storage);
  }
}

}  // namespace teku
