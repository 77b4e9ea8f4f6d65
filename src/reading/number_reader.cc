#include "reading/number_reader.h"

#include <cmath>
#include <cstdint>

#include "driver/chars.h"
#include "driver/texts.h"
#include "operations/elementary.h"
#include "values/scale.h"
#include "values/stack_words.h"

namespace teku {
namespace {

constexpr int kMaxExponent = 4998;

bool IsFullWidthDigit(std::string_view t) {
  return t.size() >= 2 && static_cast<unsigned char>(t[0]) == 0x82 &&
         static_cast<unsigned char>(t[1]) >= 0x4F && static_cast<unsigned char>(t[1]) <= 0x58;
}

bool StartsWith(std::string_view t, std::string_view p) { return t.substr(0, p.size()) == p; }

// The exponent marker at the front of the line: 'E' plus its sign, removed;
// or 0 when there is none. A marker must not mix widths.
const char* TakeExponentMarker(LineBuffer& line) {
  static constexpr struct {
    std::string_view bytes;
    const char* text;
  } kMarkers[] = {
      {"E+", "E+"}, {"e+", "E+"}, {"E-", "E-"}, {"e-", "E-"},
      {"\x82\x64\x81\x7B", "E+"}, {"\x82\x85\x81\x7B", "E+"},
      {"\x82\x64\x81\x7C", "E-"}, {"\x82\x85\x81\x7C", "E-"},
  };
  for (const auto& m : kMarkers) {
    if (StartsWith(line, m.bytes)) {
      line.remove_prefix(m.bytes.size());
      return m.text;
    }
  }
  return nullptr;
}

}  // namespace

bool IsNumberStart(std::string_view text) {
  if (text.empty()) return false;
  unsigned char c = static_cast<unsigned char>(text[0]);
  if (IsLeadByte(c)) return IsFullWidthDigit(text) || StartsWith(text, "\x81\x7C");
  return (c >= '0' && c <= '9') || c == '-';
}

char NextNumberChar(LineBuffer& line) {
  if (line.empty()) return 0;
  unsigned char c = static_cast<unsigned char>(line[0]);
  if (IsLeadByte(c)) {
    if (line.size() < 2) return 0;
    unsigned char c2 = static_cast<unsigned char>(line[1]);
    char r = 0;
    if (c == 0x82 && c2 >= 0x4F && c2 <= 0x58) {
      r = static_cast<char>(c2 - 0x1F);
    } else if (c == 0x81) {
      if (c2 == 0x44 || c2 == 0x42) r = '.';       // ． 。
      else if (c2 == 0x43 || c2 == 0x41) r = ',';  // ， 、
    }
    if (r) line.remove_prefix(2);
    return r;
  }
  if ((c >= '0' && c <= '9') || c == '.' || c == ',') {
    line.remove_prefix(1);
    return static_cast<char>(c);
  }
  return 0;
}

void ReadNumber(RunState& run, LineBuffer& line) {
  std::string text;
  Extended sign = 1;
  if (StartsWith(line, "-")) {
    sign = -1;
    line.remove_prefix(1);
  } else if (StartsWith(line, "\x81\x7C")) {
    sign = -1;
    line.remove_prefix(2);
  }
  while (char c = NextNumberChar(line)) {
    if (c != ',') text += c;
  }
  if (const char* marker = TakeExponentMarker(line)) {
    text += marker;
    for (;;) {
      char c = NextNumberChar(line);
      if (c < '0' || c > '9') break;  // a point or comma here is removed and lost
      text += c;
    }
  }
  std::optional<Extended> value = ConvertNumberText(text);
  if (!value) {
    run.out.Line(texts::kMalformed);
    run.stop = true;
    return;
  }
  Push(run, *value * sign);
}

// The value is built digit by digit (A = A * 10 + d, each step rounded) and
// then scaled by the power of ten, so that its last bits are fixed by these
// steps in this order. A mantissa too long for that to work (A overflows, or
// the power of ten lies beyond the table) is converted in one correctly
// rounded step instead.
std::optional<Extended> ConvertNumberText(std::string_view text) {
  size_t marker = text.find('E');
  std::string_view mantissa = text.substr(0, marker);
  if (mantissa.empty()) return std::nullopt;
  Extended a = 0;
  int points = 0;
  int64_t after_point = 0;
  for (char c : mantissa) {
    if (c == '.') {
      if (++points > 1) return std::nullopt;
      continue;
    }
    a = a * 10;
    a = a + (c - '0');
    if (points) ++after_point;
  }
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
  if (std::isinf(a) || e < -8192 || e > 8192)
    value = ParseDecimal(text);
  else
    value = ScaleByPowerOfTen(a, e);
  if (std::isinf(value)) return std::nullopt;
  return value;
}

}  // namespace teku
