#include "program/take_back.h"

#include <errno.h>

#include <new>

#include "text/encoding.h"
#include "text/stream.h"
#include "text/texts.h"

namespace teku {
namespace {

std::string_view In(const Text& t, Encoding e) { return e == Encoding::kUtf8 ? t.utf8 : t.sjis; }

}  // namespace

// The state is kept before a line is evaluated, and put back when the next
// "line" is the take-back key's (an empty line, which nothing evaluates).
// A copy of the stack that cannot be had keeps nothing: the key then has
// nothing to take back, and the run goes on as ever.
void TakeBackLines::LineRead(RunState& run, std::string_view raw) {
  Encoding e = run.out.encoding();
  if (editor_.TakeBackAsked()) {
    if (!saved_) {
      Note(std::string(In("teku: 取り消す行がありません"_text, e)), e);
      return;
    }
    run.stack.Clear();
    bool whole = true;
    for (Extended v : stack_) whole = whole && run.stack.Push(v);
    run.stop = stop_;
    run.cause = cause_;
    saved_ = false;
    stack_ = {};
    editor_.PutBack(line_);
    editor_.ShowStopped(run.stop);
    std::string note(In("teku: 「"_text, e));
    note += line_;
    note += In(whole ? "」を取り消しました。スタックはその行の前に戻りました"_text
                     : "」を取り消しましたが、スタックを戻すメモリが足りません"_text,
               e);
    Note(note, e);
    return;
  }
  if (raw.empty()) return;
  try {
    saved_ = false;
    size_t depth = run.stack.size();
    stack_.resize(depth);
    for (size_t i = 0; i < depth; ++i) stack_[i] = run.stack.At(depth - 1 - i);
    stop_ = run.stop;
    cause_ = run.cause;
    line_.assign(raw);
    saved_ = true;
  } catch (const std::bad_alloc&) {
    stack_ = {};
  }
}

void TakeBackLines::Note(const std::string& line, Encoding e) const {
  if (note_fd_ < 0) return;
  std::string_view rest = line;
  std::string with_end;
  try {
    with_end = line + "\n";
    rest = with_end;
  } catch (const std::bad_alloc&) {
    return;
  }
  while (!rest.empty()) {
    long n = WriteSome(note_fd_, rest.data(), rest.size(), e);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    rest.remove_prefix(static_cast<size_t>(n));
  }
}

}  // namespace teku
