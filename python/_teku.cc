// The Python module teku._teku over the C++ interface teku/teku.h.
//
// Text in is str (read as UTF-8) or any bytes-like object (read as it is,
// Shift-JIS or UTF-8). Text out is str, each line's output decoded from the
// encoding it was written in; when some output is no valid text in its
// encoding (an annotation of bytes that are no Shift-JIS character, echoed
// back), the call returns the bytes teku wrote instead.
//
// Threads: every call that evaluates lets go of the interpreter lock, and a
// Conversation's own lock is only ever waited for without it, so a long feed
// on one thread never stops the others (nor a look at `depth` meanwhile).
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <string>
#include <string_view>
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
  std::string_view bytes;
  std::string copy;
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
      value.bytes = std::string_view(data, static_cast<size_t>(size));
      return true;
    }
    if (PyBytes_Check(src.ptr())) {
      value.bytes = std::string_view(PyBytes_AS_STRING(src.ptr()), static_cast<size_t>(PyBytes_GET_SIZE(src.ptr())));
      return true;
    }
    if (!PyObject_CheckBuffer(src.ptr())) return false;
    Py_buffer view;
    if (PyObject_GetBuffer(src.ptr(), &view, PyBUF_FULL_RO) != 0) throw error_already_set();
    struct Release {
      Py_buffer* v;
      ~Release() { PyBuffer_Release(v); }
    } release{&view};
    value.copy.resize(static_cast<size_t>(view.len));
    if (PyBuffer_ToContiguous(value.copy.data(), &view, view.len, 'C') != 0) throw error_already_set();
    value.bytes = value.copy;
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
  for (size_t i = from; i < s.size(); ++i) {
    if (s[i] == '\n') return i + 1;
    if (s[i] == '\r') return i + 1 < s.size() && s[i + 1] == '\n' ? i + 2 : i + 1;
  }
  return s.size();
}

// Whether one call's lines may be written in different encodings: only when
// the text holds more than one line and some byte of 0x80 or above, since
// only such a line decides the encoding.
bool MayChangeEncoding(std::string_view s) {
  return LineEnd(s, 0) < s.size() && !IsAscii(s);
}

OutputText Evaluate(const InputText& text, EncodingArg encoding) {
  teku::Options options{encoding.value};
  Written w;
  {
    py::gil_scoped_release release;
    teku::TextEncoding written;
    std::string out = teku::Evaluate(text.bytes, options, &written);
    w.Add(std::move(out), written);
  }
  return Decoded(w);
}

// The exact value of an 80-bit value as a fractions.Fraction.
py::object ExactValue(long double v) {
  static_assert(std::numeric_limits<long double>::digits == 64);
  py::object fraction = py::module_::import("fractions").attr("Fraction");
  if (!std::isfinite(v)) return py::float_(static_cast<double>(v));
  int exponent;
  long double m = std::frexp(std::fabs(v), &exponent);  // in [0.5, 1)
  // The significand as a 64-bit integer: v = ±significand · 2^(exponent - 64).
  unsigned long long significand = static_cast<unsigned long long>(std::ldexp(m, 64));
  py::int_ num(significand);
  if (std::signbit(v)) num = py::reinterpret_steal<py::int_>(PyNumber_Negative(num.ptr()));
  int shift = exponent - 64;
  py::int_ one(1);
  if (shift >= 0) return fraction(num.attr("__lshift__")(shift), one);
  return fraction(num, one.attr("__lshift__")(-shift));
}

// A teku::Conversation that Python threads may share: one call at a time.
class Conversation {
 public:
  explicit Conversation(EncodingArg encoding) : c_(teku::Options{encoding.value}) {}

  OutputText Feed(const InputText& text) {
    Written w;
    {
      py::gil_scoped_release release;
      std::lock_guard<std::mutex> lock(mutex_);
      std::string_view in = text.bytes;
      if (!MayChangeEncoding(in)) {
        std::string out = c_.Feed(in);
        w.Add(std::move(out), c_.encoding());
      } else {
        // Line by line, so that each line's output is read in its own
        // encoding; the lines are the ones one Feed of the whole finds.
        for (size_t begin = 0; begin < in.size();) {
          size_t end = LineEnd(in, begin);
          std::string out = c_.Feed(in.substr(begin, end - begin));
          w.Add(std::move(out), c_.encoding());
          begin = end;
        }
      }
    }
    return Decoded(w);
  }
  OutputText Finish() {
    Written w;
    {
      py::gil_scoped_release release;
      std::lock_guard<std::mutex> lock(mutex_);
      teku::TextEncoding e = c_.encoding();
      w.Add(c_.Finish(), e);
    }
    return Decoded(w);
  }
  void Reset() {
    auto lock = Lock();
    c_.Reset();
  }
  std::vector<double> Stack() {
    std::vector<long double> values = Values();
    return std::vector<double>(values.begin(), values.end());
  }
  py::list StackExact() {
    py::list out;
    for (long double v : Values()) out.append(ExactValue(v));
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
  const char* Encoding() {
    auto lock = Lock();
    return EncodingName(c_.encoding());
  }

 private:
  // The conversation's lock, taken at once when it is free and otherwise
  // waited for without the interpreter lock: a feed on another thread may
  // hold it for as long as its text takes.
  std::unique_lock<std::mutex> Lock() {
    std::unique_lock<std::mutex> lock(mutex_, std::try_to_lock);
    if (!lock.owns_lock()) {
      py::gil_scoped_release release;
      lock.lock();
    }
    return lock;
  }
  std::vector<long double> Values() {
    auto lock = Lock();
    return c_.Stack();
  }
  std::mutex mutex_;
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
    if (!inst->get_value_and_holder(get_type_info(typeid(Conversation))).holder_constructed()) {
      throw type_error("teku: this Conversation was never initialised; make one with teku.Conversation()");
    }
    return true;
  }
};

}  // namespace pybind11::detail

PYBIND11_MODULE(_teku, m) {
  m.doc() = "teku: a calculator in Reverse Polish Notation whose input is Japanese text";
  m.attr("__version__") = teku::VersionString();
  m.def("evaluate", &Evaluate, py::arg("text"), py::kw_only(), py::arg("encoding") = "utf-8",
        "What `teku TEXT` writes for the text: the reports and 表示 lines, then the final display.\n"
        "A str is read as UTF-8, bytes-like text as it is (Shift-JIS or UTF-8). `encoding`\n"
        "(UTF-8 or Shift-JIS, in any spelling Python's codecs take: 'utf-8', 'utf8', 'shift_jis',\n"
        "'sjis', 'cp932') is the output encoding until a line with a byte of 0x80 or above\n"
        "decides it. Returns str; bytes, as teku wrote them, when the output is no valid text\n"
        "in its encoding (an annotation of bytes that are no Shift-JIS character).");
  py::class_<Conversation>(m, "Conversation",
                           "A calculation over several input lines, as conversation mode runs it.")
      .def(py::init<EncodingArg>(), py::kw_only(), py::arg("encoding") = "utf-8")
      .def("feed", &Conversation::Feed, py::arg("text"),
           "Evaluates the input lines of the text and returns what they wrote, each line's output\n"
           "decoded from the encoding it was written in (bytes when some output is no valid text\n"
           "in its encoding). The end of the text ends its last line. An end word ends the\n"
           "conversation: feed then returns what finish() would, and later lines wait for reset().")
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
