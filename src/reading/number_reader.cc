#include "reading/number_reader.h"

#include <cstdint>

#include "text/texts.h"
#include "operations/elementary.h"
#include "values/scale.h"
#include "values/stack_words.h"

namespace teku {
namespace {

constexpr int kMaxExponent = 4998;

inline unsigned char Byte(std::string_view t, size_t i) { return static_cast<unsigned char>(t[i]); }

// The exponent marker at the front of the line: "E+" or "E-", removed; or 0
// when there is none. A marker carries its sign and must not mix widths:
// E+ e+ E- e- (2 bytes), Ｅ＋ ｅ＋ Ｅ－ ｅ－ (4 bytes).
const char* TakeExponentMarker(LineBuffer& line) {
  if (line.size() >= 2 && (line[0] == 'E' || line[0] == 'e') && (line[1] == '+' || line[1] == '-')) {
    const char* marker = line[1] == '+' ? "E+" : "E-";
    line.remove_prefix(2);
    return marker;
  }
  if (line.size() >= 4 && Byte(line, 0) == 0x82 && (Byte(line, 1) == 0x64 || Byte(line, 1) == 0x85) &&
      Byte(line, 2) == 0x81 && (Byte(line, 3) == 0x7B || Byte(line, 3) == 0x7C)) {
    const char* marker = Byte(line, 3) == 0x7B ? "E+" : "E-";
    line.remove_prefix(4);
    return marker;
  }
  return nullptr;
}

// The NumberText being gathered: on the stack while it is short, as most
// numbers are, in a string beyond that.
class NumberText {
 public:
  void Append(char c) {
    if (n_ < sizeof small_) {
      small_[n_++] = c;
      return;
    }
    if (large_.empty()) large_.assign(small_, n_);
    large_ += c;
    ++n_;
  }
  void Append(const char* s) {
    for (; *s; ++s) Append(*s);
  }
  std::string_view view() const { return n_ <= sizeof small_ ? std::string_view(small_, n_) : large_; }

 private:
  char small_[64];
  size_t n_ = 0;
  std::string large_;
};

std::optional<Extended> Convert(std::string_view text, size_t marker);

}  // namespace

char NextNumberChar(LineBuffer& line) {
  if (line.empty()) return 0;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(line.data());
  size_t size = 0;
  char c = NumberCharAt(p, p + line.size(), size).ascii;
  if (c) line.remove_prefix(size);
  return c;
}

namespace {

// The common number: ASCII digits (at most 19 of them, so that they form an
// exact 64-bit integer) with commas and at most one point, not followed by
// anything that could continue it (a full-width number character or an
// exponent marker). Its value is the one the general path gives: the digits
// as an exact integer, then one scaling by the power of ten. Anything else
// is left to the general path; false then, and nothing removed.
bool ReadPlainNumber(RunState& run, LineBuffer& line, bool negative) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(line.data());
  const unsigned char* end = p + line.size();
  const unsigned char* q = p;
  uint64_t whole = 0;
  int64_t digits = 0, after_point = 0;  // (long is 32 bits on Windows)
  bool point = false;
  // The line-end byte after the line ends the scans.
  for (;;) {
    const unsigned char* run_end = ScanDigits(q, whole);
    digits += run_end - q;
    if (point) after_point += run_end - q;
    q = run_end;
    if (digits > 19) return false;
    if (q == end) break;
    if (*q == '.') {
      if (point) return false;
      point = true;
    } else if (*q != ',') {
      break;
    }
    ++q;
  }
  if (digits == 0 && !point) return false;
  // What is left could only be a full-width number character or an exponent
  // marker (ASCII digits, points and commas were all taken).
  if (ContinuesNumber(q, end)) return false;
  line.remove_prefix(static_cast<size_t>(q - p));
  Extended a = static_cast<Extended>(whole);
  if (after_point) a = ScaleByPowerOfTen(a, -after_point);
  // Negation is exact, as the multiplication by -1 of the steps is.
  Push(run, negative ? -a : a);
  return true;
}

}  // namespace

void ReadNumber(RunState& run, LineBuffer& line) {
  bool negative = false;
  if (!line.empty() && line[0] == '-') {
    negative = true;
    line.remove_prefix(1);
  } else if (line.size() >= 2 && Byte(line, 0) == 0x81 && Byte(line, 1) == 0x7C) {
    negative = true;
    line.remove_prefix(2);
  }
  if (ReadPlainNumber(run, line, negative)) return;
  NumberText text;
  while (char c = NextNumberChar(line)) {
    if (c != ',') text.Append(c);
  }
  size_t marker_at = std::string_view::npos;
  if (const char* marker = TakeExponentMarker(line)) {
    marker_at = text.view().size();
    text.Append(marker);
    for (;;) {
      char c = NextNumberChar(line);
      if (c < '0' || c > '9') break;  // a point or comma here is removed and lost
      text.Append(c);
    }
  }
  std::optional<Extended> value = Convert(text.view(), marker_at);
  if (!value) {
    ReportMalformed(run);
    return;
  }
  Push(run, negative ? -*value : *value);
}

namespace {

// ConvertNumberText with the position of the exponent marker already known
// (npos when there is none).
//
// The value is built digit by digit (A = A * 10 + d, each step rounded) and
// then scaled by the power of ten, so that its last bits are fixed by these
// steps in this order. While A is a whole number below 2^64 every one of
// those Extended steps is exact, so A is gathered as a 64-bit integer and
// converted (exactly) once; from the first step that would leave that range
// on, the steps are Extended operations. A mantissa too long for that to
// work (A overflows, or the power of ten lies beyond the table) is converted
// in one correctly rounded step instead.
std::optional<Extended> Convert(std::string_view text, size_t marker) {
  std::string_view mantissa = text.substr(0, marker);
  if (mantissa.empty()) return std::nullopt;
  uint64_t whole = 0;
  bool extended = false;
  Extended a = 0;
  int points = 0;
  int64_t after_point = 0;
  for (char c : mantissa) {
    if (c == '.') {
      if (++points > 1) return std::nullopt;
      continue;
    }
    unsigned d = static_cast<unsigned>(c - '0');
    if (!extended && whole <= (UINT64_MAX - d) / 10) {
      whole = whole * 10 + d;
    } else {
      if (!extended) {
        a = static_cast<Extended>(whole);
        extended = true;
      }
      a = a * 10;
      a = a + d;
    }
    if (points) ++after_point;
  }
  if (!extended) a = static_cast<Extended>(whole);
  int64_t exponent = 0;
  if (marker != std::string_view::npos) {
    std::string_view digits = text.substr(marker + 2);
    if (digits.empty()) return std::nullopt;
    for (char c : digits) {
      exponent = exponent * 10 + (c - '0');
      if (exponent > kMaxExponent) return std::nullopt;
    }
    if (text[marker + 1] == '-') exponent = -exponent;
  }
  int64_t e = exponent - after_point;
  Extended value;
  if (isinf(a) || e < -8192 || e > 8192)
    value = ParseDecimal(text);
  else
    value = ScaleByPowerOfTen(a, e);
  if (isinf(value)) return std::nullopt;
  return value;
}

}  // namespace

std::optional<Extended> ConvertNumberText(std::string_view text) { return Convert(text, text.find('E')); }

}  // namespace teku
