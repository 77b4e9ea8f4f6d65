// SoftExtended: the x87 80-bit extended real, computed in integers.
//
// The value is held exactly as the x87 unit holds it: a 64-bit significand
// with its integer bit explicit (bit 63) and a word of sign (bit 15) and
// biased exponent (bits 0-14, bias 16383). Every operation gives the bits the
// x87 unit gives at 64-bit precision control, rounding to nearest even:
// gradual underflow through subnormals, overflow to infinity, the x87 rules
// for NaNs. Only canonical encodings are made or expected (a normal number
// has bit 63 set, a subnormal or zero has exponent field 0 and bit 63 clear).
//
// The hot paths (both operands normal, result normal) are inlined, always:
// on wasm32 a SoftExtended passed to or returned from a function goes
// through memory. Zeros, subnormals, infinities, NaNs and results outside
// the normal range go to cold functions kept out of line, which for the
// same reason take their operands as plain integers. Everything but the
// square root is constexpr, so that constants can be computed by the
// compiler.
//
// Needs unsigned __int128: GCC and Clang have it on 64-bit targets and, with
// Clang (emscripten's compiler among them), on wasm32 as well.
#ifndef TEKU_VALUES_SOFT_EXTENDED_H_
#define TEKU_VALUES_SOFT_EXTENDED_H_

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#if !defined(__SIZEOF_INT128__)
#error "SoftExtended needs unsigned __int128 (GCC or Clang)"
#endif

// wasm32 has neither a 64 × 64 → 128-bit multiplication nor a 128 ÷ 64-bit
// division, and the compiler's 128-bit ones are library calls there: the
// hot paths then build products from 32-bit halves and quotients by long
// division in 32-bit digits. Defining TEKU_SOFT_EXTENDED_NARROW as 1 selects
// these forms on any target, so that they can be checked against the x87
// unit too.
#if !defined(TEKU_SOFT_EXTENDED_NARROW)
#if defined(__wasm__)
#define TEKU_SOFT_EXTENDED_NARROW 1
#else
#define TEKU_SOFT_EXTENDED_NARROW 0
#endif
#endif

namespace teku {

class SoftExtended {
 public:
  constexpr SoftExtended() noexcept = default;  // +0

  // Every 64-bit integer fits the 64-bit significand: these are exact.
  constexpr SoftExtended(int v) noexcept : SoftExtended(FromSigned(v)) {}
  constexpr SoftExtended(long v) noexcept : SoftExtended(FromSigned(v)) {}
  constexpr SoftExtended(long long v) noexcept : SoftExtended(FromSigned(v)) {}
  constexpr SoftExtended(unsigned v) noexcept : SoftExtended(FromMagnitude(0, v)) {}
  constexpr SoftExtended(unsigned long v) noexcept : SoftExtended(FromMagnitude(0, v)) {}
  constexpr SoftExtended(unsigned long long v) noexcept : SoftExtended(FromMagnitude(0, v)) {}
  // Exact as well; a signalling NaN comes in quiet, as the x87 load makes it.
  constexpr SoftExtended(double v) noexcept : SoftExtended(FromDouble(v)) {}

  static constexpr SoftExtended FromBits(uint16_t sign_exponent, uint64_t significand) noexcept {
    SoftExtended v;
    v.significand_ = significand;
    v.sign_exponent_ = sign_exponent;
    return v;
  }
  constexpr uint16_t sign_exponent() const noexcept { return sign_exponent_; }
  constexpr uint64_t significand() const noexcept { return significand_; }

  // Rounded to nearest even; below the double range to a subnormal double or
  // zero, above it to infinity. A NaN keeps its sign and its top 52 fraction
  // bits and comes out quiet.
  constexpr explicit operator double() const noexcept { return ToDouble(); }

  // Truncation toward zero. Values out of range and NaNs give what the code
  // GCC emits for x86-64 gives: a signed result the type's smallest value
  // (the x87 "integer indefinite"); a 64-bit unsigned result the truncated
  // value below 2^64, 0 from 2^64 up and for +inf, the int64 result
  // reinterpreted for negative values (0x8000000000000000 for NaN and from
  // -2^63 down); a 32-bit unsigned result the low half of the int64 result.
  constexpr explicit operator int() const noexcept { return ToSigned<int>(); }
  constexpr explicit operator long() const noexcept { return ToSigned<long>(); }
  constexpr explicit operator long long() const noexcept { return ToSigned<long long>(); }
  constexpr explicit operator unsigned() const noexcept { return ToUnsigned<unsigned>(); }
  constexpr explicit operator unsigned long() const noexcept { return ToUnsigned<unsigned long>(); }
  constexpr explicit operator unsigned long long() const noexcept {
    return ToUnsigned<unsigned long long>();
  }

  [[gnu::always_inline]] friend constexpr SoftExtended operator+(SoftExtended x,
                                                                  SoftExtended y) noexcept {
    return Add(x, y, 0);
  }
  [[gnu::always_inline]] friend constexpr SoftExtended operator-(SoftExtended x,
                                                                  SoftExtended y) noexcept {
    return Add(x, y, kSignBit);
  }
  [[gnu::always_inline]] friend constexpr SoftExtended operator*(SoftExtended x,
                                                                  SoftExtended y) noexcept {
    if (IsOrdinary(x) && IsOrdinary(y)) [[likely]] {
      return Multiply(Sign(x) ^ Sign(y), Field(x), x.significand_, Field(y), y.significand_);
    }
    return Settled(
        MultiplySpecial(x.sign_exponent_, x.significand_, y.sign_exponent_, y.significand_));
  }
  [[gnu::always_inline]] friend constexpr SoftExtended operator/(SoftExtended x,
                                                                  SoftExtended y) noexcept {
    if (IsOrdinary(x) && IsOrdinary(y)) [[likely]] {
      return Divide(Sign(x) ^ Sign(y), Field(x), x.significand_, Field(y), y.significand_);
    }
    return Settled(
        DivideSpecial(x.sign_exponent_, x.significand_, y.sign_exponent_, y.significand_));
  }
  // The sign changes on every value, NaNs included (as FCHS does), and a
  // signalling NaN stays signalling.
  constexpr SoftExtended operator-() const noexcept {
    return FromBits(sign_exponent_ ^ kSignBit, significand_);
  }
  constexpr SoftExtended operator+() const noexcept { return *this; }
  constexpr SoftExtended& operator+=(SoftExtended y) noexcept { return *this = *this + y; }
  constexpr SoftExtended& operator-=(SoftExtended y) noexcept { return *this = *this - y; }
  constexpr SoftExtended& operator*=(SoftExtended y) noexcept { return *this = *this * y; }
  constexpr SoftExtended& operator/=(SoftExtended y) noexcept { return *this = *this / y; }

  // NaN is unordered (every comparison false, != true); +0 == -0.
  friend constexpr bool operator==(SoftExtended x, SoftExtended y) noexcept {
    if (IsNan(x) || IsNan(y)) return false;
    return (x.sign_exponent_ == y.sign_exponent_ && x.significand_ == y.significand_) ||
           (x.significand_ == 0 && y.significand_ == 0);
  }
  friend constexpr bool operator<(SoftExtended x, SoftExtended y) noexcept {
    return !IsNan(x) && !IsNan(y) && OrderKey(x) < OrderKey(y);
  }
  friend constexpr bool operator<=(SoftExtended x, SoftExtended y) noexcept {
    return !IsNan(x) && !IsNan(y) && OrderKey(x) <= OrderKey(y);
  }
  friend constexpr bool operator>(SoftExtended x, SoftExtended y) noexcept { return y < x; }
  friend constexpr bool operator>=(SoftExtended x, SoftExtended y) noexcept { return y <= x; }

  friend constexpr bool isnan(SoftExtended x) noexcept;
  friend constexpr SoftExtended trunc(SoftExtended x) noexcept;
  friend constexpr SoftExtended floor(SoftExtended x) noexcept;
  friend constexpr SoftExtended rint(SoftExtended x) noexcept;
  friend SoftExtended sqrt(SoftExtended x) noexcept;

 private:
  using U128 = unsigned __int128;
  using S128 = __int128;

  static constexpr uint16_t kSignBit = 0x8000;
  static constexpr int32_t kMaxField = 0x7FFF;  // infinities and NaNs
  static constexpr int32_t kBias = 16383;
  static constexpr uint64_t kIntegerBit = uint64_t{1} << 63;
  static constexpr uint64_t kQuietBit = uint64_t{1} << 62;
  static constexpr uint64_t kHalf = uint64_t{1} << 63;  // of the 64 bits below the last kept one

  static constexpr int32_t Field(SoftExtended x) { return x.sign_exponent_ & 0x7FFF; }
  static constexpr uint16_t Sign(SoftExtended x) { return x.sign_exponent_ & kSignBit; }
  // Normal: neither zero nor subnormal, infinite or NaN.
  static constexpr bool IsOrdinary(SoftExtended x) {
    return static_cast<uint16_t>(Field(x) - 1) < kMaxField - 1;
  }
  // The result of a cold function, passed on word by word. On wasm32 a
  // SoftExtended is returned through memory; returned as it is, the cold
  // function's object would become the one the hot path's result goes to
  // as well, and that result would pass through memory.
  static constexpr SoftExtended Settled(SoftExtended v) {
    return FromBits(v.sign_exponent_, v.significand_);
  }
  static constexpr bool IsNan(SoftExtended x) {
    return Field(x) == kMaxField && (x.significand_ << 1) != 0;
  }
  static constexpr bool IsInf(SoftExtended x) {
    return Field(x) == kMaxField && (x.significand_ << 1) == 0;
  }
  static constexpr SoftExtended Infinity(uint16_t sign) {
    return FromBits(sign | kMaxField, kIntegerBit);
  }
  // What the x87 unit gives for an invalid operation: the "real indefinite".
  static constexpr SoftExtended DefaultNan() { return FromBits(0xFFFF, 0xC000000000000000); }
  static constexpr SoftExtended Quiet(SoftExtended x) {
    return FromBits(x.sign_exponent_, x.significand_ | kQuietBit);
  }

  // Magnitudes compare as their 79-bit (field, significand) pairs, since in a
  // canonical encoding a larger field means a larger value; the sign then
  // makes it a signed key, on which -0 and +0 are both 0.
  static constexpr S128 OrderKey(SoftExtended x) {
    const S128 magnitude = (S128{Field(x)} << 64) | x.significand_;
    return Sign(x) ? -magnitude : magnitude;
  }

  // std::bit_cast, which the libc++ of emscripten 3.1 lacks; both GCC and
  // Clang have the builtin behind it.
  template <typename To, typename From>
  static constexpr To BitCast(From from) {
    return __builtin_bit_cast(To, from);
  }

  static constexpr int CountLeadingZeros(U128 v) {
    const uint64_t high = static_cast<uint64_t>(v >> 64);
    return high ? std::countl_zero(high) : 64 + std::countl_zero(static_cast<uint64_t>(v));
  }

  // The hot paths keep clear of the 128-bit operations that are library
  // calls on a 32-bit target such as wasm32: a product of two 64-bit
  // integers (MultiplyWide), a division (DivideWide) and a shift by a
  // variable count (ShiftLeftWide). Additions, subtractions, comparisons and
  // shifts by constants of unsigned __int128 are inline everywhere.

  // The 128-bit product of two 64-bit integers. With TEKU_SOFT_EXTENDED_NARROW
  // (wasm32, which has no 64 × 64 → 128-bit multiplication) four products of
  // 32-bit halves, each exact in 64 bits, cost less than the library's
  // general 128 × 128-bit multiplication.
  static constexpr U128 MultiplyWide(uint64_t a, uint64_t b) {
#if TEKU_SOFT_EXTENDED_NARROW
    const uint64_t a0 = static_cast<uint32_t>(a), a1 = a >> 32;
    const uint64_t b0 = static_cast<uint32_t>(b), b1 = b >> 32;
    const uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    // The middle column: below 3 · 2^32, so its carry fits as well.
    const uint64_t middle = (p00 >> 32) + static_cast<uint32_t>(p01) + static_cast<uint32_t>(p10);
    const uint64_t high = p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32);
    const uint64_t low = (middle << 32) | static_cast<uint32_t>(p00);
    return (U128{high} << 64) | low;
#else
    return U128{a} * b;
#endif
  }

  // (high, low) shifted left by 0 < shift < 128 places, in 64-bit shifts.
  static constexpr void ShiftLeftWide(uint64_t& high, uint64_t& low, int shift) {
    if (shift >= 64) {
      high = low << (shift - 64);
      low = 0;
    } else {
      high = (high << shift) | (low >> (64 - shift));
      low <<= shift;
    }
  }

  // floor(u · 2^64 / v) and the remainder, for u < v and v ≥ 2^63 (so that
  // the quotient fits 64 bits): long division in two 32-bit digits, each
  // estimated by a 64 ÷ 32-bit division of the partial remainder by v's top
  // half. With v normalized the estimate is at most two too large, and
  // comparing the estimate's product with v's low half against what is left
  // of the partial remainder (both below 2^64) corrects it before it is
  // used (Knuth's algorithm D, step D3). Each partial remainder is below v,
  // so it and the product subtracted from it agree in their low 64 bits.
  //
  // Without TEKU_SOFT_EXTENDED_NARROW it is the compiler's 128-bit division,
  // which for u < v comes down to a single 128 ÷ 64-bit division where the
  // processor has one (x86-64): faster there than two 64-bit divisions.
  static constexpr uint64_t DivideWide(uint64_t u, uint64_t v, uint64_t& remainder) {
#if !TEKU_SOFT_EXTENDED_NARROW
    const uint64_t quotient = static_cast<uint64_t>((U128{u} << 64) / v);
    remainder = 0 - quotient * v;  // u · 2^64 − quotient · v, below 2^64
    return quotient;
#else
    const uint64_t v_high = v >> 32, v_low = static_cast<uint32_t>(v);
    const auto digit = [v, v_high, v_low](uint64_t partial, uint64_t& next) {
      // The digit of (partial · 2^32) / v, partial < v.
      uint64_t q = partial / v_high;
      uint64_t r = partial - q * v_high;
      while (q >> 32 || q * v_low > r << 32) {
        --q;
        r += v_high;
        if (r >> 32) break;  // r · 2^32 now exceeds any product q · v_low
      }
      next = (partial << 32) - q * v;
      return q;
    };
    uint64_t partial = 0;
    const uint64_t q1 = digit(u, partial);
    const uint64_t q0 = digit(partial, remainder);
    return (q1 << 32) | q0;
#endif
  }

  // A finite nonzero operand as a field and a significand with bit 63 set; a
  // subnormal is normalized, its field going to 0 or below.
  static constexpr void Unpack(SoftExtended x, int32_t& field, uint64_t& significand) {
    field = Field(x);
    significand = x.significand_;
    if (field == 0) {
      const int shift = std::countl_zero(significand);
      significand <<= shift;
      field = 1 - shift;
    }
  }

  // sign · sig · 2^(field − 16383 − 127), sig with bit 127 set, rounded to the
  // nearest Extended. field is the exponent field the result has if it is
  // normal; it may lie outside 1 … 0x7FFE.
  static constexpr SoftExtended Round(uint16_t sign, int32_t field, U128 sig) {
    return Round(sign, field, static_cast<uint64_t>(sig >> 64), static_cast<uint64_t>(sig));
  }

  // The same with sig given as its halves: kept, the 64 bits that stay,
  // and rest, the 64 below the last of them.
  [[gnu::always_inline]] static constexpr SoftExtended Round(uint16_t sign, int32_t field,
                                                             uint64_t kept, uint64_t rest) {
    if (field >= 1 && field < kMaxField) [[likely]] {
      // The top bit of rest is the guard bit (half a unit), the others only
      // matter as nonzero (sticky). Up above half; at exactly half only
      // from an odd kept value, so that ties go to the even neighbour.
      if (rest > kHalf || (rest == kHalf && (kept & 1))) {
        if (++kept == 0) {
          // 0xFFFF'FFFF'FFFF'FFFF + 1 = 2^64: 2^63 at the next exponent.
          kept = kIntegerBit;
          if (++field == kMaxField) return Infinity(sign);
        }
      }
      return FromBits(static_cast<uint16_t>(sign | field), kept);
    }
    return Settled(RoundOutside(sign, field, (U128{kept} << 64) | rest));
  }

  [[gnu::cold, gnu::noinline]] static constexpr SoftExtended RoundOutside(uint16_t sign,
                                                                          int32_t field, U128 sig) {
    // Round to nearest never stops at the largest finite value on overflow.
    if (field >= kMaxField) return Infinity(sign);
    // Below the normal range the result keeps field 1's scale (a subnormal
    // has field 0 but the same scale as field 1) and 1 − field more bits go.
    // They fold into the lowest bit as sticky, so that rounding happens once,
    // at the subnormal's last place: no double rounding at the boundary.
    const int32_t shift = 1 - field;
    if (shift >= 128) {
      sig = sig != 0;  // far below half the smallest subnormal
    } else {
      sig = (sig >> shift) | U128{(sig << (128 - shift)) != 0};
    }
    uint64_t kept = static_cast<uint64_t>(sig >> 64);
    const uint64_t rest = static_cast<uint64_t>(sig);
    if (rest > kHalf || (rest == kHalf && (kept & 1))) ++kept;
    // A carry into bit 63 makes the result the smallest normal: field 1, as
    // bit 63 says.
    return FromBits(static_cast<uint16_t>(sign | (kept >> 63)), kept);
  }

  // x + y, or x − y with flip = kSignBit: the sign of y is flipped here and
  // not before, since a NaN y comes back with its own sign.
  [[gnu::always_inline]] static constexpr SoftExtended Add(SoftExtended x, SoftExtended y,
                                                           uint16_t flip) {
    if (IsOrdinary(x) && IsOrdinary(y)) [[likely]] {
      return AddFinite(Sign(x), Field(x), x.significand_, Sign(y) ^ flip, Field(y),
                       y.significand_);
    }
    return Settled(
        AddSpecial(x.sign_exponent_, x.significand_, y.sign_exponent_, y.significand_, flip));
  }

  [[gnu::always_inline]] static constexpr SoftExtended AddFinite(uint16_t sign_a, int32_t field_a,
                                                                 uint64_t a_sig, uint16_t sign_b,
                                                                 int32_t field_b, uint64_t b_sig) {
    // The larger magnitude first, so that a difference is never negative.
    if (field_a < field_b || (field_a == field_b && a_sig < b_sig)) {
      std::swap(sign_a, sign_b);
      std::swap(field_a, field_b);
      std::swap(a_sig, b_sig);
    }
    const uint32_t distance = static_cast<uint32_t>(field_a - field_b);
    if (distance < 64) [[likely]] {
      // b aligned with a: the part above a's last place, and the part below
      // it, whose top bit is the guard bit. Nothing is lost yet.
      const uint64_t b_high = b_sig >> distance;
      const uint64_t below = distance == 0 ? 0 : b_sig << (64 - distance);
      if (sign_a == sign_b) {
        uint64_t kept = 0;
        if (__builtin_add_overflow(a_sig, b_high, &kept)) {
          // A 65-bit sum: one bit goes down into rest and becomes the guard
          // bit; the old guard bit and the sticky bits fold into sticky.
          const uint64_t rest = (kept << 63) | (below >> 1) | (below & 1);
          return Round(sign_a, field_a + 1, (kept >> 1) | kIntegerBit, rest);
        }
        return Round(sign_a, field_a, kept, below);
      }
      // The difference is exact in 128 bits; it normalizes by a bit or
      // less when b is at least two places below, by up to 127 otherwise.
      const U128 difference = (U128{a_sig} << 64) - ((U128{b_high} << 64) | below);
      // Exact cancellation gives +0 when rounding to nearest, whatever the signs.
      if (difference == 0) return SoftExtended();
      uint64_t kept = static_cast<uint64_t>(difference >> 64);
      uint64_t rest = static_cast<uint64_t>(difference);
      const int shift = CountLeadingZeros(difference);
      if (shift != 0) ShiftLeftWide(kept, rest, shift);
      return Round(sign_a, field_a - shift, kept, rest);
    }
    return Settled(AddFar(sign_a, sign_b, field_a, a_sig, b_sig, distance));
  }

  // Operands 64 or more places apart (rare in practice): b lies wholly
  // below a's last place, and what b loses in alignment matters only as
  // sticky.
  [[gnu::noinline]] static constexpr SoftExtended AddFar(uint16_t sign_a, uint16_t sign_b,
                                                         int32_t field_a, uint64_t a_sig,
                                                         uint64_t b_sig, uint32_t distance) {
    // Both at bits 126 … 63 of 128: a bit of headroom for a carry out of a
    // sum, and 63 bits below. Bits of b shifted out past bit 0 fold into bit
    // 0 as sticky; it lies far below the guard bit of the result, even after
    // the one-bit normalization a difference may then need, so it decides
    // nothing but "more than" or "less than" half.
    const U128 a = U128{a_sig} << 63;
    U128 b = U128{b_sig} << 63;
    b = distance < 128 ? (b >> distance) | U128{(b << (128 - distance)) != 0} : U128{1};
    if (sign_a == sign_b) {
      const U128 sum = a + b;
      if (sum >> 127) return Round(sign_a, field_a + 1, sum);
      return Round(sign_a, field_a, sum << 1);
    }
    const U128 difference = a - b;
    const int shift = CountLeadingZeros(difference);
    return Round(sign_a, field_a + 1 - shift, difference << shift);
  }

  [[gnu::cold, gnu::noinline]] static constexpr SoftExtended AddSpecial(
      uint16_t x_sign_exponent, uint64_t x_significand, uint16_t y_sign_exponent,
      uint64_t y_significand, uint16_t flip) {
    const SoftExtended x = FromBits(x_sign_exponent, x_significand);
    const SoftExtended y = FromBits(y_sign_exponent, y_significand);
    if (IsNan(x) || IsNan(y)) return PropagateNan(x, y);
    const uint16_t sign_x = Sign(x), sign_y = Sign(y) ^ flip;
    if (IsInf(x)) return IsInf(y) && sign_x != sign_y ? DefaultNan() : x;
    if (IsInf(y)) return Infinity(sign_y);
    if (x.significand_ == 0) {
      // -0 + -0 is -0; any other sum of zeros +0.
      if (y.significand_ == 0) return FromBits(sign_x & sign_y, 0);
      return FromBits(y.sign_exponent_ ^ flip, y.significand_);
    }
    if (y.significand_ == 0) return x;
    int32_t field_x = 0, field_y = 0;
    uint64_t x_sig = 0, y_sig = 0;
    Unpack(x, field_x, x_sig);
    Unpack(y, field_y, y_sig);
    return AddFinite(sign_x, field_x, x_sig, sign_y, field_y, y_sig);
  }

  [[gnu::always_inline]] static constexpr SoftExtended Multiply(uint16_t sign, int32_t field_x,
                                                                uint64_t x_sig, int32_t field_y,
                                                                uint64_t y_sig) {
    // Two significands in [2^63, 2^64) multiply to [2^126, 2^128): exact in
    // 128 bits, and at most one bit of normalization.
    const U128 product = MultiplyWide(x_sig, y_sig);
    const uint64_t high = static_cast<uint64_t>(product >> 64);
    const uint64_t low = static_cast<uint64_t>(product);
    const int32_t field = field_x + field_y - kBias;
    if (high >> 63) return Round(sign, field + 1, high, low);
    return Round(sign, field, (high << 1) | (low >> 63), low << 1);
  }

  [[gnu::cold, gnu::noinline]] static constexpr SoftExtended MultiplySpecial(
      uint16_t x_sign_exponent, uint64_t x_significand, uint16_t y_sign_exponent,
      uint64_t y_significand) {
    const SoftExtended x = FromBits(x_sign_exponent, x_significand);
    const SoftExtended y = FromBits(y_sign_exponent, y_significand);
    if (IsNan(x) || IsNan(y)) return PropagateNan(x, y);
    const uint16_t sign = Sign(x) ^ Sign(y);
    const bool zero_x = x.significand_ == 0, zero_y = y.significand_ == 0;
    if (IsInf(x) || IsInf(y)) return zero_x || zero_y ? DefaultNan() : Infinity(sign);
    if (zero_x || zero_y) return FromBits(sign, 0);
    int32_t field_x = 0, field_y = 0;
    uint64_t x_sig = 0, y_sig = 0;
    Unpack(x, field_x, x_sig);
    Unpack(y, field_y, y_sig);
    return Multiply(sign, field_x, x_sig, field_y, y_sig);
  }

  [[gnu::always_inline]] static constexpr SoftExtended Divide(uint16_t sign, int32_t field_x,
                                                              uint64_t x_sig, int32_t field_y,
                                                              uint64_t y_sig) {
    // x_sig / y_sig · 2^64 lies in (2^63, 2^65). From x_sig ≥ y_sig on it has
    // 65 bits, the first of them 1, and the rest is the quotient of what
    // remains, x_sig − y_sig < y_sig: every division below divides a number
    // smaller than the divisor, and the remainder is the one of the whole.
    const bool above = x_sig >= y_sig;
    uint64_t remainder = 0;
    uint64_t kept = DivideWide(above ? x_sig - y_sig : x_sig, y_sig, remainder);
    uint64_t rest = 0;
    if (above) {
      // 65 quotient bits: the last is the guard bit; a nonzero remainder is
      // the sticky bit.
      rest = (kept << 63) | uint64_t{remainder != 0};
      kept = kIntegerBit | (kept >> 1);
    } else {
      // 64 quotient bits: the guard bit is whether the remainder is at least
      // half the divisor, the sticky bit whether it is anything but 0 or half.
      const uint64_t to_next = y_sig - remainder;
      rest = remainder >= to_next ? kHalf | (remainder != to_next) : uint64_t{remainder != 0};
    }
    return Round(sign, field_x - field_y + kBias - 1 + static_cast<int32_t>(above), kept, rest);
  }

  [[gnu::cold, gnu::noinline]] static constexpr SoftExtended DivideSpecial(
      uint16_t x_sign_exponent, uint64_t x_significand, uint16_t y_sign_exponent,
      uint64_t y_significand) {
    const SoftExtended x = FromBits(x_sign_exponent, x_significand);
    const SoftExtended y = FromBits(y_sign_exponent, y_significand);
    if (IsNan(x) || IsNan(y)) return PropagateNan(x, y);
    const uint16_t sign = Sign(x) ^ Sign(y);
    const bool zero_x = x.significand_ == 0, zero_y = y.significand_ == 0;
    if (IsInf(x)) return IsInf(y) ? DefaultNan() : Infinity(sign);
    if (IsInf(y)) return FromBits(sign, 0);
    if (zero_y) return zero_x ? DefaultNan() : Infinity(sign);
    if (zero_x) return FromBits(sign, 0);
    int32_t field_x = 0, field_y = 0;
    uint64_t x_sig = 0, y_sig = 0;
    Unpack(x, field_x, x_sig);
    Unpack(y, field_y, y_sig);
    return Divide(sign, field_x, x_sig, field_y, y_sig);
  }

  // The x87 rules: a NaN operand comes back quiet (bit 62 set). Of two NaNs
  // the one with the larger significand wins, so a quiet one beats a
  // signalling one (its bit 62 is set, bit 63 is set in both); of two equal
  // significands the positive NaN.
  [[gnu::cold, gnu::noinline]] static constexpr SoftExtended PropagateNan(SoftExtended x,
                                                                          SoftExtended y) {
    if (IsNan(x) && IsNan(y)) {
      const bool take_x = x.significand_ > y.significand_ ||
                          (x.significand_ == y.significand_ && x.sign_exponent_ <= y.sign_exponent_);
      return Quiet(take_x ? x : y);
    }
    return Quiet(IsNan(x) ? x : y);
  }

  static constexpr SoftExtended FromMagnitude(uint16_t sign, uint64_t magnitude) {
    if (magnitude == 0) return SoftExtended();
    const int shift = std::countl_zero(magnitude);
    return FromBits(static_cast<uint16_t>(sign | (kBias + 63 - shift)), magnitude << shift);
  }

  static constexpr SoftExtended FromSigned(long long v) {
    if (v < 0) return FromMagnitude(kSignBit, 0 - static_cast<uint64_t>(v));
    return FromMagnitude(0, static_cast<uint64_t>(v));
  }

  static constexpr SoftExtended FromDouble(double d) {
    const uint64_t bits = BitCast<uint64_t>(d);
    const uint16_t sign = static_cast<uint16_t>((bits >> 48) & kSignBit);
    const int32_t field = static_cast<int32_t>((bits >> 52) & 0x7FF);
    const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
    if (field == 0x7FF) {
      if (fraction == 0) return Infinity(sign);
      return FromBits(sign | kMaxField, kIntegerBit | kQuietBit | (fraction << 11));
    }
    if (field == 0) {
      // Zero, or a subnormal double f · 2^-1074: normal here.
      if (fraction == 0) return FromBits(sign, 0);
      const int shift = std::countl_zero(fraction);
      return FromBits(static_cast<uint16_t>(sign | (kBias + 63 - shift - 1074)), fraction << shift);
    }
    return FromBits(static_cast<uint16_t>(sign | (field - 1023 + kBias)),
                    kIntegerBit | (fraction << 11));
  }

  [[gnu::noinline]] constexpr double ToDouble() const {
    const uint64_t sign = static_cast<uint64_t>(Sign(*this)) << 48;
    const int32_t field = Field(*this);
    if (field == kMaxField) {
      if (IsInf(*this)) return BitCast<double>(sign | (uint64_t{0x7FF} << 52));
      return BitCast<double>(sign | (uint64_t{0xFFF} << 51) |
                                   ((significand_ >> 11) & ((uint64_t{1} << 52) - 1)));
    }
    if (significand_ == 0) return BitCast<double>(sign);
    // The double's exponent field if it is normal (a subnormal Extended is
    // far below the double range and lands in the branch below).
    const int32_t double_field = field - kBias + 1023;
    if (double_field >= 0x7FF) return BitCast<double>(sign | (uint64_t{0x7FF} << 52));
    if (double_field >= 1) {
      // 53 bits kept, 11 below: guard bit 10, sticky 9 … 0. A carry out of
      // the kept bits runs into the exponent field, up to infinity.
      const uint64_t kept = significand_ >> 11;
      const uint64_t rest = significand_ & 0x7FF;
      const uint64_t up = rest > 0x400 || (rest == 0x400 && (kept & 1));
      return BitCast<double>(
          (sign | (static_cast<uint64_t>(double_field - 1) << 52)) + kept + up);
    }
    // A subnormal double: 1 − double_field bits more go, into the sticky bit;
    // a carry into bit 52 makes the smallest normal double.
    const int32_t shift = 11 + 1 - double_field;
    if (shift > 64) return BitCast<double>(sign);
    const U128 wide = U128{significand_} << 64 >> shift;
    const uint64_t kept = static_cast<uint64_t>(wide >> 64);
    const uint64_t rest = static_cast<uint64_t>(wide);
    const uint64_t up = rest > kHalf || (rest == kHalf && (kept & 1));
    return BitCast<double>(sign | (kept + up));
  }

  // |x| truncated to an integer, false when that is 2^64 or more (or x is
  // infinite or NaN).
  static constexpr bool TruncatedMagnitude(SoftExtended x, uint64_t& magnitude) {
    const int32_t field = Field(x);
    if (field > kBias + 63) return false;
    magnitude = field < kBias ? 0 : x.significand_ >> (kBias + 63 - field);
    return true;
  }

  template <typename T>
  constexpr T ToSigned() const {
    constexpr uint64_t limit = uint64_t{1} << (sizeof(T) * CHAR_BIT - 1);
    uint64_t magnitude = 0;
    if (!TruncatedMagnitude(*this, magnitude) || magnitude > limit ||
        (magnitude == limit && !Sign(*this))) {
      return static_cast<T>(limit);  // the type's smallest value
    }
    return static_cast<T>(Sign(*this) ? 0 - magnitude : magnitude);
  }

  // The int64 result the x87 unit stores: the smallest int64 when out of range.
  constexpr uint64_t ToInt64Bits() const {
    return static_cast<uint64_t>(ToSigned<long long>());
  }

  template <typename T>
  constexpr T ToUnsigned() const {
    if constexpr (sizeof(T) < 8) {
      return static_cast<T>(ToInt64Bits());
    } else {
      // As GCC does it: values from 2^63 up have 2^63 taken off, are stored
      // as int64 and get bit 63 back; the rest (NaN among them) are stored as
      // int64 directly.
      uint64_t magnitude = 0;
      if (!IsNan(*this) && !Sign(*this) && Field(*this) >= kBias + 63) {
        return TruncatedMagnitude(*this, magnitude) ? magnitude : 0;
      }
      return ToInt64Bits();
    }
  }

  // The double square root of a positive double. std::sqrt is one
  // instruction too, but the compiler puts beside it a call to libm's sqrt
  // for a negative argument (which sets errno), so a program using it loads
  // libm for a path it never takes: ten page faults more at start-up. On
  // x86 the instruction is asked for by itself (SSE2's scalar sqrtsd, the
  // same IEEE square root); elsewhere std::sqrt.
  [[gnu::always_inline]] static double PositiveRoot(double x) {
#if defined(__SSE2__)
    return _mm_cvtsd_f64(_mm_sqrt_sd(_mm_setzero_pd(), _mm_set_sd(x)));
#else
    return std::sqrt(x);
#endif
  }

  // floor(√radicand), radicand in [2^126, 2^128), and radicand − floor².
  [[gnu::always_inline]] static uint64_t SquareRoot(U128 radicand, U128& remainder) {
    // A double square root of the top 64 bits is within about 2^12 of the
    // root; one Newton step on the residue, in double, brings it within one
    // (the step's own error is about (2^12)² / 2^64); exact steps settle it.
    // The conversions go through int64 (single instructions): the top bits
    // are at least 2^62, halved they fit, and doubling back is exact; the
    // estimate, at least 2^63, is a multiple of 2^11 and halves exactly.
    const double top = static_cast<double>(static_cast<int64_t>(radicand >> 65)) * 2.0;
    const double estimate = std::min(PositiveRoot(top) * 0x1p32, 0x1.fffffffffffffp63);
    uint64_t root = static_cast<uint64_t>(static_cast<int64_t>(estimate * 0.5)) << 1;
    // 1 / (2 root), computed while the residue is.
    const double half_reciprocal = 0.5 / estimate;
    // |residue| < 2^78
    const S128 residue = static_cast<S128>(radicand - MultiplyWide(root, root));
    root += static_cast<uint64_t>(static_cast<int64_t>(
        static_cast<double>(static_cast<int64_t>(residue >> 16)) * 0x1p16 * half_reciprocal));
    U128 square = MultiplyWide(root, root);
    while (square > radicand) {  // (r − 1)² = r² − 2r + 1
      square -= 2 * U128{root} - 1;
      --root;
    }
    while (radicand - square > 2 * U128{root}) {  // (r + 1)² = r² + 2r + 1 ≤ radicand
      square += 2 * U128{root} + 1;
      ++root;
    }
    remainder = radicand - square;
    return root;
  }

  [[gnu::always_inline]] static SoftExtended Sqrt(int32_t field, uint64_t significand) {
    // x = significand · 2^(t − 63), t = field − 16383. Shifted by 64 bits when
    // t is odd and 63 when even, the radicand has an even exponent left and a
    // root in [2^63, 2^64): the root's field is floor(t / 2) + 16383.
    const int32_t t = field - kBias;
    // The halves are shifted by 0 or 1 place: a 128-bit shift by a count
    // only known at run time would be a library call on wasm32.
    const uint64_t odd = static_cast<uint64_t>(t & 1);
    const U128 radicand = (U128{significand >> (1 - odd)} << 64) | (significand << 63 << odd);
    U128 remainder = 0;
    const uint64_t root = SquareRoot(radicand, remainder);
    // √radicand lies above root + 1/2 when radicand − root² > root (both sides
    // integers). It never equals root + 1/2, whose square is no integer: a
    // square root has no ties. Nor does rounding up carry out: √radicand stays
    // below 2^64 − 1/2. And no square root of an Extended is subnormal or
    // overflows.
    return FromBits(static_cast<uint16_t>((t >> 1) + kBias), root + (remainder > root));
  }

  [[gnu::cold, gnu::noinline]] static SoftExtended SqrtSpecial(uint16_t sign_exponent,
                                                                uint64_t significand) {
    const SoftExtended x = FromBits(sign_exponent, significand);
    if (IsNan(x)) return Quiet(x);
    if (x.significand_ == 0) return x;  // √-0 = -0
    if (Sign(x)) return DefaultNan();   // -inf as well
    if (IsInf(x)) return x;
    int32_t field = 0;
    uint64_t normalized = 0;
    Unpack(x, field, normalized);
    return Sqrt(field, normalized);
  }


  uint64_t significand_ = 0;
  uint16_t sign_exponent_ = 0;
};

constexpr bool isnan(SoftExtended x) noexcept { return SoftExtended::IsNan(x); }
constexpr bool isinf(SoftExtended x) noexcept {
  return (x.sign_exponent() & 0x7FFF) == 0x7FFF && (x.significand() << 1) == 0;
}
constexpr bool isfinite(SoftExtended x) noexcept { return (x.sign_exponent() & 0x7FFF) != 0x7FFF; }
constexpr bool signbit(SoftExtended x) noexcept { return (x.sign_exponent() & 0x8000) != 0; }
// Only the sign changes, as FABS does: a NaN stays as it is.
constexpr SoftExtended fabs(SoftExtended x) noexcept {
  return SoftExtended::FromBits(x.sign_exponent() & 0x7FFF, x.significand());
}

// trunc, floor and rint keep infinities, quiet NaNs (as FRNDINT does) and
// the sign of a zero result.
constexpr SoftExtended trunc(SoftExtended x) noexcept {
  const int32_t field = SoftExtended::Field(x);
  if (field >= SoftExtended::kBias + 63) return isnan(x) ? SoftExtended::Quiet(x) : x;
  if (field < SoftExtended::kBias) return SoftExtended::FromBits(SoftExtended::Sign(x), 0);
  const int drop = SoftExtended::kBias + 63 - field;  // fraction bits, 1 … 63
  return SoftExtended::FromBits(x.sign_exponent_, x.significand_ & (~uint64_t{0} << drop));
}

constexpr SoftExtended floor(SoftExtended x) noexcept {
  const int32_t field = SoftExtended::Field(x);
  if (field >= SoftExtended::kBias + 63) return isnan(x) ? SoftExtended::Quiet(x) : x;
  if (!SoftExtended::Sign(x) || x.significand_ == 0) return trunc(x);
  if (field < SoftExtended::kBias) return SoftExtended(-1);  // -1 < x < 0
  const int drop = SoftExtended::kBias + 63 - field;
  const uint64_t unit = uint64_t{1} << drop;
  uint64_t kept = x.significand_ & ~(unit - 1);
  if (kept == x.significand_) return x;
  // A negative value with a fraction goes one unit further from zero; a
  // carry out of bit 63 is 2^63 at the next exponent.
  kept += unit;
  if (kept == 0) return SoftExtended::FromBits(static_cast<uint16_t>(x.sign_exponent_ + 1), SoftExtended::kIntegerBit);
  return SoftExtended::FromBits(x.sign_exponent_, kept);
}

// To the nearest integer, ties to the even one (the x87 default).
constexpr SoftExtended rint(SoftExtended x) noexcept {
  const int32_t field = SoftExtended::Field(x);
  if (field >= SoftExtended::kBias + 63) return isnan(x) ? SoftExtended::Quiet(x) : x;
  const uint16_t sign = SoftExtended::Sign(x);
  // Below 1/2 to zero; in [1/2, 1) to 1 but for 1/2 itself, a tie to 0.
  if (field < SoftExtended::kBias - 1) return SoftExtended::FromBits(sign, 0);
  if (field == SoftExtended::kBias - 1) {
    if (x.significand_ == SoftExtended::kIntegerBit) return SoftExtended::FromBits(sign, 0);
    return SoftExtended::FromBits(sign | SoftExtended::kBias, SoftExtended::kIntegerBit);
  }
  const int drop = SoftExtended::kBias + 63 - field;  // 1 … 63
  const uint64_t unit = uint64_t{1} << drop;
  const uint64_t half = unit >> 1;
  uint64_t kept = x.significand_ & ~(unit - 1);
  const uint64_t rest = x.significand_ & (unit - 1);
  if (rest > half || (rest == half && (kept & unit))) {
    kept += unit;
    if (kept == 0) return SoftExtended::FromBits(static_cast<uint16_t>(x.sign_exponent_ + 1), SoftExtended::kIntegerBit);
  }
  return SoftExtended::FromBits(x.sign_exponent_, kept);
}

// Correctly rounded (SoftExtended::Sqrt). Not constexpr: a double square
// root gives the first estimate.
inline SoftExtended sqrt(SoftExtended x) noexcept {
  if (SoftExtended::IsOrdinary(x) && !SoftExtended::Sign(x)) [[likely]] {
    return SoftExtended::Sqrt(SoftExtended::Field(x), x.significand_);
  }
  return SoftExtended::Settled(
      SoftExtended::SqrtSpecial(x.sign_exponent_, x.significand_));
}

}  // namespace teku

#endif  // TEKU_VALUES_SOFT_EXTENDED_H_
