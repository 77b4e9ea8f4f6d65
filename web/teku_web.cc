// What the JavaScript module needs beyond the C interface (teku/teku_c.h):
// the layout of the C structures, so that the module reads them without
// guessing, and the forms of two calls that suit JavaScript's memory. Like
// any other binding it sees teku only through include/teku/.
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include <emscripten/emscripten.h>

#include "teku/teku_c.h"

namespace {

// The layout of the C structures as this build lays them out: each field's
// offset and each structure's size, under the name the module reads it by.
struct LayoutEntry {
  const char* name;
  size_t value;
};

constexpr LayoutEntry kLayout[] = {
    {"TEXT_SIZE", sizeof(teku_text)},
    {"TEXT_DATA", offsetof(teku_text, data)},
    {"TEXT_LENGTH", offsetof(teku_text, size)},
    {"VALUE_SIZE", sizeof(teku_value)},
    {"VALUE_NEGATIVE", offsetof(teku_value, negative)},
    {"VALUE_EXPONENT", offsetof(teku_value, exponent)},
    {"VALUE_SIGNIFICAND", offsetof(teku_value, significand)},
    {"OPTIONS_SIZE", sizeof(teku_options)},
    {"OPTIONS_ENCODING", offsetof(teku_options, encoding)},
    {"OPTIONS_HELP", offsetof(teku_options, help_options)},
    {"OPTIONS_STEP_LIMIT", offsetof(teku_options, step_limit)},
    {"WRITTEN_SIZE", sizeof(teku_written)},
    {"WRITTEN_TEXT", offsetof(teku_written, text)},
    {"WRITTEN_STRETCHES", offsetof(teku_written, stretches)},
    {"WRITTEN_COUNT", offsetof(teku_written, count)},
    {"STRETCH_SIZE", sizeof(teku_stretch)},
    {"STRETCH_BEGIN", offsetof(teku_stretch, begin)},
    {"STRETCH_END", offsetof(teku_stretch, end)},
    {"STRETCH_ENCODING", offsetof(teku_stretch, encoding)},
};
constexpr int kLayoutCount = sizeof kLayout / sizeof kLayout[0];

// Gives a text teku wrote to JavaScript in memory of malloc's, which the
// module frees: *size receives its length. NULL when memory is short.
char* Copied(teku_text& text, size_t* size) {
  char* out = static_cast<char*>(std::malloc(text.size + 1));
  if (out != nullptr) {
    if (text.size) std::memcpy(out, text.data, text.size);
    out[text.size] = '\0';
    *size = text.size;
  }
  teku_text_free(&text);
  return out;
}

}  // namespace

extern "C" {

// The entry `which` of the layout: its value, or (size_t)-1 past the last.
EMSCRIPTEN_KEEPALIVE size_t teku_web_layout(int which) {
  return which >= 0 && which < kLayoutCount ? kLayout[which].value : static_cast<size_t>(-1);
}
// Its name; NULL past the last.
EMSCRIPTEN_KEEPALIVE const char* teku_web_layout_name(int which) {
  return which >= 0 && which < kLayoutCount ? kLayout[which].name : nullptr;
}

// The completion of the UTF-8 text before the cursor (teku_complete): *tail
// receives where the completed part begins (a byte offset); the words, each
// ended by a line feed, are returned in memory the caller gives back with
// free(), their length in *size. NULL when memory is short.
EMSCRIPTEN_KEEPALIVE char* teku_web_complete(const char* text, size_t length, size_t* tail, size_t* size) {
  teku_text words;
  if (teku_complete(text, length, tail, &words) != TEKU_OK) return nullptr;
  return Copied(words, size);
}

// Shift-JIS output as UTF-8 (teku_shift_jis_to_utf8), in memory the caller
// gives back with free(), its length in *size; NULL when memory is short.
EMSCRIPTEN_KEEPALIVE char* teku_web_cp932_to_utf8(const char* text, size_t length, size_t* size) {
  teku_text utf8;
  if (teku_shift_jis_to_utf8(text, length, &utf8) != TEKU_OK) return nullptr;
  return Copied(utf8, size);
}

// teku_value_text and teku_value_to_double take the value itself, which
// the module has only in memory.
EMSCRIPTEN_KEEPALIVE teku_status teku_web_value_text(const teku_value* value, char* buffer, size_t capacity,
                                                     size_t* size) {
  return teku_value_text(*value, buffer, capacity, size);
}
EMSCRIPTEN_KEEPALIVE double teku_web_value_to_double(const teku_value* value) {
  return teku_value_to_double(*value);
}

}  // extern "C"
