// Output: everything teku writes on standard output goes through here. Text is
// handed over as Shift-JIS (or ASCII) and written in the current output
// encoding; bytes are gathered and written in large pieces, each ending at
// a line end.
#ifndef TEKU_TEXT_OUTPUT_H_
#define TEKU_TEXT_OUTPUT_H_

#include <string>
#include <string_view>

#include "text/encoding.h"
#include "text/texts.h"

namespace teku {

// Lines are whole or not there: every write ends at a line end (but for a
// single line longer than the gathering buffer, which leaves in pieces; and
// when a write fails part way, a regular file is cut back to its last line
// end), and
// the room kept after the gathered bytes means that ending a line, or
// putting the out-of-memory report on a line of its own, never needs memory.
// Text that does not fit in memory throws std::bad_alloc and adds nothing.
class Output {
 public:
  // fd < 0: nothing is written anywhere; the bytes stay in captured().
  // Throws std::bad_alloc when not even the first buffer can be had.
  explicit Output(int fd, Encoding encoding);

  void SetEncoding(Encoding e) { encoding_ = e; }
  Encoding encoding() const { return encoding_; }

  void Ascii(std::string_view s) { Append(s); }
  void Put(const Text& t) { Append(encoding_ == Encoding::kUtf8 ? t.utf8 : t.sjis); }
  void Sjis(std::string_view s);
  // Ends the line; writes the gathered lines once there are enough of them.
  void EndLine() {
    buffer_.push_back('\n');  // within the room kept: no allocation
    line_start_ = buffer_.size();
    line_written_ = false;
    if (fd_ >= 0 && buffer_.size() >= kFlushSize) Flush();
  }
  // The one line ending for a fixed message.
  void Line(const Text& t) {
    Put(t);
    EndLine();
  }
  // A report made because memory ran out (while the line being written may
  // be unfinished): the message on a line of its own, with no allocation.
  // The unfinished line is dropped, or ended where part of it has been
  // written already.
  void LineAfterFailure(const Text& t);
  // Writes what is gathered; false once any write has failed.
  bool Flush();
  // Writes the whole lines gathered and drops an unfinished one (ending it
  // if part of it has been written), for a run that ends on a failure.
  bool FlushWholeLines();
  bool failed() const { return error_ != 0; }
  // Whether bytes are gathered that Flush() would write.
  bool pending() const { return fd_ >= 0 && !buffer_.empty(); }
  int error() const { return error_; }
  // The gathered bytes, with room for n more of them (and the room kept
  // after them), for text written in place.
  std::string& Room(size_t n) {
    if (buffer_.capacity() - buffer_.size() < n + kKept) Grow(n);
    return buffer_;
  }
  std::string& buffer() { return buffer_; }
  const std::string& captured() const { return buffer_; }
  // The bytes gathered (fd < 0), handed over as a copy; the buffer keeps its
  // room and starts a new line. Throws std::bad_alloc, keeping the bytes,
  // when the copy does not fit in memory.
  std::string TakeCaptured() {
    std::string s(buffer_);
    DropCaptured();
    return s;
  }
  // Drops the bytes gathered (fd < 0); the buffer keeps its room.
  void DropCaptured() {
    buffer_.clear();
    line_start_ = 0;
    line_written_ = false;
  }

  static constexpr size_t kFlushSize = 1 << 16;
  // Room for a line end and the longest report (memory's, 27 bytes in
  // UTF-8) with its line end.
  static constexpr size_t kKept = 64;

 private:
  void Append(std::string_view s) { Room(s.size()).append(s); }
  void Grow(size_t n);
  void SettleUnfinishedLine();
  // Writes buffer_[0, n) and removes it.
  void WriteOut(size_t n);
  // After a failed write: a regular file loses the `tail` bytes of the
  // unfinished line it ends with.
  void CutUnfinishedLine(size_t tail);
  int fd_;
  Encoding encoding_;
  int error_ = 0;
  std::string buffer_;
  size_t line_start_ = 0;      // where the line being written begins
  bool line_written_ = false;  // part of that line has been written already
  size_t sent_of_line_ = 0;    // bytes written of the line the output ends in
};

}  // namespace teku

#endif  // TEKU_TEXT_OUTPUT_H_
