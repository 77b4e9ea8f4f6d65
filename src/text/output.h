// Output: everything teku writes on standard output goes through here. Text is
// handed over as Shift-JIS (or ASCII) and written in the current output
// encoding; bytes are gathered and written in large pieces.
#ifndef TEKU_TEXT_OUTPUT_H_
#define TEKU_TEXT_OUTPUT_H_

#include <string>
#include <string_view>

#include "text/encoding.h"
#include "text/texts.h"

namespace teku {

class Output {
 public:
  // fd < 0: nothing is written anywhere; the bytes stay in captured().
  explicit Output(int fd, Encoding encoding) : fd_(fd), encoding_(encoding) {}

  void SetEncoding(Encoding e) { encoding_ = e; }
  Encoding encoding() const { return encoding_; }

  void Ascii(std::string_view s) { buffer_.append(s); }
  void Put(const Text& t) { buffer_.append(encoding_ == Encoding::kUtf8 ? t.utf8 : t.sjis); }
  void Sjis(std::string_view s);
  // Ends the line; writes the gathered bytes once there are enough of them.
  void EndLine() {
    buffer_.push_back('\n');
    if (fd_ >= 0 && buffer_.size() >= kFlushSize) Flush();
  }
  // The one line ending for a fixed message.
  void Line(const Text& t) {
    Put(t);
    EndLine();
  }
  // Writes what is gathered; false once any write has failed.
  bool Flush();
  bool failed() const { return error_ != 0; }
  // Whether bytes are gathered that Flush() would write.
  bool pending() const { return fd_ >= 0 && !buffer_.empty(); }
  int error() const { return error_; }
  std::string& buffer() { return buffer_; }
  const std::string& captured() const { return buffer_; }

 private:
  static constexpr size_t kFlushSize = 1 << 16;
  int fd_;
  Encoding encoding_;
  int error_ = 0;
  std::string buffer_;
};

}  // namespace teku

#endif  // TEKU_TEXT_OUTPUT_H_
