// LineReader: input lines from standard input, from memory or, at a terminal,
// from GNU readline. A line ends at LF, CR or CR LF; the byte 0x1A ends the
// input.
#ifndef TEKU_DRIVER_LINE_READER_H_
#define TEKU_DRIVER_LINE_READER_H_

#include <string>
#include <string_view>

namespace teku {

class LineReader {
 public:
  // kTooLong: a line too long for the memory there is; it has been dropped.
  enum Status { kLine, kEnd, kError, kTooLong };

  // Reads from the file descriptor.
  explicit LineReader(int fd) : fd_(fd) {}
  // Reads from the bytes, which must outlive the reader.
  explicit LineReader(std::string_view bytes) : fd_(-1), memory_(bytes) {}

  // Reads standard input through GNU readline: line editing, in-session
  // history, no prompt, no history file. The typed text passes through the
  // same line ends as any other input. Returns false, and changes nothing,
  // when teku was built without readline or when neither standard output nor
  // standard error is a terminal to echo on.
  bool UseTerminal();
  bool terminal() const { return terminal_; }

  // The next line, without its line end, valid until the next call. kEnd
  // when the input has ended; kError (errno in error()) when reading failed.
  Status Next(std::string_view& line);
  // Whether Next() can answer without waiting for more input.
  bool HasBufferedLine() const;
  int error() const { return error_; }

 private:
  bool Fill();  // reads more; false at the end or on an error
  bool FillFromTerminal();
  int fd_;
  bool terminal_ = false;
  std::string_view memory_;
  // Bytes read and not yet taken are buffer_[pos_, len_); the string's own
  // size is the room there is, so that refilling never clears memory.
  std::string buffer_;
  size_t len_ = 0;
  size_t pos_ = 0;
  bool Reserve(size_t room);  // room bytes after len_; false when memory is out
  void Compact();
  bool ended_ = false;  // no more bytes to read
  bool done_ = false;      // 0x1A seen: no more lines
  bool too_long_ = false;  // the buffer could not grow for the line being read
  void DropLongLine();
  bool skip_lf_ = false;
  int error_ = 0;
};

}  // namespace teku

#endif  // TEKU_DRIVER_LINE_READER_H_
