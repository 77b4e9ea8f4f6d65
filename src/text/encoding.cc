#include "text/encoding.h"

#include <errno.h>
#ifndef TEKU_CP932_BY_TABLE
#include <iconv.h>
#endif

#include <cstdlib>
#include <cstring>
#include <new>

#include "text/cp932/cp932_table.h"
#include "base/placement.h"
#include "base/thread_exit.h"
#include "text/texts.h"

namespace teku {
namespace {

// A build that converts by the table (TEKU_CP932_BY_TABLE) has no iconv at
// all: its C library may lack one (mingw, WebAssembly).
#ifndef TEKU_CP932_BY_TABLE
const iconv_t kClosed = reinterpret_cast<iconv_t>(-1);  // iconv_open's failure

// The two converters of one thread, opened on first use only (a run whose
// text is all ASCII never loads them) and closed with the thread: an
// evaluation on another thread shares none of their state (see
// thread_exit.h for how a thread finds its record).
struct Converters {
  iconv_t to_cp932 = kClosed;
  iconv_t from_cp932 = kClosed;
};

void Close(Converters& c) {
  if (c.to_cp932 != kClosed) iconv_close(c.to_cp932);
  if (c.from_cp932 != kClosed) iconv_close(c.from_cp932);
  c.to_cp932 = c.from_cp932 = kClosed;
}

// Whether memory is what iconv_open lacked. glibc's iconv_open sets ENOMEM
// only for its own descriptor; when the allocation that fails is one made
// while loading the converter's module, it finds no module and says EINVAL,
// as for a codeset it does not have. So a failure that is not ENOMEM is
// asked again once: a lasting lack of a codeset fails the same way again,
// and the block that then still cannot be had tells a lasting lack of
// memory from it. The block is as large as what loading the module maps
// (CP932's is some hundred KiB, with its tables and the module cache): a
// smaller one can still be had where the module cannot, and the lack of
// memory would pass for a missing codeset.
bool LackedMemory(iconv_t& cd, const char* to, const char* from, int& err) {
  if (err == ENOMEM) return true;
  cd = iconv_open(to, from);
  if (cd != kClosed) return false;
  err = errno;
  if (err == ENOMEM) return true;
  void* probe = std::malloc(size_t{1} << 20);
  if (probe == nullptr) return true;
  std::free(probe);
  return false;
}

// The converter in `cd`, opened now if it is not yet. One that cannot be
// opened is the out-of-memory failure (std::bad_alloc) when memory is what
// it lacked, and otherwise ConverterUnavailable with the system's reason
// (glibc without CP932, say): either way a report, never an abort.
iconv_t Open(iconv_t& cd, const char* to, const char* from) {
  if (cd != kClosed) return cd;
  cd = iconv_open(to, from);
  if (cd == kClosed) {
    int err = errno;
    if (LackedMemory(cd, to, from, err)) throw std::bad_alloc();
    if (cd == kClosed) throw ConverterUnavailable{err};
  }
  return cd;
}

Converters& ThisThread() {
  static const PerThread<Converters> converters(Close);
  return converters.Get();
}

iconv_t ToCp932() { return Open(ThisThread().to_cp932, "CP932", "UTF-8"); }
iconv_t FromCp932() { return Open(ThisThread().from_cp932, "UTF-8", "CP932"); }

// glibc's converter to CP932 takes the tag characters U+E0000 ... U+E007F
// (F3 A0 80 80 ... F3 A0 81 BF) and writes nothing for them, the only code
// points up to U+10FFFF it drops so. They are characters with no CP932 form
// like any other: each becomes the geta mark here.
bool IsDroppedTag(std::string_view s, size_t i) {
  return s.size() - i >= 4 && s[i + 1] == '\xA0' && (s[i + 2] == '\x80' || s[i + 2] == '\x81');
}

int Utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return 4;
}

// Runs cd over `in`, appending to `out`. On an input sequence the converter
// rejects, `skip(in)` returns how many bytes to drop and `replacement` is
// appended in their place.
template <typename Skip>
void Convert(iconv_t cd, std::string_view in, std::string& out, std::string_view replacement,
             Skip skip) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* src = const_cast<char*>(in.data());
  size_t src_left = in.size();
  size_t start = out.size();
  out.resize(start + in.size() * 2 + 16);
  char* dst = out.data() + start;
  size_t dst_left = out.size() - start;
  while (src_left > 0) {
    size_t r = iconv(cd, &src, &src_left, &dst, &dst_left);
    if (r != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) {
      size_t used = dst - out.data();
      out.resize(out.size() * 2);
      dst = out.data() + used;
      dst_left = out.size() - used;
      continue;
    }
    // EILSEQ or EINVAL: an unconvertible or incomplete sequence.
    size_t n = skip(std::string_view(src, src_left));
    src += n;
    src_left -= n;
    if (dst_left < replacement.size()) {
      size_t used = dst - out.data();
      out.resize(out.size() * 2 + replacement.size());
      dst = out.data() + used;
      dst_left = out.size() - used;
    }
    std::memcpy(dst, replacement.data(), replacement.size());
    dst += replacement.size();
    dst_left -= replacement.size();
  }
  out.resize(dst - out.data());
}
#endif  // TEKU_CP932_BY_TABLE

}  // namespace

bool IsAscii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

bool IsValidUtf8(std::string_view s) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(s.data());
  const unsigned char* end = p + s.size();
  while (p < end) {
    unsigned char c = *p;
    if (c < 0x80) {
      ++p;
      continue;
    }
    int n;
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
      n = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      n = 2;
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
      n = 3;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      return false;
    }
    if (end - p <= n) return false;
    if (p[1] < lo || p[1] > hi) return false;
    for (int i = 2; i <= n; ++i)
      if ((p[i] & 0xC0) != 0x80) return false;
    p += n + 1;
  }
  return true;
}

std::string Utf8ToCp932(std::string_view utf8) {
  std::string out;
  Utf8ToCp932(utf8, out);
  return out;
}

void Utf8ToCp932(std::string_view utf8, std::string& out) {
  out.clear();
#ifdef TEKU_CP932_BY_TABLE
  return TableUtf8ToCp932(utf8, out);
#else
  iconv_t cd = ToCp932();
  auto skip = [](std::string_view rest) {
    size_t n = Utf8Length(static_cast<unsigned char>(rest[0]));
    return n < rest.size() ? n : rest.size();
  };
  constexpr std::string_view kGeta = "〓"_text.sjis;
  size_t from = 0;
  for (size_t i = utf8.find('\xF3'); i != std::string_view::npos; i = utf8.find('\xF3', i + 1)) {
    if (!IsDroppedTag(utf8, i)) continue;
    if (i > from) Convert(cd, utf8.substr(from, i - from), out, kGeta, skip);
    out.append(kGeta);
    from = i + 4;
  }
  Convert(cd, utf8.substr(from), out, kGeta, skip);
#endif
}

void AppendCp932AsUtf8(std::string_view cp932, std::string& out) {
#ifdef TEKU_CP932_BY_TABLE
  return TableAppendCp932AsUtf8(cp932, out);
#else
  Convert(FromCp932(), cp932, out, "\xEF\xBF\xBD", [](std::string_view rest) {
    unsigned char c = static_cast<unsigned char>(rest[0]);
    bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
    return (lead && rest.size() >= 2) ? size_t{2} : size_t{1};
  });
#endif
}

// Why no std::string: the locale is read at start-up, where a name of any
// length is compared in place, a byte at a time.
TEKU_STARTUP_CODE const EncodingRow* EncodingOfName(std::string_view name) {
  for (const EncodingRow& row : kEncodings) {
    for (std::string_view key : row.codesets) {
      if (key.empty()) break;
      size_t k = 0;
      bool same = true;
      for (char c : name) {
        if (c == '-' || c == '_') continue;
        char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
        if (k >= key.size() || key[k] != upper) {
          same = false;
          break;
        }
        ++k;
      }
      if (same && k == key.size()) return &row;
    }
  }
  return nullptr;
}

TEKU_STARTUP_CODE Encoding EncodingOfLocaleName(std::string_view locale) {
  size_t dot = locale.find('.');
  if (dot == std::string_view::npos) return Encoding::kUtf8;
  std::string_view codeset = locale.substr(dot + 1);
  size_t at = codeset.find('@');
  if (at != std::string_view::npos) codeset = codeset.substr(0, at);
  // Every codeset teku does not know is taken for UTF-8.
  const EncodingRow* row = EncodingOfName(codeset);
  return row ? row->encoding : Encoding::kUtf8;
}

TEKU_STARTUP_CODE Encoding LocaleEncoding() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* v = std::getenv(name);
    if (v && *v) return EncodingOfLocaleName(v);
  }
  return Encoding::kUtf8;
}

}  // namespace teku
