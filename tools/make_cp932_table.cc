// Writes the CP932 conversion tables: every mapping is read off the build
// machine's own iconv, so the tables say exactly what the converter says.
// The encoding table gives every build the Shift-JIS form of teku's fixed
// texts, worked out by the compiler from their UTF-8 (src/text/texts.h);
// both tables convert text in the builds that have no iconv with code page
// 932 (WebAssembly). Run at build time:
//   make_cp932_table ENCODING_OUTPUT DECODING_OUTPUT
//
// What is recorded:
//   - to CP932: every code point up to U+10FFFF but the surrogates that
//     iconv turns into one or two bytes (a code point iconv rejects, or
//     drops without a trace, has no entry: teku writes the geta mark);
//   - from CP932: every single byte iconv converts by itself, and every
//     two bytes, led by a byte that iconv finds incomplete alone, that it
//     converts as one character.
#include <errno.h>
#include <iconv.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string Utf8Of(uint32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (cp >> 18));
    s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return s;
}

// One UTF-8 character to a code point (the converter's output is valid).
uint32_t CodePointOf(const std::string& s) {
  const auto b = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(s[i])); };
  if (b(0) < 0x80) return b(0);
  if (b(0) < 0xE0) return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
  if (b(0) < 0xF0) return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
  return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
}

// The whole of `in` through cd: true with the output when it all converted.
// errno tells a failure's kind (EILSEQ, or EINVAL for a cut sequence).
bool Convert(iconv_t cd, const std::string& in, std::string& out) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char buffer[16];
  char* src = const_cast<char*>(in.data());
  size_t src_left = in.size();
  char* dst = buffer;
  size_t dst_left = sizeof buffer;
  if (iconv(cd, &src, &src_left, &dst, &dst_left) == static_cast<size_t>(-1)) return false;
  if (iconv(cd, nullptr, nullptr, &dst, &dst_left) == static_cast<size_t>(-1)) return false;
  out.assign(buffer, dst);
  return true;
}

// Exactly one character of UTF-8 output.
bool IsOneCharacter(const std::string& utf8) {
  if (utf8.empty()) return false;
  unsigned char c = static_cast<unsigned char>(utf8[0]);
  size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
  return utf8.size() == n;
}

// A converter, closed on every way out of main: the sanitized build runs
// this tool as well, and its leak check fails the build on an open one.
struct Converter {
  explicit Converter(const char* to_code, const char* from_code)
      : cd(iconv_open(to_code, from_code)) {}
  ~Converter() {
    if (ok()) iconv_close(cd);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return cd != reinterpret_cast<iconv_t>(-1); }
  iconv_t cd;
};

bool WriteFile(const char* path, const std::string& text) {
  std::FILE* f = std::fopen(path, "wb");
  bool ok = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
  if (f && std::fclose(f) != 0) ok = false;
  if (!ok) std::fprintf(stderr, "make_cp932_table: %s: %s\n", path, std::strerror(errno));
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_cp932_table ENCODING_OUTPUT DECODING_OUTPUT\n");
    return 2;
  }
  const Converter to("CP932", "UTF-8");
  const Converter from("UTF-8", "CP932");
  if (!to.ok() || !from.ok()) {
    std::fprintf(stderr, "make_cp932_table: this machine's iconv has no CP932: %s\n",
                 std::strerror(errno));
    return 1;
  }
  const std::string heading =
      "// Generated at build time by make_cp932_table from the build machine's\n"
      "// iconv (CP932). Not to be edited: the build writes it anew.\n";
  std::string table = heading;

  // Code point to CP932, in code point order.
  size_t entries = 0;
  table += "inline constexpr Cp932Encoding kToCp932[] = {\n";
  std::string out;
  for (uint32_t cp = 0; cp <= 0x10FFFF; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    if (!Convert(to.cd, Utf8Of(cp), out) || out.empty()) continue;
    if (out.size() > 2) {
      std::fprintf(stderr, "make_cp932_table: U+%04X becomes %zu bytes\n", cp, out.size());
      return 1;
    }
    uint32_t code = static_cast<unsigned char>(out[0]);
    if (out.size() == 2) code = (code << 8) | static_cast<unsigned char>(out[1]);
    char line[48];
    std::snprintf(line, sizeof line, "{0x%X,0x%X},", cp, code);
    table += line;
    if (++entries % 8 == 0) table += '\n';
  }
  table += "\n};\n";
  if (!WriteFile(argv[1], table)) return 1;

  // CP932 to code point, in the order of the codes: single bytes as 0xXX,
  // pairs as 0xLLTT (no single byte that converts leads a pair).
  std::vector<std::pair<uint32_t, uint32_t>> decodings;
  for (uint32_t lead = 0; lead < 256; ++lead) {
    std::string one(1, static_cast<char>(lead));
    if (Convert(from.cd, one, out)) {
      if (!IsOneCharacter(out)) {
        std::fprintf(stderr, "make_cp932_table: byte %02X is not one character\n", lead);
        return 1;
      }
      decodings.push_back({lead, CodePointOf(out)});
    } else if (errno == EINVAL) {
      for (uint32_t trail = 0; trail < 256; ++trail) {
        std::string two = one + static_cast<char>(trail);
        if (!Convert(from.cd, two, out)) continue;
        if (!IsOneCharacter(out)) {
          std::fprintf(stderr, "make_cp932_table: %02X %02X is not one character\n", lead, trail);
          return 1;
        }
        decodings.push_back({(lead << 8) | trail, CodePointOf(out)});
      }
    }
  }
  std::sort(decodings.begin(), decodings.end());
  entries = 0;
  table = heading;
  table += "inline constexpr Cp932Decoding kFromCp932[] = {\n";
  for (const auto& [code, cp] : decodings) {
    char line[48];
    std::snprintf(line, sizeof line, "{0x%X,0x%X},", code, cp);
    table += line;
    if (++entries % 8 == 0) table += '\n';
  }
  table += "\n};\n";
  return WriteFile(argv[2], table) ? 0 : 1;
}
