// LineReader: input lines from a file descriptor, from memory or, at a
// terminal, from its line editor. A line ends at LF, CR or CR LF; the byte
// 0x1A ends the input.
#ifndef TEKU_INPUT_LINE_READER_H_
#define TEKU_INPUT_LINE_READER_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "input/simd.h"

namespace teku {

// The bytes of p[0 .. 16) that may end a line, one bit each: those up to
// 0x1A (LF, CR and 0x1A are the only ones that matter among them), so that
// text and Shift-JIS bytes pass sixteen at a time.
inline uint32_t LineEndCandidates(const char* p) { return simd::BytesAtMost(p, 0x1A); }

// Lines typed at a terminal, handed over by its line editor one at a time.
class TypedLines {
 public:
  // The next line typed, without its line end, valid until the next call;
  // false at the end of the input. A line that does not fit in memory is
  // given as kTooLong by the reader: too_long set, true returned.
  virtual bool Next(std::string_view& line, bool& too_long) = 0;

 protected:
  ~TypedLines() = default;
};

class LineReader {
 public:
  // kTooLong: a line too long for the memory there is; it has been dropped.
  enum Status { kLine, kEnd, kError, kTooLong };

  // Reads from the file descriptor.
  explicit LineReader(int fd) : fd_(fd) {}
  // Reads from the bytes, which must outlive the reader and be followed by
  // the padding of kLinePadding (the lines handed out are views into them).
  explicit LineReader(std::string_view bytes) : fd_(-1), memory_(bytes) {}

  // The lines are typed at a terminal: from `editor` when one is given,
  // otherwise from the descriptor as the terminal hands them over. The
  // typed text passes through the same line ends as any other input.
  // (program/terminal.h decides whether standard input is a terminal.)
  void TakeTyped(TypedLines* editor) {
    typed_ = true;
    editor_ = editor;
  }
  // Whether the lines are typed at a terminal (TakeTyped).
  bool terminal() const { return typed_; }

  // The next line, without its line end, valid until the next call, with
  // the padding of kLinePadding after it. kEnd
  // when the input has ended; kError (errno in error()) when reading failed.
  Status Next(std::string_view& line) {
    if (!done_ && !skip_lf_ && pos_ < len_ && NextInBuffer(line)) return kLine;
    return NextInTurn(line);
  }
  // What IsDirectUtf8 says of the line Next() gave last. For lines from
  // standard input, most answers come from one check of the buffer, made
  // from a line's beginning to the end of what has been read.
  bool IsDirectUtf8Line(std::string_view line) {
    uintptr_t s = reinterpret_cast<uintptr_t>(line.data()) - reinterpret_cast<uintptr_t>(buffer_.data());
    if (s >= clean_from_ && s < clean_to_ && s + line.size() < clean_to_) return true;
    return CheckDirectUtf8(line);
  }
  // The lines Next() would give from here that are wholly in the buffer, up
  // to the first CR or 0x1A: whole lines, each ended by LF, with the padding
  // after them; empty when there are none. With direct_utf8, only those
  // within the run the buffer check has passed, each of them a text
  // IsDirectUtf8 accepts. The lines are taken with Take(); the text stays
  // valid until Next() is called.
  std::string_view Block(bool direct_utf8);
  // Takes the first n bytes of the text Block() gave, which end at the end
  // of a line.
  void Take(size_t n) { pos_ += n; }
  // Whether Next() can answer without waiting for more input.
  bool HasBufferedLine() const;
  int error() const { return error_; }
  // Whether the input was ended by the byte 0x1A (rather than its end).
  bool ended_by_end_byte() const { return done_; }

 private:
  // The common case of Next: a line ended by LF wholly in the buffer. The
  // buffer's padding lets the search read sixteen bytes at a time to the end.
  bool NextInBuffer(std::string_view& line) {
    const char* p = buffer_.data() + pos_;
    const size_t n = len_ - pos_;
    for (size_t i = 0; i < n; i += 16) {
      for (uint32_t low = LineEndCandidates(p + i); low != 0; low &= low - 1) {
        size_t j = i + simd::LowestBit(low);
        if (j >= n) return false;
        if (p[j] == '\n') {
          line = std::string_view(p, j);
          pos_ += j + 1;
          return true;
        }
        if (p[j] == '\r' || p[j] == '\x1A') return false;
      }
    }
    return false;
  }
  Status NextInTurn(std::string_view& line);
  bool CheckDirectUtf8(std::string_view line);
  bool Fill();  // reads more; false at the end or on an error
  bool FillFromEditor();
  int fd_;
  bool typed_ = false;
  TypedLines* editor_ = nullptr;  // the lines come from a line editor
  std::string_view memory_;
  // Bytes read and not yet taken are buffer_[pos_, len_); the string's own
  // size is the room there is, so that refilling never clears memory.
  std::string buffer_;
  size_t len_ = 0;
  size_t pos_ = 0;
  bool Reserve(size_t room);  // room bytes after len_; false when memory is out
  // buffer_[clean_from_, clean_to_) passed DirectUtf8Blocks; moving the
  // bytes (Compact, DropLongLine) forgets it.
  size_t clean_from_ = 0;
  size_t clean_to_ = 0;
  // buffer_[block_from_, block_to_): lines Block(block_utf8_) has found, so
  // that the search runs once for a buffer however often it is asked.
  size_t block_from_ = 0;
  size_t block_to_ = 0;
  bool block_utf8_ = false;
  void Compact();
  bool ended_ = false;  // no more bytes to read
  bool done_ = false;      // 0x1A seen: no more lines
  bool too_long_ = false;  // the buffer could not grow for the line being read
  void DropLongLine();
  bool skip_lf_ = false;
  int error_ = 0;
};

}  // namespace teku

#endif  // TEKU_INPUT_LINE_READER_H_
