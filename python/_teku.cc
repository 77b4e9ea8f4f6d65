// The Python module teku._teku over the C++ interface teku/teku.h.
//
// Text in is str (read as UTF-8) or any bytes-like object (read as it is,
// Shift-JIS or UTF-8). Text out is str, each line's output decoded from the
// encoding it was written in; when some output is no valid text in its
// encoding (an annotation of bytes that are no Shift-JIS character, echoed
// back), the call returns the bytes teku wrote instead.
//
// Threads: a call that may run long lets go of the interpreter lock (a
// short one keeps it, see Run), and a Conversation's own lock is only ever
// waited for without it, so a long feed on one thread never stops the others
// (nor a look at `depth` meanwhile). Ctrl-C stops a long call.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <exception>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "api/thread_state.h"
#include "teku/teku.h"

namespace py = pybind11;

namespace {

// The bytes a call reads. str and bytes cannot change, so the view points
// into them (kept alive by the call's arguments); any other buffer
// (bytearray, memoryview, array) may be changed by another thread while teku
// reads without the interpreter lock, so it is copied.
struct InputText {
  std::string_view view;  // of a str or bytes
  std::string copy;       // of any other buffer
  bool copied = false;

  std::string_view bytes() const { return copied ? std::string_view(copy) : view; }
};

// The output encoding as Python spells it: any spelling codecs.lookup takes
// for UTF-8, Shift-JIS or code page 932 (the Shift-JIS teku writes).
struct EncodingArg {
  teku::TextEncoding value = teku::TextEncoding::kUtf8;
};

// What a call returns: str, or bytes when no str holds the output.
struct OutputText {
  py::object value;
};

// evaluate_with_report's result, a teku.Evaluation.
struct EvaluationObject {
  py::object value;
};

}  // namespace

namespace pybind11::detail {

template <>
struct type_caster<InputText> {
  PYBIND11_TYPE_CASTER(InputText, const_name("str | bytes | bytearray | memoryview"));

  bool load(handle src, bool) {
    if (PyUnicode_Check(src.ptr())) {
      Py_ssize_t size;
      // UnicodeEncodeError for a lone surrogate, which has no UTF-8.
      const char* data = PyUnicode_AsUTF8AndSize(src.ptr(), &size);
      if (!data) throw error_already_set();
      value.view = std::string_view(data, static_cast<size_t>(size));
      return true;
    }
    if (PyBytes_Check(src.ptr())) {
      value.view =
          std::string_view(PyBytes_AS_STRING(src.ptr()), static_cast<size_t>(PyBytes_GET_SIZE(src.ptr())));
      return true;
    }
    if (!PyObject_CheckBuffer(src.ptr())) return false;
    Py_buffer buffer;
    if (PyObject_GetBuffer(src.ptr(), &buffer, PyBUF_FULL_RO) != 0) throw error_already_set();
    struct Release {
      Py_buffer* b;
      ~Release() { PyBuffer_Release(b); }
    } release{&buffer};
    value.copy.resize(static_cast<size_t>(buffer.len));
    if (PyBuffer_ToContiguous(value.copy.data(), &buffer, buffer.len, 'C') != 0) throw error_already_set();
    value.copied = true;
    return true;
  }
};

template <>
struct type_caster<EncodingArg> {
  PYBIND11_TYPE_CASTER(EncodingArg, const_name("str"));

  bool load(handle src, bool) {
    if (!PyUnicode_Check(src.ptr())) return false;
    Py_ssize_t size;
    const char* data = PyUnicode_AsUTF8AndSize(src.ptr(), &size);
    if (!data) throw error_already_set();
    std::string_view name(data, static_cast<size_t>(size));
    // The two spellings teku itself uses need no look-up.
    if (name == "utf-8") {
      value.value = teku::TextEncoding::kUtf8;
      return true;
    }
    if (name == "shift_jis") {
      value.value = teku::TextEncoding::kShiftJis;
      return true;
    }
    object info;
    try {
      info = module_::import("codecs").attr("lookup")(src);
    } catch (error_already_set& e) {
      if (!e.matches(PyExc_LookupError)) throw;
    }
    std::string canonical = info ? info.attr("name").cast<std::string>() : std::string();
    if (canonical == "utf-8") {
      value.value = teku::TextEncoding::kUtf8;
    } else if (canonical == "shift_jis" || canonical == "cp932") {
      value.value = teku::TextEncoding::kShiftJis;
    } else {
      throw value_error("teku: the encoding is UTF-8 ('utf-8') or Shift-JIS ('shift_jis', 'cp932'), not " +
                        repr(src).cast<std::string>());
    }
    return true;
  }
};

template <>
struct type_caster<OutputText> {
  PYBIND11_TYPE_CASTER(OutputText, const_name("str | bytes"));

  static handle cast(OutputText src, return_value_policy, handle) { return src.value.release(); }
};

template <>
struct type_caster<EvaluationObject> {
  PYBIND11_TYPE_CASTER(EvaluationObject, const_name("Evaluation"));

  static handle cast(EvaluationObject src, return_value_policy, handle) { return src.value.release(); }
};

}  // namespace pybind11::detail

namespace {

const char* EncodingName(teku::TextEncoding e) {
  return e == teku::TextEncoding::kShiftJis ? "shift_jis" : "utf-8";
}

// A stretch of output written in one encoding: the bytes up to `end`.
struct Stretch {
  size_t end;
  teku::TextEncoding encoding;
};

// What one call wrote: the bytes, and where their encoding changes.
struct Written {
  std::string bytes;
  std::vector<Stretch> stretches;

  void Add(std::string&& more, teku::TextEncoding e) {
    if (more.empty()) return;
    if (bytes.empty()) {
      bytes = std::move(more);
    } else {
      bytes += more;
    }
    if (!stretches.empty() && stretches.back().encoding == e) {
      stretches.back().end = bytes.size();
    } else {
      stretches.push_back({bytes.size(), e});
    }
  }
};

bool IsAscii(std::string_view s) {
  for (unsigned char c : s) {
    if (c >= 0x80) return false;
  }
  return true;
}

// The str of one stretch, or null (no Python error left) when its bytes are
// no text in that encoding.
PyObject* DecodeStretch(std::string_view s, teku::TextEncoding e) {
  // ASCII reads the same in both; most results are ASCII.
  if (IsAscii(s)) return PyUnicode_DecodeASCII(s.data(), static_cast<Py_ssize_t>(s.size()), "strict");
  // Shift-JIS as teku writes it is code page 932.
  PyObject* text = e == teku::TextEncoding::kShiftJis
                       ? PyUnicode_Decode(s.data(), static_cast<Py_ssize_t>(s.size()), "cp932", "strict")
                       : PyUnicode_DecodeUTF8(s.data(), static_cast<Py_ssize_t>(s.size()), "strict");
  if (!text && PyErr_ExceptionMatches(PyExc_UnicodeDecodeError)) PyErr_Clear();
  return text;
}

// The output as Python sees it: one str of every stretch decoded in its own
// encoding, or the bytes themselves when a stretch does not decode.
OutputText Decoded(const Written& w) {
  if (w.stretches.size() <= 1) {
    teku::TextEncoding e = w.stretches.empty() ? teku::TextEncoding::kUtf8 : w.stretches[0].encoding;
    if (PyObject* text = DecodeStretch(w.bytes, e)) return {py::reinterpret_steal<py::object>(text)};
  } else {
    py::list parts;
    size_t begin = 0;
    bool whole = true;
    for (const Stretch& s : w.stretches) {
      PyObject* text = DecodeStretch(std::string_view(w.bytes).substr(begin, s.end - begin), s.encoding);
      if (!text) {
        whole = false;
        break;
      }
      parts.append(py::reinterpret_steal<py::object>(text));
      begin = s.end;
    }
    if (whole) return {py::str("").attr("join")(parts)};
  }
  if (PyErr_Occurred()) throw py::error_already_set();
  return {py::bytes(w.bytes)};
}

// The end of the line that begins at `from`: just after its LF, CR or CR LF,
// or the end of the text.
size_t LineEnd(std::string_view s, size_t from) {
  std::string_view rest = s.substr(from);
  const void* lf = std::memchr(rest.data(), '\n', rest.size());
  size_t before = lf ? static_cast<size_t>(static_cast<const char*>(lf) - rest.data()) : rest.size();
  const void* cr = std::memchr(rest.data(), '\r', before);
  if (!cr) return lf ? from + before + 1 : s.size();
  size_t i = from + static_cast<size_t>(static_cast<const char*>(cr) - rest.data());
  return i + 1 < s.size() && s[i + 1] == '\n' ? i + 2 : i + 1;
}

// Whether the lines of one call may be written in different encodings:
// only when it completes more than one line and some byte of 0x80 or above
// is in them (only such a line decides the encoding).
bool MayChangeEncoding(std::string_view held, std::string_view s) {
  return LineEnd(s, 0) < s.size() && (!IsAscii(s) || !IsAscii(held));
}

// Evaluates `text` through `evaluate` (Feed or Write) and gathers what it
// writes: line by line when the lines may differ in encoding, so that each
// stretch of output is marked with the encoding it was written in.
template <class Evaluate, class EncodingNow>
void EvaluateLines(std::string_view held, std::string_view text, Written& w, Evaluate&& evaluate,
                   EncodingNow&& encoding_now) {
  if (!MayChangeEncoding(held, text)) {
    std::string out = evaluate(text);
    w.Add(std::move(out), encoding_now());
    return;
  }
  for (size_t begin = 0; begin < text.size();) {
    size_t end = LineEnd(text, begin);
    std::string out = evaluate(text.substr(begin, end - begin));
    w.Add(std::move(out), encoding_now());
    begin = end;
  }
}

// --- How a call runs: holding the interpreter lock, without it, or watched.
//
// Letting go of the interpreter lock and taking it back costs more than a
// short evaluation itself (on four threads feeding at once, most of the
// time went to handing the lock around), so a call that is sure to be short
// keeps it. Only three things make a call long: a counting loop of
// 組み合わせ (組合せ) and 重複組み合わせ (重複組合せ), which may take 2^31
// steps (the other counting words end within some 1,800 steps, when their
// value leaves the range); many lines; and words that go through the whole
// stack (合計, 平均, 全表示), on a deep stack. A call whose text has none of
// them runs in microseconds, and keeps the lock.
//
// Any other call lets go of the lock. On the main thread, where Python
// handles signals, it also has to notice Ctrl-C, which PyErr_CheckSignals
// reports only there: the evaluation moves to a thread of its own, and the
// main thread watches it, looking at the signals every 10 ms; when a handler
// raises (KeyboardInterrupt), it sets the interrupt flag, which stops the
// evaluation at its next line or its next 65,536 steps, and the call raises.

constexpr size_t kShortText = 4096;
constexpr size_t kShallowStack = 4096;
constexpr auto kSignalInterval = std::chrono::milliseconds(10);

bool Contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

// Whether evaluating `held` (the unfinished line) and `text` may take long.
bool MayRunLong(std::string_view held, std::string_view text, size_t depth) {
  if (held.size() + text.size() > kShortText || depth > kShallowStack) return true;
  // 組 in UTF-8 and in Shift-JIS; whatever else holds these bytes only
  // takes the longer way.
  constexpr std::string_view kUtf8 = "\xE7\xB5\x84", kShiftJis = "\x91\x67";
  for (std::string_view s : {held, text}) {
    if (Contains(s, kUtf8) || Contains(s, kShiftJis)) return true;
  }
  // 組 cut between the unfinished line and the text.
  if (!held.empty() && !text.empty()) {
    std::string seam(held.substr(held.size() - std::min<size_t>(held.size(), 2)));
    seam.append(text.substr(0, 2));
    if (Contains(seam, kUtf8) || Contains(seam, kShiftJis)) return true;
  }
  return false;
}

// The main thread, where signals are handled: set when the module loads.
unsigned long main_thread_id;

// Loaded with dlopen, this module, MPFR and the C++ runtime get each
// thread's block of thread-local data (the runtime's is the record of the
// exception being thrown) only when the thread first uses it, and the C
// library ends the process when it cannot allocate one. So a thread takes
// them all before teku evaluates anything on it, where an allocation failing
// would be reported, not fatal: the first exception a thread throws, when
// memory has run out, would otherwise end the interpreter.
thread_local volatile char thread_data_anchor;

void TakeThreadData() {
  teku::AllocateThreadState();  // MPFR's and the C++ runtime's
  thread_data_anchor = 0;       // this module's
}

// Runs `work`, which evaluates and touches nothing of Python's, as the note
// above says. Raises what a signal handler raised, once the evaluation it
// interrupted has stopped.
template <class Work>
void Run(bool may_run_long, std::atomic<bool>& interrupt, Work&& work) {
  TakeThreadData();
  if (!may_run_long) {
    work();
    return;
  }
  if (PyThread_get_thread_ident() != main_thread_id) {
    py::gil_scoped_release release;
    work();
    return;
  }
  std::mutex m;
  std::condition_variable cv;
  bool done = false;
  std::exception_ptr failed;
  std::thread evaluation;
  try {
    evaluation = std::thread([&] {
      TakeThreadData();
      try {
        work();
      } catch (...) {
        failed = std::current_exception();
      }
      std::lock_guard<std::mutex> lock(m);
      done = true;
      cv.notify_one();
    });
  } catch (...) {
    // No thread to be had: the evaluation runs here, and Ctrl-C waits.
    py::gil_scoped_release release;
    work();
    return;
  }
  bool raised = false;
  PyThreadState* state = PyEval_SaveThread();
  {
    std::unique_lock<std::mutex> lock(m);
    while (!cv.wait_for(lock, kSignalInterval, [&] { return done; })) {
      if (raised) continue;
      lock.unlock();
      PyEval_RestoreThread(state);
      raised = PyErr_CheckSignals() != 0;
      state = PyEval_SaveThread();
      if (raised) interrupt.store(true);
      lock.lock();
    }
  }
  evaluation.join();
  PyEval_RestoreThread(state);
  if (raised) throw py::error_already_set();
  if (failed) std::rethrow_exception(failed);
}

py::object ReportMember(teku::Report r) {
  return py::module_::import("teku._teku").attr("Report")(static_cast<int>(r));
}

// The exact value of an 80-bit value, from its bits, as a fractions.Fraction:
// ±significand × 2^(e − 16383 − 63).
py::object ExactValue(const teku::Value& v, const py::object& fraction) {
  if (v.exponent == 0x7FFF) return py::float_(v.ToDouble());
  int shift = (v.exponent == 0 ? 1 : v.exponent) - 16383 - 63;
  py::int_ num(v.significand);
  if (v.negative) {
    PyObject* negative = PyNumber_Negative(num.ptr());
    if (!negative) throw py::error_already_set();
    num = py::reinterpret_steal<py::int_>(negative);
  }
  py::int_ one(1);
  if (shift >= 0) return fraction(num.attr("__lshift__")(shift), one);
  return fraction(num, one.attr("__lshift__")(-shift));
}

struct EvaluateArgs {
  EncodingArg encoding;
  uint64_t step_limit;
  bool help_options;
};

teku::Evaluation EvaluateWatched(const InputText& text, const EvaluateArgs& args) {
  std::atomic<bool> interrupt{false};
  teku::Options options;
  options.encoding = args.encoding.value;
  options.help_options = args.help_options;
  options.step_limit = args.step_limit;
  options.interrupt = &interrupt;
  teku::Evaluation result;
  bool long_text = text.bytes().size() > kShortText;
  if (!long_text && MayRunLong({}, text.bytes(), 0)) {
    // A 組み合わせ is mostly short, and handing it to another thread would
    // cost more than it does. An evaluation changes nothing that stays, so
    // it is tried here first, holding the interpreter lock, for at most
    // kStepsHere steps, and only evaluated again the long way when it needs
    // more (a result within a step limit is the result without one).
    constexpr uint64_t kStepsHere = 65536;
    teku::Options here = options;
    here.step_limit = args.step_limit != 0 && args.step_limit <= kStepsHere ? args.step_limit : kStepsHere;
    TakeThreadData();
    result = teku::EvaluateWithReport(text.bytes(), here);
    if (result.report != teku::Report::kLimit || here.step_limit == args.step_limit) return result;
  }
  Run(long_text || MayRunLong({}, text.bytes(), 0), interrupt,
      [&] { result = teku::EvaluateWithReport(text.bytes(), options); });
  return result;
}

OutputText Evaluate(const InputText& text, EncodingArg encoding, uint64_t step_limit, bool help_options) {
  teku::Evaluation result = EvaluateWatched(text, {encoding, step_limit, help_options});
  Written w;
  w.Add(std::move(result.text), result.encoding);
  return Decoded(w);
}

EvaluationObject EvaluateWithReport(const InputText& text, EncodingArg encoding, uint64_t step_limit,
                                    bool help_options) {
  teku::Evaluation result = EvaluateWatched(text, {encoding, step_limit, help_options});
  Written w;
  teku::TextEncoding e = result.encoding;
  w.Add(std::move(result.text), e);
  py::object out = Decoded(w).value;
  return {py::module_::import("teku._teku")
              .attr("Evaluation")(out, ReportMember(result.report), EncodingName(e))};
}

// teku::Explain's pieces as tuples (begin, end, kind, operation id,
// operation name, value or None, depth, report, evaluated), kind and report as their enumerators' numbers;
// teku/__init__.py makes them named tuples. Evaluated as Evaluate is: a text
// that may run long lets go of the interpreter lock, and Ctrl-C stops it.
py::list Explain(const InputText& text, uint64_t step_limit) {
  std::atomic<bool> interrupt{false};
  teku::Options options;
  options.step_limit = step_limit;
  options.interrupt = &interrupt;
  std::vector<teku::ExplainedPiece> pieces;
  Run(text.bytes().size() > kShortText || MayRunLong({}, text.bytes(), 0), interrupt,
      [&] { pieces = teku::Explain(text.bytes(), options); });
  py::object fraction = py::module_::import("fractions").attr("Fraction");
  py::list out;
  for (const teku::ExplainedPiece& p : pieces) {
    py::object value = p.has_value ? ExactValue(p.value, fraction) : py::none();
    out.append(py::make_tuple(p.begin, p.end, static_cast<int>(p.kind), p.operation,
                              py::str(p.operation_name), value, p.depth, static_cast<int>(p.report),
                              p.evaluated));
  }
  return out;
}

// A teku::Conversation that Python threads may share: one call at a time.
class Conversation {
 public:
  Conversation(EncodingArg encoding, uint64_t step_limit)
      : c_(MakeOptions(encoding, step_limit, &interrupt_)) {
    TakeThreadData();
  }

  OutputText Feed(const InputText& text) {
    Written w;
    {
      auto lock = Lock();
      Evaluate(text.bytes(), w, [this](std::string_view s) { return c_.Feed(s); });
      held_.clear();
      held_long_ = false;
    }
    return Decoded(w);
  }
  OutputText Write(const InputText& text) {
    Written w;
    {
      auto lock = Lock();
      Evaluate(text.bytes(), w, [this](std::string_view s) { return c_.Write(s); });
      Hold(text.bytes());
    }
    return Decoded(w);
  }
  OutputText Finish() {
    Written w;
    {
      auto lock = Lock();
      interrupt_.store(false);
      Run(MayRunLong(held_, {}, c_.Depth()) || held_long_, interrupt_, [&] {
        // Written in the encoding of the line Write held, if it decides
        // one; the encoding stays as it is after Finish.
        std::string out = c_.Finish();
        w.Add(std::move(out), c_.encoding());
      });
      held_.clear();
      held_long_ = false;
    }
    return Decoded(w);
  }
  void Reset() {
    auto lock = Lock();
    c_.Reset();
    held_.clear();
    held_long_ = false;
  }
  // Stops the call running on this conversation, if any, as Ctrl-C does.
  void Interrupt() { interrupt_.store(true); }

  std::vector<double> Stack() {
    std::vector<teku::Value> values = Values();
    std::vector<double> out;
    out.reserve(values.size());
    for (const teku::Value& v : values) out.push_back(v.ToDouble());
    return out;
  }
  py::list StackExact() {
    py::object fraction = py::module_::import("fractions").attr("Fraction");
    py::list out;
    for (const teku::Value& v : Values()) out.append(ExactValue(v, fraction));
    return out;
  }
  size_t Depth() {
    auto lock = Lock();
    return c_.Depth();
  }
  bool Stopped() {
    auto lock = Lock();
    return c_.Stopped();
  }
  bool Ended() {
    auto lock = Lock();
    return c_.Ended();
  }
  py::object Report() {
    teku::Report r;
    {
      auto lock = Lock();
      r = c_.report();
    }
    return ReportMember(r);
  }
  const char* Encoding() {
    auto lock = Lock();
    return EncodingName(c_.encoding());
  }

 private:
  static teku::Options MakeOptions(EncodingArg encoding, uint64_t step_limit,
                                   const std::atomic<bool>* interrupt) {
    teku::Options options;
    options.encoding = encoding.value;
    options.step_limit = step_limit;
    options.interrupt = interrupt;
    return options;
  }
  // The conversation's lock, taken at once when it is free and otherwise
  // waited for without the interpreter lock: a call on another thread may
  // hold it for as long as its text takes.
  std::unique_lock<std::mutex> Lock() {
    std::unique_lock<std::mutex> lock(mutex_, std::try_to_lock);
    if (!lock.owns_lock()) {
      py::gil_scoped_release release;
      lock.lock();
    }
    return lock;
  }
  // One Feed or Write of `text`, with the conversation's lock held.
  template <class Call>
  void Evaluate(std::string_view text, Written& w, Call&& call) {
    interrupt_.store(false);
    bool long_call = held_long_ || MayRunLong(held_, text, c_.Depth());
    Run(long_call, interrupt_,
        [&] { EvaluateLines(held_, text, w, call, [this] { return c_.encoding(); }); });
  }
  // Keeps what follows the last line end of the stream, the line Write
  // holds, as far as MayRunLong needs it.
  void Hold(std::string_view text) {
    size_t last = text.find_last_of("\r\n");
    if (last != std::string_view::npos) {
      held_.clear();
      held_long_ = false;
      text.remove_prefix(last + 1);
    }
    if (held_.size() + text.size() > kShortText) {
      held_long_ = true;
      return;
    }
    held_.append(text);
  }
  std::vector<teku::Value> Values() {
    auto lock = Lock();
    return c_.Stack();
  }

  std::mutex mutex_;
  // Set by Interrupt and by Ctrl-C; cleared as each call begins.
  std::atomic<bool> interrupt_{false};
  teku::Conversation c_;
  // The unfinished line Write holds (`held_long_` when it is too long to
  // keep), for MayRunLong.
  std::string held_;
  bool held_long_ = false;
};

}  // namespace

namespace pybind11::detail {

// A Conversation as the first argument of its methods. pybind11 lets
// Conversation.__new__(Conversation) make an object whose __init__ never ran,
// and hands such an object's methods uninitialised memory; here that is a
// TypeError instead.
template <>
struct type_caster<Conversation> : public type_caster_base<Conversation> {
  bool load(handle src, bool convert) {
    if (!type_caster_base<Conversation>::load(src, convert)) return false;
    auto* inst = reinterpret_cast<instance*>(src.ptr());
    // The first value of the instance is the Conversation (pybind11 knows
    // no other type here that a class could also derive from).
    if (!inst->get_value_and_holder().holder_constructed()) {
      throw type_error("teku: this Conversation was never initialised; make one with teku.Conversation()");
    }
    return true;
  }
};

}  // namespace pybind11::detail

namespace {

// Conversation.__init__, as py::init<EncodingArg, uint64_t>() is, but for
// memory: py::init leaves recording the new object in pybind11's registry
// of instances to the end of its call, outside the part that turns C++
// exceptions into Python's, and an allocation failing there ended the
// interpreter. Here the object is recorded within the call, and a failure
// leaves it uninitialised, with a MemoryError.
void InitConversation(py::detail::value_and_holder& v_h, EncodingArg encoding, uint64_t step_limit) {
  v_h.value_ptr() = new Conversation(encoding, step_limit);
  try {
    v_h.type->init_instance(v_h.inst, nullptr);
  } catch (...) {
    delete v_h.value_ptr<Conversation>();
    v_h.value_ptr() = nullptr;
    throw;
  }
}

void InitModule(py::module_& m) {
  main_thread_id = py::module_::import("threading").attr("main_thread")().attr("ident").cast<unsigned long>();
  // In a child process, the thread that forked is the main thread.
  py::module_::import("os").attr("register_at_fork")(
      py::arg("after_in_child") = py::cpp_function([] { main_thread_id = PyThread_get_thread_ident(); }));
  m.doc() = "teku: a calculator in Reverse Polish Notation whose input is Japanese text";
  m.attr("__version__") = teku::VersionString();

  py::list reports;
  for (auto [name, value] : {std::pair{"NONE", teku::Report::kNone},
                             {"EMPTY_STACK", teku::Report::kEmptyStack},
                             {"MALFORMED_NUMBER", teku::Report::kMalformedNumber},
                             {"OUT_OF_RANGE", teku::Report::kOutOfRange},
                             {"OUT_OF_MEMORY", teku::Report::kOutOfMemory},
                             {"SHOW_ALL", teku::Report::kShowAll},
                             {"LIMIT", teku::Report::kLimit}}) {
    reports.append(py::make_tuple(name, static_cast<int>(value)));
  }
  py::object report = py::module_::import("enum").attr("Enum")("Report", reports, py::arg("module") = "teku");
  report.attr("__doc__") =
      "What stopped evaluation: a report (EMPTY_STACK スタックが空です, MALFORMED_NUMBER\n"
      "数値表現が正しくありません, OUT_OF_RANGE 数値が範囲外です, OUT_OF_MEMORY メモリが足りません,\n"
      "LIMIT 計算の上限に達しました: the step limit or Ctrl-C), SHOW_ALL for 全表示, or NONE.";
  m.attr("Report") = report;
  py::object evaluation = py::module_::import("collections")
                              .attr("namedtuple")("Evaluation", py::make_tuple("text", "report", "encoding"),
                                                  py::arg("module") = "teku");
  evaluation.attr("__doc__") =
      "evaluate_with_report's result: the text evaluate returns, the Report of what stopped\n"
      "the evaluation, and the encoding the text was written in ('utf-8' or 'shift_jis').";
  m.attr("Evaluation") = evaluation;

  const char* step_limit_doc =
      "`step_limit` bounds the steps of the counting words (one for each factor of 階乗,\n"
      "順列, 組み合わせ, 重複組み合わせ; one for 重複順列), 0 for no bound: reaching it is\n"
      "the report 計算の上限に達しました (Report.LIMIT). Ctrl-C stops a call in the same way and\n"
      "raises KeyboardInterrupt.";
  std::string evaluate_doc =
      std::string(
          "What `teku TEXT` writes for the text: the reports and 表示 lines, then the final display.\n"
          "A str is read as UTF-8, bytes-like text as it is (Shift-JIS or UTF-8). `encoding`\n"
          "(UTF-8 or Shift-JIS, in any spelling Python's codecs take: 'utf-8', 'utf8', 'shift_jis',\n"
          "'sjis', 'cp932') is the output encoding until a line with a byte of 0x80 or above\n"
          "decides it. The text is one sentence; with help_options=True a help option (\"-h\",\n"
          "\"/?\", ...) or \"--version\" writes what the program writes for it. Returns str; bytes,\n"
          "as teku wrote them, when the output is no valid text in its encoding (an annotation of\n"
          "bytes that are no Shift-JIS character).\n") +
      step_limit_doc;
  m.def("evaluate", &Evaluate, py::arg("text"), py::kw_only(), py::arg("encoding") = "utf-8",
        py::arg("step_limit") = 0, py::arg("help_options") = false, evaluate_doc.c_str());
  m.def("evaluate_with_report", &EvaluateWithReport, py::arg("text"), py::kw_only(),
        py::arg("encoding") = "utf-8", py::arg("step_limit") = 0, py::arg("help_options") = false,
        "evaluate, and what else the evaluation found: an Evaluation(text, report, encoding).");

  m.def("_explain", &Explain, py::arg("text"), py::arg("step_limit") = 0,
        "teku::Explain's pieces as tuples (see teku.explain).");
  py::class_<Conversation>(m, "Conversation",
                           ("A calculation over several input lines, as conversation mode runs it.\n" +
                            std::string(step_limit_doc) + " Each call has the whole limit.")
                               .c_str())
      .def("__init__", &InitConversation, py::detail::is_new_style_constructor(), py::kw_only(),
           py::arg("encoding") = "utf-8", py::arg("step_limit") = 0)
      .def("feed", &Conversation::Feed, py::arg("text"),
           "Evaluates the input lines of the text and returns what they wrote, each line's output\n"
           "decoded from the encoding it was written in (bytes when some output is no valid text\n"
           "in its encoding). The end of the text ends its last line. An end word ends the\n"
           "conversation: feed then returns what finish() would, and later lines wait for reset().")
      .def("write", &Conversation::Write, py::arg("data"),
           "Evaluates a stream in pieces cut anywhere: the lines the data completes are evaluated\n"
           "as feed evaluates them, and what follows the last line end (perhaps a character cut in\n"
           "two) waits for a later write or feed to complete it, or for finish(). Returns what\n"
           "the completed lines wrote, as feed does.")
      .def("finish", &Conversation::Finish,
           "The line write holds, if any, then the final display, as at the end of a run.")
      .def("reset", &Conversation::Reset, "An empty stack, the stop flag cleared, no unfinished line.")
      .def("interrupt", &Conversation::Interrupt,
           "Stops the call running on this conversation on another thread, if any, as Ctrl-C\n"
           "does: it reports 計算の上限に達しました (Report.LIMIT).")
      .def_property_readonly("stack", &Conversation::Stack, "The values, bottom first, as floats.")
      .def_property_readonly("stack_exact", &Conversation::StackExact,
                             "The exact value of each 80-bit value, bottom first, as Fractions.")
      .def_property_readonly("depth", &Conversation::Depth, "The number of values on the stack.")
      .def_property_readonly("stopped", &Conversation::Stopped,
                             "True after a report or 全表示: nothing is evaluated until reset().")
      .def_property_readonly("report", &Conversation::Report,
                             "What stopped evaluation (a Report; Report.NONE while nothing has).")
      .def_property_readonly("ended", &Conversation::Ended, "True after an end word or finish().")
      .def_property_readonly("encoding", &Conversation::Encoding,
                             "The encoding of the next output: 'utf-8' or 'shift_jis'.");
}

py::module_::module_def module_def;

}  // namespace

// The module's entry, as PYBIND11_MODULE writes it, but with every failure
// an exception of Python's: PYBIND11_MODULE sets up pybind11's own records
// and the module object outside its try, and an allocation failing there
// ended the interpreter (std::terminate) instead of failing the import.
extern "C" PYBIND11_EXPORT PyObject* PyInit__teku();
extern "C" PYBIND11_EXPORT PyObject* PyInit__teku() {
  PYBIND11_CHECK_PYTHON_VERSION
  TakeThreadData();
  try {
    py::detail::get_internals();
    auto m = py::module_::create_extension_module("_teku", nullptr, &module_def);
    InitModule(m);
    return m.ptr();
  } catch (py::error_already_set& e) {
    e.restore();
  } catch (const std::bad_alloc&) {
    PyErr_NoMemory();
  } catch (const std::exception& e) {
    PyErr_SetString(PyExc_ImportError, e.what());
  } catch (...) {
    PyErr_SetString(PyExc_ImportError, "teku: the module could not be set up");
  }
  return nullptr;
}
