// lib/diffraction: physical optics on the subreflector, as biflect-diffraction analyses a
// design.

#include <filesystem>

#include "bindings.h"
#include "design/design_options.h"
#include "design/diffraction_text.h"
#include "design/search_text.h"
#include "diffraction/diffraction.h"
#include "pattern/directivity.h"
#include "pattern/sidelobe_mask.h"
#include "support/format.h"
#include "support/output_folder.h"

namespace biflect::python {
namespace {

// biflect-diffraction's run of one design: a summary row per frequency.
struct Diffraction {
    // Kept by value so the summary's feed text and __repr__ can still name the design and its feed
    // after the analysis is returned.
    Design design;
    // Length-unit code from unitCode; the wavelength check, the phase-centre fit and the summary's
    // unit name all read this one value.
    int unit = 1;
    // Distance toward the subreflector in the length unit. With 'fit' it holds the fitted
    // distance. A value of exactly 0 leaves the phase-centre clause out of the summary's feed
    // text.
    float phaseCentre = 0;
    // One summary per requested frequency, in the order given. Pattern, mask and cut calls look a
    // row up by its frequency.
    std::vector<diffraction::FrequencySummary> rows;
    // phase_centre="fit": the fit, the subreflector's half-angle (degrees) and the
    // pattern's frequency (GHz) it was made at
    std::optional<design::FittedPhaseCentre> fit;
    // Both stay 0 when no fit was asked.
    double fitAngle = 0, fitFrequency = 0;
};

// Checks the arguments and optionally fits the phase centre. It then checks the design at the
// first frequency and the phase centre's range, and refuses a run whose estimated cost is too high
// unless no_limits is set. Last, it summarises every frequency; pattern(), mask_margins() and
// write_cut() later work from each row's analysis.
std::shared_ptr<Diffraction> analyse(const Design& d, const Reals& frequencies, const Text& unit,
                                     const Real& phaseCentre, bool noLimits,
                                     const std::optional<Whole>& threads) {
    // At most diffraction::mostFrequencies values are accepted; an empty list is refused just
    // below.
    std::vector<double> list =
        numbersOf("frequency_ghz", frequencies, std::size_t(diffraction::mostFrequencies));
    if (list.empty()) throw UsageError("frequency_ghz: no frequency");
    // With 'fit' the value is never passed to numberOf. The phase centre starts at 0 and is set
    // from the fit further down.
    const bool fit = fitAsked(phaseCentre.given);
    // Positional aggregate initialisation: the values must follow the field order design, unit,
    // phaseCentre, rows, fit, fitAngle, fitFrequency.
    auto run = std::make_shared<Diffraction>(Diffraction{
        d, unitCode(unit), fit ? 0.0f : numberOf("phase_centre", phaseCentre), {}, {}, 0, 0});
    // Converted in place, so list.front() below and every summary use the converted values.
    for (double& f : list) f = frequencyOf(f);
    // A local copy: with a fit its phases are re-referenced below while the design's own feed
    // model stays as it was.
    FeedModel feed = d.feed().model;
    if (fit) {
        // Only a tabulated feed gives phases to fit; any other model is refused.
        const auto* table = std::get_if<TabulatedFeed>(&feed);
        if (!table)
            throw UsageError(
                "phase_centre: 'fit' needs a feed_pattern feed: only a file gives "
                "phases");
        // A table frequency of 0 is treated as none given. It is then replaced only when exactly
        // one frequency was asked: a file without one plus frequency_ghz=[12] fits at 12 GHz,
        // while [12, 14] is refused.
        run->fitFrequency = table->table->frequencyGhz;
        if (run->fitFrequency == 0 && list.size() == 1) run->fitFrequency = list.front();
        if (run->fitFrequency == 0)
            throw UsageError(
                "phase_centre: 'fit': the pattern's file gives no frequency and "
                "frequency_ghz gives several; feed_pattern(..., frequency_ghz=) gives the "
                "pattern's");
        // The magnitude of the design's edge angle, in radians, is the cone the fit covers;
        // fitAngle holds it in degrees, e.g. 0.5236 rad gives 30.
        const double edge = std::fabs(double(d.result.design.edgeAngle));
        run->fit = design::fittedPhaseCentre(feed, edge, run->fitFrequency, run->unit);
        run->fitAngle = edge * 180 / piDouble;
        // The fitted distance replaces the phase centre, so the range check below also applies to
        // it.
        run->phaseCentre = float(run->fit->distance);
        // The feed's phases are re-expressed about the combined fit; this rewritten copy is what
        // problem.feed receives.
        feed = phasesAbout(feed, run->fit->fit.both);
    }
    // the first frequency's first-order design, as the program checks it
    design::FirstOrderInput input = d.input;
    // Only the first frequency's wavelength enters this check.
    input.wavelength = wavelength(float(list.front()), run->unit);
    // An empty string means the design passes; any text is raised as the UsageError message.
    const std::string refusal = design::analysisRefusal(input, d.result, "angle_step");
    if (!refusal.empty()) throw UsageError(refusal);
    // Runs after any fit, so a fitted distance outside the range from reflector, sub-centre and
    // feed position is refused like a given one.
    const std::string outside = design::phaseCentreRefusal(
        "phase_centre", run->phaseCentre,
        design::phaseCentreRange(d.input.reflector, d.input.subCentre, d.input.feedPosition));
    if (!outside.empty()) throw UsageError(outside);
    diffraction::Problem problem;
    problem.reflector = d.input.reflector;
    problem.design = d.result.design;
    problem.feedExponent = d.result.feedExponent;
    // Without an input feed, problem.feed keeps its default.
    if (d.input.feed) problem.feed = feed;
    problem.phaseCentre = run->phaseCentre;
    // The same worker count drives both the cost estimate and the run.
    const int workers = threadCount(threads);
    // the call tabulates no pattern: pattern() is asked for later, angles chosen then
    const diffraction::RunCost cost =
        diffraction::estimateRun(problem, list, run->unit, workers, diffraction::PatternWork{});
    // no_limits skips the check entirely, whatever the estimate.
    if (!noLimits && !cost.withinLimits())
        throw UsageError(diffraction::costRefusal(cost, workers, "no_limits=True"));
    interruptible([&](const StopRequested& stop) {
        // Rows are appended in the order of list; each summary receives the stop callback.
        for (double f : list)
            run->rows.push_back(
                diffraction::summariseFrequency(problem, f, run->unit, workers, {}, stop));
    });
    // Returned as a shared_ptr to match the holder type Diffraction is registered with in
    // bindDiffraction.
    return run;
}

// Turns the rows into columns: entry c of each row's summaryValues goes into column c. For
// example, three frequencies give every column three values.
py::dict summaryOf(const Diffraction& run) {
    py::dict out;
    for (std::size_t c = 0; c < diffraction::summaryColumns.size(); ++c) {
        std::vector<double> values;
        for (const auto& row : run.rows) values.push_back(diffraction::summaryValues(row)[c]);
        out[diffraction::summaryColumns[c].name] = column(values);
    }
    std::vector<std::string> remarks;
    for (const auto& row : run.rows) remarks.push_back(diffraction::summaryRemark(row));
    // One remark string per row, kept as an array beside the numeric columns.
    out[diffraction::remarkColumn] = py::array(py::cast(remarks));
    // the feed in words, as biflect-diffraction names it
    std::string feed = feedName(run.design.feed().model);
    if (run.phaseCentre != 0)
        feed += ", phase centre " + shown(run.phaseCentre) + " " +
                std::string(lengthUnit(run.unit).name) + " toward the subreflector";
    // The same feed text is repeated once per row, so this column has the same length as the
    // others.
    out["feed"] = py::array(py::cast(std::vector<std::string>(run.rows.size(), feed)));
    return out;
}

// Both sides are rounded to float before comparing, so a query of 12.0000001 finds the 12 GHz row.
// The first match wins. A matched row that was not analysed raises its own remark instead of being
// returned.
const diffraction::FrequencySummary& rowAt(const Diffraction& run, double frequency) {
    for (const auto& row : run.rows)
        if (float(row.frequency) == float(frequency)) {
            if (!row.analysed) throw UsageError(row.remark);
            return row;
        }
    throw UsageError("frequency_ghz: " + shown(float(frequency)) +
                     " GHz is not one of the frequencies");
}

// Checks every angle against the pattern bounds before looking up the row, so a bad angle is
// reported before a bad frequency. Then it evaluates patternAt once per angle.
py::dict diffractionPattern(const Diffraction& run, const Real& frequency,
                            const Angles& anglesGiven) {
    const double ghz = realOf("frequency_ghz", frequency.given);
    // At most diffraction::mostAngles angles are accepted.
    const py::array_t<double> angles = anglesOf(anglesGiven, std::size_t(diffraction::mostAngles));
    const std::size_t n = std::size_t(angles.size());
    for (std::size_t i = 0; i < n; ++i)
        support::checkNumber("angles", angles.data()[i], support::patternAngleBounds());
    const diffraction::FrequencySummary& row = rowAt(run, ghz);
    std::vector<double> go(n), e(n), h(n), diagonal(n), cross(n);
    const double* given = angles.data();
    // at a high frequency an angle takes a while: thousands of them, minutes
    interruptible([&](const StopRequested& stop) {
        for (std::size_t i = 0; i < n; ++i) {
            // Checked before each angle, so a stop request takes effect between angles rather than
            // after the whole list.
            if (stop()) throw Interrupted();
            const diffraction::PatternLevels l = diffraction::patternAt(row.analysis, given[i]);
            go[i] = l.go, e[i] = l.ePlane, h[i] = l.hPlane, diagonal[i] = l.diagonal,
            cross[i] = l.cross;
        }
    });
    py::dict out;
    // The angle column echoes the caller's values as given.
    out["angle_deg"] = column(given, n);
    out["go_dbi"] = column(go);
    out["po_e_plane_dbi"] = column(e);
    out["po_h_plane_dbi"] = column(h);
    out["po_diagonal_dbi"] = column(diagonal);
    out["po_cross_polar_dbi"] = column(cross);
    return out;
}

// The pattern of one frequency against a sidelobe mask: the margin at each angle in each
// plane, as mask.csv gives it, and the smallest.
py::dict maskMarginsOf(const Diffraction& run, const Real& frequency, const Angles& anglesGiven,
                       const py::object& maskGiven) {
    // Angles are checked first, then the mask is read, then the row is looked up; the first
    // failure in that order is what gets reported.
    const double ghz = realOf("frequency_ghz", frequency.given);
    const py::array_t<double> angles = anglesOf(anglesGiven, std::size_t(diffraction::mostAngles));
    const std::size_t n = std::size_t(angles.size());
    for (std::size_t i = 0; i < n; ++i)
        support::checkNumber("angles", angles.data()[i], support::patternAngleBounds());
    const std::string name = fileNameOf("mask", maskGiven);
    const MaskResult read = readMask(name);
    if (!read.ok)
        throw UsageError(name + (read.line > 0 ? ":" + std::to_string(read.line) : "") + ": " +
                         read.error);
    const diffraction::FrequencySummary& row = rowAt(run, ghz);
    // Copied into a std::vector so the work in the block below, done without the GIL, reads no
    // Python object.
    const std::vector<double> list(angles.data(), angles.data() + n);
    MaskMargins margins;
    {
        // The GIL is released while the margins are computed, letting other Python threads run; it
        // is taken back when the block closes, before the dict is built.
        py::gil_scoped_release free;
        // The second argument is diameter over wavelength, e.g. 1.2 / 0.025 = 48.
        margins = maskMargins(read.mask, row.analysis.diameter / row.analysis.wavelength, list,
                              design::cutLevels(design::cutFields(row.analysis, list)));
    }
    py::dict out;
    out["angle_deg"] = column(list);
    out["mask_dbi"] = column(margins.mask);
    // Margin indices 0, 1 and 2 are the E, diagonal and H planes, matching the keys.
    out["e_plane_margin_db"] = column(margins.margin[0]);
    out["diagonal_margin_db"] = column(margins.margin[1]);
    out["h_plane_margin_db"] = column(margins.margin[2]);
    // When no angle was checked, the three smallest-margin entries become NaN, NaN and an empty
    // plane name.
    out["smallest_margin_db"] = margins.checked ? margins.smallest : nan;
    out["smallest_angle_deg"] = margins.checked ? margins.angle : nan;
    out["smallest_plane"] = margins.checked ? design::cutPlaneNames[margins.plane] : "";
    out["met"] = margins.met();
    return out;
}

// The fitted phase centre of phase_centre="fit", as the screen of --phase-centre fit.
py::object fitOf(const Diffraction& run) {
    // Returns None when the run made no fit.
    return phaseCentreFitOf(run.fit, run.fitAngle, run.fitFrequency);
}

// One frequency's far field as biflect-diffraction's pattern.cut, written whole or not at
// all: theta from start to stop in steps (degrees), at azimuths 0, 45 and 90.
void writeCut(const Diffraction& run, const py::object& given, const Real& frequency,
              const Range& anglesGiven) {
    const std::string path = fileNameOf("path", given);
    const double ghz = realOf("frequency_ghz", frequency.given);
    // Parses the (start, stop, step) range, capped at diffraction::mostAngles angles.
    const Sweep sweep = rangeOf("angles", anglesGiven, int(diffraction::mostAngles));
    // the start and step as given, in double: the file's V_INI and V_INC
    double start = sweep.start, step = sweep.step;
    // For a sequence argument, or whenever there are several angles, start and step are read again
    // as doubles from items 0 and 2 (the stop is item 1). A single plain number keeps the sweep's
    // values.
    if (sweep.count > 1 || !PyNumber_Check(anglesGiven.given.ptr())) {
        const auto items = py::reinterpret_borrow<py::sequence>(anglesGiven.given);
        start = realOf("angles", items[0]);
        step = realOf("angles", items[2]);
    }
    std::vector<double> angles;
    for (int i = 0; i < sweep.count; ++i) {
        // Each angle is computed as start + i*step rather than by repeated addition, so no error
        // builds up: start 0, step 0.5, count 3 gives 0, 0.5 and 1.
        angles.push_back(start + i * step);
        support::checkNumber("angles", angles.back(), support::patternAngleBounds());
    }
    // The row is found only after every angle has passed the bounds check.
    const diffraction::FrequencySummary& row = rowAt(run, ghz);
    const std::filesystem::path file(path);
    // A path such as "out/" has an empty filename and is refused, as are ones ending in "." or
    // "..".
    if (file.filename().empty() || file.filename() == "." || file.filename() == "..")
        throw UsageError("path: \"" + path + "\" names no file");
    std::string text;
    {
        // The cut text is built without the GIL; the file is written only after it is complete.
        py::gil_scoped_release free;
        text = design::patternCut(design::cutFields(row.analysis, angles), angles,
                                  "biflect " + support::formatted("%g GHz", row.frequency) +
                                      ", Ludwig-3 co- and cross-polar, |E|^2 the directivity");
    }
    // A bare name such as "a.cut" has an empty parent and is written into ".".
    const std::string folder = file.parent_path().empty() ? "." : file.parent_path().string();
    try {
        support::OutputFolder(folder).write(file.filename().string(), text);
    } catch (const support::OutputError& error) {
        // Output errors reach Python as ValueError carrying the same message.
        throw py::value_error(error.what());
    }
}

}  // namespace

// Outside the anonymous namespace, so other translation units can call it.
py::object phaseCentreFitOf(const std::optional<design::FittedPhaseCentre>& fit, double angleDeg,
                            double frequencyGhz) {
    if (!fit) return py::none();
    py::dict out;
    out["e_plane"] = fit->fit.ePlane;
    out["h_plane"] = fit->fit.hPlane;
    out["both"] = fit->fit.both;
    out["distance"] = fit->distance;
    out["angle_deg"] = angleDeg;
    out["frequency_ghz"] = frequencyGhz;
    // The move lets the dict's reference pass into the returned py::object.
    return std::move(out);
}

void bindDiffraction(py::module_& m) {
    // The shared_ptr holder is what lets analyse hand its result straight to Python.
    py::class_<Diffraction, std::shared_ptr<Diffraction>>(
        m, "Diffraction", "Physical optics on the subreflector (made by biflect.diffraction).")
        .def_property_readonly("summary", &summaryOf,
                               "One row per frequency, columns named as summary.csv's.")
        .def_property_readonly("design", [](const Diffraction& r) { return r.design; })
        .def("pattern", &diffractionPattern, py::kw_only(), py::arg("frequency_ghz"),
             py::arg("angles"),
             "The far field at the angles (degrees within 90 of the axis, up to 20001) of one "
             "frequency,\nas pattern.csv: angle_deg, go_dbi, po_e_plane_dbi, po_h_plane_dbi, "
             "po_diagonal_dbi,\npo_cross_polar_dbi (NaN where the level is no number, as on "
             "the axis\nthe cross-polar one of a feed with equal planes).")
        .def("mask_margins", &maskMarginsOf, py::kw_only(), py::arg("frequency_ghz"),
             py::arg("angles"), py::arg("mask"),
             "The pattern of one frequency against a sidelobe mask, as biflect-diffraction's "
             "--mask:\nmask 's465', 's580' or a file of angle and largest gain. Columns as "
             "mask.csv: "
             "angle_deg,\nmask_dbi (NaN where the mask says nothing), e_plane_margin_db, "
             "diagonal_margin_db,\nh_plane_margin_db (the mask less the level); "
             "smallest_margin_db, smallest_angle_deg,\nsmallest_plane and met.")
        .def_property_readonly(
            "phase_centre", [](const Diffraction& r) { return r.phaseCentre; },
            "The feed's phase centre the run used, toward the subreflector "
            "in the unit of the lengths.")
        .def_property_readonly(
            "phase_centre_fit", &fitOf,
            "With phase_centre='fit': e_plane, h_plane and both (wavelengths), distance (both "
            "in the\nunit of the lengths), angle_deg (the subreflector's half-angle fitted "
            "over) and\nfrequency_ghz (the pattern's); else None.")
        .def("write_cut", &writeCut, py::arg("path"), py::kw_only(), py::arg("frequency_ghz"),
             py::arg("angles"),
             "Writes one frequency's far field as biflect-diffraction's pattern.cut: TICRA "
             "polar cuts at\nphi 0, 45 and 90 degrees over angles (start, stop, step), "
             "degrees within 90 of the axis,\nICOMP 3, |E|^2 the directivity; the file whole "
             "or untouched.")
        .def("__repr__", [](const Diffraction& r) {
            // Lists every row's frequency with %g, e.g. "frequencies 12 14.5 GHz)".
            std::string text = "Diffraction(" + r.design.repr() + ", frequencies";
            for (const auto& row : r.rows) text += " " + support::formatted("%g", row.frequency);
            return text + " GHz)";
        });

    // phase_centre defaults to 0.0 and threads to None.
    m.def(
        "diffraction", &analyse, py::arg("design"), py::kw_only(), py::arg("frequency_ghz"),
        py::arg("unit"), py::arg("phase_centre") = 0.0, py::arg("no_limits") = false,
        py::arg("threads") = py::none(),
        "The design's subreflector by physical optics, as biflect-diffraction analyses it, "
        "at one\nfrequency or each of a list of up to 100 (GHz); the feed's phase centre "
        "phase_centre from\nthe feed position toward the subreflector, or 'fit' (a "
        "feed_pattern feed): where its phase\nis flattest over the subreflector, at the "
        "pattern's frequency (its file's, or the one\nfrequency_ghz), as --phase-centre fit; "
        "see phase_centre_fit. A run estimated beyond "
        "an hour or 4 GiB is\nrefused unless no_limits=True; Ctrl-C stops one. threads: 1 to 256, "
        "no more than the\nmachine has; None, one per core.");

    // Exposes every entry's name from lengthUnits as the module's units tuple.
    py::list units;
    for (const LengthUnit& u : lengthUnits) units.append(std::string(u.name));
    m.attr("units") = py::tuple(units);
}

}  // namespace biflect::python
