/* The C interface, from a C99 program. With an argument, it writes what
   teku_evaluate writes for it, then feeds the lines of standard input to a
   conversation (through teku_conversation_write, in pieces of three bytes)
   and writes what they and teku_conversation_finish wrote: the bytes of
   `teku ARG` followed by `teku <input`. Either way it first checks the
   calls' statuses, reports and values, and exits 1 naming the first check
   that failed. */
#include <teku/teku_c.h>

#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* A failed check sets this and goes on, so one run prints the failures of several checks. main
   turns it into exit status 1 before it writes anything to standard output. */
static int failed = 0;

/* The do/while (0) makes the macro one statement, so it can be the body of a for or an if without
   braces. The condition is evaluated once and in any build, unlike assert under NDEBUG, so the
   calls under test can stand inside it. It doesn't leave the function: code that would read
   through a bad pointer or past an array after a failure needs its own guard. */
#define CHECK(cond)                                                    \
  do {                                                                 \
    if (!(cond)) {                                                     \
      fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
      failed = 1;                                                      \
    }                                                                  \
  } while (0)

/* The sizes are compared first, so memcmp stays within both texts. An empty text may have NULL
   data, which memcmp must not be given even for zero bytes, hence the test for size 0. */
static int same(const teku_text *t, const char *expected) {
  return t->size == strlen(expected) && (t->size == 0 || memcmp(t->data, expected, t->size) == 0);
}

static void check_evaluate(void) {
  /* A shown number is right-aligned in 18 columns before its line end: 17 spaces and the 7. The
     first sentence has no 表示 and its result is written all the same. 全表示 writes the top of the
     stack first, so 1 2 comes out as 2, then 1. */
  static const struct {
    const char *text;
    teku_report report;
    const char *out;
  } cases[] = {
      {"3と4をたす", TEKU_REPORT_NONE, "                 7\n"},
      {"たす", TEKU_REPORT_EMPTY_STACK, "スタックが空です\n"},
      {"1.2.3", TEKU_REPORT_MALFORMED_NUMBER, "数値表現が正しくありません\n"},
      {"1 0 わる", TEKU_REPORT_OUT_OF_RANGE, "数値が範囲外です\n"},
      {"1 2 全表示", TEKU_REPORT_SHOW_ALL, "                 2\n                 1\n"},
  };
  size_t i;
  for (i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    teku_text out;
    /* Both results start at values that no row expects, so a call that left them unwritten would
       fail the checks below. */
    teku_report report = TEKU_REPORT_LIMIT;
    teku_encoding written = TEKU_SHIFT_JIS;
    /* The status says whether the call could be made, the report how the calculation ended: たす on
       an empty stack is still TEKU_OK. NULL options stand for the defaults. */
    CHECK(teku_evaluate(cases[i].text, strlen(cases[i].text), NULL, &out, &report, &written) == TEKU_OK);
    CHECK(same(&out, cases[i].out));
    /* A NUL follows the counted bytes, which lets the text go to string functions, as strstr does
       with the help below. */
    CHECK(out.data[out.size] == '\0');
    CHECK(report == cases[i].report);
    CHECK(written == TEKU_UTF8);
    teku_text_free(&out);
    CHECK(out.data == NULL && out.size == 0);
    teku_text_free(&out); /* an empty text: nothing */
  }
  {
    /* Bytes with a NUL among them: the length counts, not the NUL. */
    static const char text[] = {'2', '\0', '3', ' ', '\xE3', '\x81', '\x9F', '\xE3', '\x81', '\x99'}; /* たす */
    teku_text out;
    /* sizeof gives all 10 bytes, where strlen would stop after the first. The 5 shows that the NUL
       parts two numbers: 2 and 3 are both pushed, then added. Ending at the NUL would give 2, and
       joining the digits would leave たす one value short. */
    CHECK(teku_evaluate(text, sizeof text, NULL, &out, NULL, NULL) == TEKU_OK);
    CHECK(same(&out, "                 5\n"));
    teku_text_free(&out);
  }
  {
    /* Options: Shift-JIS output, help options, a step limit. */
    teku_options o;
    teku_text out;
    teku_report report;
    /* The options must be initialized before a field is set: this also fills in the size field,
       which the calls check. */
    teku_options_init(&o);
    o.encoding = TEKU_SHIFT_JIS;
    CHECK(teku_evaluate("", 0, &o, &out, NULL, NULL) == TEKU_OK);
    /* Second bytes that are ASCII characters stand as such, except where they are hexadecimal
       digits: \x62 is spelled out because a b after \x83 would be read as part of that escape. */
    CHECK(same(&out, "\x83X\x83^\x83\x62\x83N\x82\xC9\x82\xCD\x89\xBD\x82\xE0\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\n"));
    teku_text_free(&out);
    teku_options_init(&o);
    CHECK(teku_evaluate("--version", 9, &o, &out, NULL, NULL) == TEKU_OK);
    /* Without help_options the same nine bytes are evaluated like any other sentence; setting the
       field below turns them into a request for the version. */
    CHECK(!same(&out, "teku " TEKU_VERSION "\n")); /* a sentence */
    teku_text_free(&out);
    o.help_options = 1;
    CHECK(teku_evaluate("--version", 9, &o, &out, NULL, NULL) == TEKU_OK);
    CHECK(same(&out, "teku " TEKU_VERSION "\n"));
    teku_text_free(&out);
    o.help_options = 0;
    o.step_limit = 1000000;
    /* The limit of 1000000 steps has to end this calculation. Reaching it is a report with its
       message in the output, not an error status. */
    CHECK(teku_evaluate("2147483647複写組合せ", strlen("2147483647複写組合せ"), &o, &out, &report, NULL) == TEKU_OK);
    CHECK(same(&out, "計算の上限に達しました\n"));
    CHECK(report == TEKU_REPORT_LIMIT);
    teku_text_free(&out);
  }
  {
    /* The program's help in a language; no text for a sentence. */
    teku_text out;
    CHECK(teku_help_text("--version", 9, TEKU_HELP_JAPANESE, TEKU_UTF8, &out) == TEKU_OK);
    CHECK(same(&out, "teku " TEKU_VERSION "\n"));
    teku_text_free(&out);
    CHECK(teku_help_text("--help", 6, TEKU_HELP_JAPANESE, TEKU_UTF8, &out) == TEKU_OK);
    CHECK(out.size > 0 && strstr(out.data, "ほかの使い方:") != NULL);
    teku_text_free(&out);
    CHECK(teku_help_text("--help", 6, TEKU_HELP_ENGLISH, TEKU_SHIFT_JIS, &out) == TEKU_OK);
    CHECK(out.size > 0 && strstr(out.data, "\nMore:\n") != NULL);
    teku_text_free(&out);
    CHECK(teku_help_text("3と4をたす", strlen("3と4をたす"), TEKU_HELP_ENGLISH, TEKU_UTF8, &out) == TEKU_OK);
    /* Text that is no help option succeeds with NULL data, which is how a caller tells a sentence
       from a request for help. There is nothing to free. */
    CHECK(out.data == NULL && out.size == 0);
    /* This and the next three calls have one bad argument each, so the status can come from that
       argument alone. */
    CHECK(teku_help_text("--help", 6, (teku_help_language)2, TEKU_UTF8, &out) == TEKU_INVALID_ARGUMENT);
    CHECK(teku_help_text("--help", 6, TEKU_HELP_ENGLISH, (teku_encoding)2, &out) == TEKU_INVALID_ARGUMENT);
    CHECK(teku_help_text(NULL, 6, TEKU_HELP_ENGLISH, TEKU_UTF8, &out) == TEKU_INVALID_ARGUMENT);
    CHECK(teku_help_text("--help", 6, TEKU_HELP_ENGLISH, TEKU_UTF8, NULL) == TEKU_INVALID_ARGUMENT);
  }
  {
    /* Misuse is a status, never a crash. */
    teku_options o;
    teku_text out;
    CHECK(teku_evaluate("1", 1, NULL, NULL, NULL, NULL) == TEKU_INVALID_ARGUMENT);
    CHECK(teku_evaluate(NULL, 3, NULL, &out, NULL, NULL) == TEKU_INVALID_ARGUMENT);
    /* out was not initialized here, so this shows that a failed call empties it. A caller may read
       or free it whatever the status. */
    CHECK(out.data == NULL && out.size == 0);
    CHECK(teku_evaluate(NULL, 0, NULL, &out, NULL, NULL) == TEKU_OK); /* the empty text */
    teku_text_free(&out);
    teku_options_init(&o);
    o.encoding = (teku_encoding)7;
    CHECK(teku_evaluate("1", 1, &o, &out, NULL, NULL) == TEKU_INVALID_ARGUMENT);
    teku_options_init(&o);
    /* A size other than what teku_options_init stored, here 4 bytes, is refused even though the
       other fields are valid. */
    o.size = 4;
    CHECK(teku_evaluate("1", 1, &o, &out, NULL, NULL) == TEKU_INVALID_ARGUMENT);
  }
  {
    /* An encoding that is none of the enumerators, whatever int it is, is
       TEKU_INVALID_ARGUMENT in every call that takes options, and NULL
       where a name or message is asked for: C may store any int in the
       enum, and teku reads it as an int before it takes it for one. */
    static const int invalid[] = {-1, 2, 7, INT_MIN, INT_MAX};
    size_t i;
    for (i = 0; i < sizeof invalid / sizeof invalid[0]; ++i) {
      teku_options o;
      teku_text out;
      teku_conversation *c = NULL;
      teku_pieces pieces;
      teku_hint_list hints;
      teku_options_init(&o);
      o.encoding = (teku_encoding)invalid[i];
      /* The results are declared afresh in the loop and not set beforehand, so the zero sizes
         below come from the failing calls themselves. That is also why nothing is freed here. */
      CHECK(teku_evaluate("1", 1, &o, &out, NULL, NULL) == TEKU_INVALID_ARGUMENT && out.size == 0);
      CHECK(teku_conversation_new(&o, &c) == TEKU_INVALID_ARGUMENT && c == NULL);
      CHECK(teku_explain("1", 1, &o, &pieces) == TEKU_INVALID_ARGUMENT && pieces.size == 0);
      CHECK(teku_hints("1", 1, &o, &hints) == TEKU_INVALID_ARGUMENT && hints.size == 0);
      CHECK(teku_encoding_name((teku_encoding)invalid[i]) == NULL);
      CHECK(teku_report_message(TEKU_REPORT_EMPTY_STACK, (teku_encoding)invalid[i], NULL) == NULL);
    }
    /* A report number that is none, the same way. */
    static const int no_report[] = {-1, 7, 8, INT_MIN, INT_MAX};
    for (i = 0; i < sizeof no_report / sizeof no_report[0]; ++i) {
      CHECK(teku_report_name((teku_report)no_report[i]) == NULL);
      CHECK(teku_report_message((teku_report)no_report[i], TEKU_UTF8, NULL) == NULL);
    }
  }
}

/* Runs one conversation through its whole life, and each step builds on the stack and state left
   by those before it: 7 is pushed, then 1/3, then both are used up by additions until one fails,
   then the conversation is finished, reset, interrupted and reset again. Moving or removing a step
   changes the depths and reports expected later. */
static void check_conversation(void) {
  teku_conversation *c = NULL;
  teku_text out;
  teku_report report;
  teku_value values[2];
  /* 99 and -1 are answers no check expects, so a call that failed to store its result would show. */
  size_t depth = 99;
  int flag = -1;
  char text[TEKU_VALUE_TEXT_SIZE];
  size_t size = 0;
  CHECK(teku_conversation_new(NULL, &c) == TEKU_OK && c != NULL);
  if (c == NULL) return;
  CHECK(teku_conversation_feed(c, "3と4をたす", strlen("3と4をたす"), &out) == TEKU_OK);
  /* Unlike teku_evaluate, feeding a line does not write the result by itself: the 7 stays on the
     stack. */
  CHECK(out.size == 0);
  teku_text_free(&out);
  /* 1 3 わる written in pieces: held until its line end. */
  CHECK(teku_conversation_write(c, "1 3 \xE3\x82", 6, &out) == TEKU_OK); /* わ cut in two */
  teku_text_free(&out);
  /* The one value is the 7 from the feed above. 1 and 3 are not pushed yet, since the written line
     has no end so far. */
  CHECK(teku_conversation_depth(c, &depth) == TEKU_OK && depth == 1);
  /* The first byte completes わ, whose other two bytes came with the previous call, and the line
     end releases the line: 1/3 joins the 7. */
  CHECK(teku_conversation_write(c, "\x8F\xE3\x82\x8B\n", 5, &out) == TEKU_OK);
  teku_text_free(&out);
  CHECK(teku_conversation_depth(c, &depth) == TEKU_OK && depth == 2);
  /* NULL with room for 0 values is the way to ask for the count: the status is
     TEKU_BUFFER_TOO_SMALL, but depth is set to the 2 needed. NULL with room for 1 is an invalid
     argument, as checked near the end. */
  CHECK(teku_conversation_stack(c, NULL, 0, &depth) == TEKU_BUFFER_TOO_SMALL && depth == 2);
  CHECK(teku_conversation_stack(c, values, 2, &depth) == TEKU_OK);
  /* The values come bottom first. The exponent is biased by 0x3FFF and the significand has its
     integer bit on top, so 0x4001 means 2^2 and 0xE000... means 1.75: 1.75 × 4 = 7. */
  CHECK(values[0].negative == 0 && values[0].exponent == 0x4001 && values[0].significand == 0xE000000000000000u);
  /* 1/3 is 1.333... × 2^-2, and 0x3FFF - 2 = 0x3FFD. The last digit is B, not A, because the
     endless pattern is rounded up to nearest. */
  CHECK(values[1].exponent == 0x3FFD && values[1].significand == 0xAAAAAAAAAAAAAAABu);
  CHECK(teku_value_to_double(values[0]) == 7.0);
  CHECK(teku_value_text(values[1], text, sizeof text, &size) == TEKU_OK);
  CHECK(strcmp(text, "     0.33333333333") == 0 && size == 18);
  /* The text is 18 characters and size leaves out the NUL, so 18 bytes are one too few. */
  CHECK(teku_value_text(values[1], text, 18, &size) == TEKU_BUFFER_TOO_SMALL);
  {
    /* The top bit of the first word is the sign. 0xC000 is that bit plus the exponent 0x4000, that
       is 2^1, and the significand is 1.0, giving -2. */
    teku_value v = teku_value_from_bits(0xC000, 0x8000000000000000u);
    CHECK(v.negative == 1 && v.exponent == 0x4000 && teku_value_to_double(v) == -2.0);
  }
  /* With 7 and 1/3 on the stack the first たす leaves one value and the second finds too few. The
     message comes out once: the line stops there. */
  CHECK(teku_conversation_feed(c, "たす たす たす", strlen("たす たす たす"), &out) == TEKU_OK);
  CHECK(same(&out, "スタックが空です\n"));
  teku_text_free(&out);
  CHECK(teku_conversation_report(c, &report) == TEKU_OK && report == TEKU_REPORT_EMPTY_STACK);
  CHECK(teku_conversation_stopped(c, &flag) == TEKU_OK && flag == 1);
  /* After a stop, finishing adds no output, but it does end the conversation: input is refused
     with TEKU_ENDED until the reset. */
  CHECK(teku_conversation_finish(c, &out) == TEKU_OK && out.size == 0);
  CHECK(teku_conversation_ended(c, &flag) == TEKU_OK && flag == 1);
  CHECK(teku_conversation_feed(c, "1", 1, &out) == TEKU_ENDED && out.size == 0);
  CHECK(teku_conversation_reset(c) == TEKU_OK);
  CHECK(teku_conversation_report(c, &report) == TEKU_OK && report == TEKU_REPORT_NONE);
  /* The interrupt stops the next call until reset. */
  CHECK(teku_conversation_interrupt(c) == TEKU_OK);
  CHECK(teku_conversation_feed(c, "5 表示", strlen("5 表示"), &out) == TEKU_OK);
  CHECK(same(&out, "計算の上限に達しました\n"));
  teku_text_free(&out);
  CHECK(teku_conversation_report(c, &report) == TEKU_OK && report == TEKU_REPORT_LIMIT);
  CHECK(teku_conversation_reset(c) == TEKU_OK);
  CHECK(teku_conversation_feed(c, "5 表示", strlen("5 表示"), &out) == TEKU_OK);
  CHECK(same(&out, "                 5\n"));
  teku_text_free(&out);
  {
    teku_encoding e = TEKU_SHIFT_JIS;
    /* e starts as the other encoding, so the UTF-8 must come from the call. */
    CHECK(teku_conversation_encoding(c, &e) == TEKU_OK && e == TEKU_UTF8);
  }
  CHECK(teku_conversation_feed(NULL, "1", 1, &out) == TEKU_INVALID_ARGUMENT);
  CHECK(teku_conversation_feed(c, NULL, 1, &out) == TEKU_INVALID_ARGUMENT);
  CHECK(teku_conversation_feed(c, "1", 1, NULL) == TEKU_INVALID_ARGUMENT);
  CHECK(teku_conversation_report(NULL, &report) == TEKU_INVALID_ARGUMENT);
  CHECK(teku_conversation_stack(c, NULL, 1, &depth) == TEKU_INVALID_ARGUMENT);
  CHECK(teku_conversation_new(NULL, NULL) == TEKU_INVALID_ARGUMENT);
  teku_conversation_free(c);
  teku_conversation_free(NULL);
}

/* The stretches of a stream's output, the tables' names and messages, the
   conversion to UTF-8 and the completion of words. */
static void check_stretches_and_tables(void) {
  teku_conversation *c = NULL;
  teku_written w;
  teku_text t;
  teku_encoding e = TEKU_UTF8;
  size_t size = 0, tail = 0;
  /* 表示 in Shift-JIS, held; then a line of UTF-8 after its line end. */
  static const char held[] = "\x95\x5C\x8E\xA6";
  static const char rest[] = "\n1 表示\n";
  CHECK(teku_conversation_new(NULL, &c) == TEKU_OK);
  if (c == NULL) return;
  CHECK(teku_conversation_write_stretches(c, held, 4, &w) == TEKU_OK);
  /* Without a line end the four bytes are only held: no output, hence no stretches. */
  CHECK(w.text.size == 0 && w.count == 0 && w.stretches == NULL);
  teku_written_free(&w);
  CHECK(teku_conversation_write_stretches(c, rest, strlen(rest), &w) == TEKU_OK);
  /* One call completes two lines, and each is answered in its own encoding: the held 表示 finds an
     empty stack and gets a Shift-JIS sentence, the next line shows 1 in UTF-8. The text therefore
     mixes encodings and can be decoded only stretch by stretch. */
  CHECK(w.count == 2);
  /* CHECK goes on after a failure, so this keeps the lines below from reading stretches that are
     not there. */
  if (w.count == 2) {
    CHECK(w.stretches[0].begin == 0 && w.stretches[0].encoding == TEKU_SHIFT_JIS);
    /* The stretches join without a gap and reach the end of the text. */
    CHECK(w.stretches[0].end == w.stretches[1].begin && w.stretches[1].end == w.text.size);
    CHECK(w.stretches[1].encoding == TEKU_UTF8);
    /* 19 bytes are the 18 columns and the line end. */
    CHECK(w.text.size - w.stretches[1].begin == 19 &&
          memcmp(w.text.data + w.stretches[1].begin, "                 1\n", 19) == 0);
    CHECK(teku_shift_jis_to_utf8(w.text.data, w.stretches[0].end, &t) == TEKU_OK);
    CHECK(same(&t, "スタックには何もありません\n"));
    teku_text_free(&t);
  }
  teku_written_free(&w);
  CHECK(w.text.data == NULL && w.count == 0 && w.internal == NULL);
  teku_written_free(&w); /* freeing an empty one does nothing */
  CHECK(teku_conversation_finish_stretches(c, &w) == TEKU_OK);
  CHECK(w.count == 1 && w.stretches[0].encoding == TEKU_UTF8 && w.stretches[0].end == w.text.size);
  teku_written_free(&w);
  CHECK(teku_conversation_feed_stretches(c, "1", 1, &w) == TEKU_ENDED && w.count == 0);
  CHECK(teku_conversation_feed_stretches(NULL, "1", 1, &w) == TEKU_INVALID_ARGUMENT);
  CHECK(teku_conversation_finish_stretches(c, NULL) == TEKU_INVALID_ARGUMENT);
  teku_conversation_free(c);

  CHECK(strcmp(teku_report_name(TEKU_REPORT_OUT_OF_RANGE), "out-of-range") == 0);
  CHECK(teku_report_name((teku_report)7) == NULL);
  CHECK(strcmp(teku_report_message(TEKU_REPORT_EMPTY_STACK, TEKU_UTF8, &size), "スタックが空です") == 0 &&
        size == strlen("スタックが空です"));
  CHECK(strcmp(teku_report_message(TEKU_REPORT_LIMIT, TEKU_SHIFT_JIS, NULL), "\x8Cv\x8EZ\x82\xCC\x8F\xE3\x8C\xC0"
                                                                            "\x82\xC9\x92\x42\x82\xB5\x82\xDC\x82\xB5\x82\xBD") == 0);
  /* A valid report without a message gives an empty string; NULL is kept for numbers that are no
     report or no encoding. */
  CHECK(strcmp(teku_report_message(TEKU_REPORT_SHOW_ALL, TEKU_UTF8, &size), "") == 0 && size == 0);
  CHECK(teku_report_message(TEKU_REPORT_NONE, (teku_encoding)5, &size) == NULL);
  CHECK(strcmp(teku_encoding_name(TEKU_SHIFT_JIS), "shift_jis") == 0 && teku_encoding_name((teku_encoding)2) == NULL);
  CHECK(teku_encoding_named("Windows-31J", 11, &e) == TEKU_OK && e == TEKU_SHIFT_JIS);
  CHECK(teku_encoding_named("utf_8", 5, &e) == TEKU_OK && e == TEKU_UTF8);
  /* An unknown name leaves e at the UTF-8 found by the call before. */
  CHECK(teku_encoding_named("latin1", 6, &e) == TEKU_INVALID_ARGUMENT && e == TEKU_UTF8);
  CHECK(teku_complete("5の階", strlen("5の階"), &tail, &t) == TEKU_OK);
  /* tail is the byte offset where the unfinished word begins: 5 takes one byte and の three, so 4.
     The candidate is the whole word, not just the missing 乗, and ends with a newline. */
  CHECK(tail == strlen("5の") && same(&t, "階乗\n"));
  teku_text_free(&t);
}

/* Writes by size, so NUL bytes go out too, and then frees the text, which lets main use one
   variable for call after call. */
static void put(teku_text *t) {
  fwrite(t->data, 1, t->size, stdout);
  teku_text_free(t);
}

/* The pieces of 「2 0.1 足す 3 和」: the two words are one operation, 加算,
   by id and name; the value is 0.1 by its bits. */
static void check_explain(void) {
  const char *text = "2 0.1 足す 3 和";
  teku_pieces pieces;
  size_t i, words = 0;
  CHECK(teku_explain(text, strlen(text), NULL, &pieces) == TEKU_OK);
  /* The spaces count as pieces, and so does the す that is passed over after 足: 2, space, 0.1,
     space, 足, す, space, 3, space, 和. */
  CHECK(pieces.size == 10);
  for (i = 0; i < pieces.size; ++i) {
    const teku_piece *p = &pieces.data[i];
    CHECK(p->begin < p->end && p->end <= strlen(text));
    /* Each piece starts where the one before it ended, so no byte between them is lost or given
       twice. */
    CHECK(i == 0 || p->begin == pieces.data[i - 1].end);
    if (p->kind == TEKU_PIECE_WORD) {
      ++words;
      CHECK(p->operation == 1);
      CHECK(strcmp(p->operation_name, "加算") == 0);
    } else {
      /* A piece that is no word has operation 0 and an empty name, not NULL, so the name can be
         compared without a test. */
      CHECK(p->operation == 0 && strcmp(p->operation_name, "") == 0);
    }
  }
  CHECK(words == 2);
  CHECK(pieces.data[2].kind == TEKU_PIECE_NUMBER && pieces.data[2].has_value);
  /* 0x3FFB is 2^-4 and the significand is 1.6, rounded up in its last digit: 1.6 / 16 = 0.1. */
  CHECK(pieces.data[2].value.exponent == 0x3FFB && pieces.data[2].value.significand == 0xCCCCCCCCCCCCCCCDull);
  /* The last piece holds the final state: two additions have brought three values down to one. */
  CHECK(pieces.data[pieces.size - 1].depth == 1 && pieces.data[pieces.size - 1].report == TEKU_REPORT_NONE);
  teku_pieces_free(&pieces);
  CHECK(pieces.data == NULL && pieces.size == 0);
  teku_pieces_free(&pieces);
  teku_pieces_free(NULL);

  CHECK(teku_explain("", 0, NULL, &pieces) == TEKU_OK && pieces.size == 0);
  teku_pieces_free(&pieces);
  CHECK(teku_explain(NULL, 1, NULL, &pieces) == TEKU_INVALID_ARGUMENT);
  CHECK(teku_explain("1", 1, NULL, NULL) == TEKU_INVALID_ARGUMENT);

  CHECK(teku_operation_count() > 50);
  CHECK(strcmp(teku_operation_name(4), "除算") == 0);
  CHECK(strcmp(teku_operation_name(0), "") == 0);
  /* Ids run from 1 to the count. Both neighbours of that range have an empty name, and the loop
     below finds none empty inside it. */
  CHECK(strcmp(teku_operation_name(teku_operation_count() + 1), "") == 0);
  for (i = 1; i <= (size_t)teku_operation_count(); ++i) CHECK(teku_operation_name((int)i)[0] != '\0');
}

/* The hints of 「3と4をプラス」: プラス by its bytes, then the values left
   at the end (about the end of the text); 「プラスチック」 has none. The
   messages are UTF-8 for a Shift-JIS text too. */
static void check_hints(void) {
  const char *text = "3と4をプラス";
  /* The literal is split before the 4 because a digit right after \xC6 would be taken into that
     escape. */
  const char *sjis = "3\x82\xC6" "4\x82\xF0\x83\x76\x83\x89\x83\x58";
  const char *plus = "「プラス」は読み飛ばしました。足し算は「たす」と書きます";
  teku_hint_list hints, from_sjis;
  const teku_hint *h;
  CHECK(teku_hints(text, strlen(text), NULL, &hints) == TEKU_OK);
  CHECK(hints.size == 2);
  if (hints.size == 2) {
    h = &hints.data[0];
    CHECK(h->kind == TEKU_HINT_UNKNOWN_WORD);
    CHECK(h->end - h->begin == strlen("プラス") && memcmp(text + h->begin, "プラス", h->end - h->begin) == 0);
    CHECK(h->message_size == strlen(plus) && strcmp(h->message, plus) == 0);
    h = &hints.data[1];
    /* A hint about the end of the text has an empty range there, so begin may equal the text's
       size and must not be read as a byte of it. */
    CHECK(h->kind == TEKU_HINT_LEFT_VALUES && h->begin == strlen(text) && h->end == strlen(text));
    /* Just the start of the message is compared; what follows the list of values is left open. */
    CHECK(strncmp(h->message, "スタックに値が 2 個残っています: [3 4]", strlen("スタックに値が 2 個残っています: [3 4]")) == 0);
  }
  CHECK(teku_hints(sjis, strlen(sjis), NULL, &from_sjis) == TEKU_OK);
  CHECK(from_sjis.size == 2);
  if (from_sjis.size == 2) {
    /* Positions count bytes of the text as given. In Shift-JIS 3 and 4 take one byte and と and を
       two, so プラス begins at 6 and its three characters end at 12; in the UTF-8 text the same word
       lies from 8 to 17. */
    CHECK(from_sjis.data[0].begin == 6 && from_sjis.data[0].end == 12);
    CHECK(strcmp(from_sjis.data[0].message, plus) == 0);
  }
  teku_hint_list_free(&from_sjis);
  teku_hint_list_free(&hints);
  CHECK(hints.data == NULL && hints.size == 0);
  teku_hint_list_free(&hints);
  teku_hint_list_free(NULL);

  /* The longer word merely begins with プラス, so this guards against matching a known word inside
     another. */
  CHECK(teku_hints("プラスチック", strlen("プラスチック"), NULL, &hints) == TEKU_OK && hints.size == 0);
  teku_hint_list_free(&hints);
  CHECK(teku_hints("", 0, NULL, &hints) == TEKU_OK && hints.size == 0);
  teku_hint_list_free(&hints);
  CHECK(teku_hints(NULL, 1, NULL, &hints) == TEKU_INVALID_ARGUMENT);
  CHECK(teku_hints("1", 1, NULL, NULL) == TEKU_INVALID_ARGUMENT);

  CHECK(strcmp(teku_hint_kind_name(TEKU_HINT_UNKNOWN_WORD), "unknown-word") == 0);
  CHECK(strcmp(teku_hint_kind_name(TEKU_HINT_LEFT_VALUES), "left-values") == 0);
  CHECK(teku_hint_kind_name((teku_hint_kind)8) == NULL);
  CHECK(teku_hint_kind_name((teku_hint_kind)-1) == NULL);
}

/* The checks run first and report to standard error, so with an argument standard output holds
   nothing but the bytes to be compared with the program's. */
int main(int argc, char **argv) {
  check_evaluate();
  check_hints();
  check_conversation();
  check_explain();
  check_stretches_and_tables();
  CHECK(strcmp(teku_version(), TEKU_VERSION) == 0);
  if (failed) return 1;
  if (argc > 1) {
    teku_text out;
    teku_conversation *c;
    /* Three bytes per piece cut lines, and often characters, at arbitrary places, so the
       conversation has to join them again. */
    char buffer[3];
    size_t n;
    if (teku_evaluate(argv[1], strlen(argv[1]), NULL, &out, NULL, NULL) != TEKU_OK) return 1;
    put(&out);
    if (teku_conversation_new(NULL, &c) != TEKU_OK) return 1;
    while ((n = fread(buffer, 1, sizeof buffer, stdin)) > 0) {
      teku_status s = teku_conversation_write(c, buffer, n, &out);
      /* TEKU_ENDED is no failure here: the loop reads on to the end of the input, and out can
         still be passed to put. */
      if (s != TEKU_OK && s != TEKU_ENDED) return 1;
      put(&out);
    }
    {
      teku_status s = teku_conversation_finish(c, &out);
      if (s != TEKU_OK && s != TEKU_ENDED) return 1;
    }
    put(&out);
    teku_conversation_free(c);
    printf("%s\n", teku_version());
  }
  return 0;
}
