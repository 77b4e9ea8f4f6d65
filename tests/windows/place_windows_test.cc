// Where standard output goes, on Windows (program/system.h, PlaceOf): the
// twin of program/stop_hint_test.cc's test of it on POSIX descriptors. A
// file is named as Windows names it, in the run's encoding; a pipe is a
// pipe; the NUL device is elsewhere.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <gtest/gtest.h>

#include <string>

#include "program/system.h"
#include "text/encoding.h"

namespace teku {
namespace {

std::string Utf8(const std::wstring& w) {
  int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
  std::string s(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
  return s;
}

TEST(Place, FileIsNamedInTheRunsEncoding) {
  wchar_t dir[MAX_PATH];
  ASSERT_GT(GetTempPathW(MAX_PATH, dir), 0u);
  // A name CP932 holds and one it does not.
  for (const wchar_t* name : {L"答え.txt", L"🍣.txt"}) {
    std::wstring path = std::wstring(dir) + name;
    int fd = _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, 0600);
    ASSERT_GE(fd, 0);
    // The name as the user knows it: the long form of every folder.
    wchar_t full[4096];
    DWORD n = GetLongPathNameW(path.c_str(), full, 4096);
    ASSERT_GT(n, 0u);
    const std::string expected = Utf8(std::wstring(full, n));
    OutputPlace utf8 = PlaceOf(fd, Encoding::kUtf8);
    EXPECT_EQ(utf8.kind, OutputPlace::kFile);
    EXPECT_EQ(utf8.file, expected);
    OutputPlace sjis = PlaceOf(fd, Encoding::kShiftJis);
    EXPECT_EQ(sjis.kind, OutputPlace::kFile);
    EXPECT_EQ(sjis.file, Utf8ToCp932(expected));
    _close(fd);
    _wunlink(path.c_str());
  }
}

TEST(Place, PipeAndDevice) {
  int p[2];
  ASSERT_EQ(_pipe(p, 4096, _O_BINARY), 0);
  EXPECT_EQ(PlaceOf(p[1]).kind, OutputPlace::kPipe);
  _close(p[0]);
  _close(p[1]);
  int null = _open("NUL", _O_WRONLY);
  ASSERT_GE(null, 0);
  EXPECT_EQ(PlaceOf(null).kind, OutputPlace::kElsewhere);
  _close(null);
}

}  // namespace
}  // namespace teku
