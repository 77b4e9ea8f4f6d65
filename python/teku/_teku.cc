// The Python module teku._teku over the C++ interface teku/teku.h. Text is
// str in and out; bytes are taken as they are (Shift-JIS or UTF-8). What
// teku writes is decoded from the encoding it was written in.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cmath>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "teku/teku.h"

namespace py = pybind11;

namespace {

// The bytes of a str (UTF-8) or of a bytes object.
std::string InputBytes(const py::handle& text) {
  // Either branch copies the bytes into a std::string of its own, so callers can release the
  // interpreter lock afterwards without touching a Python object.
  if (py::isinstance<py::bytes>(text)) return std::string(py::reinterpret_borrow<py::bytes>(text));
  if (py::isinstance<py::str>(text)) return py::reinterpret_borrow<py::str>(text).cast<std::string>();
  throw py::type_error("teku: the text must be str or bytes");
}

// The match is exact: 'UTF-8' or 'cp932' raises ValueError in Python, just as an empty name does.
teku::TextEncoding EncodingOption(const std::string& name) {
  if (name == "utf-8") return teku::TextEncoding::kUtf8;
  if (name == "shift_jis") return teku::TextEncoding::kShiftJis;
  throw py::value_error("teku: the encoding is 'utf-8' or 'shift_jis', not '" + name + "'");
}

const char* EncodingName(teku::TextEncoding e) {
  return e == teku::TextEncoding::kShiftJis ? "shift_jis" : "utf-8";
}

py::str Decoded(const std::string& bytes, teku::TextEncoding e) {
  // Shift-JIS as teku writes it is code page 932.
  const char* codec = e == teku::TextEncoding::kShiftJis ? "cp932" : "utf-8";
  // With "replace", malformed bytes become U+FFFD instead of raising. A null result therefore
  // means some other failure, whose Python exception is already set and is passed on.
  PyObject* s = PyUnicode_Decode(bytes.data(), static_cast<Py_ssize_t>(bytes.size()), codec, "replace");
  if (!s) throw py::error_already_set();
  // PyUnicode_Decode returns a new reference, so it is stolen here; borrowing it would leak the
  // string.
  return py::reinterpret_steal<py::str>(s);
}

py::str Evaluate(const py::handle& text, const std::string& encoding) {
  std::string in = InputBytes(text);
  teku::Options options{EncodingOption(encoding)};
  options.help_options = true;  // the module's evaluate takes the program's first argument
  // Filled in by teku::Evaluate. The input can change the output encoding, so the result is
  // decoded by this and not by the option passed in.
  teku::TextEncoding written;
  std::string out;
  {
    // Other Python threads run during the calculation. The block ends before Decoded because
    // creating a str needs the interpreter lock again.
    py::gil_scoped_release release;
    out = teku::Evaluate(in, options, &written);
  }
  return Decoded(out, written);
}

// The exact value of a teku::Value as a fractions.Fraction, from its bits:
// ±significand · 2^(e − 16383 − 63), e being 1 for an exponent field of 0.
py::object ExactValue(const teku::Value& v) {
  py::object fraction = py::module_::import("fractions").attr("Fraction");
  // An exponent field of all ones marks infinity or NaN, which a Fraction cannot hold, so these
  // come back as a float.
  if (v.exponent == 0x7FFF) return py::float_(v.ToDouble());
  py::int_ num(static_cast<unsigned long long>(v.significand));
  // The sign is applied to the Python integer because a significand with its top bit set does not
  // fit a signed 64-bit type. A negative zero becomes plain 0.
  if (v.negative) num = py::reinterpret_steal<py::int_>(PyNumber_Negative(num.ptr()));
  // For 1.5 the significand is 3·2^62 and the exponent 16383, so shift is -63 and the result is
  // Fraction(3·2^62, 2^63), which reduces to 3/2. Shifting Python integers keeps this exact at any
  // size.
  int shift = (v.exponent == 0 ? 1 : v.exponent) - 16383 - 63;
  py::int_ one(1);
  if (shift >= 0) return fraction(num.attr("__lshift__")(shift), one);
  return fraction(num, one.attr("__lshift__")(-shift));
}

// The pieces of teku::Explain as tuples (begin, end, kind, op, value or
// None, depth, report, evaluated), kind and report as their enumerators'
// numbers; teku/__init__.py makes them named tuples.
py::list Explain(const py::handle& text) {
  std::string in = InputBytes(text);
  std::vector<teku::ExplainedPiece> pieces;
  {
    py::gil_scoped_release release;
    pieces = teku::Explain(in);
  }
  py::list out;
  for (const teku::ExplainedPiece& p : pieces) {
    py::object value = p.has_value ? ExactValue(p.value) : py::none();
    // The enumerators go out as ints because their C++ types are not registered with pybind11 and
    // could not be converted.
    out.append(py::make_tuple(p.begin, p.end, static_cast<int>(p.kind), p.op, value, p.depth,
                              static_cast<int>(p.report), p.evaluated));
  }
  return out;
}

// A teku::Conversation that Python threads may share: one call at a time.
class Conversation {
 public:
  explicit Conversation(const std::string& encoding) : c_(teku::Options{EncodingOption(encoding)}) {}

  py::str Feed(const py::handle& text) {
    std::string in = InputBytes(text);
    std::string out;
    teku::TextEncoding written;
    {
      py::gil_scoped_release release;
      // Declared after the release, so it is destroyed first: the mutex is free before the
      // interpreter lock is taken back. That order lets the other methods wait for the mutex while
      // holding the interpreter lock without a deadlock.
      std::lock_guard<std::mutex> lock(mutex_);
      out = c_.Feed(in);
      // Read after the call, since the text just fed may have changed the encoding, and under the
      // same lock, so no other thread's call comes between.
      written = c_.encoding();
    }
    return Decoded(out, written);
  }
  py::str Finish() {
    std::string out;
    teku::TextEncoding written;
    {
      py::gil_scoped_release release;
      std::lock_guard<std::mutex> lock(mutex_);
      // Read before the call, unlike in Feed: the final display is decoded by the encoding in
      // force when Finish starts.
      written = c_.encoding();
      out = c_.Finish();
    }
    return Decoded(out, written);
  }
  void Reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    c_.Reset();
  }
  std::vector<double> Stack() {
    std::vector<double> out;
    // A double has 53 significant bits against the 64 of a teku::Value, so low bits can be rounded
    // away; StackExact keeps them.
    for (const teku::Value& v : Values()) out.push_back(v.ToDouble());
    return out;
  }
  py::list StackExact() {
    py::list out;
    // ExactValue runs Python code, during which the interpreter may switch threads. It works on a
    // copy with the mutex already free; otherwise a thread holding the interpreter lock could wait
    // for the mutex while this one waits for the interpreter.
    for (const teku::Value& v : Values()) out.append(ExactValue(v));
    return out;
  }
  size_t Depth() {
    std::lock_guard<std::mutex> lock(mutex_);
    return c_.Depth();
  }
  bool Stopped() {
    std::lock_guard<std::mutex> lock(mutex_);
    return c_.Stopped();
  }
  bool Ended() {
    std::lock_guard<std::mutex> lock(mutex_);
    return c_.Ended();
  }
  const char* Encoding() {
    std::lock_guard<std::mutex> lock(mutex_);
    // The pointer refers to a string literal, so it stays valid after the lock is gone.
    return EncodingName(c_.encoding());
  }

 private:
  // Returns a copy taken under the lock, so callers convert the values without holding it.
  std::vector<teku::Value> Values() {
    std::lock_guard<std::mutex> lock(mutex_);
    return c_.Stack();
  }
  // Guards each use of c_ after construction. It is not recursive, so a method that holds it must
  // not call another that locks; Stack and StackExact leave the locking to Values.
  std::mutex mutex_;
  teku::Conversation c_;
};

}  // namespace

PYBIND11_MODULE(_teku, m) {
  m.doc() = "teku: a calculator in Reverse Polish Notation whose input is Japanese text";
  m.attr("__version__") = teku::VersionString();
  // The encoding is keyword-only: evaluate(text, 'shift_jis') raises TypeError.
  m.def("evaluate", &Evaluate, py::arg("text"), py::kw_only(), py::arg("encoding") = "utf-8",
        "What `teku TEXT` writes for the text: the reports and 表示 lines, then the final display.\n"
        "bytes are read as they are (Shift-JIS or UTF-8); `encoding` ('utf-8' or 'shift_jis')\n"
        "is the output encoding until a line with a byte of 0x80 or above decides it.");
  m.def("_explain", &Explain, py::arg("text"), "The pieces of teku::Explain as tuples (see teku.explain).");
  // Each property read locks separately, so depth followed by stack can disagree if another thread
  // feeds in between.
  py::class_<Conversation>(m, "Conversation",
                           "A calculation over several input lines, as conversation mode runs it.")
      .def(py::init<const std::string&>(), py::kw_only(), py::arg("encoding") = "utf-8")
      .def("feed", &Conversation::Feed, py::arg("text"),
           "Evaluates the input lines of the text and returns what they wrote. An end word ends\n"
           "the conversation: feed then returns what finish() would, and later lines wait for reset().")
      .def("finish", &Conversation::Finish, "The final display, as at the end of a run.")
      .def("reset", &Conversation::Reset, "An empty stack, the stop flag cleared.")
      .def_property_readonly("stack", &Conversation::Stack, "The values, bottom first, as floats.")
      .def_property_readonly("stack_exact", &Conversation::StackExact,
                             "The exact value of each 80-bit value, bottom first, as Fractions.")
      .def_property_readonly("depth", &Conversation::Depth, "The number of values on the stack.")
      .def_property_readonly("stopped", &Conversation::Stopped,
                             "True after a report or 全表示: nothing is evaluated until reset().")
      .def_property_readonly("ended", &Conversation::Ended, "True after an end word or finish().")
      .def_property_readonly("encoding", &Conversation::Encoding,
                             "The encoding of the next output: 'utf-8' or 'shift_jis'.");
}
