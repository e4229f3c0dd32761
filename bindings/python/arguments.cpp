// The checks of a script's arguments that every binder shares.

#include <atomic>
#include <chrono>
#include <cstring>
#include <string_view>
#include <thread>
#include <variant>

#include "bindings.h"
#include "pattern/directivity.h"
#include "support/escape.h"
#include "support/format.h"

namespace biflect::python {
namespace {

std::string prefix(std::string_view name) {
    return std::string(name) + ": ";
}

// "sub_centre: must be a real number, not str", as Python says it of its own arguments.
[[noreturn]] void refuseKind(std::string_view name, const char* what, const py::handle& value) {
    // The type's name is the one Python reports, such as "str", so the message reads like Python's
    // own.
    throw py::type_error(prefix(name) + "must be " + what + ", not " +
                         Py_TYPE(value.ptr())->tp_name);
}

// str, bytes and bytearray are tested first so that text is never read as a number or as a
// sequence of characters.
bool isText(const py::handle& value) {
    return PyUnicode_Check(value.ptr()) || PyBytes_Check(value.ptr()) ||
           PyByteArray_Check(value.ptr());
}

}  // namespace

double realOf(std::string_view name, const py::handle& value) {
    if (isText(value)) refuseKind(name, "a real number", value);
    // PyFloat_AsDouble also accepts objects that convert to float. It returns -1.0 on failure, but
    // -1.0 is also a valid value, so only -1.0 together with a pending error means failure.
    const double number = PyFloat_AsDouble(value.ptr());
    if (number == -1.0 && PyErr_Occurred()) {
        // This takes the pending Python error. A TypeError means the argument was of the wrong
        // kind, and any other error keeps Python's message as a UsageError.
        py::error_already_set error;
        if (error.matches(PyExc_TypeError)) refuseKind(name, "a real number", value);
        // an int beyond a double, an array of more than one value
        throw UsageError(prefix(name) + py::str(error.value()).cast<std::string>());
    }
    return number;
}

namespace {

// The values of a sequence that is not text, or nothing when the value is not one (a
// NumPy array of no dimension is a number).
std::optional<std::vector<py::object>> itemsOf(const py::handle& value) {
    if (isText(value) || !PySequence_Check(value.ptr())) return std::nullopt;
    const Py_ssize_t size = PySequence_Size(value.ptr());
    // A negative size comes with a pending error. The error is cleared and the value is treated as
    // not being a sequence.
    if (size < 0) {
        PyErr_Clear();
        return std::nullopt;
    }
    // Each item is a new reference owned by its object. A null item comes from a failed fetch and
    // raises the error Python left pending.
    std::vector<py::object> items;
    for (Py_ssize_t i = 0; i < size; ++i)
        items.push_back(py::reinterpret_steal<py::object>(PySequence_GetItem(value.ptr(), i)));
    for (const py::object& item : items)
        if (!item) throw py::error_already_set();
    return items;
}

}  // namespace

float numberOf(std::string_view name, const Real& value) {
    return support::checkNumber(name, realOf(name, value.given));
}

float numberOf(std::string_view name, const Real& value, const support::Bounds& bounds) {
    return support::checkNumber(name, realOf(name, value.given), bounds);
}

float levelOf(std::string_view name, const Real& value, const support::Bounds& bounds) {
    return support::checkLevel(name, realOf(name, value.given), bounds);
}

// PyIndex_Check takes ints, bools and other objects with an index. A float is refused even when it
// is whole, so 3.0 is refused.
int wholeOf(std::string_view name, const Whole& value, int low, int high) {
    // an int, or what Python takes as one (range() does): not a float, not text
    if (isText(value.given) || !PyIndex_Check(value.given.ptr()))
        refuseKind(name, "an integer", value.given);
    const auto index = py::reinterpret_steal<py::object>(PyNumber_Index(value.given.ptr()));
    if (!index) throw py::error_already_set();
    int overflow = 0;
    // A value beyond long long sets `overflow` and is refused the same way as one outside [low,
    // high]. With low 1 and high 64, 65 is refused.
    const long long whole = PyLong_AsLongLongAndOverflow(index.ptr(), &overflow);
    if (overflow != 0 || whole < low || whole > high)
        throw UsageError(prefix(name) + support::quote(py::str(index).cast<std::string>()) +
                         " is not a whole number from " + std::to_string(low) + " to " +
                         std::to_string(high));
    return int(whole);
}

bool isRange(std::string_view name, const py::handle& value) {
    if (isText(value)) refuseKind(name, "a range (start, stop, step) or a real number", value);
    return itemsOf(value).has_value();
}

// A single number becomes a one-value range from that number to itself with step 1, so 10 gives
// (10, 10, 1). A sequence must hold exactly three items.
Sweep rangeOf(std::string_view name, const Range& value, int most) {
    const bool range = isRange(name, value.given);
    if (!range) {
        const double number = realOf(name, value.given);
        return support::checkRange(name, number, number, 1, most);
    }
    const std::vector<py::object> items = *itemsOf(value.given);
    if (items.size() != 3) throw UsageError(prefix(name) + "a range is (start, stop, step)");
    return support::checkRange(name, realOf(name, items[0]), realOf(name, items[1]),
                               realOf(name, items[2]), most);
}

// A sequence of at most `most` items gives one number per item, and anything else gives a
// one-element vector.
std::vector<double> numbersOf(std::string_view name, const Reals& value, std::size_t most) {
    if (isText(value.given)) refuseKind(name, "a real number or a sequence of them", value.given);
    std::vector<double> numbers;
    if (const auto items = itemsOf(value.given)) {
        if (items->size() > most)
            throw UsageError(prefix(name) + std::to_string(items->size()) + " values, more than " +
                             std::to_string(most));
        for (const py::object& item : *items) numbers.push_back(realOf(name, item));
    } else {
        numbers.push_back(realOf(name, value.given));
    }
    return numbers;
}

py::array_t<double> anglesOf(const Angles& value, std::size_t most) {
    constexpr const char* what = "real numbers (degrees)";
    if (isText(value.given)) refuseKind("angles", what, value.given);
    py::array given;
    try {
        // numpy.asarray builds the array. Its errors, such as those from a ragged list, become a
        // UsageError carrying NumPy's message.
        given = py::module_::import("numpy").attr("asarray")(value.given);
    } catch (const py::error_already_set& error) {
        // a ragged list
        throw UsageError(prefix("angles") + py::str(error.value()).cast<std::string>());
    }
    // Only the kinds bool, signed integer, unsigned integer and float are accepted, so complex,
    // string and object arrays are refused as the wrong type.
    const char kind = given.dtype().kind();
    if (kind != 'b' && kind != 'i' && kind != 'u' && kind != 'f')
        throw py::type_error(prefix("angles") + "must be " + what + ", not an array of " +
                             py::str(given.dtype()).cast<std::string>());
    if (std::size_t(given.size()) > most)
        throw UsageError(prefix("angles") + std::to_string(given.size()) + " values, more than " +
                         std::to_string(most));
    // forcecast converts any accepted kind to a C-ordered array of double before each angle is
    // checked.
    py::array_t<double> angles =
        py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(given);
    const double* degrees = angles.data();
    for (py::ssize_t i = 0; i < angles.size(); ++i) support::checkNumber("angles", degrees[i]);
    return angles;
}

std::string fileNameOf(std::string_view name, const py::object& value) {
    py::object path;
    try {
        // os.fspath accepts str, bytes and os.PathLike. Only its TypeError is turned into a kind
        // refusal; any other error passes through unchanged.
        path = py::module_::import("os").attr("fspath")(value);
    } catch (const py::error_already_set& error) {
        if (!error.matches(PyExc_TypeError)) throw;
        refuseKind(name, "a file name (str, bytes or os.PathLike)", value);
    }
    // bytes as they are; a str as UTF-8, the file system's encoding here
    const std::string text =
        PyBytes_Check(path.ptr()) ? std::string(py::bytes(path)) : path.cast<std::string>();
    if (text.find('\0') != std::string::npos)
        throw UsageError(prefix(name) + support::quote(text) +
                         " holds a NUL character, which ends a file name");
    return text;
}

int threadCount(const std::optional<Whole>& threads) {
    // When `threads` is not given, 0 is passed to threadsToRun.
    return threadsToRun(threads ? wholeOf("threads", *threads, 1, support::mostThreads) : 0);
}

namespace {

// Whether a signal's handler raised while a call ran, asked of Python from the calling
// thread alone; the exception stays set in that thread's state until the call raises it.
class SignalWatch {
  public:
    // The work runs with the interpreter released. Other threads only read the flag, while the
    // calling thread takes the interpreter at most every 100 ms to let Python run its signal
    // handlers.
    bool stopRequested() {
        if (raised_.load() || std::this_thread::get_id() != caller_) return raised_.load();
        const auto now = std::chrono::steady_clock::now();
        if (now < next_) return false;
        next_ = now + std::chrono::milliseconds(100);
        py::gil_scoped_acquire held;
        // A nonzero result means a handler raised. Its exception is left set until raise() throws
        // it.
        if (PyErr_CheckSignals() != 0) raised_.store(true);
        return raised_.load();
    }

    bool raised() const { return raised_.load(); }

    // The handler's exception, with the interpreter held.
    [[noreturn]] static void raise() {
        // If no exception is pending, a KeyboardInterrupt is set, so there is always an exception
        // to throw.
        if (!PyErr_Occurred()) PyErr_SetNone(PyExc_KeyboardInterrupt);
        throw py::error_already_set();
    }

  private:
    // The calling thread is recorded at construction, so the watch must be made on the thread that
    // made the call, as interruptible does.
    const std::thread::id caller_ = std::this_thread::get_id();
    std::chrono::steady_clock::time_point next_ = std::chrono::steady_clock::now();
    std::atomic<bool> raised_{false};
};

}  // namespace

void interruptible(const std::function<void(const StopRequested& stop)>& work) {
    SignalWatch watch;
    const StopRequested stop = [&watch] { return watch.stopRequested(); };
    try {
        // The release is scoped inside the try block, so it ends during unwinding before the
        // handler runs. That way the interpreter is held again before raise().
        py::gil_scoped_release free;
        work(stop);
    } catch (...) {
        // Interrupted, or whatever came after the handler raised: the handler's exception
        if (watch.raised()) SignalWatch::raise();
        throw;
    }
    // Work that noticed the stop may return normally, so the flag is checked after a normal return
    // as well.
    if (watch.raised()) SignalWatch::raise();
}

std::string textOf(std::string_view name, const Text& value) {
    if (!PyUnicode_Check(value.given.ptr())) refuseKind(name, "a str", value.given);
    return value.given.cast<std::string>();
}

int unitCode(const Text& unit) {
    std::vector<std::string_view> names;
    for (const LengthUnit& u : lengthUnits) names.push_back(u.name);
    // `names` is built in the same order as lengthUnits, so the index checkChoice returns picks
    // the matching code.
    return lengthUnits[support::checkChoice("unit", textOf("unit", unit), names)].code;
}

float frequencyOf(const Real& frequency) {
    return numberOf("frequency_ghz", frequency, support::frequencyBounds());
}

float frequencyOf(double frequency) {
    return support::checkNumber("frequency_ghz", frequency, support::frequencyBounds());
}

std::string shown(float value) {
    return support::freeForm(value);
}

void freeze(const py::array& array) {
    // The array is made read-only so a script cannot change a result in place.
    array.attr("flags").attr("writeable") = false;
}

// One feed of the three, as biflect-diffraction takes one: a beamwidth and level, or a
// feed model.
FeedModel feedOf(const std::optional<Real>& beamwidth, const std::optional<Real>& level,
                 const std::optional<Feed>& feed) {
    std::vector<std::string> given;
    // Beamwidth or level counts as one model. So level with feed gives "level and feed are two
    // feed models: give one".
    if (beamwidth || level) given.push_back(beamwidth ? "beamwidth" : "level");
    if (feed) given.push_back("feed");
    if (given.empty()) throw UsageError("a feed is needed: beamwidth and level, or feed");
    if (given.size() > 1)
        throw UsageError(given[0] + " and " + given[1] + " are two feed models: give one");
    if (feed) return feed->model;
    if (!level) throw UsageError("beamwidth needs level");
    if (!beamwidth) throw UsageError("level needs beamwidth");
    return CosQFeed{numberOf("beamwidth", *beamwidth, support::beamwidthBounds()),
                    levelOf("level", *level, support::levelBounds())};
}

}  // namespace biflect::python
