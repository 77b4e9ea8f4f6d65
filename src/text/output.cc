#include "text/output.h"

#include <errno.h>
#include <unistd.h>

#include "text/chars.h"
#include "text/placement.h"

namespace teku {

// A long text (an annotation can be as long as its input line) is written
// in pieces cut at character boundaries, so that neither the converted copy
// nor the gathered output ever has to hold all of it.
void Output::Sjis(std::string_view s) {
  while (!s.empty()) {
    size_t n = 0;
    while (n < s.size() && n < kFlushSize) n += CharLength(s.substr(n));
    std::string_view piece = s.substr(0, n);
    s.remove_prefix(n);
    if (encoding_ == Encoding::kShiftJis || IsAscii(piece))
      buffer_.append(piece);
    else
      AppendCp932AsUtf8(piece, buffer_);
    if (fd_ >= 0 && buffer_.size() >= kFlushSize) Flush();
  }
}

TEKU_STARTUP_CODE bool Output::Flush() {
  if (fd_ < 0) return !failed();
  if (failed()) {
    buffer_.clear();
    return false;
  }
  const char* p = buffer_.data();
  size_t left = buffer_.size();
  while (left > 0) {
    ssize_t n = write(fd_, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      error_ = errno;
      break;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  buffer_.clear();
  return !failed();
}

}  // namespace teku
