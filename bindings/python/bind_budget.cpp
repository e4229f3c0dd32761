// lib/budget: the efficiency budget of a design at a frequency, and its conics for the
// workshop, as biflect-diffraction's --budget and --conics give them.

#include "bindings.h"
#include "budget/budget.h"
#include "budget/conic.h"
#include "design/first_order.h"
#include "diffraction/diffraction.h"
#include "pattern/directivity.h"
#include "support/format.h"

namespace biflect::python {
namespace {

// The budget of one frequency: the factors as budget.csv's columns, and the directivities;
// the defocus sweeps of the feed and of the subreflector when asked for.
struct BudgetResult {
    // `feedDefocus` and `subDefocus` are set together, and only when the defocus range is nonzero.
    // defocusOf relies on this by testing only the first.
    budget::Budget budget;
    double frequency = 0;
    double wavelength = 0;
    std::optional<budget::DefocusSweep> feedDefocus, subDefocus;
};

// `struts` as (count, width, main_radius[, sub_radius]), each checked as --struts checks it.
budget::Struts strutsOf(const py::object& given, float diameter) {
    budget::Struts s;
    // None gives the default Struts; otherwise the sequence must hold three or four values.
    if (given.is_none()) return s;
    const py::sequence values = given.cast<py::sequence>();
    if (values.size() < 3 || values.size() > 4)
        throw UsageError("struts: give (count, width, main_radius[, sub_radius])");
    // The count must be from 1 to 64, and every length is checked against bounds worked out from
    // the main diameter.
    s.count = wholeOf("struts", Whole{values[0]}, 1, 64);
    const support::Bounds bounds = support::mechanicsLengthBounds(diameter);
    s.width = numberOf("struts", Real{values[1]}, bounds);
    s.mainRadius = numberOf("struts", Real{values[2]}, bounds);
    if (values.size() == 4) s.subRadius = numberOf("struts", Real{values[3]}, bounds);
    return s;
}

std::shared_ptr<BudgetResult> budgetOf(const Design& d, const Real& frequencyGiven,
                                       const Text& unitGiven, const py::object& struts,
                                       const Real& feedBlockage, const Real& rmsMain,
                                       const Real& rmsSub, const Real& phaseCentreGiven,
                                       const Real& defocusGiven, bool noLimits,
                                       const std::optional<Whole>& threads) {
    const float frequency = frequencyOf(frequencyGiven);
    const int unit = unitCode(unitGiven);
    const float diameter = d.input.reflector.diameter;
    budget::Mechanics m;
    m.struts = strutsOf(struts, diameter);
    // The blockage is first read without bounds, and only a nonzero diameter is then checked
    // against them, so 0 always passes. The defocus range below follows the same rule.
    m.feedDiameter = numberOf("feed_blockage", feedBlockage);
    if (m.feedDiameter != 0)
        m.feedDiameter =
            numberOf("feed_blockage", feedBlockage, support::mechanicsLengthBounds(diameter));
    m.rmsMain = numberOf("rms_main", rmsMain, support::surfaceErrorBounds(diameter));
    m.rmsSub = numberOf("rms_sub", rmsSub, support::surfaceErrorBounds(diameter));
    // diffractionProblemOf refuses a design the analysis cannot take, and a phase centre that does
    // not fit, before any cost is worked out.
    const diffraction::Problem problem =
        diffractionProblemOf(d, frequency, unit, numberOf("phase_centre", phaseCentreGiven));
    double defocus = numberOf("defocus_range", defocusGiven);
    if (defocus != 0) defocus = numberOf("defocus_range", defocusGiven, support::defocusBounds());
    const double lambda = wavelengthInDouble(frequency, unit);
    if (defocus != 0) {
        // the sweep moves the feed, and the subreflector toward it, as far as each other
        const double reach = defocus * lambda;
        const design::PhaseCentreRange range =
            design::phaseCentreRange(d.input.reflector, d.input.subCentre, d.input.feedPosition);
        // Both ends, phase centre minus and plus the reach, must lie inside the design's range.
        for (double end : {problem.phaseCentre - reach, problem.phaseCentre + reach})
            if (!range.holds(float(end)))
                throw UsageError("defocus_range: " + shown(float(defocus)) +
                                 " wavelengths moves the feed's phase centre to " +
                                 shown(float(end)) + ", outside " + shown(range.lowest) + " to " +
                                 shown(range.beyond));
        const double clearance = budget::subreflectorClearance(
            diffraction::constructionOf(problem.reflector, problem.design));
        // The subreflector moves by the same reach, which must stay below its clearance from the
        // main reflector.
        if (reach >= clearance)
            throw UsageError("defocus_range: " + shown(float(defocus)) +
                             " wavelengths moves the subreflector " + shown(float(reach)) +
                             " toward the main reflector, " + shown(float(clearance)) + " from it");
    }
    // An empty string means the mechanics were accepted; any other text is the refusal.
    const std::string refusal =
        budget::mechanicsRefusal(diffraction::constructionOf(problem.reflector, problem.design), m);
    if (!refusal.empty()) throw UsageError(refusal);
    const int workers = threadCount(threads);
    // the analysis and, with a sweep, the feed's and the subreflector's analyses
    diffraction::RunCost cost =
        diffraction::estimateRun(problem, {frequency}, unit, workers, diffraction::PatternWork{});
    diffraction::Problem at = problem;
    at.wavelength = lambda;
    // With a sweep, the estimate adds 2 × defocusPoints analyses, one per point for the feed and
    // one per point for the subreflector. No cost is added when the subreflector is too small for
    // the method.
    if (defocus != 0 && !diffraction::tooSmallForTheMethod(diffraction::wavelengthsAcross(at)))
        cost.seconds += 2 * budget::defocusPoints *
                        diffraction::estimateCost(at, diffraction::Sampling{}).seconds(workers);
    // An estimate beyond the limits is refused unless no_limits is set.
    if (!noLimits && !cost.withinLimits())
        throw UsageError(diffraction::costRefusal(cost, workers, "no_limits=True"));
    auto result = std::make_shared<BudgetResult>();
    result->frequency = frequency;
    result->wavelength = lambda;
    diffraction::FrequencySummary row;
    // The heavy work runs with the interpreter released. `row` is captured by reference so that an
    // invalid summary's remark can be raised afterwards as a UsageError.
    interruptible([&](const StopRequested& stop) {
        row = diffraction::summariseFrequency(problem, frequency, unit, workers, {}, stop);
        if (!row.valid()) return;
        result->budget = budget::efficiencyBudget(problem, row.analysis, m);
        if (defocus == 0) return;
        // The sweeps use the wavelength the analysis reports, and the range is worked out again in
        // that wavelength.
        at.wavelength = row.analysis.wavelength;
        const double range = defocus * at.wavelength;
        result->feedDefocus = budget::feedDefocus(at, range, budget::defocusPoints, workers, stop);
        result->subDefocus =
            budget::subreflectorDefocus(at, range, budget::defocusPoints, workers, stop);
    });
    if (!row.valid()) throw UsageError(row.remark);
    return result;
}

py::dict factorsOf(const BudgetResult& r) {
    // These are parallel columns holding one entry per factor, in the budget's order.
    std::vector<std::string> names, dependsOn;
    std::vector<double> linear, db;
    for (const budget::Factor& f : r.budget.factors) {
        names.push_back(f.name);
        dependsOn.push_back(f.dependsOn);
        linear.push_back(f.linear);
        db.push_back(f.db());
    }
    py::dict out;
    out["name"] = py::array(py::cast(names));
    out["linear"] = column(linear);
    out["db"] = column(db);
    out["depends_on"] = py::array(py::cast(dependsOn));
    return out;
}

// defocus.csv's columns, lengths without their unit; None without a sweep.
py::object defocusOf(const BudgetResult& r) {
    // Without a sweep the result is None; when the feed sweep is present, the subreflector sweep
    // is taken to be present too.
    if (!r.feedDefocus) return py::none();
    const budget::DefocusSweep &feed = *r.feedDefocus, &sub = *r.subDefocus;
    std::vector<double> wavelengths, feedLoss, subLoss;
    // Both sweeps are indexed by the feed sweep's size. Each loss is directivity minus reference,
    // so 49.8 against 50.0 gives -0.2.
    for (std::size_t i = 0; i < feed.displacement.size(); ++i) {
        wavelengths.push_back(feed.displacement[i] / r.wavelength);
        feedLoss.push_back(feed.directivity[i] - feed.reference);
        subLoss.push_back(sub.directivity[i] - sub.reference);
    }
    py::dict out;
    out["displacement"] = column(feed.displacement);
    out["displacement_wavelengths"] = column(wavelengths);
    out["feed_po_directivity_dbi"] = column(feed.directivity);
    out["feed_loss_db"] = column(feedLoss);
    out["sub_po_directivity_dbi"] = column(sub.directivity);
    out["sub_loss_db"] = column(subLoss);
    return std::move(out);
}

// Where each loses 0.1 and 0.5 dB: a row each, NaN beyond the range.
py::object defocusLimitsOf(const BudgetResult& r) {
    if (!r.feedDefocus) return py::none();
    std::vector<std::string> moved;
    std::vector<double> loss, positive, negative;
    // Each sweep adds two rows, for 0.1 and then 0.5 dB: feed, feed, sub, sub. Displacements
    // toward go in `positive` and displacements away go in `negative`.
    for (const auto& [name, sweep] :
         {std::pair{"feed", &*r.feedDefocus}, std::pair{"sub", &*r.subDefocus}}) {
        moved.insert(moved.end(), {name, name});
        loss.insert(loss.end(), {0.1, 0.5});
        positive.insert(positive.end(), {sweep->toward01, sweep->toward05});
        negative.insert(negative.end(), {sweep->away01, sweep->away05});
    }
    py::dict out;
    out["moved"] = py::array(py::cast(moved));
    out["loss_db"] = column(loss);
    out["positive"] = column(positive);
    out["negative"] = column(negative);
    return std::move(out);
}

py::dict conicsOf(const Design& d) {
    // The result is flattened into plain dicts, with one nested dict for each reflector.
    const budget::WorkshopGeometry g = budget::workshopGeometry(d.input.reflector, d.result.design);
    py::dict out;
    out["exact"] = g.exact;
    auto reflector = [](const budget::ReflectorConic& c) {
        py::dict r;
        r["vertex_radius"] = c.vertexRadius;
        r["conic_constant"] = c.conicConstant;
        r["eccentricity"] = c.eccentricity;
        r["max_deviation"] = c.maxDeviation;
        r["rms_deviation"] = c.rmsDeviation;
        r["concave_toward_main"] = c.concaveTowardMain;
        return r;
    };
    out["main"] = reflector(g.main);
    out["sub"] = reflector(g.sub);
    out["focal_length"] = g.focalLength;
    out["focal_ratio"] = g.focalRatio;
    out["interfocal_distance"] = g.interfocalDistance;
    out["magnification"] = g.magnification;
    out["equivalent_focal_length"] = g.equivalentFocalLength;
    out["equivalent_focal_ratio"] = g.equivalentFocalRatio;
    out["sub_vertex"] = g.subVertex;
    out["sub_rim_radius"] = g.subRimRadius;
    out["sub_rim_axial"] = g.subRimAxial;
    return out;
}

}  // namespace

diffraction::Problem diffractionProblemOf(const Design& d, float frequency, int unit,
                                          float phaseCentre) {
    // The input is copied with the wavelength at this frequency and unit so that analysisRefusal
    // can judge the design there. The stored design itself is not changed.
    design::FirstOrderInput input = d.input;
    input.wavelength = wavelength(frequency, unit);
    const std::string refusal = design::analysisRefusal(input, d.result, "angle_step");
    if (!refusal.empty()) throw UsageError(refusal);
    if (!design::phaseCentreFits(d.input.subCentre, d.input.feedPosition, phaseCentre))
        throw UsageError("phase_centre: " + shown(phaseCentre) +
                         " puts the phase centre at or beyond the subreflector");
    diffraction::Problem problem;
    problem.reflector = d.input.reflector;
    problem.design = d.result.design;
    problem.feedExponent = d.result.feedExponent;
    problem.feed = d.input.feed;
    problem.phaseCentre = phaseCentre;
    return problem;
}

void bindBudget(py::module_& m) {
    // The holder is a shared_ptr so that budgetOf's return type can be handed over as it is.
    py::class_<BudgetResult, std::shared_ptr<BudgetResult>>(
        m, "Budget", "The efficiency budget of one design at one frequency (biflect.budget).")
        .def_property_readonly("factors", &factorsOf,
                               "One row per factor, columns as budget.csv's: name, linear, db, "
                               "depends_on.")
        .def_property_readonly("ideal_dbi", [](const BudgetResult& r) { return r.budget.idealDbi; })
        .def_property_readonly("gain_dbi", [](const BudgetResult& r) { return r.budget.gainDbi; })
        .def_property_readonly("go_directivity_dbi",
                               [](const BudgetResult& r) { return r.budget.goDirectivityDbi; })
        .def_property_readonly("po_directivity_dbi",
                               [](const BudgetResult& r) { return r.budget.poDirectivityDbi; })
        .def_property_readonly("defocus", &defocusOf,
                               "With defocus_range, defocus.csv's columns: the PO directivity "
                               "with the feed, and\nwith the subreflector alone, moved along "
                               "the axis (lengths in `unit`); else None.")
        .def_property_readonly("defocus_limits", &defocusLimitsOf,
                               "With defocus_range, where the feed ('feed') and the "
                               "subreflector ('sub') lose\n0.1 and 0.5 dB (loss_db): the "
                               "displacements positive and negative (NaN beyond\nthe range); "
                               "else None.")
        .def("__repr__", [](const BudgetResult& r) {
            // The text reads, for example, "Budget(10 GHz, gain 48.123 dBi)".
            return "Budget(" + support::formatted("%g GHz", r.frequency) + ", gain " +
                   support::formatted("%.3f", r.budget.gainDbi) + " dBi)";
        });

    // Every argument after `design` must be given by keyword. The defaults mean no struts, no
    // blockage, no surface errors, a phase centre of 0 and no sweep.
    m.def("budget", &budgetOf, py::arg("design"), py::kw_only(), py::arg("frequency_ghz"),
          py::arg("unit"), py::arg("struts") = py::none(), py::arg("feed_blockage") = 0.0,
          py::arg("rms_main") = 0.0, py::arg("rms_sub") = 0.0, py::arg("phase_centre") = 0.0,
          py::arg("defocus_range") = 0.0, py::arg("no_limits") = false,
          py::arg("threads") = py::none(),
          "The efficiency budget of the design at one frequency, as biflect-diffraction "
          "--budget gives it:\nstruts (count, width, main_radius[, sub_radius]), a feed "
          "cylinder feed_blockage across, rms\nsurface errors rms_main and rms_sub, lengths "
          "in `unit`; defocus_range W (wavelengths) sweeps\nthe feed and the subreflector "
          "along the axis as --defocus-range does. A call estimated beyond\nan hour or 4 GiB "
          "is refused unless no_limits=True.");
    m.def("conics", &conicsOf, py::arg("design"),
          "The reflectors as conics for the workshop, as biflect-diffraction --conics prints "
          "them.");
}

}  // namespace biflect::python
