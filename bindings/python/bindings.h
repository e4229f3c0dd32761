// What the files of the Python module share: the objects a script holds (a reflector, a
// feed, a first-order design), the checks of its arguments, and one binder per library.
// Every number comes from the call the programs make (designFirstOrder, the search, the
// physical-optics summary), so a script gets the programs' floats.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstddef>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "design/first_order.h"
#include "geometry/feed_table.h"
#include "geometry/reflector.h"
#include "illumination/feed_pattern.h"
#include "support/options.h"

namespace biflect::python {

namespace py = pybind11;
using support::UsageError;

inline constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// The threads a call asks for; 0 is one per core.
int threadCount(int threads);

// The code of a length unit by its name ("in", "ft", "cm", "m").
int unitCode(const std::string& unit);

// A frequency in GHz, checked as the programs check one.
float frequencyOf(double frequency);

// A number as the programs write it in a message or a repr.
std::string shown(float value);

template <typename T>
py::array_t<double> column(const T* values, std::size_t count) {
    py::array_t<double> out(count);
    double* data = out.mutable_data();
    for (std::size_t i = 0; i < count; ++i) data[i] = double(values[i]);
    return out;
}

inline py::array_t<double> column(const std::vector<double>& values) {
    return column(values.data(), values.size());
}

struct Reflector {
    GeneralizedReflector reflector;

    Reflector(double diameter, double rimAngle, double k);
    explicit Reflector(const GeneralizedReflector& r) : reflector(r) {}

    std::string repr() const;
};

// A feed model of the three the programs take.
struct Feed {
    FeedModel model;

    std::string repr() const;
};

Feed cosQFeed(double beamwidth, double level);

// One feed of the three, as biflect-diffraction takes one: a beamwidth and level, or a
// feed model.
FeedModel feedOf(std::optional<double> beamwidth, std::optional<double> level,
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

    // The same design with the wavelength of `frequency` GHz in `unit`, as biflect's
    // pattern stage prints its directivity.
    design::FirstOrderDesign at(double frequency, const std::string& unit) const;

    // The feed: cos^Q of the beamwidth and level unless the input holds another model.
    Feed feed() const {
        return {input.feed ? *input.feed : FeedModel{CosQFeed{input.beamwidth, input.level}}};
    }

    std::string repr() const;
};

// The binders, one per library, called in this order: each may use the classes of those
// before it in its signatures.
void bindGeometry(py::module_& m);      // Reflector
void bindIllumination(py::module_& m);  // Feed, CosQ, Gaussian, feed_pattern
void bindDesign(py::module_& m);        // Design, design, Exploration, explore
void bindReport(py::module_& m);        // the tables of biflect's report of a Design, pattern
void bindDiffraction(py::module_& m);   // Diffraction, diffraction

}  // namespace biflect::python
