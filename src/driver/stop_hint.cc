/*
 * Tells a user at a terminal that later lines are no longer evaluated. StopHintFor picks the
 * descriptor once, and NoteStop, called before each read, writes the line the first time the run
 * is found stopped.
 */
#include "driver/stop_hint.h"

#include <errno.h>
#include <unistd.h>

namespace teku {

const Text kStopHint = {
    "teku: \x88\xC8\x8D\x7E\x82\xCC\x8D\x73\x82\xCD\x95\x5D\x89\xBF\x82\xB3\x82\xEA\x82\xDC\x82\xB9\x82\xF1"
    "\x81\x42\x8F\x49\x82\xED\x82\xE8 \x82\xA9 Ctrl-D \x82\xC5\x8F\x49\x97\xB9\x82\xB5\x82\xDC\x82\xB7\x81\x42\n",
    "teku: 以降の行は評価されません。終わり か Ctrl-D で終了します。\n"};

StopHint StopHintFor(const LineReader& input) {
  StopHint hint;
  if (input.terminal() && isatty(2)) hint.fd = 2;
  return hint;
}

std::string_view StopHintLine(Encoding encoding) {
  return encoding == Encoding::kUtf8 ? kStopHint.utf8 : kStopHint.sjis;
}

void NoteStop(StopHint& hint, bool stopped, Output& out) {
  if (!stopped || hint.given || hint.fd < 0) return;
  // Marked before the attempt, so a failed flush or write is not tried again.
  hint.given = true;
  if (!out.Flush()) return;
  std::string_view line = StopHintLine(out.encoding());
  while (!line.empty()) {
    ssize_t n = write(hint.fd, line.data(), line.size());
    if (n < 0 && errno == EINTR) continue;
    // A hint that cannot be written is left out: it changes nothing else.
    if (n <= 0) return;
    // A short write leaves the rest for the next pass: 20 bytes taken of 60 leave 40.
    line.remove_prefix(static_cast<size_t>(n));
  }
}

}  // namespace teku
