// include/teku/teku_c.h over the C++ interface. A text handed to C is the
// std::string the C++ call returned, moved into a holder that was allocated
// before the evaluation, so that handing it over cannot fail once the text
// is computed.
#include "teku/teku_c.h"

#include <atomic>
#include <cstddef>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "teku/teku.h"

// Lets C callers run one-shot evaluations and keep a running conversation, by turning plain
// arguments into C++ ones and C++ results into plain structs. The functions that fill an out
// struct clear it, check the arguments, call the C++ side and put the result in a heap object
// whose address goes out as `internal`; the matching free function deletes it. A conversation
// handle keeps its holders between calls: Begin refills them, the C++ conversation consumes the
// input, then Give passes the text on. Failures of the call come back as a status, while the
// outcome of the calculation is read separately as a report.
struct teku_conversation {
  // The conversation reads the interrupt flag of its own handle.
  explicit teku_conversation(teku::Options o) : conversation(WithInterrupt(o, &interrupt)) {}
  // Runs inside the constructor's initialiser and replaces whatever flag the options carried with
  // the handle's own.
  static teku::Options WithInterrupt(teku::Options o, const std::atomic<bool>* flag) {
    o.interrupt = flag;
    return o;
  }
  // Declared before `conversation`, so that it is initialised before the conversation receives its
  // address and destroyed after it. An atomic cannot be copied, so neither can the handle, and the
  // stored address stays right.
  std::atomic<bool> interrupt{false};
  teku::Conversation conversation;
  // The holders the next call's text and stretches go into, taken before it
  // evaluates.
  std::string* holder = nullptr;
  // Stays null until the first call that asks for stretches.
  std::vector<teku::Stretch>* stretches = nullptr;
  // Deletes only what the handle still owns. A holder already handed out was set to null here, so
  // texts given to C outlive the handle and need their own free call.
  ~teku_conversation() {
    delete holder;
    delete stretches;
  }
};

namespace {

// The public numbers are those of the rows of teku's tables of reports and
// encodings in both headers (api/convert.cc checks them).
constexpr teku_report CReport(teku::Report r) { return static_cast<teku_report>(r); }
constexpr teku_encoding CEncoding(teku::TextEncoding e) { return static_cast<teku_encoding>(e); }

// What a teku_hint_list holds: the hints, whose messages the C hints point
// into, and the C hints.
struct HintHolder {
  // Must not change once `c` is filled: a short message lives inside its string object, so moving
  // the elements would leave the C pointers dangling.
  std::vector<teku::Hint> hints;
  std::vector<teku_hint> c;
};

// A C stretch is a C++ one: the stretches of a teku::Written go to C as they
// are, with no copy that could fail after the evaluation.
static_assert(sizeof(teku_stretch) == sizeof(teku::Stretch));
// RunStretches casts the vector's data to teku_stretch on the strength of these checks. Moving a
// field in one header alone stops the build here.
static_assert(offsetof(teku_stretch, begin) == offsetof(teku::Stretch, begin));
static_assert(offsetof(teku_stretch, end) == offsetof(teku::Stretch, end));
static_assert(offsetof(teku_stretch, encoding) == offsetof(teku::Stretch, encoding));
static_assert(sizeof(teku_encoding) == sizeof(teku::TextEncoding));
static_assert(static_cast<int>(teku::TextEncoding::kShiftJis) == TEKU_SHIFT_JIS);

// teku_explain casts the kind straight to its C number, with no table between, so the two enums
// have to agree value by value.
static_assert(static_cast<int>(teku::ExplainedPiece::Kind::kNumber) == TEKU_PIECE_NUMBER);
static_assert(static_cast<int>(teku::ExplainedPiece::Kind::kWord) == TEKU_PIECE_WORD);
static_assert(static_cast<int>(teku::ExplainedPiece::Kind::kComment) == TEKU_PIECE_COMMENT);
static_assert(static_cast<int>(teku::ExplainedPiece::Kind::kNote) == TEKU_PIECE_NOTE);
static_assert(static_cast<int>(teku::ExplainedPiece::Kind::kEndWord) == TEKU_PIECE_END_WORD);
static_assert(static_cast<int>(teku::ExplainedPiece::Kind::kSkipped) == TEKU_PIECE_SKIPPED);

// Freeing this value is harmless, since deleting a null `internal` does nothing.
const teku_text kEmptyText = {nullptr, 0, nullptr};

// An enum of the C interface as the int a C caller stored in it. C lets an
// enum hold any value of its type, where C++ gives one outside the range of
// its enumerators no meaning (and the sanitizer stops at loading it), so
// its bytes are read as an int before anything takes it for the enum.
template <typename E>
int AsInt(const E& e) {
  // The copy below takes sizeof(int) bytes, so an enum packed into fewer would be read past its
  // end.
  static_assert(sizeof(E) == sizeof(int));
  int i;
  std::memcpy(&i, &e, sizeof i);
  return i;
}

// teku's encoding of a C one, false for a number that is none; and its
// report in the same way.
bool ToEncoding(const teku_encoding& c, teku::TextEncoding& e) {
  // `e` is written even when the answer is false, so callers may use it only after true.
  e = static_cast<teku::TextEncoding>(AsInt(c));
  return teku::EncodingName(e) != nullptr;
}
bool ToReport(const teku_report& c, teku::Report& r) {
  r = static_cast<teku::Report>(AsInt(c));
  return teku::ReportName(r) != nullptr;
}

// The options from C: false for an encoding that is none of the
// enumerators (any int, read as one) or a size that is not one this
// library knows (one from a later teku_c.h, larger, is taken
// for the fields it shares).
bool FromC(const teku_options* c, teku::Options& o) {
  // Null options leave `o` with the defaults its caller constructed.
  if (c == nullptr) return true;
  // A struct that was merely zeroed has size 0 and is refused; teku_options_init writes the size
  // that passes.
  if (c->size < sizeof(teku_options)) return false;
  if (!ToEncoding(c->encoding, o.encoding)) return false;
  o.help_options = c->help_options != 0;
  o.step_limit = c->step_limit;
  return true;
}

// The text into its holder, which *out then owns; an empty text needs none.
void Give(std::string&& text, std::string*& holder, teku_text* out) {
  // The holder stays with the caller here: a conversation keeps it for its next call, and a
  // one-shot function deletes it.
  if (text.empty()) {
    *out = kEmptyText;
    return;
  }
  *holder = std::move(text);
  // Taken from the holder after the move, not from `text`: a short string keeps its bytes inside
  // the object, so the pointer must come from the object that lives on.
  out->data = holder->data();
  out->size = holder->size();
  out->internal = holder;
  // Marks the change of owner. A one-shot function's later delete then does nothing, and a
  // conversation's next Begin sees that it needs a new holder.
  holder = nullptr;
}

teku_value CValue(const teku::Value& v) {
  teku_value c;
  c.negative = v.negative ? 1 : 0;
  c.exponent = v.exponent;
  c.significand = v.significand;
  return c;
}

teku::Value FromC(teku_value c) {
  teku::Value v;
  v.negative = c.negative != 0;
  // Keeps the low 15 bits, so 0x8001 becomes 0x0001. The sign comes from `negative` alone, and a
  // stray high bit cannot alter it.
  v.exponent = static_cast<uint16_t>(c.exponent & 0x7FFF);
  v.significand = c.significand;
  return v;
}

// Selects the conversation method, so that Run and RunStretches each need one body for feeding,
// writing and finishing.
enum class Call { kFeed, kWrite, kFinish };

// The checks and holders of a call; false, with the status, when it cannot
// be made.
bool Begin(teku_conversation* c, const char* bytes, size_t size, bool stretches, teku_status& status) {
  // The status is set to the coming check's failure before that check, so an early return already
  // carries its reason. The handle is tested for null before anything reads through it.
  status = TEKU_INVALID_ARGUMENT;
  if (c == nullptr || (bytes == nullptr && size != 0)) return false;
  status = TEKU_ENDED;
  if (c->conversation.Ended()) return false;
  status = TEKU_NO_MEMORY;
  // A holder left over from an empty result is used again. When this allocation fails the
  // conversation has not yet seen the input, so the caller can repeat the same call.
  if (c->holder == nullptr) c->holder = new (std::nothrow) std::string();
  if (c->holder == nullptr) return false;
  // If this fails, the text holder obtained above stays on the handle for a later call.
  if (stretches && c->stretches == nullptr) c->stretches = new (std::nothrow) std::vector<teku::Stretch>();
  if (stretches && c->stretches == nullptr) return false;
  status = TEKU_OK;
  return true;
}

teku_status Run(teku_conversation* c, Call call, const char* bytes, size_t size, teku_text* out) {
  // Past this check `out` is cleared before anything else can fail, so it can be freed whatever
  // the status. Its old content is overwritten, not freed, so a caller reusing the struct must
  // free it first.
  if (out == nullptr) return TEKU_INVALID_ARGUMENT;
  *out = kEmptyText;
  teku_status status;
  if (!Begin(c, bytes, size, false, status)) return status;
  // A null pointer passes Begin only with size 0, and the view then points at an empty literal
  // instead.
  std::string_view in(bytes == nullptr ? "" : bytes, size);
  // Finish takes no input; its wrapper passes null and 0, which Begin accepts.
  std::string text = call == Call::kFeed    ? c->conversation.Feed(in)
                     : call == Call::kWrite ? c->conversation.Write(in)
                                            : c->conversation.Finish();
  Give(std::move(text), c->holder, out);
  // Says only that the call was made. An error in the calculation itself is read with
  // teku_conversation_report.
  return TEKU_OK;
}

const teku_written kEmptyWritten = {kEmptyText, nullptr, 0, nullptr};

// Works like Run, but asks Begin for both holders and hands out two objects: the string through
// out->text.internal and the vector through out->internal.
teku_status RunStretches(teku_conversation* c, Call call, const char* bytes, size_t size, teku_written* out) {
  if (out == nullptr) return TEKU_INVALID_ARGUMENT;
  *out = kEmptyWritten;
  teku_status status;
  if (!Begin(c, bytes, size, true, status)) return status;
  std::string_view in(bytes == nullptr ? "" : bytes, size);
  teku::Written w = call == Call::kFeed    ? c->conversation.FeedStretches(in)
                    : call == Call::kWrite ? c->conversation.WriteStretches(in)
                                           : c->conversation.FinishStretches();
  // Without text, `out` stays empty and both holders remain on the handle for the next call.
  if (w.text.empty()) return TEKU_OK;
  Give(std::move(w.text), c->holder, &out->text);
  *c->stretches = std::move(w.stretches);
  // Read after the move, so it points into the vector that goes to the caller.
  out->stretches = reinterpret_cast<const teku_stretch*>(c->stretches->data());
  out->count = c->stretches->size();
  out->internal = c->stretches;
  // The caller owns the vector now. Left set, the pointer would let the next call overwrite it and
  // the destructor delete it a second time.
  c->stretches = nullptr;
  return TEKU_OK;
}

}  // namespace

extern "C" {

void teku_options_init(teku_options* options) {
  if (options == nullptr) return;
  // Clears the struct first, so a field not set below starts at zero; FromC then copies the step
  // limit as 0 and reads the help option as false.
  std::memset(options, 0, sizeof *options);
  options->size = sizeof *options;
  options->encoding = TEKU_UTF8;
}

void teku_text_free(teku_text* text) {
  if (text == nullptr) return;
  // The cast must name the type Give stored, because deleting through another type is undefined.
  // The reset that follows makes a second free of the same struct harmless, but a copy of the
  // struct would still hold the old pointer.
  delete static_cast<std::string*>(text->internal);
  *text = kEmptyText;
}

void teku_written_free(teku_written* written) {
  if (written == nullptr) return;
  // Frees the text as well, so the caller must not also free a copy of written->text.
  teku_text_free(&written->text);
  delete static_cast<std::vector<teku::Stretch>*>(written->internal);
  *written = kEmptyWritten;
}

const char* teku_report_name(teku_report report) {
  teku::Report r;
  return ToReport(report, r) ? teku::ReportName(r) : nullptr;
}

// Null means an unknown report or encoding, and *size is then left untouched. The result is not
// the caller's to free, and its length should be taken from `size`, since nothing here adds a
// terminator.
const char* teku_report_message(teku_report report, teku_encoding encoding, size_t* size) {
  teku::Report r;
  teku::TextEncoding e;
  if (!ToReport(report, r) || !ToEncoding(encoding, e)) return nullptr;
  std::string_view m = teku::ReportMessage(r, e);
  if (size != nullptr) *size = m.size();
  // An empty message becomes "", which keeps null for bad arguments.
  return m.empty() ? "" : m.data();
}

const char* teku_encoding_name(teku_encoding encoding) {
  teku::TextEncoding e;
  return ToEncoding(encoding, e) ? teku::EncodingName(e) : nullptr;
}

// The name is measured by `size` and needs no terminator. An unknown name gives the same status as
// a bad argument, and *encoding is written only on success.
teku_status teku_encoding_named(const char* name, size_t size, teku_encoding* encoding) {
  if ((name == nullptr && size != 0) || encoding == nullptr) return TEKU_INVALID_ARGUMENT;
  teku::TextEncoding e;
  if (!teku::EncodingNamed(std::string_view(name == nullptr ? "" : name, size), &e)) return TEKU_INVALID_ARGUMENT;
  *encoding = CEncoding(e);
  return TEKU_OK;
}

teku_status teku_shift_jis_to_utf8(const char* text, size_t size, teku_text* out) {
  if (out == nullptr) return TEKU_INVALID_ARGUMENT;
  *out = kEmptyText;
  if (text == nullptr && size != 0) return TEKU_INVALID_ARGUMENT;
  std::string* holder = new (std::nothrow) std::string();
  if (holder == nullptr) return TEKU_NO_MEMORY;
  std::string utf8;
  // A false result is passed on as lack of memory, with `out` still empty.
  if (!teku::ShiftJisToUtf8(std::string_view(text == nullptr ? "" : text, size), utf8)) {
    delete holder;
    return TEKU_NO_MEMORY;
  }
  Give(std::move(utf8), holder, out);
  delete holder;  // still there when the text was empty
  return TEKU_OK;
}

// Hands back the words as one text with a newline after each: "ab" and "c" give "ab\nc\n". *tail
// is written only once that list has been built.
teku_status teku_complete(const char* text, size_t size, size_t* tail, teku_text* words) {
  if (words == nullptr) return TEKU_INVALID_ARGUMENT;
  *words = kEmptyText;
  if ((text == nullptr && size != 0) || tail == nullptr) return TEKU_INVALID_ARGUMENT;
  std::string* holder = new (std::nothrow) std::string();
  if (holder == nullptr) return TEKU_NO_MEMORY;
  std::string_view before(text == nullptr ? "" : text, size);
  teku::WordCompletion c = teku::Complete(before);
  std::string list;
  // Growing the list can throw; catching it here frees the holder and turns the failure into a
  // status for the C caller.
  try {
    for (const std::string& w : c.words) list.append(w).push_back('\n');
  } catch (...) {
    delete holder;
    return TEKU_NO_MEMORY;
  }
  *tail = c.tail;
  Give(std::move(list), holder, words);
  delete holder;
  return TEKU_OK;
}

teku_value teku_value_from_bits(uint16_t sign_exponent, uint64_t significand) {
  return CValue(teku::Value::FromBits(sign_exponent, significand));
}

double teku_value_to_double(teku_value value) { return FromC(value).ToDouble(); }

teku_status teku_value_text(teku_value value, char* buffer, size_t capacity, size_t* size) {
  if (buffer == nullptr && capacity != 0) return TEKU_INVALID_ARGUMENT;
  std::string text = FromC(value).Text();
  // A value's written form is expected to have at least one byte, so an empty one is taken as lack
  // of memory.
  if (text.empty()) return TEKU_NO_MEMORY;
  static_assert(TEKU_VALUE_TEXT_SIZE > 32, "the longest written form is 32 bytes at most");
  // Equality is refused too, because the terminator needs a byte: a text of 5 bytes needs a
  // capacity of 6. *size is not set on this path.
  if (text.size() >= capacity) return TEKU_BUFFER_TOO_SMALL;
  std::memcpy(buffer, text.data(), text.size());
  buffer[text.size()] = '\0';
  // The length leaves out the terminator.
  if (size != nullptr) *size = text.size();
  return TEKU_OK;
}

const char* teku_version(void) { return teku::VersionString(); }

teku_status teku_evaluate(const char* text, size_t size, const teku_options* options, teku_text* out,
                          teku_report* report, teku_encoding* written) {
  if (out == nullptr) return TEKU_INVALID_ARGUMENT;
  *out = kEmptyText;
  teku::Options o;
  if ((text == nullptr && size != 0) || !FromC(options, o)) return TEKU_INVALID_ARGUMENT;
  std::string* holder = new (std::nothrow) std::string();
  if (holder == nullptr) {
    // Sets the report too, so a caller that looks only at it still learns of the failure. A bad
    // argument, in contrast, leaves the report untouched.
    if (report != nullptr) *report = TEKU_REPORT_OUT_OF_MEMORY;
    return TEKU_NO_MEMORY;
  }
  teku::Evaluation e = teku::EvaluateWithReport(std::string_view(text == nullptr ? "" : text, size), o);
  // The status below is TEKU_OK whatever this report says, so a caller has to look at both.
  if (report != nullptr) *report = CReport(e.report);
  if (written != nullptr) *written = CEncoding(e.encoding);
  Give(std::move(e.text), holder, out);
  delete holder;  // still there when the text was empty
  return TEKU_OK;
}

teku_status teku_help_text(const char* text, size_t size, teku_help_language language, teku_encoding encoding,
                           teku_text* out) {
  if (out == nullptr) return TEKU_INVALID_ARGUMENT;
  *out = kEmptyText;
  teku::TextEncoding e;
  // Read as an int for the reason given at AsInt, then compared with the two known languages, so
  // any other number is refused.
  const int l = AsInt(language);
  if ((text == nullptr && size != 0) || !ToEncoding(encoding, e) || (l != TEKU_HELP_ENGLISH && l != TEKU_HELP_JAPANESE)) {
    return TEKU_INVALID_ARGUMENT;
  }
  std::string* holder = new (std::nothrow) std::string();
  if (holder == nullptr) return TEKU_NO_MEMORY;
  std::string help = teku::HelpText(std::string_view(text == nullptr ? "" : text, size),
                                    l == TEKU_HELP_JAPANESE ? teku::HelpLanguage::kJapanese : teku::HelpLanguage::kEnglish, e);
  Give(std::move(help), holder, out);
  delete holder;  // still there when the text was empty
  return TEKU_OK;
}

teku_status teku_conversation_new(const teku_options* options, teku_conversation** out) {
  if (out == nullptr) return TEKU_INVALID_ARGUMENT;
  *out = nullptr;
  teku::Options o;
  if (!FromC(options, o)) return TEKU_INVALID_ARGUMENT;
  teku_conversation* c = new (std::nothrow) teku_conversation(o);
  if (c == nullptr) return TEKU_NO_MEMORY;
  c->holder = new (std::nothrow) std::string();
  // The conversation tells of a failed construction through its report, so that is checked before
  // the handle is given out. The holder taken above serves the first call.
  if (c->holder == nullptr || c->conversation.report() == teku::Report::kOutOfMemory) {
    // The destructor also deletes the holder, whether or not it was allocated.
    delete c;
    return TEKU_NO_MEMORY;
  }
  *out = c;
  return TEKU_OK;
}

void teku_conversation_free(teku_conversation* conversation) { delete conversation; }

teku_status teku_conversation_feed(teku_conversation* conversation, const char* input, size_t size,
                                   teku_text* out) {
  return Run(conversation, Call::kFeed, input, size, out);
}

teku_status teku_conversation_write(teku_conversation* conversation, const char* bytes, size_t size,
                                    teku_text* out) {
  return Run(conversation, Call::kWrite, bytes, size, out);
}

teku_status teku_conversation_finish(teku_conversation* conversation, teku_text* out) {
  return Run(conversation, Call::kFinish, nullptr, 0, out);
}

teku_status teku_conversation_feed_stretches(teku_conversation* conversation, const char* input, size_t size,
                                            teku_written* out) {
  return RunStretches(conversation, Call::kFeed, input, size, out);
}

teku_status teku_conversation_write_stretches(teku_conversation* conversation, const char* bytes, size_t size,
                                             teku_written* out) {
  return RunStretches(conversation, Call::kWrite, bytes, size, out);
}

teku_status teku_conversation_finish_stretches(teku_conversation* conversation, teku_written* out) {
  return RunStretches(conversation, Call::kFinish, nullptr, 0, out);
}

teku_status teku_conversation_reset(teku_conversation* conversation) {
  if (conversation == nullptr) return TEKU_INVALID_ARGUMENT;
  conversation->conversation.Reset();
  // This is the only place that lowers the flag; the conversation sees it through a pointer to
  // const. An interrupt therefore stays raised over later calls until a reset.
  conversation->interrupt.store(false);
  return TEKU_OK;
}

teku_status teku_conversation_interrupt(teku_conversation* conversation) {
  if (conversation == nullptr) return TEKU_INVALID_ARGUMENT;
  // Touches nothing but the atomic flag, so another thread may call this while an evaluation runs
  // on the handle, provided the handle is not freed meanwhile.
  conversation->interrupt.store(true);
  return TEKU_OK;
}

teku_status teku_conversation_report(const teku_conversation* conversation, teku_report* report) {
  // The state queries do not go through Begin, so they also answer for a conversation that has
  // ended.
  if (conversation == nullptr || report == nullptr) return TEKU_INVALID_ARGUMENT;
  *report = CReport(conversation->conversation.report());
  return TEKU_OK;
}

teku_status teku_conversation_stopped(const teku_conversation* conversation, int* stopped) {
  if (conversation == nullptr || stopped == nullptr) return TEKU_INVALID_ARGUMENT;
  *stopped = conversation->conversation.Stopped() ? 1 : 0;
  return TEKU_OK;
}

teku_status teku_conversation_ended(const teku_conversation* conversation, int* ended) {
  if (conversation == nullptr || ended == nullptr) return TEKU_INVALID_ARGUMENT;
  *ended = conversation->conversation.Ended() ? 1 : 0;
  return TEKU_OK;
}

teku_status teku_conversation_encoding(const teku_conversation* conversation, teku_encoding* encoding) {
  if (conversation == nullptr || encoding == nullptr) return TEKU_INVALID_ARGUMENT;
  *encoding = CEncoding(conversation->conversation.encoding());
  return TEKU_OK;
}

teku_status teku_conversation_depth(const teku_conversation* conversation, size_t* depth) {
  if (conversation == nullptr || depth == nullptr) return TEKU_INVALID_ARGUMENT;
  *depth = conversation->conversation.Depth();
  return TEKU_OK;
}

teku_status teku_conversation_stack(const teku_conversation* conversation, teku_value* values, size_t capacity,
                                    size_t* depth) {
  if (conversation == nullptr || depth == nullptr || (values == nullptr && capacity != 0))
    return TEKU_INVALID_ARGUMENT;
  *depth = conversation->conversation.Depth();
  // An empty stack succeeds even with null `values` and capacity 0.
  if (*depth == 0) return TEKU_OK;
  std::vector<teku::Value> stack = conversation->conversation.Stack();
  // The copy of the stack signals a failure by its size, so one that disagrees with the depth is
  // reported as lack of memory.
  if (stack.size() != *depth) return TEKU_NO_MEMORY;
  // Fills what fits even when that is not everything: with depth 3 and capacity 2, values[0] and
  // values[1] are written, *depth is 3 and the status is TEKU_BUFFER_TOO_SMALL. Calling with
  // capacity 0 thus asks for the size needed.
  for (size_t i = 0; i < stack.size() && i < capacity; ++i) values[i] = CValue(stack[i]);
  return capacity < stack.size() ? TEKU_BUFFER_TOO_SMALL : TEKU_OK;
}

const char* teku_operation_name(int operation) { return teku::OperationName(operation); }

int teku_operation_count(void) { return teku::OperationCount(); }

teku_status teku_explain(const char* text, size_t size, const teku_options* options, teku_pieces* out) {
  if (out == nullptr) return TEKU_INVALID_ARGUMENT;
  *out = {nullptr, 0, nullptr};
  teku::Options o;
  if ((text == nullptr && size != 0) || !FromC(options, o)) return TEKU_INVALID_ARGUMENT;
  std::vector<teku::ExplainedPiece> pieces = teku::Explain(std::string_view(text == nullptr ? "" : text, size), o);
  // No pieces for a text: not even the out-of-memory piece could be had.
  if (size != 0 && pieces.empty()) return TEKU_NO_MEMORY;
  // Allocated even when there are no pieces, so a successful call leaves something for
  // teku_pieces_free to delete.
  auto* held = new (std::nothrow) std::vector<teku_piece>();
  if (held == nullptr) return TEKU_NO_MEMORY;
  try {
    // With the full room taken here, the push_back calls below cannot reallocate or throw outside
    // the try.
    held->reserve(pieces.size());
  } catch (...) {
    delete held;
    return TEKU_NO_MEMORY;
  }
  for (const teku::ExplainedPiece& p : pieces) {
    teku_piece c;
    c.begin = p.begin;
    c.end = p.end;
    c.kind = static_cast<teku_piece_kind>(p.kind);
    c.operation = p.operation;
    // Only the pointer is copied, and `pieces` is gone after the return, so the name must be
    // stored somewhere that outlives it.
    c.operation_name = p.operation_name;
    c.has_value = p.has_value ? 1 : 0;
    c.value = CValue(p.value);
    c.evaluated = p.evaluated ? 1 : 0;
    c.depth = p.depth;
    c.report = CReport(p.report);
    held->push_back(c);
  }
  *out = {held->data(), held->size(), held};
  return TEKU_OK;
}

void teku_pieces_free(teku_pieces* pieces) {
  if (pieces == nullptr) return;
  // The type must be the one teku_explain allocated.
  delete static_cast<std::vector<teku_piece>*>(pieces->internal);
  *pieces = {nullptr, 0, nullptr};
}

const char* teku_hint_kind_name(teku_hint_kind kind) {
  return teku::HintKindName(static_cast<teku::Hint::Kind>(AsInt(kind)));
}

teku_status teku_hints(const char* text, size_t size, const teku_options* options, teku_hint_list* out) {
  if (out == nullptr) return TEKU_INVALID_ARGUMENT;
  *out = {nullptr, 0, nullptr};
  teku::Options o;
  if ((text == nullptr && size != 0) || !FromC(options, o)) return TEKU_INVALID_ARGUMENT;
  // Tells a text without hints, which is a success with an empty list, from a list that could not
  // be completed, which is dropped as lack of memory.
  bool complete = false;
  std::vector<teku::Hint> hints = teku::Hints(std::string_view(text == nullptr ? "" : text, size), o, &complete);
  if (!complete) return TEKU_NO_MEMORY;
  auto* held = new (std::nothrow) HintHolder();
  if (held == nullptr) return TEKU_NO_MEMORY;
  try {
    // Reserved while the failure can still be caught; the loop below then adds one C hint for each
    // C++ one without allocating.
    held->c.reserve(hints.size());
  } catch (...) {
    delete held;
    return TEKU_NO_MEMORY;
  }
  // The messages stay where they are: the vector of them is moved whole.
  held->hints = std::move(hints);
  for (const teku::Hint& h : held->hints) {
    teku_hint c;
    c.begin = h.begin;
    c.end = h.end;
    c.kind = static_cast<teku_hint_kind>(h.kind);
    // Points into held->hints, so the message is valid until teku_hint_list_free deletes the
    // holder.
    c.message = h.message.c_str();
    c.message_size = h.message.size();
    held->c.push_back(c);
  }
  *out = {held->c.data(), held->c.size(), held};
  return TEKU_OK;
}

void teku_hint_list_free(teku_hint_list* hints) {
  if (hints == nullptr) return;
  // Deletes the messages and the C hints together, so message pointers copied out of the list end
  // here too.
  delete static_cast<HintHolder*>(hints->internal);
  *hints = {nullptr, 0, nullptr};
}

}  // extern "C"
