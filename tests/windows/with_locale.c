/* Starts a Windows program with locale variables of its own, in place of
 * those of this process:
 *
 *   with_locale.exe NAME=VALUE... -- PROGRAM ARGS...
 *
 * Under wine a Windows program gets the Unix environment wine was started
 * with, and wine takes the ANSI code page from the same LANG and LC_*
 * variables: a test that wants a code page and, for the program, other
 * locale variables (a Japanese LC_ALL in a UTF-8 run) cannot have both
 * through wine alone. wine_teku.py starts wine with the code page's locale,
 * and this program then gives PROGRAM exactly the variables named: every
 * LANG and LC_* of its own environment is left out. PROGRAM shares the
 * standard handles; its exit status is this program's. */
#include <windows.h>

#include <shellapi.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

/* Appends `arg` to `line` quoted as CommandLineToArgvW splits it again:
 * backslashes double before a quote, quotes are escaped. `line` has room
 * for 2 * len + 3 more characters. */
static void AppendQuoted(wchar_t* line, size_t* at, const wchar_t* arg) {
  size_t i = *at;
  line[i++] = L'"';
  for (const wchar_t* p = arg;; ++p) {
    size_t slashes = 0;
    while (*p == L'\\') {
      ++p;
      ++slashes;
    }
    if (*p == L'\0') {
      while (slashes-- > 0) {
        line[i++] = L'\\';
        line[i++] = L'\\';
      }
      break;
    }
    if (*p == L'"') {
      for (size_t k = 0; k < 2 * slashes + 1; ++k) line[i++] = L'\\';
    } else {
      while (slashes-- > 0) line[i++] = L'\\';
    }
    line[i++] = *p;
  }
  line[i++] = L'"';
  *at = i;
}

static int IsLocaleVariable(const wchar_t* entry) {
  return wcsncmp(entry, L"LANG=", 5) == 0 || wcsncmp(entry, L"LC_", 3) == 0;
}

int main(void) {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argv == NULL) return 125;
  int split = 1;
  while (split < argc && wcscmp(argv[split], L"--") != 0) ++split;
  if (split + 1 >= argc) return 125;

  /* The environment: this process's own without its locale variables,
   * then the ones named. */
  wchar_t* own = GetEnvironmentStringsW();
  size_t size = 1;
  for (const wchar_t* e = own; *e; e += wcslen(e) + 1) size += wcslen(e) + 1;
  for (int i = 1; i < split; ++i) size += wcslen(argv[i]) + 1;
  wchar_t* env = malloc(size * sizeof(wchar_t));
  if (env == NULL) return 125;
  size_t at = 0;
  for (const wchar_t* e = own; *e; e += wcslen(e) + 1) {
    if (IsLocaleVariable(e)) continue;
    wcscpy(env + at, e);
    at += wcslen(e) + 1;
  }
  for (int i = 1; i < split; ++i) {
    wcscpy(env + at, argv[i]);
    at += wcslen(argv[i]) + 1;
  }
  env[at] = L'\0';

  size_t length = 1;
  for (int i = split + 1; i < argc; ++i) length += 2 * wcslen(argv[i]) + 3;
  wchar_t* line = malloc(length * sizeof(wchar_t));
  if (line == NULL) return 125;
  at = 0;
  for (int i = split + 1; i < argc; ++i) {
    if (i > split + 1) line[at++] = L' ';
    AppendQuoted(line, &at, argv[i]);
  }
  line[at] = L'\0';

  STARTUPINFOW start;
  memset(&start, 0, sizeof start);
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  const DWORD streams[3] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  HANDLE* handles[3] = {&start.hStdInput, &start.hStdOutput, &start.hStdError};
  for (int i = 0; i < 3; ++i) {
    *handles[i] = GetStdHandle(streams[i]);
    SetHandleInformation(*handles[i], HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  }
  PROCESS_INFORMATION child;
  if (!CreateProcessW(argv[split + 1], line, NULL, NULL, TRUE, CREATE_UNICODE_ENVIRONMENT, env, NULL, &start,
                      &child))
    return 126;
  WaitForSingleObject(child.hProcess, INFINITE);
  DWORD status = 1;
  GetExitCodeProcess(child.hProcess, &status);
  return (int)status;
}
