// teku's CP932 table, made from glibc's iconv, against Windows' own code
// page 932 (MultiByteToWideChar and WideCharToMultiByte), so that teku.exe
// gives the bytes the Linux program gives and a user of Windows sees the
// characters Windows would show. The two differ where glibc's CP932 and
// Windows' are known to differ; those are listed here one by one, so that
// any other difference fails.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "test_util.h"
#include "text/cp932/cp932_table.h"

namespace teku {
namespace {

// The code point Windows decodes CP932 bytes to, or -1 where it finds no
// character.
int32_t WindowsDecode(const std::string& bytes) {
  wchar_t w[4];
  int n = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()), w, 4);
  return n == 1 ? static_cast<int32_t>(w[0]) : -1;
}

// The code point teku's table decodes the bytes to, or -1 (U+FFFD).
int32_t TableDecode(const std::string& bytes) {
  std::string utf8;
  TableAppendCp932AsUtf8(bytes, utf8);
  std::wstring w(4, L'\0');
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), w.data(), 4);
  if (n != 1 || w[0] == 0xFFFD) return -1;
  return static_cast<int32_t>(w[0]);
}

// What differs, "code:teku/windows" (FFFFFFFF: no character). Decoding
// differs in the byte 0x80 alone, which is no character for glibc and
// U+0080 for Windows. Encoding differs where glibc's CP932 also takes the
// code points of the JIS X 0208 mappings (U+2014, U+2016, U+203E, U+2212,
// U+301C and the four Latin-1 signs ¢ £ ¥ ¬) that Windows leaves out, and in
// the private-use U+F8F0 ... U+F8F3, which Windows writes as the single
// bytes A0, FD, FE and FF; U+0080 again. teku keeps glibc's bytes on every
// platform, so that teku.exe writes what the Linux program writes.
constexpr const char* kKnownDecodeDifferences = "80:FFFFFFFF/80 ";
constexpr const char* kKnownEncodeDifferences =
    "2014:815C/81AC 2016:8161/81AC 203E:7E/81AC 2212:817C/81AC 301C:8160/81AC 80:81AC/80 A2:8191/81AC "
    "A3:8192/81AC A5:5C/81AC AC:81CA/81AC F8F0:81AC/A0 F8F1:81AC/FD F8F2:81AC/FE F8F3:81AC/FF ";

std::string Hex(uint32_t v) {
  char b[16];
  std::snprintf(b, sizeof b, "%X", v);
  return b;
}

// Every character of two bytes, and every single byte: the same code point
// from both, or a difference this test names.
TEST(Cp932Windows, EveryCharacterDecodesAsWindowsDecodesIt) {
  std::map<std::string, std::string> differences;
  int same = 0;
  for (int a = 0; a < 256; ++a) {
    bool lead = (a >= 0x81 && a <= 0x9F) || (a >= 0xE0 && a <= 0xFC);
    for (int b = lead ? 0x40 : -1; b < (lead ? 0x100 : 0); ++b) {
      std::string s(1, static_cast<char>(a));
      if (b >= 0) s += static_cast<char>(b);
      int32_t ours = TableDecode(s), theirs = WindowsDecode(s);
      if (ours == theirs) {
        ++same;
        continue;
      }
      differences[Hex(b >= 0 ? a * 256 + b : a)] = Hex(static_cast<uint32_t>(ours)) + "/" +
                                                  Hex(static_cast<uint32_t>(theirs));
    }
  }
  std::string listed;
  for (auto& [code, pair] : differences) listed += code + ":" + pair + " ";
  std::printf("%d characters the same, %zu different: %s\n", same, differences.size(), listed.c_str());
  EXPECT_GT(same, 7000);
  EXPECT_EQ(listed, kKnownDecodeDifferences);
}

// Every code point of the Basic Multilingual Plane: the same bytes from
// both, where Windows has them without a best fit; the geta mark from teku
// where Windows has none.
TEST(Cp932Windows, EveryCodePointEncodesAsWindowsEncodesIt) {
  std::map<std::string, std::string> differences;
  int same = 0;
  for (uint32_t cp = 1; cp < 0x10000; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    std::string ours;
    TableUtf8ToCp932(testing::Utf8Of(static_cast<char32_t>(cp)), ours);
    wchar_t w = static_cast<wchar_t>(cp);
    char out[8];
    BOOL defaulted = FALSE;
    int n = WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, &w, 1, out, sizeof out, nullptr, &defaulted);
    std::string theirs = (n <= 0 || defaulted) ? std::string("\x81\xAC") : std::string(out, static_cast<size_t>(n));
    if (ours == theirs) {
      ++same;
      continue;
    }
    auto code = [](const std::string& s) {
      uint32_t v = 0;
      for (unsigned char c : s) v = v * 256 + c;
      return Hex(v);
    };
    differences[Hex(cp)] = code(ours) + "/" + code(theirs);
  }
  std::string listed;
  for (auto& [cp, pair] : differences) listed += cp + ":" + pair + " ";
  std::printf("%d code points the same, %zu different: %s\n", same, differences.size(), listed.c_str());
  EXPECT_GT(same, 60000);
  EXPECT_EQ(listed, kKnownEncodeDifferences);
}

}  // namespace
}  // namespace teku
