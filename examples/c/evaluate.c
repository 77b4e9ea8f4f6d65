/* teku from C: each argument evaluated as one sentence, its output written
   as teku writes it (UTF-8 for a UTF-8 text, Shift-JIS for Shift-JIS). Build
   it against the library, for example on Windows with MinGW:

     gcc -I include examples/c/evaluate.c -L lib -lteku -o evaluate.exe

   or with MSVC: cl /I include examples\c\evaluate.c lib\teku.lib
   (teku.dll beside the program or on PATH). */
#include <teku/teku_c.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#endif

static int evaluate(const char *text) {
  teku_text out;
  if (teku_evaluate(text, strlen(text), NULL, &out, NULL, NULL) != TEKU_OK) {
    fprintf(stderr, "evaluate: out of memory\n");
    return 1;
  }
  fwrite(out.data, 1, out.size, stdout);
  teku_text_free(&out);
  return 0;
}

int main(int argc, char **argv) {
  printf("teku %s\n", teku_version());
#ifdef _WIN32
  /* Windows gives argv in the ANSI code page, which may not hold Japanese:
     the arguments are taken from the UTF-16 command line as UTF-8. */
  (void)argv;
  LPWSTR *wide = CommandLineToArgvW(GetCommandLineW(), &argc);
  for (int i = 1; wide != NULL && i < argc; ++i) {
    int size = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, NULL, 0, NULL, NULL);
    char *text = malloc((size_t)size);
    if (text == NULL) return 1;
    WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, text, size, NULL, NULL);
    int failed = evaluate(text);
    free(text);
    if (failed) return 1;
  }
  LocalFree(wide);
#else
  for (int i = 1; i < argc; ++i)
    if (evaluate(argv[i])) return 1;
#endif
  return 0;
}
