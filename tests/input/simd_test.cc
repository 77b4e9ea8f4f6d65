// The byte-wise block tests (input/simd.h): each form against the meaning
// of each test a byte at a time, and the vector form of the target (SSE2 on
// x86, SIMD128 in WebAssembly) against the integer form, over blocks at
// every alignment, every byte value at every position of a block, and texts
// whose line ends fall on the edges of blocks.
#include "input/simd.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace teku {
namespace {

constexpr unsigned char kLimits[] = {0x00, 0x0D, 0x1A, 0x7F};
constexpr char kSingles[] = {'\n', '\0', '\r', '\x1A', '\x7F', '\x80', '\xE3', '\xFF'};

// The masks every form gives for the block at p, in one list: high bytes,
// continuation bytes, three-byte leads, each BytesEqual of kSingles, CR or
// 0x1A, each BytesAtMost of kLimits, and the high bytes CopyAndHighBytes
// gives (after checking its copy).
struct Masks {
  std::vector<uint32_t> m;
  bool copied = true;
  bool operator==(const Masks&) const = default;
};

Masks ByHand(const char* p) {
  auto mask = [p](auto test) {
    uint32_t m = 0;
    for (unsigned k = 0; k < 16; ++k)
      if (test(static_cast<unsigned char>(p[k]))) m |= uint32_t{1} << k;
    return m;
  };
  Masks r;
  r.m.push_back(mask([](unsigned char b) { return b >= 0x80; }));
  r.m.push_back(mask([](unsigned char b) { return b >= 0x80 && b <= 0xBF; }));
  r.m.push_back(mask([](unsigned char b) { return b >= 0xE1 && b <= 0xEF && b != 0xED; }));
  for (char c : kSingles) r.m.push_back(mask([c](unsigned char b) { return b == static_cast<unsigned char>(c); }));
  r.m.push_back(mask([](unsigned char b) { return b == '\r' || b == 0x1A; }));
  for (unsigned char l : kLimits) r.m.push_back(mask([l](unsigned char b) { return b <= l; }));
  r.m.push_back(r.m[0]);
  return r;
}

// The same from a form, the namespace of its functions.
#define TEKU_FORM_MASKS(ns)                                                    \
  Masks ns##Masks(const char* p) {                                             \
    Masks r;                                                                   \
    simd::Utf8Classes c = simd::ns::ClassifyUtf8(p);                           \
    r.m = {simd::ns::HighBytes(p), c.cont, c.three};                           \
    EXPECT_EQ(c.high, r.m[0]);                                                 \
    for (char s : kSingles) r.m.push_back(simd::ns::BytesEqual(p, s));         \
    r.m.push_back(simd::ns::BytesEqualEither(p, '\r', '\x1A'));                \
    for (unsigned char l : kLimits) r.m.push_back(simd::ns::BytesAtMost(p, l)); \
    char copy[16];                                                             \
    r.m.push_back(simd::ns::CopyAndHighBytes(copy, p));                        \
    r.copied = std::string_view(copy, 16) == std::string_view(p, 16);          \
    return r;                                                                  \
  }
TEKU_FORM_MASKS(scalar)
#if TEKU_SIMD_SSE2
TEKU_FORM_MASKS(sse2)
constexpr auto vectorMasks = sse2Masks;
#endif
#if TEKU_SIMD_WASM
TEKU_FORM_MASKS(wasm128)
constexpr auto vectorMasks = wasm128Masks;
#endif

std::string Hex(const char* p, size_t n = 16) {
  std::string s;
  char b[4];
  for (size_t k = 0; k < n; ++k) {
    std::snprintf(b, sizeof b, "%02X ", static_cast<unsigned char>(p[k]));
    s += b;
  }
  return s;
}

// Every form there is, and what it answers for the block at p.
std::vector<std::pair<const char*, Masks (*)(const char*)>> Forms() {
  std::vector<std::pair<const char*, Masks (*)(const char*)>> forms = {{"scalar", scalarMasks}};
#if TEKU_SIMD_SSE2
  forms.push_back({"sse2", sse2Masks});
#endif
#if TEKU_SIMD_WASM
  forms.push_back({"wasm128", wasm128Masks});
#endif
  return forms;
}

// Blocks that matter: each byte value at each position over backgrounds of
// ASCII, line ends, leads and continuation bytes; blocks of random bytes
// drawn mostly from the boundaries of the tests; both at every alignment of
// a block, and each as the text of a line cut by its end.
std::vector<std::string> Blocks() {
  std::vector<std::string> blocks;
  for (unsigned char fill : {0x00, 0x0A, 0x61, 0x7F, 0x80, 0xBF, 0xC0, 0xE3, 0xED, 0xFF})
    for (unsigned pos = 0; pos < 16; ++pos)
      for (unsigned v = 0; v < 256; ++v) {
        std::string b(16, static_cast<char>(fill));
        b[pos] = static_cast<char>(v);
        blocks.push_back(b);
      }
  const unsigned char edges[] = {0x00, 0x09, 0x0A, 0x0C, 0x0D, 0x0E, 0x19, 0x1A, 0x1B, 0x30, 0x7E, 0x7F, 0x80,
                                 0x81, 0xBE, 0xBF, 0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xE1, 0xE3, 0xEC, 0xED, 0xEE,
                                 0xEF, 0xF0, 0xF4, 0xFE, 0xFF};
  std::mt19937 rng(19);
  for (int i = 0; i < 20000; ++i) {
    std::string b(16, '\0');
    for (char& c : b) c = static_cast<char>(rng() % 4 == 0 ? rng() % 256 : edges[rng() % std::size(edges)]);
    blocks.push_back(b);
  }
  return blocks;
}

TEST(Simd, EveryFormGivesTheMeaningOfEachTest) {
  const auto forms = Forms();
  // Room for every alignment of a block, the rest of the buffer filled with
  // bytes that would change the answers if a form read past its block.
  alignas(64) char buffer[64 + 16];
  const std::vector<std::string> blocks = Blocks();
  for (size_t i = 0; i < blocks.size(); ++i) {
    // Block i at alignment i % 64, so that every alignment meets every
    // background and every position.
    const size_t align = i % 64;
    std::memset(buffer, '\x80', sizeof buffer);
    std::memcpy(buffer + align, blocks[i].data(), 16);
    const char* p = buffer + align;
    Masks want = ByHand(p);
    for (const auto& [name, masks] : forms) {
      Masks got = masks(p);
      ASSERT_EQ(got.m, want.m) << name << " at alignment " << align << ": " << Hex(p);
      ASSERT_TRUE(got.copied) << name << ": " << Hex(p);
    }
  }
}

#if TEKU_SIMD_SSE2 || TEKU_SIMD_WASM
TEST(Simd, ScalarFormEqualsTheVectorFormOnLinesAcrossBlocks) {
  // Lines of every length up to three blocks, so that their ends (LF, CR,
  // 0x1A) fall on every position, on the first and last byte of a block and
  // just past it; UTF-8 and Shift-JIS text between them.
  const char* pieces[] = {"a", "12.5 ", "あ", "漢", "\x82\xA0", "\x81\x7C", "７", "\xE3\x81", "\xFF"};
  const char* ends[] = {"\n", "\r", "\r\n", "\x1A"};
  std::mt19937 rng(23);
  for (size_t length = 0; length < 48; ++length)
    for (const char* end : ends)
      for (int round = 0; round < 4; ++round) {
        std::string text;
        while (text.size() < length) text += pieces[rng() % std::size(pieces)];
        text.resize(length);
        text += end;
        text += std::string(64, 'b');
        for (size_t at = 0; at + 16 <= text.size(); ++at) {
          const char* p = text.data() + at;
          ASSERT_EQ(scalarMasks(p), vectorMasks(p))
              << "line of " << length << " bytes, block at " << at << ": " << Hex(p);
        }
      }
}
#endif

#if TEKU_SIMD_SSE2
// (The form inlines only into code that may use AVX2.)
TEKU_AVX2_FUNCTION simd::Utf8Classes WideClasses(const char* p) { return simd::avx2::ClassifyUtf8(p); }

// Thirty-two bytes at a time: the classes of both halves.
TEST(Simd, Avx2ClassesAreThoseOfBothHalves) {
  if (!simd::HasAvx2()) GTEST_SKIP() << "no AVX2 here";
  for (const std::string& a : Blocks()) {
    // Each block beside itself reversed, so that the halves differ.
    std::string two = a + std::string(a.rbegin(), a.rend());
    simd::Utf8Classes wide = WideClasses(two.data());
    simd::Utf8Classes lo = simd::scalar::ClassifyUtf8(two.data()), hi = simd::scalar::ClassifyUtf8(two.data() + 16);
    ASSERT_EQ(wide.high, lo.high | hi.high << 16) << Hex(two.data(), 32);
    ASSERT_EQ(wide.cont, lo.cont | hi.cont << 16) << Hex(two.data(), 32);
    ASSERT_EQ(wide.three, lo.three | hi.three << 16) << Hex(two.data(), 32);
  }
}
#endif

}  // namespace
}  // namespace teku
