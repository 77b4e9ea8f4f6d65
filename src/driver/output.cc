/*
 * Collects text in a buffer, converted as it is added, and writes it out on Flush.
 */
#include "driver/output.h"

#include <errno.h>
#include <unistd.h>

namespace teku {

void Output::Sjis(std::string_view s) {
  if (encoding_ == Encoding::kShiftJis || IsAscii(s))
    buffer_.append(s);
  else
    AppendCp932AsUtf8(s, buffer_);
}

bool Output::Flush() {
  // Without a descriptor the text stays in the buffer.
  if (fd_ < 0) return !failed();
  if (failed()) {
    buffer_.clear();
    return false;
  }
  const char* p = buffer_.data();
  size_t left = buffer_.size();
  while (left > 0) {
    // A write may be partial: with 10 bytes left and 4 written, the loop goes on with 6.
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
