// What the files of the Python module share: the objects a script holds (a reflector, a
// feed, a first-order design), the checks of its arguments, and one binder per library.
// Every number comes from the call the programs make (designFirstOrder, the search, the
// physical-optics summary), so a script gets the programs' floats.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "design/design_options.h"
#include "design/first_order.h"
#include "diffraction/diffraction.h"
#include "geometry/feed_table.h"
#include "geometry/reflector.h"
#include "illumination/feed_pattern.h"
#include "numeric/parallel.h"
#include "numeric/rows.h"
#include "support/options.h"

namespace biflect::python {

namespace py = pybind11;
using support::UsageError;

inline constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// What a script gives for a number, a whole number, a range or a list of numbers, held
// as given until the call converts it knowing its keyword: a value of the wrong kind is
// then refused as Python's own functions refuse it (a str where a number goes is a
// TypeError) and named, "sub_centre: must be a real number, not str".
struct Real {
    py::object given;
};
struct Whole {
    py::object given;
};
struct Range {  // (start, stop, step), or one number
    py::object given;
};
struct Reals {  // one number or a sequence of them
    py::object given;
};
struct Angles {  // degrees, an array of any shape
    py::object given;
};
struct Text {
    py::object given;
};

// The number given for `name`: an int, a float or anything else Python takes as a float
// (a NumPy scalar), never text, which float() would read.
double realOf(std::string_view name, const py::handle& value);

// The number given for `name`, held as the programs hold one (support::checkNumber).
float numberOf(std::string_view name, const Real& value);
// Whether a phase_centre is the word "fit", as --phase-centre fit.
inline bool fitAsked(const py::handle& value) {
    return py::isinstance<py::str>(value) && value.cast<std::string>() == "fit";
}
float numberOf(std::string_view name, const Real& value, const support::Bounds& bounds);

// A level or a taper in dB of either sign, its size within `bounds`, held below 0
// (support::checkLevel): 12 is -12, as the programs take it.
float levelOf(std::string_view name, const Real& value, const support::Bounds& bounds);

// A whole number from `low` to `high`, refused in the words of the programs' options.
int wholeOf(std::string_view name, const Whole& value, int low, int high);

// Whether the value is a range (a sequence) rather than one number; a str is neither.
bool isRange(std::string_view name, const py::handle& value);

// A range as the programs count one, of at most `most` values; one number is a range of
// one value.
Sweep rangeOf(std::string_view name, const Range& value, int most);

// The numbers of a list, at most `most`.
std::vector<double> numbersOf(std::string_view name, const Reals& value, std::size_t most);

// Angles in degrees, any shape: an array of doubles of that shape, at most `most` of
// them, each held as the programs hold a number.
py::array_t<double> anglesOf(const Angles& value, std::size_t most);

// A file name given as a str, bytes or os.PathLike; ValueError for one holding a NUL,
// which would cut it short.
std::string fileNameOf(std::string_view name, const py::object& value);

// The threads a call starts: as many as asked, 1 to support::mostThreads, but no more
// than the machine has (threadsToRun, as the programs count them); one per core when not
// asked.
int threadCount(const std::optional<Whole>& threads);

// Runs `work` with the interpreter released, giving it a stop request that is true once a
// signal's Python handler has raised (Ctrl-C's KeyboardInterrupt). Python runs handlers
// only in its main thread, so the request asks Python only from the thread that called
// (forEachIndex polls from there while its workers run), at most ten times a second; from
// any other thread it says what the last question found. When the work throws
// Interrupted, or ends after the handler raised, the handler's exception is raised in the
// script.
void interruptible(const std::function<void(const StopRequested& stop)>& work);

// The str given for `name`.
std::string textOf(std::string_view name, const Text& value);

// The code of a length unit by its name ("in", "ft", "cm", "m").
int unitCode(const Text& unit);

// A frequency in GHz, checked as the programs check one.
float frequencyOf(const Real& frequency);
float frequencyOf(double frequency);

// A number as the programs write it in a message or a repr.
std::string shown(float value);

// An array a result hands out more than once: read-only, so that what a script writes
// into it cannot change what the result says next.
void freeze(const py::array& array);

// A number a result gives: NaN in place of an infinity, the programs' empty cell.
inline double finite(double value) {
    return std::isfinite(value) ? value : nan;
}

// A column of a result, NaN where the programs print no number.
template <typename T>
py::array_t<double> column(const T* values, std::size_t count) {
    py::array_t<double> out(count);
    double* data = out.mutable_data();
    for (std::size_t i = 0; i < count; ++i) data[i] = finite(double(values[i]));
    return out;
}

inline py::array_t<double> column(const std::vector<double>& values) {
    return column(values.data(), values.size());
}

struct Reflector {
    GeneralizedReflector reflector;

    Reflector(float diameter, float rimAngle, float k)
        : reflector(makeReflector(diameter, rimAngle, k)) {}
    explicit Reflector(const GeneralizedReflector& r) : reflector(r) {}

    std::string repr() const;
};

// A feed model of the three the programs take.
struct Feed {
    FeedModel model;

    std::string repr() const;
};

// One feed of the three, as biflect-diffraction takes one: a beamwidth and level, or a
// feed model.
FeedModel feedOf(const std::optional<Real>& beamwidth, const std::optional<Real>& level,
                 const std::optional<Feed>& feed);

// One first-order design: the input and everything designFirstOrder gives, with the
// aperture-to-feed table it built.
struct Design {
    design::FirstOrderInput input;
    design::FirstOrderDesign result;
    std::shared_ptr<FeedTable> table = std::make_shared<FeedTable>();

    explicit Design(const design::FirstOrderInput& in);

    bool fitted() const {
        return result.tableVerdict == Verdict::Realizable ||
               result.tableVerdict == Verdict::Unrealizable;
    }

    // The design has a distribution and losses: its table was fitted.
    void needFitted() const;

    // ... and its feed gives finite losses: it has a directivity and a pattern.
    void needIlluminated() const;

    // The same design with the wavelength of `frequency` GHz in `unit`, as biflect's
    // pattern stage prints its directivity.
    design::FirstOrderDesign at(const Real& frequency, const Text& unit) const;

    // The feed: cos^Q of the beamwidth and level unless the input holds another model.
    Feed feed() const {
        return {input.feed ? *input.feed : FeedModel{CosQFeed{input.beamwidth, input.level}}};
    }

    std::string repr() const;
};

// The binders, one per library, called in this order: each may use the classes of those
// before it in its signatures.
// The problem of physical optics of a design at a frequency (GHz) in a unit's code, checked
// as biflect-diffraction checks it (UsageError).
diffraction::Problem diffractionProblemOf(const Design& d, float frequency, int unit,
                                          float phaseCentre);

// A fitted phase centre as the results' phase_centre_fit gives it (None without a fit):
// the screen's values of --phase-centre fit, fitted over `angleDeg` at `frequencyGhz`.
py::object phaseCentreFitOf(const std::optional<design::FittedPhaseCentre>& fit, double angleDeg,
                            double frequencyGhz);

void bindGeometry(py::module_& m);      // Reflector
void bindIllumination(py::module_& m);  // Feed, CosQ, Gaussian, feed_pattern
void bindDesign(py::module_& m);        // Design, design, Exploration, explore
void bindReport(py::module_& m);        // the tables of biflect's report of a Design, pattern
void bindDiffraction(py::module_& m);   // Diffraction, diffraction
void bindShaping(py::module_& m);       // Shape, shape
void bindNoise(py::module_& m);         // noise
void bindBudget(py::module_& m);        // Budget, budget, conics

}  // namespace biflect::python

// The values of the arguments above reach the call whatever they are; their signatures
// say what they should be.
namespace pybind11::detail {
#define BIFLECT_GIVEN(Type, shown)                                                        \
    template <>                                                                           \
    struct type_caster<biflect::python::Type> {                                           \
        PYBIND11_TYPE_CASTER(biflect::python::Type, const_name(shown));                   \
        bool load(handle source, bool) {                                                  \
            value.given = reinterpret_borrow<object>(source);                             \
            return true;                                                                  \
        }                                                                                 \
        static handle cast(const biflect::python::Type& v, return_value_policy, handle) { \
            return v.given.inc_ref();                                                     \
        }                                                                                 \
    };
BIFLECT_GIVEN(Real, "float")
BIFLECT_GIVEN(Whole, "int")
BIFLECT_GIVEN(Range, "Union[float, Tuple[float, float, float]]")
BIFLECT_GIVEN(Reals, "Union[float, Sequence[float]]")
BIFLECT_GIVEN(Angles, "numpy.typing.ArrayLike")
BIFLECT_GIVEN(Text, "str")
#undef BIFLECT_GIVEN
}  // namespace pybind11::detail
