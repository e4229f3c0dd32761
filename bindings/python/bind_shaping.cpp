// lib/shaping: dual reflectors shaped by geometrical optics, as biflect-shape designs them,
// and their physical optics as biflect-diffraction --profiles analyses them.

#include <cmath>

#include "bindings.h"
#include "design/shaped_pair.h"
#include "diffraction/diffraction.h"
#include "pattern/directivity.h"
#include "shaping/shaping.h"

namespace biflect::python {
namespace {

// biflect-shape's design: the pair, its verification, and the frequency of its summary.
struct Shape {
    // The shaped pair, or the refusal when design.ok() is false.
    shaping::ShapedDesign design;
    // Left default-constructed unless the design succeeded.
    shaping::Verification verification;
    int unit = 0;  // 0 when none was given
    // Both stay 0 when no frequency was given, and summaryValues receives them as such.
    double frequency = 0, wavelength = 0;
};

// "uniform", "pedestal:DB[:P]" or a file's name, as biflect-shape's --aperture.
shaping::ApertureLaw shapeLawOf(const py::object& given) {
    // Only a str is matched against the law keywords. A str that is neither "uniform" nor starts
    // with "pedestal:", and any bytes or os.PathLike, is read as a file name.
    if (PyUnicode_Check(given.ptr())) {
        const std::string text = given.cast<std::string>();
        const std::string pedestal = "pedestal:";
        if (text == "uniform") return shaping::UniformLaw{};
        if (text.compare(0, pedestal.size(), pedestal) == 0) {
            const std::string rest = text.substr(pedestal.size());
            // With no second colon, substr(0, npos) takes all of the rest as the edge level and
            // the power keeps PedestalLaw's default. "pedestal:-10:2", for instance, gives an edge
            // from "-10" and a power of 2.
            const std::size_t colon = rest.find(':');
            shaping::PedestalLaw law;
            law.edgeDb =
                support::parseLevel("aperture", rest.substr(0, colon), support::pedestalBounds());
            if (colon != std::string::npos)
                law.power = support::checkNumber(
                    "aperture", support::parseNumber("aperture", rest.substr(colon + 1)),
                    support::pedestalPowerBounds());
            return law;
        }
    }
    const std::string path = fileNameOf("aperture", given);
    std::string error;
    shaping::TabulatedLaw law = shaping::readApertureLaw(path, error);
    if (!error.empty()) {
        // An error beginning with a digit joins the path with ":" alone, giving "path:12 …", while
        // any other error joins with ": ".
        const bool line = error.front() >= '0' && error.front() <= '9';
        throw UsageError(path + (line ? ":" : ": ") + error);
    }
    law.source = path;
    return law;
}

// The number given for `name` within `bounds`, in double as given.
double shapeNumber(std::string_view name, const Real& value, const support::Bounds& bounds) {
    // numberOf is called only for its checks; its float result is discarded so the double keeps
    // its full precision, with 1.1 staying 1.1 rather than float's 1.10000002.
    numberOf(name, value, bounds);
    return realOf(name, value.given);
}

// Checks and converts every argument into a ShapingInput, shapes the pair and verifies it with the
// interpreter released, and raises the design's refusal only once the interpreter is held again.
std::shared_ptr<Shape> shapePair(const Real& diameter, const Real& subDiameter,
                                 const Real& subAngle, const Real& focalRatio, const Text& form,
                                 const std::optional<Real>& beamwidth,
                                 const std::optional<Real>& level, const std::optional<Feed>& feed,
                                 const py::object& aperture, const std::optional<Real>& rho0,
                                 const std::optional<Real>& frequency,
                                 const std::optional<Text>& unit, const Whole& points) {
    shaping::ShapingInput in;
    in.diameter = shapeNumber("diameter", diameter, support::diameterBounds());
    in.subDiameter = shapeNumber("sub_diameter", subDiameter, support::diameterBounds());
    // The negated comparison refuses an equal sub-diameter as well as a larger one.
    if (!(in.subDiameter < in.diameter))
        throw UsageError("sub_diameter: " + shown(float(in.subDiameter)) +
                         " is not below the main reflector's diameter, " +
                         shown(float(in.diameter)));
    in.subAngle = shapeNumber("sub_angle", subAngle, support::subAngleBounds());
    in.focalRatio = shapeNumber("f_over_d", focalRatio, support::focalRatioBounds());
    in.form = support::checkChoice("form", textOf("form", form), {"cassegrain", "gregorian"}) == 0
                  ? shaping::Form::Cassegrain
                  : shaping::Form::Gregorian;
    in.feed = feedOf(beamwidth, level, feed);
    in.law = shapeLawOf(aperture);
    // rho0's bounds depend on the main diameter. Without a rho0, half the sub-diameter is used.
    in.rho0 = rho0 ? shapeNumber("rho0", *rho0, support::axialRadiusBounds(float(in.diameter)))
                   : in.subDiameter / 2;
    in.points = wholeOf("points", points, shaping::leastPoints, shaping::mostPoints);
    auto out = std::make_shared<Shape>();
    // A unit without a frequency is kept, and the wavelength stays 0.
    if (unit) out->unit = unitCode(*unit);
    if (frequency) {
        if (!unit) throw UsageError("frequency_ghz needs unit, the unit of the lengths");
        out->frequency = realOf("frequency_ghz", frequency->given);
        // frequencyOf is called only to check the value. The double given is what the shape keeps.
        frequencyOf(out->frequency);
        out->wavelength = wavelengthInDouble(out->frequency, out->unit);
    }
    {
        py::gil_scoped_release free;
        out->design = shaping::shapeDesign(in);
        if (out->design.ok()) {
            std::string error;
            // The table goes out to profile CSV text and is parsed back, so the verification
            // traces the tables exactly as they would be exported.
            const shaping::ProfileTable exported =
                shaping::parseProfilesCsv(shaping::profilesCsv(out->design.table, ""), error);
            out->verification = shaping::verifyDesign(out->design, exported);
        }
    }
    // Raised after the release scope has ended, because a Python exception needs the interpreter
    // held.
    if (!out->design.ok()) throw UsageError(out->design.refusal);
    return out;
}

// A fresh dict of eight columns is built on every access, each made read-only.
py::dict shapeProfiles(const Shape& s) {
    const std::vector<shaping::ProfileRow>& rows = s.design.table.rows;
    std::vector<double> columns[8];
    for (const shaping::ProfileRow& r : rows) {
        const double values[8] = {r.angle,    r.mapping, r.subX,  r.subZ,
                                  r.subSlope, r.mainRho, r.mainZ, r.mainSlope};
        for (int c = 0; c < 8; ++c) columns[c].push_back(values[c]);
    }
    const char* names[8] = {"angle_deg", "mapping_rho", "sub_x",  "sub_z",
                            "sub_slope", "main_rho",    "main_z", "main_slope"};
    py::dict out;
    for (int c = 0; c < 8; ++c) {
        py::array_t<double> a = column(columns[c]);
        freeze(a);
        out[names[c]] = a;
    }
    return out;
}

// The form, feed and law come from the input. Every summary value has infinities replaced by NaN.
py::dict shapeSummary(const Shape& s) {
    py::dict out;
    out["form"] = std::string(shaping::formName(s.design.input.form));
    out["feed"] = feedName(s.design.input.feed);
    out["aperture_law"] = shaping::lawName(s.design.input.law);
    for (const shaping::NamedValue& v :
         shaping::summaryValues(s.design, s.verification, s.frequency, s.wavelength))
        out[v.name] = finite(v.value);
    return out;
}

// biflect-diffraction --profiles of the shaped pair: summary.csv's columns.
py::dict shapeDiffraction(const Shape& s, const Reals& frequencies, const Text& unitGiven,
                          const std::optional<Whole>& threads, bool noLimits) {
    // At most mostFrequencies values are accepted, and an empty list is refused. Each frequency is
    // checked in place.
    std::vector<double> list =
        numbersOf("frequency_ghz", frequencies, std::size_t(diffraction::mostFrequencies));
    if (list.empty()) throw UsageError("frequency_ghz: no frequency");
    for (double& f : list) f = frequencyOf(f);
    const int unit = unitCode(unitGiven);
    // A shape made without a unit accepts any unit. Otherwise the unit must be the one the shape
    // was made with.
    if (s.unit != 0 && s.unit != unit)
        throw UsageError("unit: " + std::string(lengthUnit(unit).name) +
                         ", but the shape's lengths are in " +
                         std::string(lengthUnit(s.unit).name));
    diffraction::Problem problem;
    problem.pair =
        std::make_shared<const diffraction::PairTable>(design::pairTableOf(s.design.table));
    const FeedModel& feed = s.design.input.feed;
    // A cos^Q feed is passed as the exponent of its beamwidth and level, and any other model is
    // passed unchanged.
    if (const auto* cosQ = std::get_if<CosQFeed>(&feed))
        problem.feedExponent = feedExponent(cosQ->beamwidth, cosQ->level);
    else
        problem.feed = feed;
    const int workers = threadCount(threads);
    const diffraction::RunCost cost = diffraction::estimateRun(problem, list, unit, workers);
    if (!noLimits && !cost.withinLimits())
        throw UsageError(diffraction::costRefusal(cost, workers, "no_limits=True"));
    std::vector<diffraction::FrequencySummary> rows;
    // Frequencies run one after another inside a single interruptible call, each using all the
    // workers.
    interruptible([&](const StopRequested& stop) {
        for (double f : list)
            rows.push_back(diffraction::summariseFrequency(problem, f, unit, workers, {}, stop));
    });
    py::dict out;
    for (std::size_t c = 0; c < diffraction::summaryColumns.size(); ++c) {
        std::vector<double> values;
        // Column c takes the c-th value of every row's summary, so each column has one entry per
        // frequency.
        for (const auto& row : rows) values.push_back(diffraction::summaryValues(row)[c]);
        out[diffraction::summaryColumns[c].name] = column(values);
    }
    std::vector<std::string> remarks;
    for (const auto& row : rows) remarks.push_back(diffraction::summaryRemark(row));
    // Remarks are handed out as an array of Python str objects, one per frequency.
    out[diffraction::remarkColumn] = py::array(py::cast(remarks));
    return out;
}

}  // namespace

// The shared_ptr holder matches what shapePair returns, so a Shape passes to Python without being
// copied.
void bindShaping(py::module_& m) {
    py::class_<Shape, std::shared_ptr<Shape>>(
        m, "Shape", "A dual reflector shaped by geometrical optics (made by biflect.shape).")
        .def_property_readonly("profiles", &shapeProfiles,
                               "The tables, columns named as profiles.csv's, lengths without "
                               "their unit.")
        .def_property_readonly("summary", &shapeSummary,
                               "The named values of summary.csv, lengths without their unit; "
                               "NaN where there is none.")
        .def_property_readonly(
            "verification", [](const Shape& s) { return s.verification.failure; },
            "Empty when every ray between the rows traced through the tables' splines; else "
            "the ray that did not.")
        .def("diffraction", &shapeDiffraction, py::kw_only(), py::arg("frequency_ghz"),
             py::arg("unit"), py::arg("threads") = py::none(), py::arg("no_limits") = false,
             "The pair by physical optics, as biflect-diffraction --profiles analyses it: "
             "summary.csv's\ncolumns, one row per frequency (GHz, up to 100).")
        .def("__repr__", [](const Shape& s) {
            const shaping::ShapingInput& in = s.design.input;
            return "Shape(" + std::string(shaping::formName(in.form)) + ", diameter " +
                   support::formatted("%g", in.diameter) + ", sub_diameter " +
                   support::formatted("%g", in.subDiameter) + ", aperture " +
                   shaping::lawName(in.law) + ")";
        });

    // points defaults to 401 and must lie between shaping::leastPoints and shaping::mostPoints.
    // The aperture defaults to "uniform".
    m.def("shape", &shapePair, py::kw_only(), py::arg("diameter"), py::arg("sub_diameter"),
          py::arg("sub_angle"), py::arg("f_over_d"), py::arg("form"),
          py::arg("beamwidth") = py::none(), py::arg("level") = py::none(),
          py::arg("feed") = py::none(), py::arg("aperture") = "uniform",
          py::arg("rho0") = py::none(), py::arg("frequency_ghz") = py::none(),
          py::arg("unit") = py::none(), py::arg("points") = 401,
          "A dual reflector shaped so that the feed's power lands on the aperture as a law, as\n"
          "biflect-shape designs it: aperture 'uniform', 'pedestal:DB[:P]' or a file; rho0 the\n"
          "aperture radius of the axial ray (default sub_diameter / 2); frequency_ghz and unit\n"
          "for the directivities. Input that makes no pair raises ValueError with the reason.");
}

}  // namespace biflect::python
