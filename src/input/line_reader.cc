#include "input/line_reader.h"

#include "input/decode.h"
#include "input/simd.h"
#include "text/encoding.h"
#include "text/line_buffer.h"

#include <errno.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>


namespace teku {
namespace {

constexpr size_t kChunk = 1 << 16;

// The first LF, CR or 0x1A at or after `from`, sixteen bytes at a time while
// they lie within the text.
size_t FindLineEnd(std::string_view s, size_t from) {
  const unsigned char* const begin = reinterpret_cast<const unsigned char*>(s.data());
  const unsigned char* p = begin + from;
  const unsigned char* const end = begin + s.size();
  while (end - p >= 16) {
    uint32_t low = LineEndCandidates(reinterpret_cast<const char*>(p));
    while (low != 0) {
      const unsigned char* q = p + simd::LowestBit(low);
      if (EndsLine(*q)) return static_cast<size_t>(q - begin);
      low &= low - 1;
    }
    p += 16;
  }
  while (p < end && !EndsLine(*p)) ++p;
  return static_cast<size_t>(p - begin);
}

// The first CR or 0x1A in b[from, to), or to, sixteen bytes at a time; the
// bytes up to sixteen past `to` must be readable.
size_t FindCrOrEof(const char* b, size_t from, size_t to) {
  for (size_t i = from; i < to; i += 16) {
    uint32_t hit = simd::BytesEqualEither(b + i, '\r', '\x1A');
    if (hit != 0) return std::min(i + simd::LowestBit(hit), to);
  }
  return to;
}

}  // namespace

// One line from the editor, with an LF after it, appended to the buffer;
// false at the end of the input (Ctrl-D on an empty line).
bool LineReader::FillFromEditor() {
  Compact();
  std::string_view typed;
  bool too_long = false;
  if (!editor_->Next(typed, too_long)) {
    ended_ = true;
    return false;
  }
  if (too_long || !Reserve(typed.size() + 1)) {
    // The typed line does not fit: it is dropped, as a read one would be.
    too_long_ = true;
    return false;
  }
  std::memcpy(buffer_.data() + len_, typed.data(), typed.size());
  buffer_[len_ + typed.size()] = '\n';
  len_ += typed.size() + 1;
  return true;
}

bool LineReader::Fill() {
  if (ended_) return false;
  if (editor_ != nullptr) return FillFromEditor();
  if (fd_ < 0) {
    ended_ = true;
    return false;
  }
  Compact();
  // A line longer than what is held doubles the room.
  if (!Reserve(std::max(kChunk, len_))) {
    too_long_ = true;
    return false;
  }
  for (;;) {
    ssize_t n = read(fd_, buffer_.data() + len_, buffer_.size() - len_ - kLinePadding);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error_ = errno;
    if (n <= 0) {
      ended_ = true;
      return false;
    }
    len_ += static_cast<size_t>(n);
    return true;
  }
}

void LineReader::Compact() {
  if (pos_ == 0) return;
  clean_from_ = clean_to_ = 0;
  block_from_ = block_to_ = 0;
  std::memmove(buffer_.data(), buffer_.data() + pos_, len_ - pos_);
  len_ -= pos_;
  pos_ = 0;
}

bool LineReader::Reserve(size_t room) {
  room += kLinePadding;
  if (buffer_.size() - len_ >= room) return true;
  try {
    buffer_.resize(len_ + room);
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  return true;
}

// The line being read does not fit in memory: what is held of it is let go,
// and the rest of it is read and dropped up to its line end.
void LineReader::DropLongLine() {
  too_long_ = false;
  clean_from_ = clean_to_ = 0;
  block_from_ = block_to_ = 0;
  buffer_ = std::string();
  len_ = pos_ = 0;
  // Read into memory the reader already has (memory is short): a chunk on
  // the stack. What follows the line end is then kept in a new buffer, which
  // the memory just let go of leaves room for; should even that fail, the
  // input cannot be read on in order.
  char chunk[kChunk];
  for (;;) {
    ssize_t n = read(fd_, chunk, kChunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n < 0) error_ = errno;
      ended_ = true;
      return;
    }
    std::string_view got(chunk, static_cast<size_t>(n));
    size_t end = FindLineEnd(got, 0);
    if (end == got.size()) continue;
    char c = got[end];
    if (c == '\x1A') done_ = true;
    skip_lf_ = c == '\r';
    // The rest of the chunk becomes the buffer, with the padding after it.
    if (!Reserve(kChunk)) {
      error_ = ENOMEM;
      ended_ = true;
      return;
    }
    len_ = got.size() - end - 1;
    std::memcpy(buffer_.data(), chunk + end + 1, len_);
    return;
  }
}

// A line from the buffer begins after a line end, at a character boundary,
// and the check runs from there to the end of what has been read: the
// lines after it are answered by a comparison until the check stops short
// of one (at its first fault, or where the bytes read end).
bool LineReader::CheckDirectUtf8(std::string_view line) {
  const char* const b = buffer_.data();
  if (fd_ >= 0 && line.data() >= b && line.data() + line.size() < b + len_) {
    // (IsDirectUtf8Line has found the line beyond the check made before.)
    size_t s = static_cast<size_t>(line.data() - b), e = s + line.size();
    clean_from_ = s;
    clean_to_ = s + DirectUtf8Blocks(b + s, len_ - s);
    if (e < clean_to_) return true;
  }
  return IsDirectUtf8(line);
}

// The block runs from the next line to the last LF before the first CR or
// 0x1A (of the checked run, for UTF-8): the lines in it end at LF, and
// within the run.
std::string_view LineReader::Block(bool direct_utf8) {
  if (fd_ < 0 || editor_ != nullptr || done_ || skip_lf_ || pos_ >= len_) return {};
  const char* const b = buffer_.data();
  if (pos_ < block_from_ || pos_ >= block_to_ || direct_utf8 != block_utf8_) {
    size_t limit = len_;
    if (direct_utf8) {
      if (pos_ < clean_from_ || pos_ >= clean_to_) {
        clean_from_ = pos_;
        clean_to_ = pos_ + DirectUtf8Blocks(b + pos_, len_ - pos_);
      }
      limit = clean_to_;
    }
    const size_t stop = FindCrOrEof(b, pos_, limit);
    const size_t last = std::string_view(b + pos_, stop - pos_).rfind('\n');
    block_from_ = pos_;
    block_to_ = last == std::string_view::npos ? pos_ : pos_ + last + 1;
    block_utf8_ = direct_utf8;
  }
  return std::string_view(b + pos_, block_to_ - pos_);
}

bool LineReader::HasBufferedLine() const {
  if (fd_ < 0 || ended_ || done_) return true;
  std::string_view rest(buffer_.data() + pos_, len_ - pos_);
  if (skip_lf_ && !rest.empty() && rest[0] == '\n') rest.remove_prefix(1);
  return FindLineEnd(rest, 0) < rest.size();
}

LineReader::Status LineReader::NextInTurn(std::string_view& line) {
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
    std::string_view rest(buffer_.data() + pos_, len_ - pos_);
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
      if (too_long_ && editor_ != nullptr) {
        too_long_ = false;  // the editor has taken the whole line already
        return kTooLong;
      }
      if (too_long_) {
        DropLongLine();
        return error_ ? kError : kTooLong;
      }
      if (error_) return kError;
      rest = std::string_view(buffer_.data() + pos_, len_ - pos_);
      if (skip_lf_ && !rest.empty() && rest[0] == '\n') rest.remove_prefix(1);
      skip_lf_ = false;
      if (rest.empty()) return kEnd;
      line = rest;
      buffer_[len_] = '\n';  // the line end the last line lacks, in the padding
      pos_ = len_;
      return kLine;
    }
    // Fill() moved the unread bytes to the front of the buffer.
    if (skip_lf_) scanned = 0;
  }
}

}  // namespace teku
