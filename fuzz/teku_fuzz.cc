// libFuzzer target: a whole teku run in-process on arbitrary bytes.
//
// The first byte chooses the run: bit 0 set, the rest is the first command-
// line argument; clear, it is standard input. Bit 1 set, the locale is
// Shift-JIS; clear, UTF-8. Bit 2 set with standard input: the input is also
// read through a file descriptor, arriving in pieces of 1 to 31 bytes or in
// one piece (bits 3 to 7: 0 to 30, 31), and must give the same output as
// from memory. (Only a buffer that holds many lines at once has its UTF-8
// lines evaluated a block at a time.) On every input the
// target checks what must hold for any text at all:
//
//  - the run ends with status 0 and no error (nothing can fail in memory);
//  - a help option writes exactly the twelve help lines;
//  - otherwise every output line is a fixed message, a value text (exponent
//    layout of exactly 18 characters, or the fixed layout right-aligned in 18
//    columns, longer only when the number needs it), or a 表示 line: a value
//    text or the empty-stack text, two spaces and a bracketed annotation;
//  - no line is empty, and no value text is INF or NAN;
//  - a failure report is the last line: nothing is evaluated after it;
//  - every line is in the encoding of some input text that may have been
//    the most recent one with a byte of 0x80 or above (the locale's before
//    any): valid UTF-8 in UTF-8; in Shift-JIS, fixed texts and ASCII, and an
//    annotation that is a byte-for-byte piece of the input made of whole
//    two-byte characters as the evaluation splits them (lead byte and the
//    byte after it) - raw bytes are echoed, so no stricter Shift-JIS form
//    holds there;
//  - a text given as the argument and the same text as the only input line
//    write the same output; so do a UTF-8 argument and its Shift-JIS bytes,
//    apart from the encoding of the output, and a UTF-8 argument with its
//    digits made full-width.
//
// The expected texts are written out here in UTF-8 and converted with iconv,
// independently of the program's own tables.
#include <iconv.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "text/encoding.h"
#include "engine/help.h"
#include "program/run.h"

namespace {

using teku::Encoding;

std::string ToSjis(std::string_view utf8) {
  iconv_t cd = iconv_open("CP932", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) std::abort();
  std::string out(utf8.size() * 2 + 8, '\0');
  char* src = const_cast<char*>(utf8.data());
  size_t src_left = utf8.size();
  char* dst = out.data();
  size_t dst_left = out.size();
  if (iconv(cd, &src, &src_left, &dst, &dst_left) == static_cast<size_t>(-1)) std::abort();
  out.resize(out.size() - dst_left);
  iconv_close(cd);
  return out;
}

// Valid UTF-8 to CP932 and back, as the program shows a UTF-8 annotation: a
// character CP932 lacks becomes the geta mark 〓.
std::string RoundTrip(std::string_view utf8) {
  static iconv_t to = iconv_open("CP932", "UTF-8");
  static iconv_t from = iconv_open("UTF-8", "CP932");
  if (to == reinterpret_cast<iconv_t>(-1) || from == reinterpret_cast<iconv_t>(-1)) std::abort();
  std::string sjis;
  while (!utf8.empty()) {
    size_t n = 1;
    unsigned char c = static_cast<unsigned char>(utf8[0]);
    if (c >= 0xF0) n = 4; else if (c >= 0xE0) n = 3; else if (c >= 0xC0) n = 2;
    char buf[8];
    char* src = const_cast<char*>(utf8.data());
    size_t src_left = n;
    char* dst = buf;
    size_t dst_left = sizeof buf;
    iconv(to, nullptr, nullptr, nullptr, nullptr);
    if (iconv(to, &src, &src_left, &dst, &dst_left) == static_cast<size_t>(-1))
      sjis += "\x81\xAC";
    else
      sjis.append(buf, sizeof buf - dst_left);
    utf8.remove_prefix(n);
  }
  std::string out(sjis.size() * 3 + 8, '\0');
  char* src = sjis.data();
  size_t src_left = sjis.size();
  char* dst = out.data();
  size_t dst_left = out.size();
  iconv(from, nullptr, nullptr, nullptr, nullptr);
  if (iconv(from, &src, &src_left, &dst, &dst_left) == static_cast<size_t>(-1)) std::abort();
  out.resize(out.size() - dst_left);
  return out;
}

// Converts with iconv; false when some character has no form in `to`.
bool ConvertExactly(const char* to, const char* from, std::string_view in, std::string& out) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) std::abort();
  out.assign(in.size() * 3 + 8, '\0');
  char* src = const_cast<char*>(in.data());
  size_t src_left = in.size();
  char* dst = out.data();
  size_t dst_left = out.size();
  bool ok = iconv(cd, &src, &src_left, &dst, &dst_left) != static_cast<size_t>(-1);
  out.resize(out.size() - dst_left);
  iconv_close(cd);
  return ok;
}

struct Texts {
  std::vector<std::string> messages;  // whole lines
  std::string nothing;                // the empty-stack display
  std::string help;                   // the whole help output
  std::vector<std::string> end_words;
};

const char* const kMessages[] = {"スタックが空です", "数値表現が正しくありません",
                                 "数値が範囲外です", "メモリが足りません"};
const char* const kNothing = "スタックには何もありません";
const char* const kHelp[] = {
    "TEKU.EXE (ver 1.01) 詳細説明",
    "teku.exe は日本語のＲＰＮ電卓です。",
    "起動方法",
    "teku 計算式文字列   ：コマンドパラメータ方式",
    "teku                ： 会話方式",
    "teku <textfile.txt  ： 入力リダイレクト方式",
};
const char* const kEndWords[] = {"終わり", "おわり", "終了"};
const char* const kHelpOptions[] = {"-h", "-H", "/h", "/H", "?", "-?", "/?", "help", "--help"};

Texts MakeTexts(bool sjis) {
  auto conv = [sjis](const char* s) { return sjis ? ToSjis(s) : std::string(s); };
  Texts t;
  for (const char* m : kMessages) t.messages.push_back(conv(m));
  t.nothing = conv(kNothing);
  for (const char* h : kHelp) t.help += conv(h) + "\n\n";
  for (const char* w : kEndWords) t.end_words.push_back(conv(w));
  return t;
}

const Texts& TextsFor(Encoding e) {
  static const Texts utf8 = MakeTexts(false);
  static const Texts sjis = MakeTexts(true);
  return e == Encoding::kUtf8 ? utf8 : sjis;
}

[[noreturn]] void Fail(const char* what, std::string_view detail) {
  std::fprintf(stderr, "property violated: %s\n", what);
  std::fprintf(stderr, "at: ");
  for (unsigned char c : detail.substr(0, 200)) std::fprintf(stderr, "\\x%02X", c);
  std::fprintf(stderr, "\n");
  std::abort();
}

bool IsAsciiText(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

// Strict UTF-8 (no overlong forms, surrogates or code points past U+10FFFF).
// Returns the length of the character at the front, or 0 when it is invalid.
size_t Utf8CharLength(std::string_view s) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(s.data());
  size_t n = s.size();
  if (n == 0) return 0;
  unsigned char c = p[0];
  if (c < 0x80) return 1;
  size_t len;
  unsigned char lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    len = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    len = 3;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    len = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  if (n < len || p[1] < lo || p[1] > hi) return 0;
  for (size_t i = 2; i < len; ++i)
    if ((p[i] & 0xC0) != 0x80) return 0;
  return len;
}

bool IsUtf8(std::string_view s) {
  while (!s.empty()) {
    size_t n = Utf8CharLength(s);
    if (n == 0) return false;
    s.remove_prefix(n);
  }
  return true;
}

// The encoding a text with a byte of 0x80 or above selects.
Encoding EncodingOfText(std::string_view s) {
  return IsUtf8(s) ? Encoding::kUtf8 : Encoding::kShiftJis;
}

bool IsLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// One character at the front of an output text in encoding e: a Shift-JIS
// character is a lead byte and whatever byte follows it, or one byte; a UTF-8
// character must be valid (0 when it is not).
size_t CharAt(std::string_view s, Encoding e) {
  if (e == Encoding::kUtf8) return Utf8CharLength(s);
  return (IsLead(static_cast<unsigned char>(s[0])) && s.size() >= 2) ? 2 : 1;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool AllDigits(std::string_view s) {
  for (char c : s)
    if (!IsDigit(c)) return false;
  return true;
}

// A value text: the exponent layout or a fixed layout (see the header).
bool IsValueText(std::string_view t) {
  if (t.size() == 18 && t[2] == '.' && t[12] == 'E') {
    char sign = t[0];
    if (sign != ' ' && sign != '-') return false;
    std::string_view d1 = t.substr(1, 1), rest = t.substr(3, 9), exp = t.substr(14, 4);
    if (!AllDigits(d1) || !AllDigits(rest) || !AllDigits(exp)) return false;
    if (t[13] != '+' && t[13] != '-') return false;
    int e = std::atoi(std::string(exp).c_str());
    if (e > 4932) return false;
    if (d1[0] == '0') {
      // Zero and subnormals: nothing but zeros, exponent +0000.
      return rest == "000000000" && t.substr(13) == "+0000";
    }
    if (sign == ' ') {
      // Positive values take this layout only at 10^18 and above or at
      // (about) 10^-10 and below.
      int signed_e = t[13] == '-' ? -e : e;
      if (signed_e < 18 && signed_e > -10) return false;
    }
    return true;
  }
  // Fixed layout: spaces, then digits, then optionally "." and 11 digits.
  size_t spaces = t.find_first_not_of(' ');
  if (spaces == std::string_view::npos) return false;
  std::string_view num = t.substr(spaces);
  if (t.size() < 18) return false;
  if (t.size() > 18 && spaces != 0) return false;
  if (t.size() == 18 && spaces == 0 && num.size() != 18) return false;
  size_t dot = num.find('.');
  std::string_view ip = num.substr(0, dot);
  if (ip.empty() || !AllDigits(ip)) return false;
  std::string digits(ip);
  if (dot == std::string_view::npos) {
    // A whole number below 10^18, not zero.
    if (ip.size() > 18 || ip[0] == '0') return false;
  } else {
    std::string_view frac = num.substr(dot + 1);
    if (frac.size() != 11 || !AllDigits(frac)) return false;
    if (ip.size() > 1 && ip[0] == '0') return false;
    if (ip.size() > 19) return false;
    if (ip == "0" && frac == "00000000000") return false;
    digits += frac;
  }
  // At most 18 significant digits; any written past them are zeros.
  size_t first = digits.find_first_not_of('0');
  if (first != std::string::npos && digits.size() - first > 18 &&
      digits.find_first_not_of('0', first + 18) != std::string::npos)
    return false;
  return true;
}

bool IsOpening(std::string_view c, Encoding e) {
  return c == "(" || c == (e == Encoding::kUtf8 ? "\xEF\xBC\x88" : "\x81\x69");
}
bool IsClosing(std::string_view c, Encoding e) {
  return c == ")" || c == (e == Encoding::kUtf8 ? "\xEF\xBC\x89" : "\x81\x6A");
}

struct Check {
  std::string_view out;
  bool argument;             // the text was the first argument
  bool newline_in_text;      // a LineBuffer may hold LF (argument mode only)
  std::vector<std::string_view> texts;  // the input texts, for annotations
  std::vector<std::string> round_trips;  // the UTF-8 ones to Shift-JIS and back
};

bool IsShown(std::string_view t, Encoding e) {
  return IsValueText(t) || t == TextsFor(e).nothing;
}

// An annotation of a 表示 line starts at `pos`; returns the position of the LF
// that ends the line, or npos. When the argument holds LF, an annotation
// may pass it; one without its closing bracket then runs to the end of the
// argument and only the final display follows it.
size_t MatchAnnotation(const Check& c, size_t pos, Encoding e) {
  std::string_view s = c.out.substr(pos);
  size_t lf = s.find('\n');
  if (lf == std::string_view::npos) return std::string_view::npos;
  // Characters as the evaluation takes them; in conversation mode the
  // annotation never passes the end of its line.
  std::string_view scan = c.newline_in_text ? s : s.substr(0, lf);
  size_t i = 0;
  bool closed = false;
  while (i < scan.size()) {
    size_t n = CharAt(scan.substr(i), e);
    if (n == 0) return std::string_view::npos;  // invalid UTF-8
    std::string_view ch = scan.substr(i, n);
    if (i == 0 && !IsOpening(ch, e)) return std::string_view::npos;
    i += n;
    if (i > n && IsClosing(ch, e)) {
      closed = true;
      break;
    }
  }
  if (i == 0) return std::string_view::npos;
  size_t end;
  if (closed) {
    if (i >= s.size() || s[i] != '\n') return std::string_view::npos;
    end = i;
  } else if (!c.newline_in_text) {
    end = lf;  // ran to the end of the line
  } else {
    // Ran to the end of the argument: then comes the final display, last.
    if (s.back() != '\n' || s.size() < 2) return std::string_view::npos;
    size_t last = s.rfind('\n', s.size() - 2);
    if (last == std::string_view::npos) return std::string_view::npos;
    if (!IsShown(s.substr(last + 1, s.size() - last - 2), e)) return std::string_view::npos;
    end = last;
  }
  std::string_view note = s.substr(0, end);
  if (e == Encoding::kUtf8 && !IsUtf8(note)) return std::string_view::npos;
  if (!c.argument && note.find_first_of("\r\x1A") != std::string_view::npos)
    return std::string_view::npos;
  // Echoed text: a piece of some input text, byte for byte in Shift-JIS, and
  // in UTF-8 after the text's way to Shift-JIS and back.
  bool found = false;
  if (e == Encoding::kShiftJis) {
    for (std::string_view t : c.texts)
      if (t.find(note) != std::string_view::npos) found = true;
  } else {
    for (const std::string& t : c.round_trips)
      if (t.find(note) != std::string::npos) found = true;
    // An ASCII annotation is written as it is.
    if (IsAsciiText(note))
      for (std::string_view t : c.texts)
        if (t.find(note) != std::string_view::npos) found = true;
  }
  if (!found) return std::string_view::npos;
  return pos + end;
}

// One output line starting at `pos` in encoding e; the position of its LF,
// or npos when the line is not of any allowed form.
size_t MatchLine(const Check& c, size_t pos, Encoding e) {
  std::string_view s = c.out.substr(pos);
  size_t lf = s.find('\n');
  if (lf == std::string_view::npos) return std::string_view::npos;
  std::string_view line = s.substr(0, lf);
  const Texts& t = TextsFor(e);
  for (const std::string& m : t.messages)
    if (line == m) return pos + lf;
  if (line == t.nothing) return pos + lf;
  if (IsAsciiText(line) && IsValueText(line)) return pos + lf;
  // A 表示 line: the shown text, two spaces, the annotation.
  size_t gap = std::string_view::npos;
  if (line.starts_with(t.nothing + "  ")) {
    gap = t.nothing.size();
  } else {
    // A value text ends in a digit and holds no two spaces after a digit.
    for (size_t k = 1; k + 2 < line.size(); ++k)
      if (IsDigit(line[k - 1]) && line[k] == ' ' && line[k + 1] == ' ') {
        gap = k;
        break;
      }
    if (gap == std::string_view::npos || !IsValueText(line.substr(0, gap)))
      return std::string_view::npos;
  }
  return MatchAnnotation(c, pos + gap + 2, e);
}

// The encodings the output may be in, in the order the input selects them:
// the locale's first, then one for each input text with a byte of 0x80 or
// above (runs of the same encoding merged).
std::vector<Encoding> EncodingRuns(Encoding locale, const std::vector<std::string_view>& texts) {
  std::vector<Encoding> runs = {locale};
  for (std::string_view t : texts) {
    if (IsAsciiText(t)) continue;
    Encoding e = EncodingOfText(t);
    if (e != runs.back()) runs.push_back(e);
  }
  return runs;
}

// Lines of the input as the program splits them: LF, CR or CR LF ends a line,
// 0x1A ends the input.
std::vector<std::string_view> SplitLines(std::string_view in) {
  std::vector<std::string_view> lines;
  size_t z = in.find('\x1A');
  if (z != std::string_view::npos) in = in.substr(0, z + 1);
  while (!in.empty()) {
    size_t end = in.find_first_of("\r\n\x1A");
    if (end == std::string_view::npos) {
      lines.push_back(in);
      break;
    }
    lines.push_back(in.substr(0, end));
    char c = in[end];
    in.remove_prefix(end + 1);
    if (c == '\x1A') break;
    if (c == '\r' && !in.empty() && in[0] == '\n') in.remove_prefix(1);
  }
  return lines;
}

void CheckOutput(const Check& c, const std::vector<Encoding>& runs) {
  if (!c.out.empty() && c.out.back() != '\n') Fail("output does not end with a line end", c.out);
  size_t pos = 0, run = 0;
  while (pos < c.out.size()) {
    size_t end = std::string_view::npos;
    for (size_t r = run; r < runs.size(); ++r) {
      end = MatchLine(c, pos, runs[r]);
      if (end != std::string_view::npos) {
        run = r;
        break;
      }
    }
    if (end == std::string_view::npos) {
      std::string_view rest = c.out.substr(pos);
      size_t first = rest.find_first_not_of(" -");
      if (first != std::string_view::npos &&
          (rest.substr(first).starts_with("INF") || rest.substr(first).starts_with("NAN")))
        Fail("INF or NAN written", rest);
      Fail("output line of no allowed form", rest);
    }
    // A failure report stops the run: nothing is evaluated or shown after it.
    std::string_view line = c.out.substr(pos, end - pos);
    for (const std::string& m : TextsFor(runs[run]).messages)
      if (line == m && end + 1 != c.out.size()) Fail("output after a failure report", line);
    pos = end + 1;
  }
}

// A run reading `text` from a socket that delivers it `piece` bytes at a
// time, each read() getting at most one piece.
std::string RunThroughDescriptor(const std::string& text, size_t piece, Encoding locale) {
  int sv[2];
  if (socketpair(AF_UNIX, SOCK_SEQPACKET, 0, sv) != 0) std::abort();
  std::thread writer([&] {
    for (size_t i = 0; i < text.size(); i += piece) {
      size_t n = std::min(piece, text.size() - i);
      if (send(sv[0], text.data() + i, n, MSG_NOSIGNAL) < 0) break;  // reader gone
    }
    close(sv[0]);
  });
  teku::LineReader reader(sv[1]);
  teku::Output out(-1, locale);
  std::string error;
  int status = teku::RunProgram({}, reader, out, error);
  shutdown(sv[1], SHUT_RDWR);  // a run that stopped reading early frees the writer
  writer.join();
  close(sv[1]);
  if (status != 0 || !error.empty()) Fail("run through a descriptor failed", error);
  return out.captured();
}

bool IsHelpOption(std::string_view a) {
  for (const char* o : kHelpOptions)
    if (a == o) return true;
  return false;
}

// The checks above, on texts whose verdict is known: a checker that let
// everything through would find nothing.
void SelfTest() {
  const char* good[] = {
      "                 7", "     2.50000000000", "     0.33333333333", "142857.14285714286",
      "1234567.50000000000", "142857142857.14285700000", "100000000000000000",
      "999999999999999999", "100000000000000000.00000000000",
      "1000000000000000000.00000000000", " 1.000000000E+0018", "-5.000000000E+0000",
      "-5.000000000E-0001", " 0.000000000E+0000", "-0.000000000E+0000", " 1.000000000E-0010",
      "     0.00000000010", " 1.189731495E+4932", "-1.189731495E+4932", " 3.362103143E-4932"};
  const char* bad[] = {
      "               INF", "              -INF", "               NAN", "                 0",
      "     0.00000000000", " 5.000000000E+0005", " 0.000000000E+0001", " 0.000000001E+0000",
      "1.000000000E+0018", "                7", "                 -7", "    2.5000000000",
      "1000000000000000000", " 1.000000000E+4933", "123456789012345678.12345678901",
      "                07", "1234567.5000000000 ", " 1.00000000E+00018"};
  for (const char* t : good)
    if (!IsValueText(t)) Fail("self-test: value text refused", t);
  for (const char* t : bad)
    if (IsValueText(t)) Fail("self-test: wrong value text accepted", t);

  struct LineCase {
    const char* out;
    Encoding e;
    bool argument;
    const char* text;
    bool ok;
  } lines[] = {
      {"                 3  （答え）\n", Encoding::kUtf8, true, "3表示（答え）", true},
      {"                 3  （答え)\n", Encoding::kUtf8, true, "3表示（答え)", true},
      {"                 3  （答え)\n", Encoding::kUtf8, true, "3表示（答え）", false},
      {"                 3  (答え\n", Encoding::kUtf8, false, "3表示(答え", true},
      {"                 3  (〓)\n", Encoding::kUtf8, true, "3表示(\xF0\x9F\x98\x80)", true},
      {"                 3  （答え）x\n", Encoding::kUtf8, true, "", false},
      {"                 3 （答え）\n", Encoding::kUtf8, true, "", false},
      {"                 3  答え\n", Encoding::kUtf8, true, "", false},
      {"                 3  (\xFF)\n", Encoding::kUtf8, true, "", false},
      {"スタックには何もありません  (a)\n", Encoding::kUtf8, true, "表示(a)", true},
      {"スタックには何もありません\n", Encoding::kUtf8, true, "", true},
      {"数値が範囲外です\n", Encoding::kUtf8, true, "", true},
      {"数値が範囲外です\n", Encoding::kShiftJis, true, "", false},
      {"\n", Encoding::kUtf8, true, "", false},
      {"               INF\n", Encoding::kUtf8, true, "", false},
      {"                 3  (a\x81\n", Encoding::kShiftJis, false, "3表示(a\x81", true},
      {"                 3  (a\x81\n", Encoding::kShiftJis, false, "3表示(a", false},
      {"                 3  (a\x81)b)\n", Encoding::kShiftJis, false, "(a\x81)b)", true},
      {"                 3  (a)b)\n", Encoding::kShiftJis, false, "(a)b)", false},
      {"                 3  (a\rb\n", Encoding::kShiftJis, false, "(a\rb", false},
  };
  for (const LineCase& l : lines) {
    Check c;
    c.out = l.out;
    c.argument = l.argument;
    c.newline_in_text = false;
    c.texts = {l.text};
    if (IsUtf8(l.text)) c.round_trips = {RoundTrip(l.text)};
    bool ok = MatchLine(c, 0, l.e) == c.out.size() - 1;
    if (ok != l.ok) Fail(l.ok ? "self-test: line refused" : "self-test: wrong line accepted", l.out);
  }
  // An argument with LF: an unclosed annotation runs to the end of it.
  Check c;
  c.out = "                 3  (a\nb\n                 3\n";
  c.argument = true;
  c.newline_in_text = true;
  c.texts = {"3表示(a\nb"};
  c.round_trips = {RoundTrip(c.texts[0])};
  if (MatchLine(c, 0, Encoding::kUtf8) != 24) Fail("self-test: annotation with LF", c.out);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SelfTest();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool argument = data[0] & 1;
  const Encoding locale = (data[0] & 2) ? Encoding::kShiftJis : Encoding::kUtf8;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);

  // The text as a locale name: Shift-JIS exactly for the four codesets,
  // whatever their case, hyphens and underscores.
  {
    std::string_view name = text;
    size_t dot = name.find('.');
    std::string upper;
    if (dot != std::string_view::npos) {
      std::string_view codeset = name.substr(dot + 1);
      codeset = codeset.substr(0, codeset.find('@'));
      for (char ch : codeset)
        if (ch != '-' && ch != '_') upper += (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 32) : ch;
    }
    bool sjis = upper == "SHIFTJIS" || upper == "SJIS" || upper == "CP932" || upper == "WINDOWS31J";
    if ((teku::EncodingOfLocaleName(name) == Encoding::kShiftJis) != sjis)
      Fail("locale name read wrongly", name);
  }

  teku::RunResult r = argument ? teku::RunInMemory({text}, "", locale)
                               : teku::RunInMemory({}, text, locale);
  if (r.status != 0 || !r.error.empty()) Fail("run failed in memory", r.error);

  if (!argument && (data[0] & 4)) {
    size_t piece = (data[0] >> 3) == 31 ? std::max<size_t>(text.size(), 1) : 1 + (data[0] >> 3);
    if (RunThroughDescriptor(text, piece, locale) != r.out)
      Fail("input through a descriptor differs from input in memory", text);
  }

  if (argument && IsHelpOption(text)) {
    // --help writes the help text, then a blank line and the section that
    // names the rest; the other help options write the help text alone.
    std::string_view help = TextsFor(locale).help;
    std::string_view out = r.out;
    bool more = text == "--help";
    bool right = more ? out.size() > help.size() + 1 && out.substr(0, help.size()) == help && out[help.size()] == '\n'
                      : out == help;
    if (!right) Fail("help text differs", r.out);
    return 0;
  }
  if (argument && text == "--version") {
    if (r.out.rfind("teku ", 0) != 0 || std::count(r.out.begin(), r.out.end(), '\n') != 1 ||
        r.out.back() != '\n')
      Fail("--version writes no version line", r.out);
    return 0;
  }

  Check c;
  c.out = r.out;
  c.argument = argument;
  if (argument) {
    c.texts = {text};
    c.newline_in_text = text.find('\n') != std::string::npos;
  } else {
    c.texts = SplitLines(text);
    c.newline_in_text = false;
  }
  for (std::string_view t : c.texts)
    if (IsUtf8(t)) c.round_trips.push_back(RoundTrip(t));
  // An argument decides the encoding of the whole run.
  std::vector<Encoding> runs =
      argument ? std::vector<Encoding>{IsAsciiText(text) ? locale : EncodingOfText(text)}
               : EncodingRuns(locale, c.texts);
  CheckOutput(c, runs);

  // The same text in Shift-JIS bytes: the same run, written in Shift-JIS.
  std::string sjis, back;
  if (argument && !IsAsciiText(text) && IsUtf8(text) &&
      ConvertExactly("CP932", "UTF-8", text, sjis) && !IsUtf8(sjis) &&
      ConvertExactly("UTF-8", "CP932", sjis, back) && back == text) {
    teku::RunResult s = teku::RunInMemory({sjis}, "", locale);
    std::string shown;
    if (!ConvertExactly("UTF-8", "CP932", s.out, shown) || shown != r.out)
      Fail("UTF-8 text and its Shift-JIS bytes differ", text);
  }

  // ASCII digits and full-width digits are the same number characters: with
  // every digit made full-width, a UTF-8 argument gives the same run (when
  // no annotation echoes the digits).
  if (argument && IsUtf8(text) && text.find('(') == std::string::npos &&
      text.find("\xEF\xBC\x88") == std::string::npos &&
      (locale == Encoding::kUtf8 || !IsAsciiText(text)) &&
      text.find_first_of("0123456789") != std::string::npos) {
    std::string wide;
    for (char ch : text) {
      if (IsDigit(ch)) {
        wide += "\xEF\xBC";
        wide += static_cast<char>(0x90 + (ch - '0'));
      } else {
        wide += ch;
      }
    }
    if (teku::RunInMemory({wide}, "", locale).out != r.out)
      Fail("full-width digits read differently from ASCII digits", text);
  }

  // The same text as the only input line: the same run (but for the
  // options the whole first argument may be, --explain and --hints, which
  // read standard input).
  if (argument && !text.empty() && text.find_first_of("\r\n\x1A") == std::string::npos &&
      teku::StartOptionOf(text) == teku::StartOption::kNone) {
    bool end_word = false;
    for (Encoding enc : {Encoding::kUtf8, Encoding::kShiftJis})
      for (const std::string& w : TextsFor(enc).end_words)
        if (text == w) end_word = true;
    if (!end_word) {
      teku::RunResult s = teku::RunInMemory({}, text, locale);
      if (s.out != r.out) Fail("argument and input line differ", text);
    }
  }
  return 0;
}
