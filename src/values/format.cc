/*
 * Turns a value into display text in two roundings: the magnitude first becomes 18 decimal digits
 * and a power of ten, then the chosen layout cuts those digits to the count it shows. Infinities
 * and NaNs are written as words before any digit work. Text is appended, so padding is measured
 * from where the value began.
 */
#include "values/format.h"

#include <cmath>
#include <cstdint>

#include "values/scale.h"
#include "base/placement.h"

namespace teku {
namespace {

constexpr int kWidth = 18;
constexpr int kDigits = 18;

// The digit form d1.d2...dn x 10^e of a magnitude; n = 0 for zero and for
// values below the smallest normal Extended.
struct Digits {
  char d[kDigits];
  int n = 0;
  int e = 0;
  // Positions past n read as '0', so lowering n is enough to drop digits, and zero needs no digits
  // stored.
  char at(int pos) const { return pos < n ? d[pos] : '0'; }  // 0-based
};

// Step 1: the magnitude rounded to 18 significant digits, ties to even.
Digits EighteenDigits(Extended x) {
  Digits g;
  if (ExponentField(x) == 0) return g;
  Extended a = fabs(x);
  int b = ExponentField(x) - 16383;
  // From the binary exponent alone this can be one too low: 10 has b = 3, so e = 0 and n = 10^18,
  // which the test below turns into 10^17 with e = 1.
  int e = static_cast<int>(std::floor(b * 0.30102999566398119521));
  Extended n = rint(ScaleByPowerOfTen(a, 17 - e));
  if (n >= 1e18) {
    n = rint(n / 10);
    ++e;
  }
  uint64_t v = ToUint64(n);
  for (int i = kDigits - 1; i >= 0; --i) {
    g.d[i] = static_cast<char>('0' + v % 10);
    v /= 10;
  }
  g.n = kDigits;
  g.e = e;
  return g;
}

// Step 2: keep k digits, rounding half up on the one digit after them.
void KeepDigits(Digits& g, int k) {
  if (g.n == 0 || k >= kDigits) return;
  if (k < 0) k = 0;
  bool up = g.d[k] >= '5';
  g.n = k;
  if (!up) return;
  int i = k - 1;
  while (i >= 0 && g.d[i] == '9') {
    g.d[i] = '0';
    --i;
  }
  if (i >= 0) {
    ++g.d[i];
  } else {
    // Every kept digit was 9, or none was kept: the value becomes 1 and moves up a decade, so
    // callers must read e afterwards.
    g.d[0] = '1';
    g.n = 1;
    ++g.e;
  }
}

// Longer text is left whole: 12345678.5 takes 20 columns.
TEKU_STARTUP_CODE void PadTo18(std::string& out, size_t start) {
  size_t len = out.size() - start;
  if (len < kWidth) out.insert(start, kWidth - len, ' ');
}

}  // namespace

Extended DisplayLowerBound() { return FromBits(0x3FDD, 0xDBE6FECEBDEDD5BF); }

TEKU_STARTUP_CODE void FormatValue(Extended x, std::string& out) {
  size_t start = out.size();
  if (isnan(x) || isinf(x)) {
    out += isnan(x) ? "NAN" : (x < 0 ? "-INF" : "INF");
    PadTo18(out, start);
    return;
  }
  Digits g = EighteenDigits(x);
  // Zero and all negative values pass the second test too, so the fixed layout below needs no
  // sign.
  if (x >= 1e18 || x <= DisplayLowerBound()) {
    KeepDigits(g, 10);
    char buf[kWidth];
    buf[0] = SignBit(x) ? '-' : ' ';
    buf[1] = g.at(0);
    buf[2] = '.';
    for (int i = 1; i < 10; ++i) buf[2 + i] = g.at(i);
    buf[12] = 'E';
    buf[13] = g.e < 0 ? '-' : '+';
    int ae = g.e < 0 ? -g.e : g.e;
    for (int i = 17; i >= 14; --i) {
      buf[i] = static_cast<char>('0' + ae % 10);
      ae /= 10;
    }
    out.append(buf, kWidth);
    return;
  }
  int decimals = (x == trunc(x)) ? 0 : 11;
  KeepDigits(g, g.e + 1 + decimals);
  if (g.e >= 0) {
    for (int i = 0; i <= g.e; ++i) out += g.at(i);
  } else {
    out += '0';
  }
  if (decimals) {
    out += '.';
    if (g.e < 0) {
      // Zeros between the point and the first digit: 0.05 has e = -2, so one.
      int zeros = -g.e - 1;
      for (int i = 0; i < decimals; ++i) out += i < zeros ? '0' : g.at(i - zeros);
    } else {
      for (int i = 0; i < decimals; ++i) out += g.at(g.e + 1 + i);
    }
  }
  PadTo18(out, start);
}

std::string FormatValue(Extended x) {
  std::string s;
  FormatValue(x, s);
  return s;
}

}  // namespace teku
