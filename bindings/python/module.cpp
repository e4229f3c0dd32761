// The Python module: the libraries' calls with the programs' checks, returning NumPy
// arrays. Every number comes from the call the programs make (designFirstOrder, the
// search, the physical-optics summary), so a script gets the programs' floats.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

#include "design/diffraction_search.h"
#include "design/first_order.h"
#include "design/search.h"
#include "design/search_text.h"
#include "diffraction/diffraction.h"
#include "export/profile.h"
#include "geometry/ray_trace.h"
#include "illumination/feed_file.h"
#include "illumination/feed_pattern.h"
#include "illumination/loss_sweep.h"
#include "pattern/directivity.h"
#include "pattern/far_field.h"
#include "support/format.h"
#include "support/options.h"

namespace py = pybind11;
using namespace biflect;
using support::UsageError;

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// biflect-explore's largest grid.
constexpr int mostPoints = int(design::mostPoints);

int threadCount(int threads) {
    if (threads < 0) throw UsageError("threads: " + std::to_string(threads) + " is below 0");
    return threads > 0 ? threads : int(std::max(1u, std::thread::hardware_concurrency()));
}

int unitCode(const std::string& unit) {
    std::vector<std::string_view> names;
    for (const LengthUnit& u : lengthUnits) names.push_back(u.name);
    return lengthUnits[support::checkChoice("unit", unit, names)].code;
}

float frequencyOf(double frequency) {
    return support::checkNumber("frequency_ghz", frequency, support::frequencyBounds());
}

template <typename T>
py::array_t<double> column(const T* values, std::size_t count) {
    py::array_t<double> out(count);
    double* data = out.mutable_data();
    for (std::size_t i = 0; i < count; ++i) data[i] = double(values[i]);
    return out;
}

py::array_t<double> column(const std::vector<double>& values) {
    return column(values.data(), values.size());
}

std::string shown(float value) {
    return support::freeForm(value);
}

struct Reflector {
    GeneralizedReflector reflector;

    Reflector(double diameter, double rimAngle, double k)
        : reflector(
              makeReflector(support::checkNumber("diameter", diameter, support::diameterBounds()),
                            support::checkNumber("rim_angle", rimAngle, support::rimAngleBounds()),
                            support::checkNumber("k", k, support::shapeFactorBounds()))) {}
    explicit Reflector(const GeneralizedReflector& r) : reflector(r) {}

    std::string repr() const {
        return "Reflector(diameter=" + shown(reflector.diameter) +
               ", rim_angle=" + shown(reflector.thetaMax) + ", k=" + shown(reflector.k) + ")";
    }
};

// A feed model of the three the programs take.
struct Feed {
    FeedModel model;

    std::string repr() const {
        if (const auto* c = std::get_if<CosQFeed>(&model))
            return "CosQ(beamwidth=" + shown(c->beamwidth) + ", level=" + shown(c->level) + ")";
        if (const auto* g = std::get_if<GaussianFeed>(&model))
            return "Gaussian(taper_db=" + shown(g->taperDb) + ", angle=" + shown(g->angleDeg) + ")";
        return "feed_pattern(" +
               py::repr(py::str(std::get<TabulatedFeed>(model).source)).cast<std::string>() + ")";
    }
};

Feed cosQFeed(double beamwidth, double level) {
    return {CosQFeed{support::checkNumber("beamwidth", beamwidth, support::beamwidthBounds()),
                     support::checkNumber("level", level, support::levelBounds())}};
}

Feed gaussianFeed(double taperDb, double angle) {
    return {GaussianFeed{support::checkNumber("taper_db", taperDb, support::taperBounds()),
                         support::checkNumber("angle", angle, support::offAxisAngleBounds())}};
}

Feed tabulatedFeed(const std::string& path) {
    const FeedFileResult read = readFeedPattern(path);
    if (!read.ok()) throw UsageError(feedFileMessage(path, read));
    return {TabulatedFeed{read.table, path}};
}

// One first-order design: the input and everything designFirstOrder gives, with the
// aperture-to-feed table it built.
struct Design {
    design::FirstOrderInput input;
    design::FirstOrderDesign result;
    std::shared_ptr<FeedTable> table = std::make_shared<FeedTable>();

    explicit Design(const design::FirstOrderInput& in) : input(in) {
        input.wavelength.reset();
        result = design::designFirstOrder(input, *table);
    }

    bool fitted() const {
        return result.tableVerdict == Verdict::Realizable ||
               result.tableVerdict == Verdict::Unrealizable;
    }

    // The design has a distribution and losses: its table was fitted.
    void needFitted() const {
        if (!fitted()) throw UsageError(design::verdictReason(result.verdict));
    }

    // The same design with the wavelength of `frequency` GHz in `unit`, as biflect's
    // pattern stage prints its directivity.
    design::FirstOrderDesign at(double frequency, const std::string& unit) const {
        design::FirstOrderInput withWavelength = input;
        withWavelength.wavelength = wavelength(frequencyOf(frequency), unitCode(unit));
        FeedTable scratch;
        return design::designFirstOrder(withWavelength, scratch);
    }

    // The feed: cos^Q of the beamwidth and level unless the input holds another model.
    Feed feed() const {
        return {input.feed ? *input.feed : FeedModel{CosQFeed{input.beamwidth, input.level}}};
    }

    std::string repr() const {
        std::string text = "Design(" + Reflector(input.reflector).repr() +
                           ", sub_centre=" + shown(input.subCentre) +
                           ", feed_position=" + shown(input.feedPosition) +
                           ", feed=" + feed().repr() + ", angle_step=" + shown(input.angleStep) +
                           "): " + std::string(design::verdictName(result.verdict));
        if (fitted())
            text += ", sub_diameter " + support::formatted("%.4f", result.subDiameter) +
                    ", total " + support::formatted("%.3f", result.totalLoss) + " dB";
        return text;
    }
};

// One feed of the three, as biflect-diffraction takes one: a beamwidth and level, or a
// feed model.
FeedModel feedOf(std::optional<double> beamwidth, std::optional<double> level,
                 const std::optional<Feed>& feed) {
    std::vector<std::string> given;
    if (beamwidth || level) given.push_back(beamwidth ? "beamwidth" : "level");
    if (feed) given.push_back("feed");
    if (given.empty()) throw UsageError("a feed is needed: beamwidth and level, or feed");
    if (given.size() > 1)
        throw UsageError(given[0] + " and " + given[1] + " are two feed models: give one");
    if (feed) return feed->model;
    if (!level) throw UsageError("beamwidth needs level");
    if (!beamwidth) throw UsageError("level needs beamwidth");
    return cosQFeed(*beamwidth, *level).model;
}

Design makeDesign(const Reflector& reflector, double subCentre, double feedPosition,
                  std::optional<double> beamwidth, std::optional<double> level,
                  const std::optional<Feed>& feed, double angleStep) {
    design::FirstOrderInput input;
    input.reflector = reflector.reflector;
    input.subCentre = support::checkNumber("sub_centre", subCentre);
    input.feedPosition = support::checkNumber("feed_position", feedPosition);
    const FeedModel model = feedOf(beamwidth, level, feed);
    if (const auto* c = std::get_if<CosQFeed>(&model)) {
        input.beamwidth = c->beamwidth;
        input.level = c->level;
    } else {
        input.feed = model;
    }
    input.angleStep = support::checkNumber("angle_step", angleStep, support::angleStepBounds());
    return Design(input);
}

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
    out["feed_angle"] = column(feedAngle);
    out["feed_deriv"] = column(deriv);
    out["sub_radius"] = column(subRadius);
    out["sub_z"] = column(subZ);
    out["main_angle"] = column(mainAngle);
    return out;
}

py::dict rayTrace(const Design& d, int rays) {
    if (rays < 1 || rays > rayCapacity)
        throw UsageError("rays: " + std::to_string(rays) + " is not a whole number from 1 to " +
                         std::to_string(rayCapacity));
    std::vector<double> angle, path;
    for (int j = 1; j <= rays; ++j) {
        const float a = rayAngle(d.input.reflector, rays, j);
        const TracedRay ray = traceRay(d.input.reflector, d.result.design, a);
        if (ray.blocked) continue;
        angle.push_back(a);
        path.push_back(ray.pathLength);
    }
    py::dict out;
    out["angle"] = column(angle);
    out["path_length"] = column(path);
    return out;
}

py::dict distribution(const Design& d) {
    d.needFitted();
    const ApertureVoltage& v = d.result.illumination.apertureVoltage;
    std::vector<double> db(gridSize);
    for (int i = 0; i < gridSize; ++i) db[std::size_t(i)] = float(20 * std::log10(double(v[i])));
    py::dict out;
    out["radius"] = column(d.result.grid.gridRadius.data(), gridSize);
    out["voltage"] = column(v.data(), gridSize);
    out["db"] = column(db);
    return out;
}

py::dict profile(const Design& d, const std::string& surface) {
    d.needFitted();
    const Surface which =
        surface == "sub"    ? Surface::Subreflector
        : surface == "main" ? Surface::Main
                            : throw UsageError("surface: " + surface + " is not one of sub, main");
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
py::dict lossSweep(const Design& d, py::object beamwidth, py::object level) {
    d.needFitted();
    const bool beamwidthSwept = py::isinstance<py::sequence>(beamwidth);
    const bool levelSwept = py::isinstance<py::sequence>(level);
    if (beamwidthSwept == levelSwept)
        throw UsageError(
            "give one of beamwidth and level as a range (start, stop, step), the "
            "other as a number");
    const char* swept = beamwidthSwept ? "beamwidth" : "level";
    const auto range = (beamwidthSwept ? beamwidth : level).cast<std::vector<double>>();
    if (range.size() != 3)
        throw UsageError(std::string(swept) + ": a range is (start, stop, step)");
    const Sweep sweep = support::checkRange(swept, range[0], range[1], range[2], sweepCapacity);
    const int mode = int(beamwidthSwept ? SweepMode::Beamwidth : SweepMode::Level);
    const float fixed =
        beamwidthSwept ? support::checkNumber("level", level.cast<double>(), support::levelBounds())
                       : support::checkNumber("beamwidth", beamwidth.cast<double>(),
                                              support::beamwidthBounds());
    auto rows = std::make_unique<LossSweep>();
    rows->rows = sweep.count;
    float previous = d.result.feedExponent;
    for (int j = 0; j < sweep.count; ++j) {
        const Illumination feed = lossSweepRow(mode, sweep.start, sweep.step, j, fixed, previous,
                                               d.result.design, *d.table, d.result.grid, *rows);
        previous = feed.feedExponent;
    }
    py::dict out;
    const std::size_t n = std::size_t(sweep.count);
    out[swept] = column(rows->swept.data(), n);
    out["spillover"] = column(rows->spillover.data(), n);
    out["taper"] = column(rows->taper.data(), n);
    out["total"] = column(rows->total.data(), n);
    return out;
}

py::array_t<double> pattern(
    const Design& d, double frequency, const std::string& unit,
    const py::array_t<double, py::array::c_style | py::array::forcecast>& angles, bool normalized) {
    d.needFitted();
    const design::FirstOrderDesign at = d.at(frequency, unit);
    const float lambda = wavelength(frequencyOf(frequency), unitCode(unit));
    std::vector<float> held(std::size_t(angles.size()));
    const double* given = angles.data();
    for (std::size_t i = 0; i < held.size(); ++i)
        held[i] = support::checkNumber("angles", given[i]);
    py::array_t<double> out(angles.request().shape);
    double* levels = out.mutable_data();
    {
        py::gil_scoped_release free;
        const ApertureVoltage& voltage = at.illumination.apertureVoltage;
        const ApertureIntegral aperture = prepareIntegral(at.grid, voltage);
        for (std::size_t i = 0; i < held.size(); ++i) {
            float level =
                patternLevel(aperture, voltage, d.input.reflector.diameter, lambda, held[i]);
            if (!normalized) level = float(double(level) + double(at.directivity));
            levels[i] = level;
        }
    }
    return out;
}

// An exploration as biflect-explore makes it: the grid, its best and the refined best.
struct Exploration {
    design::Problem problem;
    std::vector<design::DesignPoint> grid;
    std::optional<design::DesignPoint> gridBest, refinedBest;
    std::optional<design::DesignPoint> poRefinedBest;  // with po_grid
    std::optional<py::dict> designs;                   // made when first asked for
};

Sweep axisOf(const char* name, const py::object& value) {
    if (!py::isinstance<py::sequence>(value)) {
        const double number = value.cast<double>();
        return support::checkRange(name, number, number, 1, mostPoints);
    }
    const auto range = value.cast<std::vector<double>>();
    if (range.size() != 3) throw UsageError(std::string(name) + ": a range is (start, stop, step)");
    return support::checkRange(name, range[0], range[1], range[2], mostPoints);
}

std::shared_ptr<Exploration> explore(
    const Reflector& reflector, const py::object& subCentre, const py::object& feedPosition,
    std::optional<double> beamwidth, std::optional<double> level, const std::optional<Feed>& feed,
    double angleStep, std::optional<double> frequency, std::optional<std::string> unit,
    std::optional<double> maxSubDiameter, std::optional<double> minSubWavelengths,
    std::optional<int> poGrid, std::optional<double> phaseCentre, bool noLimits, int threads) {
    auto e = std::make_shared<Exploration>();
    design::Problem& p = e->problem;
    p.diameter = reflector.reflector.diameter;
    p.rimAngle = reflector.reflector.thetaMax;
    p.k = reflector.reflector.k;
    p.subCentre = axisOf("sub_centre", subCentre);
    p.feedPosition = axisOf("feed_position", feedPosition);
    const FeedModel model = feedOf(beamwidth, level, feed);
    if (const auto* c = std::get_if<CosQFeed>(&model)) {
        p.beamwidth = c->beamwidth;
        p.level = c->level;
    } else {
        p.feed = model;
    }
    p.angleStep = support::checkNumber("angle_step", angleStep, support::angleStepBounds());
    if (unit) p.unit = unitCode(*unit);
    if (frequency) {
        p.frequency = frequencyOf(*frequency);
        if (!p.unit) throw UsageError("frequency_ghz needs unit, the unit of the lengths");
    }
    if (maxSubDiameter)
        p.maxSubDiameter =
            support::checkNumber("max_sub_diameter", *maxSubDiameter, support::diameterBounds());
    if (minSubWavelengths && !p.frequency)
        throw UsageError("min_sub_wavelengths needs frequency_ghz");
    if (p.frequency)
        p.minSubWavelengths = minSubWavelengths
                                  ? support::checkNumber("min_sub_wavelengths", *minSubWavelengths,
                                                         support::subWavelengthsBounds())
                                  : design::defaultMinSubWavelengths;
    const int workers = threadCount(threads);
    const std::string refusal = design::gridRefusal(p, "angle_step");
    if (!refusal.empty()) throw UsageError(refusal);
    if (poGrid && !p.frequency) throw UsageError("po_grid needs frequency_ghz");
    if (phaseCentre && !p.frequency) throw UsageError("phase_centre needs frequency_ghz");
    if (phaseCentre) p.phaseCentre = support::checkNumber("phase_centre", *phaseCentre);
    if (poGrid && (*poGrid < design::fewestMapValues || *poGrid > design::mostMapValues))
        throw UsageError("po_grid: " + std::to_string(*poGrid) + " is not a whole number from " +
                         std::to_string(design::fewestMapValues) + " to " +
                         std::to_string(design::mostMapValues));
    py::gil_scoped_release free;
    // biflect-explore's physical optics: the map's cost known before any of it is made
    std::optional<design::DiffractionMap> map;
    if (poGrid) {
        map = design::planMap(p, *poGrid, workers);
        const double seconds =
            map->cost().seconds(workers) + design::refinementCost(*map).seconds(workers);
        const double bytes = map->cost().bytes * workers;
        if (!noLimits &&
            !(seconds <= diffraction::mostRunSeconds && bytes <= diffraction::mostRunBytes))
            throw UsageError("physical optics (the map and the refinement) would take about " +
                             diffraction::durationText(seconds) + " on " + std::to_string(workers) +
                             (workers == 1 ? " thread" : " threads") + " and " +
                             support::formatted("%.1f GiB", bytes / (1 << 30)) +
                             " of memory, beyond the " + "limits of " +
                             diffraction::durationText(diffraction::mostRunSeconds) + " and " +
                             support::formatted("%.0f GiB", diffraction::mostRunBytes / (1 << 30)) +
                             ": a smaller po_grid, a lower frequency_ghz or no_limits=True");
    }
    e->grid = design::designGrid(p, workers);
    if (const std::optional<std::size_t> best = design::bestPoint(p, e->grid)) {
        e->gridBest = e->grid[*best];
        e->refinedBest = design::refine(p, *e->gridBest);
    }
    if (map && e->refinedBest) {
        const std::vector<design::DiffractionPoint> poMap = design::analyseMap(*map, workers);
        e->poRefinedBest = design::refineByDiffraction(p, *e->refinedBest, poMap, workers).point;
    }
    return e;
}

// A column of designs.csv as a Python name: without its unit, blanks as underscores, and
// the unit after an underscore where the name alone is taken ("sub_diameter (wavelengths)"
// beside "sub_diameter (in)" is sub_diameter_wavelengths).
std::string pythonName(const std::string& column, const std::vector<std::string>& taken) {
    auto identifier = [](std::string text) {
        for (char& c : text)
            if (c == ' ') c = '_';
        return text;
    };
    const std::size_t unit = column.find(" (");
    std::string name = identifier(column.substr(0, unit));
    if (unit != std::string::npos && std::find(taken.begin(), taken.end(), name) != taken.end())
        name += "_" + identifier(column.substr(unit + 2, column.size() - unit - 3));
    return name;
}

// designs.csv's columns as the program names them, as Python names.
std::vector<std::string> designColumns(const design::Problem& problem) {
    std::vector<std::string> names;
    const std::string header = design::csvHeader(problem);
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = header.find(',', start);
        names.push_back(pythonName(header.substr(start, comma - start), names));
        if (comma == std::string::npos) return names;
        start = comma + 1;
    }
}

// Every design as designs.csv holds it: each row as the program writes it, read back (a
// number in shortest round-trip form reads back as the float it was).
py::dict designsOf(Exploration& e) {
    if (e.designs) return py::dict(*e.designs);
    const std::vector<std::string> names = designColumns(e.problem);
    const std::size_t count = names.size();
    // The cells of each row, `cell(c)` the c-th, made once per pass: numbers on the first,
    // the text of the columns that hold any on the second.
    auto eachRow = [&](const auto& take) {
        std::vector<std::string> cells(count);
        for (std::size_t p = 0; p < e.grid.size(); ++p) {
            const std::string row = design::csvRow(e.problem, e.grid[p]);
            std::size_t start = 0;
            for (std::size_t c = 0; c < count; ++c) {
                const std::size_t comma = row.find(',', start);
                cells[c] = row.substr(start, comma - start);
                start = comma == std::string::npos ? row.size() : comma + 1;
            }
            take(p, cells);
        }
    };
    std::vector<std::vector<double>> numbers(count, std::vector<double>(e.grid.size(), nan));
    std::vector<bool> text(count, false);
    std::vector<std::vector<std::string>> words(count);
    {
        py::gil_scoped_release free;
        eachRow([&](std::size_t p, const std::vector<std::string>& cells) {
            for (std::size_t c = 0; c < count; ++c) {
                if (cells[c].empty()) continue;
                char* end = nullptr;
                numbers[c][p] = std::strtod(cells[c].c_str(), &end);
                if (*end != '\0') text[c] = true;
            }
        });
        if (std::find(text.begin(), text.end(), true) != text.end())
            eachRow([&](std::size_t, const std::vector<std::string>& cells) {
                for (std::size_t c = 0; c < count; ++c)
                    if (text[c]) words[c].push_back(cells[c]);
            });
    }
    py::dict out;
    for (std::size_t c = 0; c < count; ++c)
        out[py::str(names[c])] = text[c] ? py::array(py::cast(words[c])) : column(numbers[c]);
    e.designs = out;
    return out;
}

// The design of a point of the exploration, made again as biflect makes best.ans's.
std::optional<Design> designOf(const Exploration& e, const std::optional<design::DesignPoint>& p) {
    if (!p) return std::nullopt;
    design::FirstOrderInput input;
    input.reflector = makeReflector(e.problem.diameter, e.problem.rimAngle, e.problem.k);
    input.subCentre = p->subCentre;
    input.feedPosition = p->feedPosition;
    input.beamwidth = e.problem.beamwidth;
    input.level = e.problem.level;
    input.feed = e.problem.feed;
    input.angleStep = e.problem.angleStep;
    return Design(input);
}

// biflect-diffraction's run of one design: a summary row per frequency.
struct Diffraction {
    Design design;
    int unit = 1;
    float phaseCentre = 0;
    std::vector<diffraction::FrequencySummary> rows;
};

std::shared_ptr<Diffraction> analyse(const Design& d, const py::object& frequencies,
                                     const std::string& unit, double phaseCentre, bool noLimits,
                                     int threads) {
    std::vector<double> list;
    if (py::isinstance<py::sequence>(frequencies) || py::isinstance<py::array>(frequencies))
        list = frequencies.cast<std::vector<double>>();
    else
        list.push_back(frequencies.cast<double>());
    if (list.empty()) throw UsageError("frequency_ghz: no frequency");
    auto run = std::make_shared<Diffraction>(
        Diffraction{d, unitCode(unit), support::checkNumber("phase_centre", phaseCentre), {}});
    for (double& f : list) f = frequencyOf(f);
    // the first frequency's first-order design, as the program checks it
    design::FirstOrderInput input = d.input;
    input.wavelength = wavelength(float(list.front()), run->unit);
    const std::string refusal = design::analysisRefusal(input, d.result, "angle_step");
    if (!refusal.empty()) throw UsageError(refusal);
    if (!design::phaseCentreFits(d.input.subCentre, d.input.feedPosition, run->phaseCentre))
        throw UsageError("phase_centre: " + shown(run->phaseCentre) +
                         " puts the phase centre at or beyond the subreflector");
    diffraction::Problem problem;
    problem.reflector = d.input.reflector;
    problem.design = d.result.design;
    problem.feedExponent = d.result.feedExponent;
    problem.feed = d.input.feed;
    problem.phaseCentre = run->phaseCentre;
    const int workers = threadCount(threads);
    const diffraction::RunCost cost = diffraction::estimateRun(problem, list, run->unit, workers);
    if (!noLimits && !cost.withinLimits())
        throw UsageError(diffraction::costRefusal(cost, workers, "no_limits=True"));
    py::gil_scoped_release free;
    for (double f : list)
        run->rows.push_back(diffraction::summariseFrequency(problem, f, run->unit, workers));
    return run;
}

py::dict summaryOf(const Diffraction& run) {
    py::dict out;
    for (std::size_t c = 0; c < diffraction::summaryColumns.size(); ++c) {
        std::vector<double> values;
        for (const auto& row : run.rows) values.push_back(diffraction::summaryValues(row)[c]);
        out[diffraction::summaryColumns[c].name] = column(values);
    }
    std::vector<std::string> remarks;
    for (const auto& row : run.rows) remarks.push_back(row.remark);
    out[diffraction::remarkColumn] = py::array(py::cast(remarks));
    // the feed in words, as biflect-diffraction names it
    std::string feed = feedName(run.design.feed().model);
    if (run.phaseCentre != 0)
        feed += ", phase centre " + shown(run.phaseCentre) + " " +
                std::string(lengthUnit(run.unit).name) + " toward the subreflector";
    out["feed"] = py::array(py::cast(std::vector<std::string>(run.rows.size(), feed)));
    return out;
}

const diffraction::FrequencySummary& rowAt(const Diffraction& run, double frequency) {
    for (const auto& row : run.rows)
        if (float(row.frequency) == float(frequency)) {
            if (!row.analysed) throw UsageError(row.remark);
            return row;
        }
    throw UsageError("frequency_ghz: " + shown(float(frequency)) +
                     " GHz is not one of the frequencies");
}

py::dict diffractionPattern(
    const Diffraction& run, double frequency,
    const py::array_t<double, py::array::c_style | py::array::forcecast>& angles) {
    const diffraction::FrequencySummary& row = rowAt(run, frequency);
    const std::size_t n = std::size_t(angles.size());
    std::vector<double> go(n), e(n), h(n), diagonal(n), cross(n);
    const double* given = angles.data();
    {
        py::gil_scoped_release free;
        for (std::size_t i = 0; i < n; ++i) {
            const diffraction::PatternLevels l = diffraction::patternAt(row.analysis, given[i]);
            go[i] = l.go, e[i] = l.ePlane, h[i] = l.hPlane, diagonal[i] = l.diagonal,
            cross[i] = l.cross;
        }
    }
    py::dict out;
    out["angle"] = column(given, n);
    out["go"] = column(go);
    out["e_plane"] = column(e);
    out["h_plane"] = column(h);
    out["diagonal"] = column(diagonal);
    out["cross_polar"] = column(cross);
    return out;
}

}  // namespace

PYBIND11_MODULE(_biflect, m) {
    m.doc() =
        "BIFLECT's libraries: dual-reflector antennas around a generalized main reflector,\n"
        "designed as biflect, biflect-explore and biflect-diffraction design them.";
    py::register_exception_translator([](std::exception_ptr p) {
        try {
            if (p) std::rethrow_exception(p);
        } catch (const UsageError& refusal) {
            PyErr_SetString(PyExc_ValueError, refusal.what());
        }
    });

    py::class_<Reflector>(m, "Reflector",
                          "The main reflector: its diameter (any length unit), the rim angle "
                          "seen from its focus\n(degrees, 0 to 180 not included) and the shape "
                          "factor k (0 spherical, 1 parabolic,\n2 plane).")
        .def(py::init<double, double, double>(), py::arg("diameter"), py::arg("rim_angle"),
             py::arg("k"))
        .def_property_readonly("diameter",
                               [](const Reflector& r) { return double(r.reflector.diameter); })
        .def_property_readonly("rim_angle",
                               [](const Reflector& r) { return double(r.reflector.thetaMax); })
        .def_property_readonly("k", [](const Reflector& r) { return double(r.reflector.k); })
        .def_property_readonly(
            "origin_to_vertex",
            [](const Reflector& r) { return double(r.reflector.originToVertex); },
            "Distance from the focus to the vertex, as biflect prints it.")
        .def("__repr__", &Reflector::repr);

    py::class_<Design>(m, "Design",
                       "One design of biflect's task 0 (made by biflect.design). A design "
                       "that is not\nrealizable keeps its verdict and the values the formulas "
                       "give; a value it does\nnot have is NaN.")
        .def_property_readonly("reflector",
                               [](const Design& d) { return Reflector(d.input.reflector); })
        .def_property_readonly("sub_centre",
                               [](const Design& d) { return double(d.input.subCentre); })
        .def_property_readonly("feed_position",
                               [](const Design& d) { return double(d.input.feedPosition); })
        .def_property_readonly("feed", &Design::feed)
        .def_property_readonly("beamwidth",
                               [](const Design& d) { return double(d.input.beamwidth); })
        .def_property_readonly("level", [](const Design& d) { return double(d.input.level); })
        .def_property_readonly("angle_step",
                               [](const Design& d) { return double(d.input.angleStep); })
        .def_property_readonly(
            "verdict",
            [](const Design& d) { return std::string(design::verdictName(d.result.verdict)); },
            "\"realizable\", \"unrealizable\", \"not fitted\", \"subreflector too wide\", "
            "\"feed beyond\nsubreflector\" or \"edge behind feed\", as biflect-explore writes it.")
        .def_property_readonly("realizable", [](const Design& d) { return d.result.realizable(); })
        .def_property_readonly(
            "reason", [](const Design& d) { return design::verdictReason(d.result.verdict); },
            "Why the design is not realizable, as a clause; empty when it is.")
        .def_property_readonly("sub_diameter",
                               [](const Design& d) { return double(d.result.subDiameter); })
        .def_property_readonly(
            "subtended_angle", [](const Design& d) { return double(d.result.subtendedAngle); },
            "Angle the subreflector subtends at the feed, degrees.")
        .def_property_readonly(
            "inner_feed_angle", [](const Design& d) { return double(d.result.innerFeedAngle); },
            "Inner feed angle due to blockage, degrees.")
        .def_property_readonly(
            "feed_exponent", [](const Design& d) { return double(d.result.feedExponent); },
            "Q of the feed cos(theta/2)^Q.")
        .def_property_readonly(
            "spillover_db",
            [](const Design& d) { return double(d.result.illumination.spilloverLoss); })
        .def_property_readonly(
            "taper_db", [](const Design& d) { return double(d.result.illumination.taperLoss); })
        .def_property_readonly(
            "total_db", [](const Design& d) { return double(d.result.totalLoss); },
            "Spillover plus taper, dB.")
        .def_property_readonly(
            "feed_location",
            [](const Design& d) {
                return double(feedLocation(d.input.reflector, d.result.design));
            },
            "Location of the feed in the frame of the profile files.")
        .def_property_readonly("feed_table", &feedTable,
                               "The aperture-to-feed table as biflect prints it: columns "
                               "aperture_radius, feed_angle,\nfeed_deriv, sub_radius, sub_z, "
                               "main_angle (degrees for angles).")
        .def_property_readonly("distribution", &distribution,
                               "The normalised aperture distribution: radius, voltage, db.")
        .def("ray_trace", &rayTrace, py::arg("rays"),
             "Path lengths of `rays` rays from the aperture plane to the feed: angle, "
             "path_length\n(blocked rays left out), as biflect's ray-trace check.")
        .def("profile", &profile, py::arg("surface"),
             "The values of a profile file, surface \"sub\" or \"main\": radial, axial.")
        .def("loss_sweep", &lossSweep, py::kw_only(), py::arg("beamwidth"), py::arg("level"),
             "Spillover, taper and total loss over a range (start, stop, step) of beamwidths "
             "at one\nlevel, or of levels at one beamwidth, as biflect's loss sweep.")
        .def(
            "directivity_db",
            [](const Design& d, double frequency, const std::string& unit) {
                d.needFitted();
                return double(d.at(frequency, unit).directivity);
            },
            py::kw_only(), py::arg("frequency_ghz"), py::arg("unit"),
            "The directivity biflect prints, dB, without diffraction loss (the blocked area "
            "charged\ntwice). unit: \"in\", \"ft\", \"cm\" or \"m\", the unit of the diameter.")
        .def(
            "directivity_dbi",
            [](const Design& d, double frequency, const std::string& unit) {
                d.needFitted();
                return double(d.at(frequency, unit).fullDiscDirectivity);
            },
            py::kw_only(), py::arg("frequency_ghz"), py::arg("unit"),
            "The physical directivity, dBi: the blocked area charged once, as "
            "biflect-diffraction\ncompares with geometric optics.")
        .def("__repr__", &Design::repr);

    py::class_<Feed>(m, "Feed",
                     "A feed model: biflect.CosQ, biflect.Gaussian or biflect.feed_pattern.")
        .def_property_readonly(
            "name", [](const Feed& f) { return feedName(f.model); },
            "The feed in words, as biflect-diffraction's summary names it.")
        .def("__repr__", &Feed::repr);
    m.def("CosQ", &cosQFeed, py::arg("beamwidth"), py::arg("level"),
          "The programs' feed cos(theta/2)^Q: full beamwidth (degrees, 0 to 360 not "
          "included) at level\n(dB, below 0).");
    m.def("Gaussian", &gaussianFeed, py::kw_only(), py::arg("taper_db"), py::arg("angle"),
          "A Gaussian feed: taper_db (below 0) at angle degrees off the axis (0 to 180 not "
          "included),\nas biflect-diffraction's --gaussian-taper DB:DEG.");
    m.def("feed_pattern", &tabulatedFeed, py::arg("path"),
          "A feed tabulated in a file, as biflect-diffraction's --feed-pattern FILE: angle, "
          "E-plane dB,\nH-plane dB and optionally their phases, one row a line.");

    m.def("design", &makeDesign, py::arg("reflector"), py::kw_only(), py::arg("sub_centre"),
          py::arg("feed_position"), py::arg("beamwidth") = py::none(),
          py::arg("level") = py::none(), py::arg("feed") = py::none(), py::arg("angle_step") = 1.0,
          "The design of biflect's task 0: subreflector centre and feed position relative to "
          "the\nfocus (+ inside), a feed of full beamwidth (degrees) at level (dB, below 0) or "
          "another\nfeed model (feed=biflect.Gaussian(...)), the aperture-to-feed table at "
          "angle_step\ndegrees. A design that cannot be made returns its verdict.");

    m.def("pattern", &pattern, py::arg("design"), py::kw_only(), py::arg("frequency_ghz"),
          py::arg("unit"), py::arg("angles"), py::arg("normalized") = true,
          "The far-field pattern at the angles (degrees), dB relative to the axis, or with "
          "the\ndirectivity added (normalized=False), as biflect prints it; an ndarray of the "
          "angles' shape.");

    py::class_<Exploration, std::shared_ptr<Exploration>>(
        m, "Exploration", "The design plane of biflect-explore (made by biflect.explore).")
        .def_property_readonly("designs", &designsOf,
                               "Every design, in grid order, as columns named as designs.csv's "
                               "without their units.")
        .def_property_readonly(
            "best", [](const Exploration& e) { return designOf(e, e.refinedBest); },
            "The refined best, as a design; None when the grid has no eligible design.")
        .def_property_readonly(
            "grid_best", [](const Exploration& e) { return designOf(e, e.gridBest); },
            "The grid's best, as a design; None when there is none.")
        .def_property_readonly(
            "po_best", [](const Exploration& e) { return designOf(e, e.poRefinedBest); },
            "With po_grid, best.csv's \"PO refined best\": the refined best refined again for "
            "the\nhighest directivity by physical optics, from it and the two highest peaks of "
            "the\nphysical-optics map; None without po_grid or a best.")
        .def("__repr__", [](const Exploration& e) {
            return "Exploration(" + std::to_string(e.grid.size()) + " designs, best " +
                   (e.refinedBest ? design::describe(e.problem, *e.refinedBest)
                                  : std::string("none")) +
                   ")";
        });

    m.def("explore", &explore, py::arg("reflector"), py::kw_only(), py::arg("sub_centre"),
          py::arg("feed_position"), py::arg("beamwidth") = py::none(),
          py::arg("level") = py::none(), py::arg("feed") = py::none(), py::arg("angle_step") = 1.0,
          py::arg("frequency_ghz") = py::none(), py::arg("unit") = py::none(),
          py::arg("max_sub_diameter") = py::none(), py::arg("min_sub_wavelengths") = py::none(),
          py::arg("po_grid") = py::none(), py::arg("phase_centre") = py::none(),
          py::arg("no_limits") = false, py::arg("threads") = 0,
          "Every (sub_centre, feed_position) of a grid designed as biflect-explore designs "
          "it; each\nrange (start, stop, step), stop included, or one number. With a frequency "
          "the best\nhas the highest physical directivity and a subreflector at least "
          "min_sub_wavelengths\n(default 10) across; with po_grid too (biflect-explore's "
          "--po-grid, values on each\naxis of the physical-optics map), po_best is refined by "
          "physical optics (the feed's\nphase centre phase_centre toward the subreflector), "
          "refused when estimated beyond an\nhour or 4 GiB unless no_limits=True. threads 0: "
          "one per core.");

    py::class_<Diffraction, std::shared_ptr<Diffraction>>(
        m, "Diffraction", "Physical optics on the subreflector (made by biflect.diffraction).")
        .def_property_readonly("summary", &summaryOf,
                               "One row per frequency, columns named as summary.csv's.")
        .def_property_readonly("design", [](const Diffraction& r) { return r.design; })
        .def("pattern", &diffractionPattern, py::kw_only(), py::arg("frequency_ghz"),
             py::arg("angles"),
             "The far field at the angles (degrees) of one frequency, dBi: columns angle, go, "
             "e_plane,\nh_plane, diagonal, cross_polar.")
        .def("__repr__", [](const Diffraction& r) {
            std::string text = "Diffraction(" + r.design.repr() + ", frequencies";
            for (const auto& row : r.rows) text += " " + support::formatted("%g", row.frequency);
            return text + " GHz)";
        });

    m.def(
        "diffraction", &analyse, py::arg("design"), py::kw_only(), py::arg("frequency_ghz"),
        py::arg("unit"), py::arg("phase_centre") = 0.0, py::arg("no_limits") = false,
        py::arg("threads") = 0,
        "The design's subreflector by physical optics, as biflect-diffraction analyses it, "
        "at one\nfrequency or each of a list (GHz); the feed's phase centre phase_centre "
        "from the feed\nposition toward the subreflector. A run estimated beyond an hour or 4 GiB "
        "is refused\nunless no_limits=True.");

    py::list units;
    for (const LengthUnit& u : lengthUnits) units.append(std::string(u.name));
    m.attr("units") = py::tuple(units);
}
