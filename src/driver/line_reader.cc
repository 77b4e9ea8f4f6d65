#include "driver/line_reader.h"

#include "driver/encoding.h"

#include <errno.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <new>

#ifdef TEKU_HAVE_READLINE
#include <readline/history.h>
#include <readline/readline.h>
#endif

namespace teku {
namespace {

constexpr size_t kChunk = 1 << 16;

bool IsLineEnd(unsigned char c) { return c == '\n' || c == '\r' || c == 0x1A; }

// The first LF, CR or 0x1A at or after `from`. Eight bytes are tested at a
// time for any byte below 0x1B (the three line-end bytes are the only ones
// that matter among them); text and Shift-JIS bytes pass at that speed.
size_t FindLineEnd(std::string_view s, size_t from) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(s.data()) + from;
  const unsigned char* end = reinterpret_cast<const unsigned char*>(s.data()) + s.size();
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHigh = 0x8080808080808080ull;
  while (end - p >= 8) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    // A byte b < 0x1B has its high bit set in (b - 0x1B) and clear in b.
    if (((w - kOnes * 0x1B) & ~w & kHigh) != 0) {
      for (int i = 0; i < 8; ++i)
        if (IsLineEnd(p[i])) return static_cast<size_t>(p + i - reinterpret_cast<const unsigned char*>(s.data()));
    }
    p += 8;
  }
  while (p < end && !IsLineEnd(*p)) ++p;
  return static_cast<size_t>(p - reinterpret_cast<const unsigned char*>(s.data()));
}

}  // namespace

bool LineReader::UseTerminal() {
#ifdef TEKU_HAVE_READLINE
  if (fd_ != 0) return false;
  FILE* echo = isatty(1) ? stdout : isatty(2) ? stderr : nullptr;
  if (echo == nullptr) return false;
  // Only readline looks at the locale: it needs the character type to move
  // and delete by whole characters. teku itself formats and converts
  // everything on its own and reads no other category.
  std::setlocale(LC_CTYPE, "");
  // The C and POSIX locales name no multibyte character set, but teku takes
  // their terminals to be UTF-8: readline is told so, or it would move and
  // delete by bytes, through the middle of Japanese characters.
  if (MB_CUR_MAX == 1 && LocaleEncoding() == Encoding::kUtf8) std::setlocale(LC_CTYPE, "C.UTF-8");
  rl_instream = stdin;
  rl_outstream = echo;
  rl_readline_name = "teku";
  terminal_ = true;
  return true;
#else
  return false;
#endif
}

// One line from readline, with an LF after it, appended to the buffer; false
// at the end of the input (Ctrl-D on an empty line).
bool LineReader::FillFromTerminal() {
#ifdef TEKU_HAVE_READLINE
  if (pos_ > 0) {
    buffer_.erase(0, pos_);
    pos_ = 0;
  }
  char* typed = readline("");
  if (typed == nullptr) {
    ended_ = true;
    return false;
  }
  if (typed[0] != '\0') add_history(typed);
  buffer_.append(typed);
  buffer_.push_back('\n');
  std::free(typed);
  return true;
#else
  ended_ = true;
  return false;
#endif
}

bool LineReader::Fill() {
  if (ended_) return false;
  if (terminal_) return FillFromTerminal();
  if (fd_ < 0) {
    ended_ = true;
    return false;
  }
  if (pos_ > 0) {
    buffer_.erase(0, pos_);
    pos_ = 0;
  }
  size_t old = buffer_.size();
  try {
    buffer_.resize(std::max(old + kChunk, old * 2));
  } catch (const std::bad_alloc&) {
    too_long_ = true;
    return false;
  }
  for (;;) {
    ssize_t n = read(fd_, buffer_.data() + old, buffer_.size() - old);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error_ = errno;
    if (n <= 0) {
      buffer_.resize(old);
      ended_ = true;
      return false;
    }
    buffer_.resize(old + static_cast<size_t>(n));
    return true;
  }
}

// The line being read does not fit in memory: what is held of it is let go,
// and the rest of it is read and dropped up to its line end.
void LineReader::DropLongLine() {
  too_long_ = false;
  buffer_ = std::string();
  pos_ = 0;
  std::string chunk(kChunk, '\0');
  for (;;) {
    ssize_t n = read(fd_, chunk.data(), chunk.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n < 0) error_ = errno;
      ended_ = true;
      return;
    }
    std::string_view got(chunk.data(), static_cast<size_t>(n));
    size_t end = FindLineEnd(got, 0);
    if (end == got.size()) continue;
    char c = got[end];
    if (c == '\x1A') done_ = true;
    skip_lf_ = c == '\r';
    buffer_.assign(got.substr(end + 1));
    return;
  }
}

bool LineReader::HasBufferedLine() const {
  if (fd_ < 0 || ended_ || done_) return true;
  std::string_view rest = std::string_view(buffer_).substr(pos_);
  if (skip_lf_ && !rest.empty() && rest[0] == '\n') rest.remove_prefix(1);
  return FindLineEnd(rest, 0) < rest.size();
}

LineReader::Status LineReader::Next(std::string_view& line) {
  if (fd_ < 0) {
    // Memory input: the whole text is there.
    if (skip_lf_ && !memory_.empty() && memory_[0] == '\n') memory_.remove_prefix(1);
    skip_lf_ = false;
    if (done_ || memory_.empty()) return kEnd;
    size_t end = FindLineEnd(memory_, 0);
    line = memory_.substr(0, end);
    if (end == memory_.size()) {
      memory_ = {};
    } else {
      char c = memory_[end];
      memory_.remove_prefix(end + 1);
      if (c == '\x1A') done_ = true;
      skip_lf_ = c == '\r';
    }
    return kLine;
  }
  if (done_) return kEnd;
  size_t scanned = 0;
  for (;;) {
    std::string_view rest = std::string_view(buffer_).substr(pos_);
    if (skip_lf_ && !rest.empty()) {
      skip_lf_ = false;
      if (rest[0] == '\n') {
        ++pos_;
        continue;
      }
    }
    size_t end = FindLineEnd(rest, scanned);
    if (end < rest.size()) {
      line = rest.substr(0, end);
      char c = rest[end];
      pos_ += end + 1;
      if (c == '\x1A') done_ = true;
      skip_lf_ = c == '\r';
      return kLine;
    }
    scanned = end;
    if (!Fill()) {
      if (too_long_) {
        DropLongLine();
        return error_ ? kError : kTooLong;
      }
      if (error_) return kError;
      rest = std::string_view(buffer_).substr(pos_);
      if (skip_lf_ && !rest.empty() && rest[0] == '\n') rest.remove_prefix(1);
      skip_lf_ = false;
      if (rest.empty()) return kEnd;
      line = rest;
      pos_ = buffer_.size();
      return kLine;
    }
    // Fill() moved the unread bytes to the front of the buffer.
    if (skip_lf_) scanned = 0;
  }
}

}  // namespace teku
