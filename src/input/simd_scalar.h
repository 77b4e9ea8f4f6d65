// The integer form of the byte-wise tests (SWAR): every processor has it.
// Included by input/simd.h alone.
#ifndef TEKU_INPUT_SIMD_SCALAR_H_
#define TEKU_INPUT_SIMD_SCALAR_H_

#include <bit>
#include <cstdint>
#include <cstring>

namespace teku::simd {

// The integer form. Each test leaves the top bit of each byte of a word set
// where the byte passes, and nothing else; Gather packs those bits.
namespace scalar {

inline constexpr uint64_t kOnes = 0x0101010101010101;
inline constexpr uint64_t kTops = 0x8080808080808080;
inline constexpr uint64_t kLows = 0x7F7F7F7F7F7F7F7F;

// Eight bytes, the byte at p the lowest of the word whatever the byte order.
[[gnu::always_inline]] inline uint64_t Load8(const char* p) {
  uint64_t w;
  std::memcpy(&w, p, 8);
  if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
  return w;
}

// The top bits of the eight bytes (and no other bit set) as eight bits. The
// top bit of byte k, moved to bit 8k, is multiplied onto bit 56 + k alone:
// the products land on distinct bits, so no carry joins them.
[[gnu::always_inline]] inline uint32_t Gather(uint64_t tops) {
  return static_cast<uint32_t>(((tops >> 7) * 0x0102040810204080) >> 56);
}

// The top bit of each byte that is zero. Adding 0x7F to the low seven bits
// sets the top bit exactly where they are not all zero, and carries no
// further.
[[gnu::always_inline]] inline uint64_t ZeroBytes(uint64_t w) { return ~(((w & kLows) + kLows) | w) & kTops; }

[[gnu::always_inline]] inline uint64_t EqualBytes(uint64_t w, unsigned char c) { return ZeroBytes(w ^ (kOnes * c)); }

// A block as two words, tested alike.
template <typename Test>
[[gnu::always_inline]] inline uint32_t Block(const char* p, Test test) {
  return Gather(test(Load8(p))) | Gather(test(Load8(p + 8))) << 8;
}

[[gnu::always_inline]] inline uint32_t HighBytes(const char* p) {
  return Block(p, [](uint64_t w) { return w & kTops; });
}

[[gnu::always_inline]] inline uint32_t BytesEqual(const char* p, char c) {
  return Block(p, [c](uint64_t w) { return EqualBytes(w, static_cast<unsigned char>(c)); });
}

[[gnu::always_inline]] inline uint32_t BytesEqualEither(const char* p, char a, char b) {
  return Block(p, [a, b](uint64_t w) {
    return EqualBytes(w, static_cast<unsigned char>(a)) | EqualBytes(w, static_cast<unsigned char>(b));
  });
}

// Bytes up to `limit`, which is below 0x80: the low seven bits plus
// 0x7F - limit stay below 0x80 exactly where they are at most limit, and the
// byte's own top bit must be clear.
[[gnu::always_inline]] inline uint32_t BytesAtMost(const char* p, unsigned char limit) {
  const uint64_t add = kOnes * (0x7Fu - limit);
  return Block(p, [add](uint64_t w) { return ~(((w & kLows) + add) | w) & kTops; });
}

[[gnu::always_inline]] inline uint32_t CopyAndHighBytes(char* to, const char* from) {
  char b[16];
  std::memcpy(b, from, 16);
  std::memcpy(to, b, 16);
  return HighBytes(b);
}

[[gnu::always_inline]] inline Utf8Classes ClassifyUtf8(const char* p) {
  // A continuation byte has its top bit set and the next one clear (w << 1
  // moves each byte's bit 6 to its top; what crosses into the next byte
  // lands on its bit 0). A three-byte lead is 0xE0 ... 0xEF, neither 0xE0
  // nor 0xED.
  auto cont = [](uint64_t w) { return w & ~(w << 1) & kTops; };
  auto three = [](uint64_t w) {
    return ZeroBytes((w & (kOnes * 0xF0)) ^ (kOnes * 0xE0)) & ~EqualBytes(w, 0xE0) & ~EqualBytes(w, 0xED);
  };
  return {HighBytes(p), Block(p, cont), Block(p, three)};
}

}  // namespace scalar

}  // namespace teku::simd

#endif  // TEKU_INPUT_SIMD_SCALAR_H_
