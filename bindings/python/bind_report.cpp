// The tables of biflect's report of a design: the aperture-to-feed table, the ray trace,
// the profile files, the loss sweep, the distribution, the directivity and the pattern.

#include <cmath>
#include <memory>

#include "bindings.h"
#include "export/profile.h"
#include "geometry/ray_trace.h"
#include "illumination/loss_sweep.h"
#include "pattern/directivity.h"
#include "pattern/far_field.h"

namespace biflect::python {
namespace {

// Each column is empty when the table was not fitted; no error is raised. The feed angle is
// recomputed by feedAngleAt at each row's aperture radius, whereas the derivative, sub-reflector
// point and main angle are read straight from the table. Angles are converted to degrees.
py::dict feedTable(const Design& d) {
    const FeedTable& t = *d.table;
    std::vector<double> radius, feedAngle, deriv, subRadius, subZ, mainAngle;
    if (d.fitted()) {
        for (int j = 0; j < t.rowCount; ++j) {
            float angle = 0, slope = 0;
            feedAngleAt(t, t.apertureRadius[j], angle, slope);
            radius.push_back(t.apertureRadius[j]);
            feedAngle.push_back(degrees(angle));
            deriv.push_back(degrees(t.feedDeriv[j]));
            subRadius.push_back(t.subrefRadius[j]);
            subZ.push_back(t.subrefZ[j]);
            mainAngle.push_back(degrees(t.mainAngle[j]));
        }
    }
    py::dict out;
    out["aperture_radius"] = column(radius);
    out["feed_angle_deg"] = column(feedAngle);
    out["feed_deriv_deg_per_unit"] = column(deriv);
    out["sub_radius"] = column(subRadius);
    out["sub_z"] = column(subZ);
    out["main_angle_deg"] = column(mainAngle);
    return out;
}

// Rays are numbered from 1 to `rays`, where `rays` runs from 1 to rayCapacity. A blocked ray adds
// nothing to either column, so both stay the same length and can be shorter than `rays`.
py::dict rayTrace(const Design& d, const Whole& given) {
    const int rays = wholeOf("rays", given, 1, rayCapacity);
    std::vector<double> angle, path;
    for (int j = 1; j <= rays; ++j) {
        const float a = rayAngle(d.input.reflector, rays, j);
        const TracedRay ray = traceRay(d.input.reflector, d.result.design, a);
        if (ray.blocked) continue;
        angle.push_back(a);
        path.push_back(ray.pathLength);
    }
    py::dict out;
    out["angle_deg"] = column(angle);
    out["path_length"] = column(path);
    return out;
}

// Requires an illuminated design. voltage_db is 20·log10 of each voltage, rounded through float;
// 0.5 gives about −6.02 dB, and a zero voltage gives −∞, which column() turns into NaN.
py::dict distribution(const Design& d) {
    d.needIlluminated();
    const ApertureVoltage& v = d.result.illumination.apertureVoltage;
    std::vector<double> db(gridSize);
    for (int i = 0; i < gridSize; ++i) db[std::size_t(i)] = float(20 * std::log10(double(v[i])));
    py::dict out;
    out["radius"] = column(d.result.grid.gridRadius.data(), gridSize);
    out["voltage"] = column(v.data(), gridSize);
    out["voltage_db"] = column(db);
    return out;
}

// The surface name is checked before the fit, so a bad name is refused even on an unfitted design.
// Choice 0 is "sub" and gives the subreflector; "main" gives the main reflector.
py::dict profile(const Design& d, const Text& given) {
    const std::string surface = textOf("surface", given);
    d.needFitted();
    const Surface which = support::checkChoice("surface", surface, {"sub", "main"}) == 0
                              ? Surface::Subreflector
                              : Surface::Main;
    std::vector<double> radial, axial;
    for (int j = 0; j < d.table->rowCount; ++j) {
        const ProfilePoint p = profilePoint(which, *d.table, j);
        radial.push_back(p.radial);
        axial.push_back(p.axial);
    }
    py::dict out;
    out["radial"] = column(radial);
    out["axial"] = column(axial);
    return out;
}

// A loss sweep as biflect's task 0 makes it: one of beamwidth and level a range.
py::dict lossSweep(const Design& d, const Range& beamwidth, const Range& level) {
    d.needFitted();
    const bool beamwidthSwept = isRange("beamwidth", beamwidth.given);
    const bool levelSwept = isRange("level", level.given);
    // Exactly one of the two must be a range: two ranges or two plain numbers are both refused.
    if (beamwidthSwept == levelSwept)
        throw UsageError(
            "give one of beamwidth and level as a range (start, stop, step), the "
            "other as a number");
    const char* swept = beamwidthSwept ? "beamwidth" : "level";
    // The swept quantity takes at most sweepCapacity values and is checked against its own bounds.
    const Sweep sweep = rangeOf(swept, beamwidthSwept ? beamwidth : level, sweepCapacity);
    support::checkValues(swept, sweep,
                         beamwidthSwept ? support::beamwidthBounds() : support::levelBounds());
    const int mode = int(beamwidthSwept ? SweepMode::Beamwidth : SweepMode::Level);
    // The fixed quantity is the one not swept. A fixed level goes through levelOf, so 12 is taken
    // as −12 dB; a fixed beamwidth is a plain bounded number.
    const float fixed =
        beamwidthSwept ? levelOf("level", Real{level.given}, support::levelBounds())
                       : numberOf("beamwidth", Real{beamwidth.given}, support::beamwidthBounds());
    // rows->rows is set to the sweep's count before any row is filled. The columns below read
    // exactly that many entries.
    auto rows = std::make_unique<LossSweep>();
    rows->rows = sweep.count;
    // Each row is passed the feed exponent of the row before it, starting from the design's own
    // exponent.
    float previous = d.result.feedExponent;
    for (int j = 0; j < sweep.count; ++j) {
        const Illumination feed = lossSweepRow(mode, sweep.start, sweep.step, j, fixed, previous,
                                               d.result.design, *d.table, d.result.grid, *rows);
        previous = feed.feedExponent;
    }
    py::dict out;
    const std::size_t n = std::size_t(sweep.count);
    // The key of the swept column names whichever quantity was swept.
    out[beamwidthSwept ? "beamwidth_deg" : "level_db"] = column(rows->swept.data(), n);
    out["spillover_db"] = column(rows->spillover.data(), n);
    out["taper_db"] = column(rows->taper.data(), n);
    out["total_db"] = column(rows->total.data(), n);
    return out;
}

// Every Python object, the input angles and the output array alike, is made before the interpreter
// is released. The angles are copied into floats so the loop touches no Python object. The output
// has the same shape as the given angles.
py::array_t<double> pattern(const Design& d, const Real& frequency, const Text& unit,
                            const Angles& anglesGiven, bool normalized) {
    d.needIlluminated();
    const design::FirstOrderDesign at = d.at(frequency, unit);
    const float lambda = wavelength(frequencyOf(frequency), unitCode(unit));
    const py::array_t<double> angles = anglesOf(anglesGiven, patternCapacity);
    std::vector<float> held(std::size_t(angles.size()));
    const double* given = angles.data();
    for (std::size_t i = 0; i < held.size(); ++i) held[i] = float(given[i]);
    py::array_t<double> out(angles.request().shape);
    double* levels = out.mutable_data();
    {
        py::gil_scoped_release free;
        const ApertureVoltage& voltage = at.illumination.apertureVoltage;
        const ApertureIntegral aperture = prepareIntegral(at.grid, voltage);
        for (std::size_t i = 0; i < held.size(); ++i) {
            float level =
                patternLevel(aperture, voltage, d.input.reflector.diameter, lambda, held[i]);
            // With normalized=False, the directivity in dB is added to the level, which is
            // otherwise relative to the axis.
            if (!normalized) level = float(double(level) + double(at.directivity));
            // An infinite level, such as one in a null, is handed out as NaN.
            levels[i] = finite(level);
        }
    }
    return out;
}

}  // namespace

// Adds members to the Design class already registered on the module, so bindDesign must have run
// before this.
void bindReport(py::module_& m) {
    // the class bindDesign made, given the methods of the report
    py::reinterpret_borrow<py::class_<Design>>(m.attr("Design"))
        .def_property_readonly(
            "feed_location",
            [](const Design& d) {
                // The feed's location, in the frame that profile() gives its points in.
                return double(feedLocation(d.input.reflector, d.result.design));
            },
            "Location of the feed in the frame of the profile files.")
        .def_property_readonly("feed_table", &feedTable,
                               "The aperture-to-feed table as biflect prints it: columns "
                               "aperture_radius, feed_angle_deg,\nfeed_deriv_deg_per_unit, "
                               "sub_radius, sub_z, main_angle_deg.")
        .def_property_readonly("distribution", &distribution,
                               "The normalised aperture distribution: radius, voltage, voltage_db.")
        .def("ray_trace", &rayTrace, py::arg("rays"),
             "Path lengths of `rays` rays from the aperture plane to the feed: angle_deg, "
             "path_length\n(blocked rays left out), as biflect's ray-trace check.")
        .def("profile", &profile, py::arg("surface"),
             "The values of a profile file, surface \"sub\" or \"main\": radial, axial.")
        .def("loss_sweep", &lossSweep, py::kw_only(), py::arg("beamwidth"), py::arg("level"),
             "Spillover, taper and total loss over a range (start, stop, step) of beamwidths "
             "at one\nlevel, or of levels at one beamwidth, as biflect's loss sweep: "
             "beamwidth_deg or level_db,\nspillover_db, taper_db, total_db.")
        .def(
            "directivity_db",
            [](const Design& d, const Real& frequency, const Text& unit) {
                // Requires an illuminated design. This is the directivity recomputed at the
                // wavelength of the given frequency and unit.
                d.needIlluminated();
                return double(d.at(frequency, unit).directivity);
            },
            py::kw_only(), py::arg("frequency_ghz"), py::arg("unit"),
            "The directivity biflect prints, dB, without diffraction loss (the blocked area "
            "charged\ntwice). unit: \"in\", \"ft\", \"cm\" or \"m\", the unit of the diameter.")
        .def(
            "directivity_dbi",
            [](const Design& d, const Real& frequency, const Text& unit) {
                // This is the full-disc figure, the other directivity field of the same recomputed
                // design; directivity_db above returns `directivity` instead.
                d.needIlluminated();
                return double(d.at(frequency, unit).fullDiscDirectivity);
            },
            py::kw_only(), py::arg("frequency_ghz"), py::arg("unit"),
            "The physical directivity, dBi: the blocked area charged once, as "
            "biflect-diffraction\ncompares with geometric optics.");

    // Angles are limited to patternCapacity. The result is an array with the same shape as
    // `angles`.
    m.def("pattern", &pattern, py::arg("design"), py::kw_only(), py::arg("frequency_ghz"),
          py::arg("unit"), py::arg("angles"), py::arg("normalized") = true,
          "The far-field pattern at the angles (degrees, up to 2048), dB relative to the axis, "
          "or with\nthe directivity added (normalized=False), as biflect prints it; an ndarray "
          "of the angles'\nshape.");
}

}  // namespace biflect::python
