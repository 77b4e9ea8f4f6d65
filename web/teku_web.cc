// What the JavaScript module needs beyond the C interface (teku/teku_c.h):
// the layout of the C structures, so that the module reads them without
// guessing, the word completion of the terminal, and the explanation of a
// sentence, for the page.
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <emscripten/emscripten.h>

#include "driver/completion.h"
#include "text/encoding.h"
#include "teku/teku.h"
#include "teku/teku_c.h"

extern "C" {

// Where each field lies, and each structure's size, by number:
//   0 sizeof(teku_text)    1 teku_text.data     2 teku_text.size
//   3 sizeof(teku_value)   4 teku_value.negative 5 teku_value.exponent
//   6 teku_value.significand
//   7 sizeof(teku_options) 8 teku_options.encoding 9 teku_options.help_options
//   10 teku_options.step_limit
EMSCRIPTEN_KEEPALIVE size_t teku_web_layout(int which) {
  switch (which) {
    case 0: return sizeof(teku_text);
    case 1: return offsetof(teku_text, data);
    case 2: return offsetof(teku_text, size);
    case 3: return sizeof(teku_value);
    case 4: return offsetof(teku_value, negative);
    case 5: return offsetof(teku_value, exponent);
    case 6: return offsetof(teku_value, significand);
    case 7: return sizeof(teku_options);
    case 8: return offsetof(teku_options, encoding);
    case 9: return offsetof(teku_options, help_options);
    case 10: return offsetof(teku_options, step_limit);
    default: return static_cast<size_t>(-1);
  }
}

// The completion of the UTF-8 text before the cursor, as the terminal's Tab
// gives it: *tail receives where the completed part begins (a byte offset);
// the words, each ended by a line feed, are returned in memory the caller
// gives back with free(), their length in *size. NULL when memory is short.
EMSCRIPTEN_KEEPALIVE char* teku_web_complete(const char* text, size_t length, size_t* tail,
                                             size_t* size) {
  teku::Completion c;
  try {
    c = teku::CompleteWord(std::string_view(text, length), teku::Encoding::kUtf8);
  } catch (...) {
    return nullptr;
  }
  size_t n = 0;
  for (std::string_view w : c.words) n += w.size() + 1;
  char* out = static_cast<char*>(std::malloc(n + 1));
  if (!out) return nullptr;
  char* p = out;
  for (std::string_view w : c.words) {
    std::memcpy(p, w.data(), w.size());
    p += w.size();
    *p++ = '\n';
  }
  *p = '\0';
  *tail = c.tail;
  *size = n;
  return out;
}

// Shift-JIS output as UTF-8, by teku's own conversion (the CP932 table of
// the build machine's iconv): a sequence that is no CP932 character becomes
// U+FFFD. The text is returned in memory the caller gives back with free(),
// its length in *size; NULL when memory is short.
EMSCRIPTEN_KEEPALIVE char* teku_web_cp932_to_utf8(const char* text, size_t length, size_t* size) {
  std::string utf8;
  try {
    teku::AppendCp932AsUtf8(std::string_view(text, length), utf8);
  } catch (...) {
    return nullptr;
  }
  char* out = static_cast<char*>(std::malloc(utf8.size() + 1));
  if (!out) return nullptr;
  std::memcpy(out, utf8.data(), utf8.size() + 1);
  *size = utf8.size();
  return out;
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
            KindName(p.kind) + "\",\"op\":" + std::to_string(p.op) + ",\"ev\":" + (p.evaluated ? "1" : "0") +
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

}  // extern "C"
