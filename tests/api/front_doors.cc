// The library's C++ and C front doors for fuzz/front_doors.py, which holds
// them, the Python module and the program to the same output on random
// inputs. Reads requests on standard input until it ends, and answers each
// on standard output through teku/teku.h and then through teku/teku_c.h.
//
// A request: the kind ('E': a text evaluated as one sentence, the help
// options taken as the program takes its argument; 'C': the bytes of a
// conversation's input, fed whole and then finished), the output encoding
// until the input decides it ('u' UTF-8, 's' Shift-JIS), the length as four
// bytes (least significant first) and the bytes. An answer: two records,
// C++ then C, each the report code as one byte, the length as four bytes
// and the bytes written.
#include <teku/teku.h>
#include <teku/teku_c.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

bool ReadExactly(std::string& to, size_t n) {
  to.resize(n);
  return n == 0 || std::fread(to.data(), 1, n, stdin) == n;
}

uint32_t Length(const std::string& four) {
  uint32_t n = 0;
  for (int i = 3; i >= 0; --i) n = n << 8 | static_cast<unsigned char>(four[i]);
  return n;
}

void WriteRecord(int report, const char* data, size_t size) {
  unsigned char head[5] = {static_cast<unsigned char>(report)};
  for (int i = 0; i < 4; ++i) head[1 + i] = static_cast<unsigned char>(size >> (8 * i));
  std::fwrite(head, 1, sizeof head, stdout);
  std::fwrite(data, 1, size, stdout);
}

void ByCpp(char kind, teku::TextEncoding encoding, const std::string& input) {
  teku::Options options;
  options.encoding = encoding;
  if (kind == 'E') {
    options.help_options = true;
    teku::Evaluation e = teku::EvaluateWithReport(input, options);
    WriteRecord(static_cast<int>(e.report), e.text.data(), e.text.size());
    return;
  }
  teku::Conversation c(options);
  std::string out = c.Feed(input);
  out += c.Finish();
  WriteRecord(static_cast<int>(c.report()), out.data(), out.size());
}

// A status other than TEKU_OK is an answer of its own: report 255.
void ByC(char kind, teku_encoding encoding, const std::string& input) {
  teku_options options;
  teku_options_init(&options);
  options.encoding = encoding;
  teku_text text = {nullptr, 0, nullptr};
  teku_report report = TEKU_REPORT_NONE;
  if (kind == 'E') {
    options.help_options = 1;
    if (teku_evaluate(input.data(), input.size(), &options, &text, &report, nullptr) != TEKU_OK) {
      WriteRecord(255, "", 0);
      return;
    }
    WriteRecord(report, text.data, text.size);
    teku_text_free(&text);
    return;
  }
  teku_conversation* c = nullptr;
  if (teku_conversation_new(&options, &c) != TEKU_OK) {
    WriteRecord(255, "", 0);
    return;
  }
  // The stream's call, with the stretches of what it wrote: one write of
  // the whole input, then finish. The stretches must cover the text.
  std::string out;
  bool whole = true;
  teku_written written = {{nullptr, 0, nullptr}, nullptr, 0, nullptr};
  auto take = [&](teku_status status) {
    if (status == TEKU_OK) {
      size_t at = 0;
      for (size_t i = 0; i < written.count; ++i) {
        const teku_stretch& s = written.stretches[i];
        whole = whole && s.begin == at && s.end > s.begin && (i == 0 || written.stretches[i - 1].encoding != s.encoding);
        at = s.end;
      }
      whole = whole && at == written.text.size;
      out.append(written.text.data, written.text.size);
    }
    teku_written_free(&written);
    return status;
  };
  teku_status fed = take(teku_conversation_write_stretches(c, input.data(), input.size(), &written));
  teku_status finished = take(teku_conversation_finish_stretches(c, &written));
  // A conversation an end word ended answers its finish with TEKU_ENDED.
  if ((fed != TEKU_OK && fed != TEKU_ENDED) || (finished != TEKU_OK && finished != TEKU_ENDED) || !whole ||
      teku_conversation_report(c, &report) != TEKU_OK) {
    teku_conversation_free(c);
    WriteRecord(255, "", 0);
    return;
  }
  teku_conversation_free(c);
  WriteRecord(report, out.data(), out.size());
}

}  // namespace

int main() {
  std::string head, input;
  while (ReadExactly(head, 6)) {
    const char kind = head[0];
    const bool sjis = head[1] == 's';
    if (!ReadExactly(input, Length(head.substr(2)))) return 2;
    ByCpp(kind, sjis ? teku::TextEncoding::kShiftJis : teku::TextEncoding::kUtf8, input);
    ByC(kind, sjis ? TEKU_SHIFT_JIS : TEKU_UTF8, input);
    std::fflush(stdout);
  }
  return 0;
}
