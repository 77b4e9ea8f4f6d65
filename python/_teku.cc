// The Python module teku._teku over the C++ interface teku/teku.h.
//
// Text in is str (read as UTF-8) or any bytes-like object (read as it is,
// Shift-JIS or UTF-8). Text out is str, each stretch of the output decoded
// from the encoding teku says it was written in; when some output is no
// valid text in its encoding (an annotation of bytes that are no Shift-JIS
// character, echoed back), the call returns the bytes teku wrote instead.
// Each call of the module is one call of teku's, so the step limit bounds
// the call as a whole.
//
// Threads: a call that may run long lets go of the interpreter lock (a
// short one keeps it, see Run), and a Conversation's own lock is only ever
// waited for without it, so a long feed on one thread never stops the others
// (nor a look at `depth` meanwhile). Ctrl-C stops a long call.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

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
    // The names teku knows for its encodings need no look-up; any other
    // spelling Python's codecs take for one of them is looked up there.
    if (teku::EncodingNamed(std::string_view(data, static_cast<size_t>(size)), &value.value)) return true;
    object info;
    try {
      info = module_::import("codecs").attr("lookup")(src);
    } catch (error_already_set& e) {
      if (!e.matches(PyExc_LookupError)) throw;
    }
    std::string canonical = info ? info.attr("name").cast<std::string>() : std::string();
    if (canonical.empty() || !teku::EncodingNamed(canonical, &value.value)) {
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
// A text with no stretch (memory ran out before one could be had) is in
// `alone`.
OutputText Decoded(const teku::Written& w, teku::TextEncoding alone) {
  if (w.stretches.size() <= 1) {
    teku::TextEncoding e = w.stretches.empty() ? alone : w.stretches[0].encoding;
    if (PyObject* text = DecodeStretch(w.text, e)) return {py::reinterpret_steal<py::object>(text)};
  } else {
    py::list parts;
    bool whole = true;
    for (const teku::Stretch& s : w.stretches) {
      PyObject* text = DecodeStretch(std::string_view(w.text).substr(s.begin, s.end - s.begin), s.encoding);
      if (!text) {
        whole = false;
        break;
      }
      parts.append(py::reinterpret_steal<py::object>(text));
    }
    if (whole) return {py::str("").attr("join")(parts)};
  }
  if (PyErr_Occurred()) throw py::error_already_set();
  return {py::bytes(w.text)};
}

// A text in the one encoding of Evaluate.
OutputText Decoded(std::string text, teku::TextEncoding e) {
  // (No stretch: the text is in `e` throughout.)
  teku::Written w;
  w.text = std::move(text);
  return Decoded(w, e);
}

// --- How a call runs: holding the interpreter lock, without it, or watched.
//
// Letting go of the interpreter lock and taking it back costs more than a
// short evaluation itself (on four threads feeding at once, most of the
// time went to handing the lock around), so a call that teku says is sure
// to be short (teku::MayRunLong) keeps it.
//
// Any other call lets go of the lock. On the main thread, where Python
// handles signals, it also has to notice Ctrl-C, which PyErr_CheckSignals
// reports only there: the evaluation moves to a thread of its own, and the
// main thread watches it, looking at the signals every 10 ms; when a handler
// raises (KeyboardInterrupt), it sets the interrupt flag, which stops the
// evaluation at its next line or its next 65,536 steps, and the call raises.

constexpr auto kSignalInterval = std::chrono::milliseconds(10);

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

// The members of Report, from teku's table of reports: the names teku gives
// them, upper case with '_' for '-' (EMPTY_STACK), and their numbers.
py::list ReportMembers() {
  py::list members;
  for (int code = 0; const char* name = teku::ReportName(static_cast<teku::Report>(code)); ++code) {
    std::string member(name);
    for (char& c : member) c = c == '-' ? '_' : (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    members.append(py::make_tuple(member, code));
  }
  return members;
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
  bool long_call = teku::MayRunLong(text.bytes());
  // A short text that may run long holds a counting loop (組み合わせ).
  constexpr size_t kShortTry = 4096;
  if (long_call && text.bytes().size() <= kShortTry) {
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
  Run(long_call, interrupt, [&] { result = teku::EvaluateWithReport(text.bytes(), options); });
  return result;
}

// teku hands back an empty text for a call that ran out of memory only
// when not even the report's bytes could be had: Python's way to say that
// is MemoryError, not "".
void RaiseIfNoText(const std::string& text, teku::Report report) {
  if (text.empty() && report == teku::Report::kOutOfMemory) throw std::bad_alloc();
}

OutputText Evaluate(const InputText& text, EncodingArg encoding, uint64_t step_limit, bool help_options) {
  teku::Evaluation result = EvaluateWatched(text, {encoding, step_limit, help_options});
  RaiseIfNoText(result.text, result.report);
  return Decoded(std::move(result.text), result.encoding);
}

EvaluationObject EvaluateWithReport(const InputText& text, EncodingArg encoding, uint64_t step_limit,
                                    bool help_options) {
  teku::Evaluation result = EvaluateWatched(text, {encoding, step_limit, help_options});
  RaiseIfNoText(result.text, result.report);
  teku::TextEncoding e = result.encoding;
  py::object out = Decoded(std::move(result.text), e).value;
  return {py::module_::import("teku._teku")
              .attr("Evaluation")(out, ReportMember(result.report), teku::EncodingName(e))};
}

// teku::HelpText, with the language as the locale names it: "en" or "ja".
OutputText HelpText(const InputText& text, const std::string& language, EncodingArg encoding) {
  if (language != "en" && language != "ja") throw py::value_error("teku: language is 'en' or 'ja', not '" + language + "'");
  std::string help = teku::HelpText(text.bytes(),
                                    language == "ja" ? teku::HelpLanguage::kJapanese : teku::HelpLanguage::kEnglish,
                                    encoding.value);
  return Decoded(std::move(help), encoding.value);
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
  Run(teku::MayRunLong(text.bytes()), interrupt, [&] { pieces = teku::Explain(text.bytes(), options); });
  // No piece for a text: not even the out-of-memory piece could be had.
  if (pieces.empty() && !text.bytes().empty()) throw std::bad_alloc();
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

// teku::Hints as tuples (begin, end, kind name, message); teku/__init__.py
// makes them named tuples. Evaluated as Explain is; MemoryError when memory
// ran out before all of them could be had.
py::list Hints(const InputText& text, EncodingArg encoding, uint64_t step_limit) {
  std::atomic<bool> interrupt{false};
  teku::Options options;
  options.encoding = encoding.value;
  options.step_limit = step_limit;
  options.interrupt = &interrupt;
  std::vector<teku::Hint> hints;
  bool complete = false;
  Run(teku::MayRunLong(text.bytes()), interrupt, [&] { hints = teku::Hints(text.bytes(), options, &complete); });
  if (!complete) throw std::bad_alloc();
  py::list out;
  for (const teku::Hint& h : hints)
    out.append(py::make_tuple(h.begin, h.end, py::str(teku::HintKindName(h.kind)), py::str(h.message)));
  return out;
}

// Report's docstring: each report with the message teku writes for it.
std::string ReportDoc(const py::object& report) {
  std::string doc = "What stopped evaluation: NONE, SHOW_ALL for 全表示, or a report and its message:";
  for (py::handle member : report) {
    int code = member.attr("value").cast<int>();
    std::string_view message = teku::ReportMessage(static_cast<teku::Report>(code), teku::TextEncoding::kUtf8);
    if (message.empty()) continue;
    doc += "\n  " + member.attr("name").cast<std::string>() + " " + std::string(message);
  }
  return doc + "\nLIMIT is also what Ctrl-C and interrupt() stop a call with.";
}

// A teku::Conversation that Python threads may share: one call at a time.
class Conversation {
 public:
  Conversation(EncodingArg encoding, uint64_t step_limit)
      : c_(MakeOptions(encoding, step_limit, &interrupt_)) {
    TakeThreadData();
  }

  OutputText Feed(const InputText& text) {
    return Stretches([&] { return c_.MayRunLong(text.bytes()); }, [&] { return c_.FeedStretches(text.bytes()); });
  }
  OutputText Write(const InputText& text) {
    return Stretches([&] { return c_.MayRunLong(text.bytes()); }, [&] { return c_.WriteStretches(text.bytes()); });
  }
  OutputText Finish() {
    return Stretches([&] { return c_.MayRunLong({}); }, [&] { return c_.FinishStretches(); });
  }
  void Reset() {
    auto lock = Lock();
    c_.Reset();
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
    return teku::EncodingName(c_.encoding());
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
  // One call of the conversation, with its lock held (`may_run_long` is
  // asked with it held too), decoded once the lock is let go.
  // A call that ran out of memory with not even the report's bytes to
  // hand back raises MemoryError (a conversation stopped or ended before
  // the call rightly writes nothing, whatever its report).
  template <class MayRunLong, class Work>
  OutputText Stretches(MayRunLong&& may_run_long, Work&& work) {
    teku::Written w;
    teku::TextEncoding alone;
    {
      auto lock = Lock();
      interrupt_.store(false);
      bool quiet = c_.Stopped() || c_.Ended();
      Run(may_run_long(), interrupt_, [&] { w = work(); });
      alone = c_.encoding();
      if (!quiet) RaiseIfNoText(w.text, c_.report());
    }
    return Decoded(w, alone);
  }
  std::vector<teku::Value> Values() {
    auto lock = Lock();
    return c_.Stack();
  }

  std::mutex mutex_;
  // Set by Interrupt and by Ctrl-C; cleared as each call begins.
  std::atomic<bool> interrupt_{false};
  teku::Conversation c_;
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

  py::object report =
      py::module_::import("enum").attr("Enum")("Report", ReportMembers(), py::arg("module") = "teku");
  report.attr("__doc__") = ReportDoc(report);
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
          "bytes that are no Shift-JIS character). Memory running out is teku's report\n"
          "メモリが足りません in the text; MemoryError when not even that could be had.\n") +
      step_limit_doc;
  m.def("evaluate", &Evaluate, py::arg("text"), py::kw_only(), py::arg("encoding") = "utf-8",
        py::arg("step_limit") = 0, py::arg("help_options") = false, evaluate_doc.c_str());
  m.def("evaluate_with_report", &EvaluateWithReport, py::arg("text"), py::kw_only(),
        py::arg("encoding") = "utf-8", py::arg("step_limit") = 0, py::arg("help_options") = false,
        "evaluate, and what else the evaluation found: an Evaluation(text, report, encoding).");

  m.def("help_text", &HelpText, py::arg("text"), py::kw_only(), py::arg("language") = "en",
        py::arg("encoding") = "utf-8",
        "What `teku TEXT` writes for a text that is a help option (\"-h\", \"/?\", ...), --help or\n"
        "--version, with the section --help adds in `language` ('en' or 'ja', as the program takes\n"
        "it from its locale); '' for any other text, which is a sentence to evaluate.");
  m.def("_explain", &Explain, py::arg("text"), py::arg("step_limit") = 0,
        "teku::Explain's pieces as tuples (see teku.explain).");
  m.def("_hints", &Hints, py::arg("text"), py::arg("encoding") = "utf-8", py::arg("step_limit") = 0,
        "teku::Hints as tuples (see teku.hints).");
  py::class_<Conversation>(m, "Conversation",
                           ("A calculation over several input lines, as conversation mode runs it.\n" +
                            std::string(step_limit_doc) + " Each call has the whole limit.")
                               .c_str())
      .def("__init__", &InitConversation, py::detail::is_new_style_constructor(), py::kw_only(),
           py::arg("encoding") = "utf-8", py::arg("step_limit") = 0)
      .def("feed", &Conversation::Feed, py::arg("text"),
           "Evaluates the input lines of the text and returns what they wrote, each stretch of it\n"
           "decoded from the encoding teku wrote it in (bytes when some output is no valid text\n"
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
