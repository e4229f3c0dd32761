// lib/budget: the efficiency budget of a design at a frequency, and its conics for the
// workshop, as biflect-diffraction's --budget and --conics give them.

#include "bindings.h"
#include "budget/budget.h"
#include "budget/conic.h"
#include "diffraction/diffraction.h"
#include "pattern/directivity.h"
#include "support/format.h"

namespace biflect::python {
namespace {

// The budget of one frequency: the factors as budget.csv's columns, and the directivities.
struct BudgetResult {
    budget::Budget budget;
    double frequency = 0;
};

// `struts` as (count, width, main_radius[, sub_radius]), each checked as --struts checks it.
budget::Struts strutsOf(const py::object& given, float diameter) {
    budget::Struts s;
    if (given.is_none()) return s;
    const py::sequence values = given.cast<py::sequence>();
    if (values.size() < 3 || values.size() > 4)
        throw UsageError("struts: give (count, width, main_radius[, sub_radius])");
    s.count = wholeOf("struts", Whole{values[0]}, 1, 64);
    const support::Bounds bounds = support::mechanicsLengthBounds(diameter);
    s.width = numberOf("struts", Real{values[1]}, bounds);
    s.mainRadius = numberOf("struts", Real{values[2]}, bounds);
    if (values.size() == 4) s.subRadius = numberOf("struts", Real{values[3]}, bounds);
    return s;
}

// The problem of physical optics of a design, checked as biflect-diffraction checks it.
diffraction::Problem problemOf(const Design& d, float frequency, int unit, float phaseCentre) {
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

std::shared_ptr<BudgetResult> budgetOf(const Design& d, const Real& frequencyGiven,
                                       const Text& unitGiven, const py::object& struts,
                                       const Real& feedBlockage, const Real& rmsMain,
                                       const Real& rmsSub, const Real& phaseCentreGiven,
                                       const std::optional<Whole>& threads) {
    const float frequency = frequencyOf(frequencyGiven);
    const int unit = unitCode(unitGiven);
    const float diameter = d.input.reflector.diameter;
    budget::Mechanics m;
    m.struts = strutsOf(struts, diameter);
    m.feedDiameter = numberOf("feed_blockage", feedBlockage);
    if (m.feedDiameter != 0)
        m.feedDiameter =
            numberOf("feed_blockage", feedBlockage, support::mechanicsLengthBounds(diameter));
    m.rmsMain = numberOf("rms_main", rmsMain, support::surfaceErrorBounds(diameter));
    m.rmsSub = numberOf("rms_sub", rmsSub, support::surfaceErrorBounds(diameter));
    const diffraction::Problem problem =
        problemOf(d, frequency, unit, numberOf("phase_centre", phaseCentreGiven));
    const std::string refusal =
        budget::mechanicsRefusal(diffraction::constructionOf(problem.reflector, problem.design), m);
    if (!refusal.empty()) throw UsageError(refusal);
    const int workers = threadCount(threads);
    auto result = std::make_shared<BudgetResult>();
    result->frequency = frequency;
    diffraction::FrequencySummary row;
    {
        py::gil_scoped_release free;
        row = diffraction::summariseFrequency(problem, frequency, unit, workers);
        if (row.valid()) result->budget = budget::efficiencyBudget(problem, row.analysis, m);
    }
    if (!row.valid()) throw UsageError(row.remark);
    return result;
}

py::dict factorsOf(const BudgetResult& r) {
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

py::dict conicsOf(const Design& d) {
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

void bindBudget(py::module_& m) {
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
        .def("__repr__", [](const BudgetResult& r) {
            return "Budget(" + support::formatted("%g GHz", r.frequency) + ", gain " +
                   support::formatted("%.3f", r.budget.gainDbi) + " dBi)";
        });

    m.def("budget", &budgetOf, py::arg("design"), py::kw_only(), py::arg("frequency_ghz"),
          py::arg("unit"), py::arg("struts") = py::none(), py::arg("feed_blockage") = 0.0,
          py::arg("rms_main") = 0.0, py::arg("rms_sub") = 0.0, py::arg("phase_centre") = 0.0,
          py::arg("threads") = py::none(),
          "The efficiency budget of the design at one frequency, as biflect-diffraction "
          "--budget gives it:\nstruts (count, width, main_radius[, sub_radius]), a feed "
          "cylinder feed_blockage across, rms\nsurface errors rms_main and rms_sub, lengths "
          "in `unit`.");
    m.def("conics", &conicsOf, py::arg("design"),
          "The reflectors as conics for the workshop, as biflect-diffraction --conics prints "
          "them.");
}

}  // namespace biflect::python
