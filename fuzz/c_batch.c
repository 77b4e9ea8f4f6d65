/* The C interface on many texts in one process, for a differential run of
   two builds of the library (fuzz/library_differential.py): standard input
   holds records, a four-byte little-endian length and the text; for each,
   standard output gets what teku_evaluate wrote for the text (command-
   parameter mode), then what a conversation wrote for the same text fed as
   its input lines and finished, each as a length and the bytes, with the
   status and report of the evaluation (one byte, status in the high four
   bits) and its encoding (one byte), and the statuses of the conversation's
   two calls (one byte). */
#include <teku/teku_c.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

static void put_bytes(const char *data, size_t size) {
  unsigned char n[4] = {(unsigned char)size, (unsigned char)(size >> 8), (unsigned char)(size >> 16),
                        (unsigned char)(size >> 24)};
  fwrite(n, 1, 4, stdout);
  fwrite(data, 1, size, stdout);
}

int main(void) {
#ifdef _WIN32
  _setmode(0, _O_BINARY);
  _setmode(1, _O_BINARY);
#endif
  unsigned char n[4];
  while (fread(n, 1, 4, stdin) == 4) {
    size_t size = (size_t)n[0] | (size_t)n[1] << 8 | (size_t)n[2] << 16 | (size_t)n[3] << 24;
    char *text = malloc(size + 1);
    if (text == NULL || fread(text, 1, size, stdin) != size) return 2;
    teku_text out;
    teku_report report = TEKU_REPORT_NONE;
    teku_encoding written = TEKU_UTF8;
    teku_status status = teku_evaluate(text, size, NULL, &out, &report, &written);
    if (status == TEKU_OK) {
      put_bytes(out.data, out.size);
      teku_text_free(&out);
    } else {
      put_bytes("", 0);
    }
    unsigned char codes[2] = {(unsigned char)(report | status << 4), (unsigned char)written};
    fwrite(codes, 1, 2, stdout);
    teku_conversation *c;
    if (teku_conversation_new(NULL, &c) != TEKU_OK) return 3;
    /* (After an end word the conversation has ended: the finish is
       TEKU_ENDED, with an empty text, on both builds alike.) */
    teku_text fed, finished;
    teku_status a = teku_conversation_write(c, text, size, &fed);
    teku_status b = teku_conversation_finish(c, &finished);
    put_bytes(a == TEKU_OK ? fed.data : "", a == TEKU_OK ? fed.size : 0);
    put_bytes(b == TEKU_OK ? finished.data : "", b == TEKU_OK ? finished.size : 0);
    unsigned char statuses[1] = {(unsigned char)(a | b << 4)};
    fwrite(statuses, 1, 1, stdout);
    if (a == TEKU_OK) teku_text_free(&fed);
    if (b == TEKU_OK) teku_text_free(&finished);
    teku_conversation_free(c);
    free(text);
  }
  return 0;
}
