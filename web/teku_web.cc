// What the JavaScript module needs beyond the C interface (teku/teku_c.h):
// the layout of the C structures, so that the module reads them without
// guessing, the forms of two calls that suit JavaScript's memory, and the
// explanation of a sentence, for the page. Like any other binding it sees
// teku only through include/teku/.
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <emscripten/emscripten.h>

#include "teku/teku.h"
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

namespace {

const char* KindName(teku::ExplainedPiece::Kind kind) {
  using Kind = teku::ExplainedPiece::Kind;
  switch (kind) {
    case Kind::kNumber: return "number";
    case Kind::kWord: return "word";
    case Kind::kComment: return "comment";
    case Kind::kNote: return "note";
    case Kind::kEndWord: return "end-word";
    case Kind::kSkipped: return "skipped";
  }
  return "skipped";
}

// A UTF-8 text as a JSON string: quotes, backslashes and control
// characters escaped, everything else as it is.
void AppendJsonString(std::string& json, std::string_view text) {
  json += '"';
  for (char ch : text) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      json += '\\';
      json += ch;
    } else if (c < 0x20) {
      static const char kHex[] = "0123456789abcdef";
      json += "\\u00";
      json += kHex[c >> 4];
      json += kHex[c & 15];
    } else {
      json += ch;
    }
  }
  json += '"';
}

void AppendStack(std::string& json, const std::vector<teku::Value>& values) {
  json += '[';
  for (size_t i = 0; i < values.size(); ++i) {
    if (i > 0) json += ',';
    // A value's text is ASCII digits, signs, points and spaces.
    json += '"';
    json += values[i].Text();
    json += '"';
  }
  json += ']';
}

// The explanation as JSON: the pieces in reading order, each with its bytes
// [b, e), its kind, the word's OpCode, the value a number pushed, whether it
// was evaluated, the depth and the report after it, and the stack after
// each number or word that was evaluated (bottom first). Explain gives the
// depth only; the stack after a piece is that of the text up to the
// piece's end, evaluated alone, as a conversation's line (the reading of
// what comes before a piece does not depend on what follows it). A text
// with a line end in it is several lines to a conversation, and gets no
// stacks.
std::string ExplainJson(std::string_view text, const teku::Options& options) {
  std::vector<teku::ExplainedPiece> pieces = teku::Explain(text, options);
  bool one_line = text.find_first_of(std::string_view("\r\n\x1a", 3)) == std::string_view::npos;
  std::string json = "[";
  for (size_t i = 0; i < pieces.size(); ++i) {
    const teku::ExplainedPiece& p = pieces[i];
    if (i > 0) json += ',';
    json += "{\"b\":" + std::to_string(p.begin) + ",\"e\":" + std::to_string(p.end) + ",\"k\":\"" +
            KindName(p.kind) + "\",\"op\":" + std::to_string(p.operation) + ",\"ev\":" + (p.evaluated ? "1" : "0") +
            ",\"d\":" + std::to_string(p.depth) + ",\"r\":" + std::to_string(static_cast<int>(p.report));
    if (p.has_value) json += ",\"v\":\"" + p.value.Text() + "\"";
    bool moves = p.evaluated && (p.kind == teku::ExplainedPiece::Kind::kNumber ||
                                 p.kind == teku::ExplainedPiece::Kind::kWord);
    if (one_line && moves) {
      json += ",\"s\":";
      if (p.depth == 0) {
        json += "[]";
      } else {
        teku::Conversation c(options);
        c.Feed(text.substr(0, p.end));
        AppendStack(json, c.Stack());
      }
    }
    json += '}';
  }
  json += ']';
  return json;
}

}  // namespace

extern "C" {

// What teku read in the UTF-8 or Shift-JIS text (see ExplainJson), each
// evaluation bounded by step_limit steps (0 for none). Returned in memory
// the caller gives back with free(), its length in *size; NULL when memory
// is short.
EMSCRIPTEN_KEEPALIVE char* teku_web_explain(const char* text, size_t length, double step_limit, size_t* size) {
  std::string json;
  try {
    teku::Options options;
    options.step_limit = static_cast<uint64_t>(step_limit);
    json = ExplainJson(std::string_view(text, length), options);
  } catch (...) {
    return nullptr;
  }
  char* out = static_cast<char*>(std::malloc(json.size() + 1));
  if (!out) return nullptr;
  std::memcpy(out, json.data(), json.size() + 1);
  *size = json.size();
  return out;
}

// The hints of the UTF-8 or Shift-JIS text (teku_hints) as JSON: each with
// its bytes [b, e), its kind's name k and its message m (UTF-8), the
// evaluation in `encoding` until the text decides it, bounded by step_limit
// steps (0 for none). Returned in memory the caller gives back with free(),
// its length in *size; NULL when memory is short.
EMSCRIPTEN_KEEPALIVE char* teku_web_hints(const char* text, size_t length, int encoding, double step_limit,
                                          size_t* size) {
  teku_options options;
  teku_options_init(&options);
  options.encoding = static_cast<teku_encoding>(encoding);
  options.step_limit = static_cast<uint64_t>(step_limit);
  teku_hint_list hints;
  if (teku_hints(text, length, &options, &hints) != TEKU_OK) return nullptr;
  std::string json;
  try {
    json = "[";
    for (size_t i = 0; i < hints.size; ++i) {
      const teku_hint& h = hints.data[i];
      if (i > 0) json += ',';
      json += "{\"b\":" + std::to_string(h.begin) + ",\"e\":" + std::to_string(h.end) + ",\"k\":\"" +
              teku_hint_kind_name(h.kind) + "\",\"m\":";
      AppendJsonString(json, std::string_view(h.message, h.message_size));
      json += '}';
    }
    json += ']';
  } catch (...) {
    teku_hint_list_free(&hints);
    return nullptr;
  }
  teku_hint_list_free(&hints);
  char* out = static_cast<char*>(std::malloc(json.size() + 1));
  if (!out) return nullptr;
  std::memcpy(out, json.data(), json.size() + 1);
  *size = json.size();
  return out;
}

}  // extern "C"
