/* teku as a library, from C (C99 or later) and from any language that can
   call C: the calculator's evaluation in-process.

     #include <teku/teku_c.h>

     teku_text out;
     if (teku_evaluate("3と4をたす", strlen("3と4をたす"), NULL, &out, NULL, NULL) == TEKU_OK) {
       fwrite(out.data, 1, out.size, stdout);   // "                 7\n"
       teku_text_free(&out);
     }

   Link with libteku (pkg-config teku, or the CMake target teku::teku); the
   library itself is C++ and needs the C++ runtime, which both bring in.

   Everything here follows <teku/teku.h>, which describes the evaluation in
   full: the encodings, the conversation, the reports, the step limit. Texts
   go in as a pointer and a length (any bytes, NUL included) and come back
   as a teku_text, which the caller gives back with teku_text_free. Every
   call returns a teku_status saying what it did; none of them ends the
   process or lets an error pass unsaid. Out of memory during evaluation is
   the calculator's own report, in the text, with TEKU_REPORT_OUT_OF_MEMORY;
   TEKU_NO_MEMORY means that not even the call could be set up, and that
   nothing was evaluated.

   Threads: separate conversations may be used at the same time from
   different threads, and teku_evaluate from any number of threads. One
   conversation is not to be used from two threads at once, but for
   teku_conversation_interrupt, which any thread may call at any time. */
#ifndef TEKU_TEKU_C_H_
#define TEKU_TEKU_C_H_

#include <stddef.h>
#include <stdint.h>

#include <teku/version.h>

#if defined(__GNUC__)
#define TEKU_C_API __attribute__((visibility("default")))
#else
#define TEKU_C_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* What a call did. */
typedef enum teku_status {
  TEKU_OK = 0,                /* done; the text holds what evaluation wrote */
  TEKU_ENDED = 1,             /* the conversation had ended: nothing done, an empty text */
  TEKU_NO_MEMORY = 2,         /* the call could not be set up: nothing evaluated, an empty text */
  TEKU_INVALID_ARGUMENT = 3,  /* a null pointer where one is needed, or an option out of range */
  TEKU_BUFFER_TOO_SMALL = 4   /* the caller's buffer holds only part of the answer */
} teku_status;

/* What stopped evaluation: the numbers of teku::Report. */
typedef enum teku_report {
  TEKU_REPORT_NONE = 0,
  TEKU_REPORT_EMPTY_STACK = 1,       /* スタックが空です */
  TEKU_REPORT_MALFORMED_NUMBER = 2,  /* 数値表現が正しくありません */
  TEKU_REPORT_OUT_OF_RANGE = 3,      /* 数値が範囲外です */
  TEKU_REPORT_OUT_OF_MEMORY = 4,     /* メモリが足りません */
  TEKU_REPORT_SHOW_ALL = 5,          /* 全表示 wrote the stack */
  TEKU_REPORT_LIMIT = 6              /* 計算の上限に達しました */
} teku_report;

/* An encoding. Any other value (-1, 2, TEKU_ENCODING_MAX_ ...) is no
   encoding: in teku_options it makes every call that takes the options
   return TEKU_INVALID_ARGUMENT, evaluating nothing and making no
   conversation; the calls that name an encoding or write a message in one
   return NULL for it. teku reads the value as an int before it takes it for
   an encoding, so no int stored here is undefined behaviour. The same holds
   for a teku_report passed in that is none of its enumerators: NULL. */
typedef enum teku_encoding {
  TEKU_UTF8 = 0,
  TEKU_SHIFT_JIS = 1,
  TEKU_ENCODING_MAX_ = 0x7FFFFFFF /* the type holds any int a caller may pass */
} teku_encoding;

/* The name of a report as the bindings spell it ("none", "empty-stack",
   "malformed-number", "out-of-range", "out-of-memory", "show-all", "limit");
   NULL for a number that is no report. */
TEKU_C_API const char *teku_report_name(teku_report report);
/* The message line a report writes, without its line end, in an encoding:
   *size bytes (size may be NULL) followed by a NUL byte; "" for
   TEKU_REPORT_NONE and TEKU_REPORT_SHOW_ALL; NULL for a number that is no
   report or no encoding. */
TEKU_C_API const char *teku_report_message(teku_report report, teku_encoding encoding, size_t *size);
/* The name of an encoding as the bindings spell it: "utf-8", "shift_jis";
   NULL for a number that is none. */
TEKU_C_API const char *teku_encoding_name(teku_encoding encoding);
/* The encoding a codeset name means, as the program reads the locale's
   (case, '-' and '_' make no difference): TEKU_UTF8 for "UTF-8",
   TEKU_SHIFT_JIS for "Shift_JIS", "SJIS", "CP932", "Windows-31J";
   TEKU_INVALID_ARGUMENT for any other name. */
TEKU_C_API teku_status teku_encoding_named(const char *name, size_t size, teku_encoding *encoding);

/* The options of teku::Options. Fill them with teku_options_init, then set
   what differs; a null pointer for the options means the defaults. */
typedef struct teku_options {
  size_t size;            /* sizeof(teku_options), set by teku_options_init */
  teku_encoding encoding; /* the output encoding until the input decides it;
                             another value: TEKU_INVALID_ARGUMENT */
  int help_options;       /* nonzero: teku_evaluate takes help options and --version */
  uint64_t step_limit;    /* the most steps of the counting words per call; 0 for none */
} teku_options;

TEKU_C_API void teku_options_init(teku_options *options);

/* A text teku wrote: size bytes at data, followed by a NUL byte that is not
   counted. Given back with teku_text_free, which leaves it empty; freeing an
   empty text does nothing. */
typedef struct teku_text {
  const char *data;
  size_t size;
  void *internal; /* teku's own */
} teku_text;

TEKU_C_API void teku_text_free(teku_text *text);

/* A value exactly, as teku::Value: the sign, the 15-bit biased exponent
   field and the 64-bit significand with its explicit leading bit. */
typedef struct teku_value {
  int negative;
  uint16_t exponent;
  uint64_t significand;
} teku_value;

TEKU_C_API teku_value teku_value_from_bits(uint16_t sign_exponent, uint64_t significand);
/* The nearest double, ties to even. */
TEKU_C_API double teku_value_to_double(teku_value value);
/* The room teku_value_text needs: the longest written form and its NUL. */
#define TEKU_VALUE_TEXT_SIZE 40
/* teku's written form of the value (right-aligned in 18 columns, ASCII, no
   line end) into buffer, NUL-terminated, its length in *size (which may be
   NULL). TEKU_BUFFER_TOO_SMALL when capacity is below
   TEKU_VALUE_TEXT_SIZE and the text does not fit (nothing written). */
TEKU_C_API teku_status teku_value_text(teku_value value, char *buffer, size_t capacity, size_t *size);

/* "1.2": the library's version, the same as the program's. */
TEKU_C_API const char *teku_version(void);

/* teku::EvaluateWithReport: the text as one sentence in command-parameter
   mode. *out receives what it wrote; report and written, when not null,
   what stopped evaluation and the encoding of the text. */
TEKU_C_API teku_status teku_evaluate(const char *text, size_t size, const teku_options *options,
                                     teku_text *out, teku_report *report, teku_encoding *written);

/* The language of the section --help writes after the help text:
   teku::HelpLanguage. */
typedef enum teku_help_language {
  TEKU_HELP_ENGLISH = 0,
  TEKU_HELP_JAPANESE = 1
} teku_help_language;

/* teku::HelpText: what the program writes for a first argument that is a
   help option, --help or --version, into *out (empty for any other text).
   TEKU_INVALID_ARGUMENT for a language or an encoding that is none. */
TEKU_C_API teku_status teku_help_text(const char *text, size_t size, teku_help_language language,
                                      teku_encoding encoding, teku_text *out);

/* A conversation: teku::Conversation. */
typedef struct teku_conversation teku_conversation;

/* A new conversation in *out (NULL on TEKU_NO_MEMORY). */
TEKU_C_API teku_status teku_conversation_new(const teku_options *options, teku_conversation **out);
/* Frees the conversation; NULL does nothing. */
TEKU_C_API void teku_conversation_free(teku_conversation *conversation);

/* Feed: the end of the input ends a line. */
TEKU_C_API teku_status teku_conversation_feed(teku_conversation *conversation, const char *input, size_t size,
                                              teku_text *out);
/* Write: bytes of a stream; an unfinished last line waits for the next call. */
TEKU_C_API teku_status teku_conversation_write(teku_conversation *conversation, const char *bytes, size_t size,
                                               teku_text *out);
/* Finish: the held line, the final display, the stack cleared. */
TEKU_C_API teku_status teku_conversation_finish(teku_conversation *conversation, teku_text *out);
/* A stretch of a text a call wrote: the bytes [begin, end), all in one
   encoding. */
typedef struct teku_stretch {
  size_t begin;
  size_t end;
  teku_encoding encoding;
} teku_stretch;

/* What a call wrote, as teku::Written: the text (the one the call without
   _stretches returns) and its stretches, count of them at stretches, in
   order, covering the text, no two neighbours in the same encoding (none
   for an empty text; and none when memory ran out before even one could
   be had, the text, the out-of-memory report, being then in the encoding
   of teku_conversation_encoding). Given back with teku_written_free, which leaves it
   empty; freeing an empty one does nothing. */
typedef struct teku_written {
  teku_text text;
  const teku_stretch *stretches;
  size_t count;
  void *internal; /* teku's own */
} teku_written;

TEKU_C_API void teku_written_free(teku_written *written);

/* Feed, write and finish with the encoding of each stretch of the text. */
TEKU_C_API teku_status teku_conversation_feed_stretches(teku_conversation *conversation, const char *input,
                                                        size_t size, teku_written *out);
TEKU_C_API teku_status teku_conversation_write_stretches(teku_conversation *conversation, const char *bytes,
                                                         size_t size, teku_written *out);
TEKU_C_API teku_status teku_conversation_finish_stretches(teku_conversation *conversation, teku_written *out);

/* Shift-JIS (code page 932) text in UTF-8, as teku converts it: a sequence
   that is no CP932 character becomes U+FFFD. For the Shift-JIS stretches of
   a teku_written, to read it in UTF-8 throughout. */
TEKU_C_API teku_status teku_shift_jis_to_utf8(const char *text, size_t size, teku_text *out);

/* The words that complete a UTF-8 text before a cursor, as the program's
   Tab completes them: *tail receives where the completed tail begins (a
   byte offset), *words the words, each ended by a line feed (an empty text
   for none). */
TEKU_C_API teku_status teku_complete(const char *text, size_t size, size_t *tail, teku_text *words);

/* Reset: an empty stack, nothing stopped, not ended, the interrupt cleared. */
TEKU_C_API teku_status teku_conversation_reset(teku_conversation *conversation);

/* Stops the call running on the conversation, from any thread, as the step
   limit does (TEKU_REPORT_LIMIT); when none is running, the next call stops
   at once. Stays in force until teku_conversation_reset. */
TEKU_C_API teku_status teku_conversation_interrupt(teku_conversation *conversation);

/* What stopped evaluation, whether it is stopped, whether it has ended,
   the encoding of the next output, the depth of the stack. */
TEKU_C_API teku_status teku_conversation_report(const teku_conversation *conversation, teku_report *report);
TEKU_C_API teku_status teku_conversation_stopped(const teku_conversation *conversation, int *stopped);
TEKU_C_API teku_status teku_conversation_ended(const teku_conversation *conversation, int *ended);
TEKU_C_API teku_status teku_conversation_encoding(const teku_conversation *conversation, teku_encoding *encoding);
TEKU_C_API teku_status teku_conversation_depth(const teku_conversation *conversation, size_t *depth);
/* The values of the stack, bottom first, into values[0 .. capacity); the
   depth in *depth. TEKU_BUFFER_TOO_SMALL when the stack is deeper than
   capacity (the bottom capacity values are written). values may be NULL
   when capacity is 0. */
TEKU_C_API teku_status teku_conversation_stack(const teku_conversation *conversation, teku_value *values,
                                               size_t capacity, size_t *depth);

/* The name in Japanese, UTF-8, of the operation with this id: "加算" for 1
   and so on, as teku::OperationName; "" for 0 and for an id that names
   none. Ids are 1 ... teku_operation_count(), and never change. */
TEKU_C_API const char *teku_operation_name(int operation);
TEKU_C_API int teku_operation_count(void);

/* teku::Explain: the pieces of a text as teku read it. */
typedef enum teku_piece_kind {
  TEKU_PIECE_NUMBER = 0,   /* a number: its value pushed, or the malformed-number report */
  TEKU_PIECE_WORD = 1,     /* an operation word, its operation executed */
  TEKU_PIECE_COMMENT = 2,  /* a brace comment */
  TEKU_PIECE_NOTE = 3,     /* the annotation that 表示 writes after the value */
  TEKU_PIECE_END_WORD = 4, /* an input line that is an end word */
  TEKU_PIECE_SKIPPED = 5   /* text passed over */
} teku_piece_kind;

typedef struct teku_piece {
  size_t begin, end;          /* the bytes [begin, end) of the text */
  teku_piece_kind kind;
  int operation;              /* a word's operation id, else 0 */
  const char *operation_name; /* its name (static, UTF-8), else "" */
  int has_value;              /* a number that converted: value is what it pushed */
  teku_value value;
  int evaluated;              /* 0 for pieces read after evaluation stopped */
  size_t depth;               /* the stack's depth after an evaluated number or word, else 0 */
  teku_report report;         /* the report the piece made */
} teku_piece;

/* Pieces teku wrote: size of them at data, given back with
   teku_pieces_free, which leaves them empty. */
typedef struct teku_pieces {
  const teku_piece *data;
  size_t size;
  void *internal; /* teku's own */
} teku_pieces;

/* The pieces of the text in reading order into *out, covering it from its
   first byte to its last, evaluated as teku_evaluate evaluates it (a help
   option is text too). Memory running out is a piece with
   TEKU_REPORT_OUT_OF_MEMORY, as teku::Explain says: the pieces then end
   with it. TEKU_NO_MEMORY, with no pieces, when not even that piece or the
   holder of the pieces could be had. */
TEKU_C_API teku_status teku_explain(const char *text, size_t size, const teku_options *options, teku_pieces *out);
TEKU_C_API void teku_pieces_free(teku_pieces *pieces);

/* teku::Hints: what teku passed over, or read, in a way the text's writer
   probably did not mean, each said in one Japanese line, as `teku --hints`
   writes them. The kinds are the numbers of teku::Hint::Kind; a later
   version may add more. */
typedef enum teku_hint_kind {
  TEKU_HINT_UNKNOWN_WORD = 0,  /* a word teku does not have but people write: プラス (たす), sin */
  TEKU_HINT_SIGN = 1,          /* an operator sign: 3+4, 3×4, √, π; 5-3 read as 5 and -3 */
  TEKU_HINT_KANJI_NUMERAL = 2, /* a kanji numeral, not read as a number: 三 */
  TEKU_HINT_UNIT = 3,          /* a unit after a number: 万 in 3万 */
  TEKU_HINT_DEGREE = 4,        /* 度 beside a trigonometric word: angles are in radians */
  TEKU_HINT_INSIDE_WORD = 5,   /* a one-kanji word read inside a longer word: 積 in 面積 */
  TEKU_HINT_REPORT = 6,        /* a report explained */
  TEKU_HINT_LEFT_VALUES = 7    /* values left below the one displayed at the end */
} teku_hint_kind;

/* The name of a kind as the bindings spell it ("unknown-word", "sign",
   "kanji-numeral", "unit", "degree", "inside-word", "report",
   "left-values"); NULL for a number that is none. */
TEKU_C_API const char *teku_hint_kind_name(teku_hint_kind kind);

typedef struct teku_hint {
  size_t begin, end;   /* the bytes [begin, end) of the text; for
                          TEKU_HINT_LEFT_VALUES both are the text's size */
  teku_hint_kind kind;
  const char *message; /* the hint in UTF-8, message_size bytes followed by
                          a NUL, no line end; it lives as long as the list */
  size_t message_size;
} teku_hint;

/* Hints teku wrote: size of them at data, given back with
   teku_hint_list_free, which leaves the list empty; freeing an empty one
   does nothing. */
typedef struct teku_hint_list {
  const teku_hint *data;
  size_t size;
  void *internal; /* teku's own */
} teku_hint_list;

/* The hints of the text into *out, in the order of the text (the one about
   values left on the stack last), the text evaluated as teku_explain
   evaluates it, with the limits of the options; an empty list for a text
   with none. TEKU_NO_MEMORY, with an empty list, when memory ran out
   before all of them could be had. */
TEKU_C_API teku_status teku_hints(const char *text, size_t size, const teku_options *options,
                                  teku_hint_list *out);
TEKU_C_API void teku_hint_list_free(teku_hint_list *hints);

#ifdef __cplusplus
}
#endif

#endif /* TEKU_TEKU_C_H_ */
