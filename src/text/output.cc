#include "text/output.h"

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "text/chars.h"
#include "text/stream.h"
#include "base/placement.h"

namespace teku {

Output::Output(int fd, Encoding encoding) : fd_(fd), encoding_(encoding) {
  buffer_.reserve(kKept);
}

void Output::Grow(size_t n) {
  // Doubling (or as much as n needs); reserve leaves the text as it was if
  // the memory cannot be had.
  buffer_.reserve(std::max(buffer_.size() + n + kKept, 2 * buffer_.capacity()));
}

// A long text (an annotation can be as long as its input line) is converted
// in pieces cut at character boundaries, so that the converted copy never
// has to be whole. The lines before it leave once enough is gathered; the
// line itself only when it alone outgrows the buffer.
void Output::Sjis(std::string_view s) {
  while (!s.empty()) {
    size_t n = 0;
    while (n < s.size() && n < kFlushSize) n += CharLength(s.substr(n));
    std::string_view piece = s.substr(0, n);
    s.remove_prefix(n);
    if (encoding_ == Encoding::kShiftJis || IsAscii(piece)) {
      Append(piece);
    } else {
      size_t before = buffer_.size();
      try {
        AppendCp932AsUtf8(piece, buffer_);
        Room(0);
      } catch (...) {
        buffer_.resize(before);  // within what was there: no allocation
        throw;
      }
    }
    if (fd_ >= 0 && buffer_.size() >= kFlushSize) {
      if (line_start_ > 0) WriteOut(line_start_);
      if (buffer_.size() >= kFlushSize) {
        WriteOut(buffer_.size());
        line_written_ = true;
      }
    }
  }
}

// Part of the line already written is ended (within the room kept); a line
// that has not left yet is dropped. No allocation either way.
void Output::SettleUnfinishedLine() {
  if (line_written_) {
    buffer_.push_back('\n');
    line_start_ = buffer_.size();
    line_written_ = false;
  } else {
    buffer_.resize(line_start_);
  }
}

void Output::LineAfterFailure(const Text& t) {
  SettleUnfinishedLine();
  std::string_view m = encoding_ == Encoding::kUtf8 ? t.utf8 : t.sjis;
  if (buffer_.capacity() - buffer_.size() < m.size() + 1) {
    // Reports in a row, with nothing between them that took room again.
    if (fd_ >= 0) WriteOut(buffer_.size());
    if (buffer_.capacity() - buffer_.size() < m.size() + 1) {
      try {
        Grow(m.size() + 1);
      } catch (const std::bad_alloc&) {
        return;  // held in memory only, and none for the report
      }
    }
  }
  buffer_.append(m);
  EndLine();
}

namespace {
// How many bytes at the end of s follow its last line end; all of them,
// plus `before`, when it has none.
size_t TailAfterLineEnd(std::string_view s, size_t before) {
  size_t at = s.rfind('\n');
  return at == std::string_view::npos ? before + s.size() : s.size() - at - 1;
}
}  // namespace

void Output::WriteOut(size_t count) {
  if (fd_ < 0) return;
  if (failed()) {
    buffer_.erase(0, count);
  } else {
    const char* p = buffer_.data();
    size_t left = count;
    while (left > 0) {
      long n = WriteSome(fd_, p, left, encoding_);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        // A write that takes nothing will not take it on being asked again.
        error_ = n < 0 ? errno : EIO;
        break;
      }
      p += n;
      left -= static_cast<size_t>(n);
    }
    size_t sent = static_cast<size_t>(p - buffer_.data());
    std::string_view out(buffer_.data(), sent);
    if (failed())
      CutUnfinishedLine(TailAfterLineEnd(out, sent_of_line_));
    else
      sent_of_line_ = TailAfterLineEnd(out, sent_of_line_);
    // Moves within the buffer: no allocation.
    buffer_.erase(0, count);
  }
  line_start_ -= std::min(line_start_, count);
}

// Why: a write that fails part way (a full disk) leaves part of a line in
// the file, which a reader can take for a whole one ("5389" of "53891").
// A regular file is cut back to its last line end; a pipe or a terminal
// cannot take bytes back, and is left as it is.
void Output::CutUnfinishedLine(size_t tail) {
  sent_of_line_ = 0;
  if (tail == 0) return;
  struct stat st;
  if (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return;
  off_t end = lseek(fd_, 0, SEEK_CUR);
  if (end < 0 || static_cast<size_t>(end) < tail) return;
  if (ftruncate(fd_, end - static_cast<off_t>(tail)) == 0) lseek(fd_, end - static_cast<off_t>(tail), SEEK_SET);
}

bool Output::FlushWholeLines() {
  SettleUnfinishedLine();
  return Flush();
}

TEKU_STARTUP_CODE bool Output::Flush() {
  if (fd_ < 0) return !failed();
  if (line_start_ < buffer_.size()) line_written_ = true;
  WriteOut(buffer_.size());
  return !failed();
}

}  // namespace teku
