// lib/design: a first-order design, as biflect's task 0 makes it, and the design plane, as
// biflect-explore sweeps it.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>
#include <variant>

#include "bindings.h"
#include "design/design_options.h"
#include "design/diffraction_search.h"
#include "design/search.h"
#include "design/search_text.h"
#include "diffraction/diffraction.h"
#include "pattern/directivity.h"
#include "state.h"
#include "support/format.h"

namespace biflect::python {

// The stored input has its wavelength cleared, so `result` is the design without a frequency; at()
// sets a wavelength on a copy instead. Each Design therefore runs designFirstOrder once, here,
// with its own table.
Design::Design(const design::FirstOrderInput& in) : input(in) {
    input.wavelength.reset();
    result = design::designFirstOrder(input, *table);
}

// Throws UsageError with the verdict's reason as the message, so an unfitted design explains
// itself instead of returning NaN values.
void Design::needFitted() const {
    if (!fitted()) throw UsageError(design::verdictReason(result.verdict));
}

// Checks run in order: fitting first, then the illumination check. An empty refusal string means
// the design passes.
void Design::needIlluminated() const {
    needFitted();
    const std::string refusal = design::illuminationRefusal(input, result);
    if (!refusal.empty()) throw UsageError(refusal);
}

// Designs a copy of the input with the wavelength taken from `frequency` in `unit`. It uses a
// scratch table, so this const method leaves the design's own input, result and table untouched,
// and repeated calls do not affect each other.
design::FirstOrderDesign Design::at(const Real& frequency, const Text& unit) const {
    design::FirstOrderInput withWavelength = input;
    withWavelength.wavelength = wavelength(frequencyOf(frequency), unitCode(unit));
    FeedTable scratch;
    return design::designFirstOrder(withWavelength, scratch);
}

std::string Design::repr() const {
    std::string text = "Design(" + Reflector(input.reflector).repr() +
                       ", sub_centre=" + shown(input.subCentre) +
                       ", feed_position=" + shown(input.feedPosition) + ", feed=" + feed().repr() +
                       ", angle_step=" + shown(input.angleStep) +
                       "): " + std::string(design::verdictName(result.verdict));
    if (fitted())
        text += ", sub_diameter " + support::formatted("%.4f", result.subDiameter) + ", total " +
                support::formatted("%.3f", result.totalLoss) + " dB";
    return text;
}

namespace {

// biflect-explore's largest grid.
constexpr int mostPoints = int(design::mostPoints);

// A range of positions of the subreflector's centre or the feed, each value within 100
// diameters of the focus, as biflect-explore takes them.
Sweep positionsOf(std::string_view name, const Range& given, float diameter) {
    // rangeOf expands the range and refuses more than mostPoints values. checkValues then refuses
    // any value outside the bounds that positionBounds gives for this diameter, naming `name` in
    // the error.
    const Sweep range = rangeOf(name, given, mostPoints);
    support::checkValues(name, range, support::positionBounds(diameter));
    return range;
}

// Validation runs in argument order: sub_centre, feed_position, the feed model, then angle_step.
// The first bad value is the one named.
Design makeDesign(const Reflector& reflector, const Real& subCentre, const Real& feedPosition,
                  const std::optional<Real>& beamwidth, const std::optional<Real>& level,
                  const std::optional<Feed>& feed, const Real& angleStep) {
    design::FirstOrderInput input;
    input.reflector = reflector.reflector;
    const support::Bounds positions = support::positionBounds(input.reflector.diameter);
    input.subCentre = numberOf("sub_centre", subCentre, positions);
    input.feedPosition = numberOf("feed_position", feedPosition, positions);
    const FeedModel model = feedOf(beamwidth, level, feed);
    // A cos^Q feed is stored as beamwidth and level, with `feed` left empty. Any other model goes
    // into `feed`. That empty `feed` is what makes beamwidth_deg and level_db return numbers
    // rather than NaN.
    if (const auto* c = std::get_if<CosQFeed>(&model)) {
        input.beamwidth = c->beamwidth;
        input.level = c->level;
    } else {
        input.feed = model;
    }
    input.angleStep = numberOf("angle_step", angleStep, support::angleStepBounds());
    return Design(input);
}

// An exploration as biflect-explore makes it: the grid, its best and the refined best.
struct Exploration {
    design::Problem problem;
    // Every designed point, in grid order. designsOf builds its columns from this vector, one row
    // per point.
    std::vector<design::DesignPoint> grid;
    // explore sets refinedBest only after bestPoint found a gridBest. Both stay empty when the
    // grid has no eligible point.
    std::optional<design::DesignPoint> gridBest, refinedBest;
    std::optional<design::DesignPoint> poRefinedBest;  // with po_grid
    std::vector<design::DiffractionPoint> poMap;       // with po_grid, in grid order
    // Cache filled by the first call to designsOf. It is not pickled, so it is rebuilt on first
    // use after unpickling.
    std::optional<py::dict> designs;                   // made when first asked for
    // phase_centre="fit": the fit, and the half-angle (degrees) and frequency it was made at
    std::optional<design::FittedPhaseCentre> fit;
    double fitAngle = 0, fitFrequency = 0;
};

// The physical-optics map split into tasks of whole rows (one subreflector centre each) for
// an executor: a task is bytes holding its designs and the analysis each needs, its result
// bytes holding their analysed points (state.h).
constexpr char mapTaskHeader[] = "biflect map task 1";
// Each kind of bytes opens with its own header text. It is read back with expect before any value,
// so bytes of another kind are not read as this one.
constexpr char mapRowsHeader[] = "biflect map rows 1";

// A design's input, from which unpickling designs it again.
constexpr char designHeader[] = "biflect design 1";

// Writes the header, the reflector, five floats in a fixed order, then the feed model.
// designFromState must read them in exactly this order. Neither the wavelength nor the result is
// written: unpickling designs the input again.
py::bytes designState(const Design& d) {
    TaskWriter out;
    out.putText(designHeader);
    const design::FirstOrderInput& in = d.input;
    out.put(in.reflector);
    for (float value : {in.subCentre, in.feedPosition, in.beamwidth, in.level, in.angleStep})
        out.put(value);
    putFeedModel(out, in.feed);
    return py::bytes(out.bytes);
}

// Mirrors designState field for field. end() refuses trailing bytes, and constructing the Design
// runs the first-order design again rather than trusting stored results.
Design designFromState(const py::bytes& state) {
    const std::string bytes = state;
    TaskReader read{bytes};
    read.expect(designHeader);
    design::FirstOrderInput in;
    in.reflector = read.take<GeneralizedReflector>();
    for (float* value : {&in.subCentre, &in.feedPosition, &in.beamwidth, &in.level, &in.angleStep})
        *value = read.take<float>();
    in.feed = takeFeedModel(read);
    read.end();
    return Design(in);
}

// An exploration's problem and results (its designs' columns are made again when asked for).
constexpr char explorationHeader[] = "biflect exploration 1";

// One flag byte (1 or 0), followed by the value only when present. An empty optional therefore
// costs a single byte.
template <typename T>
void putOptional(TaskWriter& out, const std::optional<T>& value) {
    out.put(std::uint8_t(value ? 1 : 0));
    if (value) out.put(*value);
}

// A zero flag reads as empty. Any other flag byte is followed by a value of type T.
template <typename T>
std::optional<T> takeOptional(TaskReader& in) {
    if (in.take<std::uint8_t>() == 0) return std::nullopt;
    return in.take<T>();
}

// A 64-bit count, then each element in order. takeAll reads this layout back.
template <typename T>
void putAll(TaskWriter& out, const std::vector<T>& values) {
    out.put(std::uint64_t(values.size()));
    for (const T& value : values) out.put(value);
}

// The whole buffer can hold at most size/sizeof(T) values, so a larger count cannot be genuine. It
// is refused before the loop instead of reading past the data. For example, a count of 2^40 in a
// 1000-byte buffer is refused at once.
template <typename T>
std::vector<T> takeAll(TaskReader& in) {
    const std::uint64_t count = in.take<std::uint64_t>();
    if (count > in.bytes.size() / sizeof(T)) TaskReader::refuse();
    std::vector<T> values;
    for (std::uint64_t i = 0; i < count; ++i) values.push_back(in.take<T>());
    return values;
}

// Field order is the contract with takeProblem: seven floats, the two axes, the feed model, four
// optional floats, then the optional unit code. Adding a field means changing both functions
// together.
void putProblem(TaskWriter& out, const design::Problem& p) {
    for (float value :
         {p.diameter, p.rimAngle, p.k, p.beamwidth, p.level, p.phaseCentre, p.angleStep})
        out.put(value);
    out.put(p.subCentre);
    out.put(p.feedPosition);
    putFeedModel(out, p.feed);
    for (const std::optional<float>* value :
         {&p.frequency, &p.maxSubDiameter, &p.minSubDiameter, &p.minSubWavelengths})
        putOptional(out, *value);
    putOptional(out, p.unit);
}

// Reads back exactly what putProblem wrote, in the same order. The unit returns as its integer
// code, not as text.
design::Problem takeProblem(TaskReader& in) {
    design::Problem p;
    for (float* value :
         {&p.diameter, &p.rimAngle, &p.k, &p.beamwidth, &p.level, &p.phaseCentre, &p.angleStep})
        *value = in.take<float>();
    p.subCentre = in.take<design::Axis>();
    p.feedPosition = in.take<design::Axis>();
    p.feed = takeFeedModel(in);
    for (std::optional<float>* value :
         {&p.frequency, &p.maxSubDiameter, &p.minSubDiameter, &p.minSubWavelengths})
        *value = takeOptional<float>(in);
    p.unit = takeOptional<int>(in);
    return p;
}

// Writes the problem, the grid, the three optional bests in a fixed order, then the
// physical-optics map. The designs dict is left out, since designsOf can rebuild it from the grid.
py::bytes explorationState(const Exploration& e) {
    TaskWriter out;
    out.putText(explorationHeader);
    putProblem(out, e.problem);
    putAll(out, e.grid);
    for (const std::optional<design::DesignPoint>* best :
         {&e.gridBest, &e.refinedBest, &e.poRefinedBest})
        putOptional(out, *best);
    putAll(out, e.poMap);
    return py::bytes(out.bytes);
}

// Returned as a shared_ptr because Exploration is bound with a shared_ptr holder. end() refuses
// any bytes left after the map.
std::shared_ptr<Exploration> explorationFromState(const py::bytes& state) {
    const std::string bytes = state;
    TaskReader in{bytes};
    in.expect(explorationHeader);
    auto e = std::make_shared<Exploration>();
    e->problem = takeProblem(in);
    e->grid = takeAll<design::DesignPoint>(in);
    for (std::optional<design::DesignPoint>* best :
         {&e->gridBest, &e->refinedBest, &e->poRefinedBest})
        *best = takeOptional<design::DesignPoint>(in);
    e->poMap = takeAll<design::DiffractionPoint>(in);
    in.end();
    return e;
}

// Packs `count` consecutive map entries starting at `first`. The caller keeps first + count within
// map.points. Each entry is its point, a flag byte, and, only when an analysis exists, its six
// fields in the order analyseMapRows reads them.
std::string mapTask(const design::DiffractionMap& map, std::size_t first, std::size_t count) {
    TaskWriter out;
    out.putText(mapTaskHeader);
    out.put(std::uint64_t(count));
    for (std::size_t i = first; i < first + count; ++i) {
        out.put(map.points[i]);
        const std::optional<diffraction::Problem>& a = map.analyses[i];
        out.put(std::uint8_t(a ? 1 : 0));
        if (!a) continue;
        out.put(a->reflector);
        out.put(a->design);
        out.put(a->feedExponent);
        out.put(a->wavelength);
        out.put(a->phaseCentre);
        putFeedModel(out, a->feed);
    }
    return out.bytes;
}

// A task's analyses, each on one thread as the local map makes it: biflect._analyse_map_rows.
py::bytes analyseMapRows(const py::bytes& task) {
    // The bytes are copied into a std::string while the interpreter lock is still held. Everything
    // after that uses only this copy.
    const std::string bytes = task;
    TaskWriter out;
    {
        // Parsing and analysis run without the interpreter lock, so other Python threads, and
        // other tasks in a thread executor, can proceed meanwhile.
        py::gil_scoped_release free;
        TaskReader in{bytes};
        in.expect(mapTaskHeader);
        const std::uint64_t count = in.take<std::uint64_t>();
        std::vector<std::pair<design::DesignPoint, std::optional<diffraction::Problem>>> designs;
        for (std::uint64_t i = 0; i < count; ++i) {
            const design::DesignPoint point = in.take<design::DesignPoint>();
            std::optional<diffraction::Problem> analysis;
            if (in.take<std::uint8_t>() != 0) {
                diffraction::Problem a;
                a.reflector = in.take<GeneralizedReflector>();
                a.design = in.take<DualDesign>();
                a.feedExponent = in.take<double>();
                a.wavelength = in.take<double>();
                a.phaseCentre = in.take<double>();
                a.feed = takeFeedModel(in);
                analysis = a;
            }
            designs.emplace_back(point, analysis);
        }
        // The whole task is read and checked with end() before anything is written. A malformed
        // task therefore yields an error, never a partial result.
        in.end();
        out.putText(mapRowsHeader);
        out.put(std::uint64_t(count));
        // Results are written in task order, one per point. analyseMapOn depends on this to put
        // them back in grid order.
        for (const auto& [point, analysis] : designs)
            out.put(design::analyseMapPoint(point, analysis));
    }
    return py::bytes(out.bytes);
}

// The map's analyses by `executor` (concurrent.futures.Executor's submit and its futures'
// result), a task a row, in grid order: the local map's bits, whichever process or
// machine made each. The interpreter is held.
std::vector<design::DiffractionPoint> analyseMapOn(const py::object& executor,
                                                   const design::DiffractionMap& map) {
    // The task function is looked up by name in the biflect module, so a worker process that can
    // import biflect can run it.
    const py::object task = py::module_::import("biflect").attr("_analyse_map_rows");
    // One task per row of `feeds` points, starting at 0, feeds, 2·feeds and so on. For example, 3
    // centres × 4 feeds gives tasks at 0, 4 and 8, each of 4 points. Points must therefore come in
    // whole rows.
    const std::size_t feeds = std::size_t(map.problem.feedPosition.count);
    std::vector<py::object> futures;
    for (std::size_t first = 0; first < map.points.size(); first += feeds)
        futures.push_back(executor.attr("submit")(task, py::bytes(mapTask(map, first, feeds))));
    std::vector<design::DiffractionPoint> points;
    // Futures are collected in submit order, not completion order, so points are appended in grid
    // order. result() blocks and re-raises any exception raised in the task.
    for (const py::object& future : futures) {
        const std::string bytes = future.attr("result")().cast<std::string>();
        TaskReader in{bytes};
        in.expect(mapRowsHeader);
        // A result with any count other than one row is refused rather than shifting later rows
        // out of place.
        if (in.take<std::uint64_t>() != feeds) TaskReader::refuse();
        for (std::size_t i = 0; i < feeds; ++i)
            points.push_back(in.take<design::DiffractionPoint>());
        in.end();
    }
    return points;
}

// The refinement by physical optics from one of its starts, for an executor: the problem
// and the start in, the refined point out (biflect._refine_by_diffraction).
constexpr char refineTaskHeader[] = "biflect refinement task 1";
constexpr char refinedHeader[] = "biflect refinement 1";

py::bytes refineByDiffractionTask(const py::bytes& task) {
    // Copied while the interpreter lock is held, before the lock is released below.
    const std::string bytes = task;
    TaskWriter out;
    {
        py::gil_scoped_release free;
        TaskReader in{bytes};
        in.expect(refineTaskHeader);
        const design::Problem problem = takeProblem(in);
        const design::DesignPoint start = in.take<design::DesignPoint>();
        in.end();
        out.putText(refinedHeader);
        // The refined point is the whole result: the header, then one DiffractionPoint.
        out.put(design::refineByDiffraction(problem, start, 1));
    }
    return py::bytes(out.bytes);
}

// The refinements from each start on `executor`, a task a start, and the one the local
// search keeps: its bits, as each refinement is the same on any thread count.
design::DiffractionPoint refineOn(const py::object& executor, const design::Problem& problem,
                                  const design::DesignPoint& start,
                                  const std::vector<design::DiffractionPoint>& map) {
    const py::object task = py::module_::import("biflect").attr("_refine_by_diffraction");
    std::vector<py::object> futures;
    // One task per start chosen by refinementStarts from the refined best and the map. Each task
    // carries the full problem, so a worker needs nothing else.
    for (const design::DesignPoint& from : design::refinementStarts(problem, start, map)) {
        TaskWriter out;
        out.putText(refineTaskHeader);
        putProblem(out, problem);
        out.put(from);
        futures.push_back(executor.attr("submit")(task, py::bytes(out.bytes)));
    }
    std::vector<design::DiffractionPoint> refinements;
    // Results are read in start order, one point each. bestRefinement then picks among them, so
    // the pick does not depend on which task finished first.
    for (const py::object& future : futures) {
        const std::string bytes = future.attr("result")().cast<std::string>();
        TaskReader in{bytes};
        in.expect(refinedHeader);
        refinements.push_back(in.take<design::DiffractionPoint>());
        in.end();
    }
    return design::bestRefinement(refinements);
}

std::shared_ptr<Exploration> explore(
    const Reflector& reflector, const Range& subCentre, const Range& feedPosition,
    const std::optional<Real>& beamwidth, const std::optional<Real>& level,
    const std::optional<Feed>& feed, const Real& angleStep, const std::optional<Real>& frequency,
    const std::optional<Text>& unit, const std::optional<Real>& maxSubDiameter,
    const std::optional<Real>& minSubDiameter, const std::optional<Real>& minSubWavelengths,
    const std::optional<Whole>& poGridGiven, const std::optional<Real>& phaseCentre, bool noLimits,
    const std::optional<Whole>& threads, const py::object& executor) {
    auto e = std::make_shared<Exploration>();
    design::Problem& p = e->problem;
    // The reflector's diameter, rim angle and k are copied into the problem. Later steps, such as
    // designOf, rebuild the reflector from these three values.
    p.diameter = reflector.reflector.diameter;
    p.rimAngle = reflector.reflector.thetaMax;
    p.k = reflector.reflector.k;
    // in biflect-explore's order, so that of two bad values the same is named
    p.subCentre = positionsOf("sub_centre", subCentre, p.diameter);
    p.feedPosition = positionsOf("feed_position", feedPosition, p.diameter);
    // Split as in makeDesign: cos^Q as beamwidth and level with `feed` left empty, any other model
    // in `feed`.
    const FeedModel model = feedOf(beamwidth, level, feed);
    if (const auto* c = std::get_if<CosQFeed>(&model)) {
        p.beamwidth = c->beamwidth;
        p.level = c->level;
    } else {
        p.feed = model;
    }
    p.angleStep = numberOf("angle_step", angleStep, support::angleStepBounds());
    // The unit is parsed before the frequency check, so a frequency given without a unit is
    // refused with a message naming the unit.
    if (unit) p.unit = unitCode(*unit);
    if (frequency) {
        p.frequency = frequencyOf(*frequency);
        if (!p.unit) throw UsageError("frequency_ghz needs unit, the unit of the lengths");
    }
    if (maxSubDiameter)
        p.maxSubDiameter = numberOf("max_sub_diameter", *maxSubDiameter, support::diameterBounds());
    if (minSubDiameter)
        p.minSubDiameter = numberOf("min_sub_diameter", *minSubDiameter, support::diameterBounds());
    // Equal bounds pass. A minimum of 0.5 with a maximum of 0.3 is refused, with both values
    // shown.
    if (p.minSubDiameter && p.maxSubDiameter && *p.minSubDiameter > *p.maxSubDiameter)
        throw UsageError("min_sub_diameter: " + support::freeForm(*p.minSubDiameter) +
                         " is above max_sub_diameter " + support::freeForm(*p.maxSubDiameter));
    const std::pair<const char*, bool> needFrequency[] = {
        {"min_sub_wavelengths", bool(minSubWavelengths)},
        {"po_grid", bool(poGridGiven)},
        {"phase_centre", bool(phaseCentre)}};
    // Checked in the listed order, so when several are given without a frequency,
    // min_sub_wavelengths is named first.
    for (const auto& [name, given] : needFrequency)
        if (given && !p.frequency) throw UsageError(std::string(name) + " needs frequency_ghz");
    // With 'fit', the feed must be tabulated, since only a file gives phases. A cos^Q feed leaves
    // `feed` empty and fails the first test.
    const bool fit = phaseCentre && fitAsked(phaseCentre->given);
    if (fit && !(p.feed && std::holds_alternative<TabulatedFeed>(*p.feed)))
        throw UsageError("phase_centre: 'fit' needs a feed_pattern feed: only a file gives phases");
    std::optional<int> poGrid;
    // Reached with min_sub_wavelengths, po_grid or a numeric phase_centre only when a frequency
    // exists, since each was refused above without one. Without a given value, min_sub_wavelengths
    // takes the default.
    if (p.frequency) {
        p.minSubWavelengths = minSubWavelengths
                                  ? numberOf("min_sub_wavelengths", *minSubWavelengths,
                                             support::subWavelengthsBounds())
                                  : design::defaultMinSubWavelengths;
        if (poGridGiven)
            poGrid =
                wholeOf("po_grid", *poGridGiven, design::fewestMapValues, design::mostMapValues);
        if (phaseCentre && !fit) p.phaseCentre = numberOf("phase_centre", *phaseCentre);
    }
    // Threads are validated before the grid and phase-centre checks, and before any work starts.
    const int workers = threadCount(threads);
    const std::string refusal = design::gridRefusal(p, "angle_step");
    if (!refusal.empty()) throw UsageError(refusal);
    if (phaseCentre && !fit) {
        const std::string outside = design::phaseCentreRefusal("phase_centre", p.phaseCentre,
                                                               design::phaseCentreRange(p), true);
        if (!outside.empty()) throw UsageError(outside);
    }
    // biflect-explore's estimate, known before any design is made
    if (!noLimits) {
        const design::ExplorationCost cost =
            design::estimateExploration(p, poGrid.value_or(0), workers);
        const std::string beyond =
            design::explorationRefusal(cost.seconds(), cost.bytes, workers,
                                       "a smaller po_grid or a lower frequency_ghz "
                                       "(no_limits=True lifts them)");
        if (!beyond.empty()) throw UsageError(beyond);
    }
    // An executor is checked only for a submit attribute. An object without one raises TypeError
    // naming its type. An executor without po_grid is refused, since only the map's rows and
    // refinements are sent to it.
    if (!executor.is_none()) {
        if (!py::hasattr(executor, "submit"))
            throw py::type_error("executor: must have concurrent.futures.Executor's submit, not " +
                                 std::string(py::str(executor.get_type().attr("__name__"))));
        if (!poGrid) throw UsageError("executor needs po_grid: it takes the map's rows");
    }
    // All heavy work runs inside interruptible. Each long step takes `stop`, so Ctrl-C ends the
    // exploration between or within steps.
    interruptible([&](const StopRequested& stop) {
        e->grid = design::designGrid(p, workers, {}, stop);
        // bestPoint returns the index of the best point, or nothing when no point is eligible. In
        // that case neither best is set, and no map is analysed below.
        if (const std::optional<std::size_t> best = design::bestPoint(p, e->grid)) {
            e->gridBest = e->grid[*best];
            e->refinedBest = design::refine(p, *e->gridBest);
        }
        // as biflect-explore: over the refined best's subreflector, moving physical optics only
        if (fit) {
            // The edge angle is in radians and becomes degrees for fitAngle: for example, 0.5236
            // gives 30°. Writing the test as !(edge > 0) also refuses a NaN edge.
            const double edge = design::explorationFitEdge(e->grid, e->refinedBest);
            if (!(edge > 0))
                throw UsageError(
                    "phase_centre: 'fit': no design of the grid is within the "
                    "model, so no subreflector's angle to fit over");
            e->fit = design::fitExplorationPhaseCentre(p, edge);
            e->fitAngle = edge * 180 / piDouble;
            const double ghz = std::get<TabulatedFeed>(*p.feed).table->frequencyGhz;
            // The fit is recorded at the table's own frequency when it gives a positive one, and
            // otherwise at the requested frequency.
            e->fitFrequency = ghz > 0 ? ghz : double(*p.frequency);
            const std::string outside = design::phaseCentreRefusal(
                "phase_centre 'fit'", p.phaseCentre, design::phaseCentreRange(p), true);
            if (!outside.empty()) throw UsageError(outside);
        }
        std::optional<design::DiffractionMap> map;
        // The map is planned whenever po_grid is given, but analysed only when a refined best also
        // exists. Otherwise poMap and poRefinedBest stay empty.
        if (poGrid) map = design::planMap(p, *poGrid, workers, {}, stop);
        if (map && e->refinedBest) {
            if (executor.is_none()) {
                e->poMap = design::analyseMap(*map, workers, {}, stop);
                e->poRefinedBest =
                    design::refineByDiffraction(p, *e->refinedBest, e->poMap, workers, {}, stop)
                        .point;
            } else {
                // The interpreter lock is taken for this branch because submit and result are
                // Python calls. The local branch above runs entirely in C++ with `workers`
                // threads.
                py::gil_scoped_acquire hold;
                e->poMap = analyseMapOn(executor, *map);
                e->poRefinedBest = refineOn(executor, p, *e->refinedBest, e->poMap).point;
            }
        }
    });
    return e;
}

// Every design as designs.csv holds it: each row as the program writes it, read back (a
// number in shortest round-trip form reads back as the float it was).
py::dict designsOf(Exploration& e) {
    // a new dict each time: a script's changes to one stay in it
    if (e.designs) return e.designs->attr("copy")();
    const std::vector<std::string> names = design::columnNames(e.problem);
    const std::size_t count = names.size();
    // The cells of each row, `cell(c)` the c-th, made once per pass: numbers on the first,
    // the text of the columns that hold any on the second.
    // A million rows take a while: stopped by Ctrl-C.
    auto eachRow = [&](const StopRequested& stop, const auto& take) {
        // One cell vector is reused for every row. take() must copy what it keeps rather than hold
        // references into it.
        std::vector<std::string> cells(count);
        for (std::size_t p = 0; p < e.grid.size(); ++p) {
            if (stop()) throw Interrupted();
            const std::string row = design::csvRow(e.problem, e.grid[p]);
            std::size_t start = 0;
            for (std::size_t c = 0; c < count; ++c) {
                // A row with fewer commas than columns leaves the remaining cells empty, since
                // start jumps to the row's end. For example, "1.5,,abc" over three columns gives
                // "1.5", "" and "abc".
                const std::size_t comma = row.find(',', start);
                cells[c] = row.substr(start, comma - start);
                start = comma == std::string::npos ? row.size() : comma + 1;
            }
            take(p, cells);
        }
    };
    // Every number starts as NaN, so an empty cell, which is skipped below, stays NaN in a numeric
    // column.
    std::vector<std::vector<double>> numbers(count, std::vector<double>(e.grid.size(), nan));
    std::vector<bool> text(count, false);
    std::vector<std::vector<std::string>> words(count);
    interruptible([&](const StopRequested& stop) {
        eachRow(stop, [&](std::size_t p, const std::vector<std::string>& cells) {
            for (std::size_t c = 0; c < count; ++c) {
                if (cells[c].empty()) continue;
                char* end = nullptr;
                // A column becomes text as soon as any cell fails to parse completely. "abc" stops
                // at its first character, and "12x" stops at 'x', so either one turns the whole
                // column into text.
                numbers[c][p] = std::strtod(cells[c].c_str(), &end);
                if (*end != '\0') text[c] = true;
            }
        });
        // The second pass runs only if some column is text. It keeps every cell of those columns,
        // empty ones included, so each text column has one entry per grid point.
        if (std::find(text.begin(), text.end(), true) != text.end())
            eachRow(stop, [&](std::size_t, const std::vector<std::string>& cells) {
                for (std::size_t c = 0; c < count; ++c)
                    if (text[c]) words[c].push_back(cells[c]);
            });
    });
    py::dict out;
    for (std::size_t c = 0; c < count; ++c) {
        // Text columns become arrays of strings, and the others become float columns built from
        // `numbers`. Each array is frozen before it is stored.
        py::array values = text[c] ? py::array(py::cast(words[c])) : column(numbers[c]);
        freeze(values);
        out[py::str(names[c])] = values;
    }
    // The cache keeps the original dict, and the caller always receives a copy.
    e.designs = out;
    return out.attr("copy")();
}

// The design of a point of the exploration, made again as biflect makes best.ans's.
std::optional<Design> designOf(const Exploration& e, const std::optional<design::DesignPoint>& p) {
    // An absent point gives None, which is what best, grid_best and po_best return for a missing
    // best.
    if (!p) return std::nullopt;
    design::FirstOrderInput input;
    // The reflector is rebuilt from the problem's diameter, rim angle and k, and the feed from the
    // problem. Only the position comes from the point. The Design constructor then designs it
    // again.
    input.reflector = makeReflector(e.problem.diameter, e.problem.rimAngle, e.problem.k);
    input.subCentre = p->subCentre;
    input.feedPosition = p->feedPosition;
    input.beamwidth = e.problem.beamwidth;
    input.level = e.problem.level;
    input.feed = e.problem.feed;
    input.angleStep = e.problem.angleStep;
    return Design(input);
}

}  // namespace

void bindDesign(py::module_& m) {
    // beamwidth_deg and level_db are NaN whenever `feed` holds a model. That matches makeDesign
    // and designOf, which leave `feed` empty only for cos^Q.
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
        .def_property_readonly(
            "beamwidth_deg",
            [](const Design& d) { return d.input.feed ? nan : double(d.input.beamwidth); },
            "The cos^Q feed's full beamwidth, degrees; NaN for another feed model.")
        .def_property_readonly(
            "level_db", [](const Design& d) { return d.input.feed ? nan : double(d.input.level); },
            "The level the cos^Q feed's beamwidth is measured at, below 0; NaN for another "
            "feed model.")
        .def_property_readonly("angle_step_deg",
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
                               [](const Design& d) { return finite(d.result.subDiameter); })
        .def_property_readonly(
            "subtended_angle_deg", [](const Design& d) { return finite(d.result.subtendedAngle); },
            "Angle the subreflector subtends at the feed, degrees.")
        .def_property_readonly(
            "inner_feed_angle_deg", [](const Design& d) { return finite(d.result.innerFeedAngle); },
            "Inner feed angle due to blockage, degrees.")
        .def_property_readonly(
            "feed_exponent", [](const Design& d) { return finite(d.result.feedExponent); },
            "Q of the feed cos(theta/2)^Q.")
        .def_property_readonly(
            "spillover_db",
            [](const Design& d) { return finite(d.result.illumination.spilloverLoss); })
        .def_property_readonly(
            "taper_db", [](const Design& d) { return finite(d.result.illumination.taperLoss); })
        .def_property_readonly(
            "total_db", [](const Design& d) { return finite(d.result.totalLoss); },
            "Spillover plus taper, dB.")
        .def("__repr__", &Design::repr)
        .def(py::pickle(&designState, &designFromState));

    // After `reflector`, every argument is keyword-only. angle_step defaults to 1.0 degree, and
    // the feed arguments default to None, leaving the choice of feed model to feedOf.
    m.def("design", &makeDesign, py::arg("reflector"), py::kw_only(), py::arg("sub_centre"),
          py::arg("feed_position"), py::arg("beamwidth") = py::none(),
          py::arg("level") = py::none(), py::arg("feed") = py::none(), py::arg("angle_step") = 1.0,
          "The design of biflect's task 0: subreflector centre and feed position relative to "
          "the\nfocus (+ inside), a feed of full beamwidth (degrees) at level (dB, below 0) or "
          "another\nfeed model (feed=biflect.Gaussian(...)), the aperture-to-feed table at "
          "angle_step\ndegrees. A design that cannot be made returns its verdict.");

    // The shared_ptr holder matches explore and explorationFromState, which both return a
    // shared_ptr, so Python can take ownership directly.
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
        .def_property_readonly(
            "po_map",
            [](const Exploration& e) {
                // Four columns of equal length, one entry per map point. Points not analysed get
                // NaN directivities but keep their coordinates.
                std::vector<double> centres, feeds, go, po;
                for (const design::DiffractionPoint& p : e.poMap) {
                    centres.push_back(p.point.subCentre);
                    feeds.push_back(p.point.feedPosition);
                    go.push_back(p.analysed ? p.directivityGo : nan);
                    po.push_back(p.analysed ? p.directivityPo : nan);
                }
                py::dict out;
                out["sub_centre"] = column(centres);
                out["feed_position"] = column(feeds);
                out["go_directivity_dbi"] = column(go);
                out["po_directivity_dbi"] = column(po);
                return out;
            },
            "With po_grid and a best, the physical-optics map in grid order (sub_centre outer): "
            "each\ndesign's directivity by geometric and by physical optics, NaN where it was "
            "not analysed;\nempty columns otherwise.")
        .def_property_readonly(
            "phase_centre", [](const Exploration& e) { return e.problem.phaseCentre; },
            "The feed's phase centre physical optics used, toward the subreflector in the unit "
            "of the\nlengths.")
        .def_property_readonly(
            "phase_centre_fit",
            [](const Exploration& e) {
                return phaseCentreFitOf(e.fit, e.fitAngle, e.fitFrequency);
            },
            "With phase_centre='fit': as Diffraction.phase_centre_fit, fitted over the refined "
            "best's\nsubreflector (the grid's widest design without one); else None.")
        .def("__repr__",
             [](const Exploration& e) {
                 // For example, "Exploration(121 designs, best none)" when no point was eligible.
                 return "Exploration(" + std::to_string(e.grid.size()) + " designs, best " +
                        (e.refinedBest ? design::describe(e.problem, *e.refinedBest)
                                       : std::string("none")) +
                        ")";
             })
        .def(py::pickle(&explorationState, &explorationFromState));

    // All arguments after `reflector` are keyword-only. no_limits skips the time and memory
    // estimate, and executor defaults to None, which keeps every step in this process.
    m.def("explore", &explore, py::arg("reflector"), py::kw_only(), py::arg("sub_centre"),
          py::arg("feed_position"), py::arg("beamwidth") = py::none(),
          py::arg("level") = py::none(), py::arg("feed") = py::none(), py::arg("angle_step") = 1.0,
          py::arg("frequency_ghz") = py::none(), py::arg("unit") = py::none(),
          py::arg("max_sub_diameter") = py::none(), py::arg("min_sub_diameter") = py::none(),
          py::arg("min_sub_wavelengths") = py::none(), py::arg("po_grid") = py::none(),
          py::arg("phase_centre") = py::none(), py::arg("no_limits") = false,
          py::arg("threads") = py::none(), py::arg("executor") = py::none(),
          "Every (sub_centre, feed_position) of a grid designed as biflect-explore designs "
          "it; each\nrange (start, stop, step), stop included, or one number; the best's "
          "subreflector\nwithin max_sub_diameter and min_sub_diameter when given. With a "
          "frequency "
          "the best\nhas the highest physical directivity and a subreflector at least "
          "min_sub_wavelengths\n(default 10) across; with po_grid too (biflect-explore's "
          "--po-grid, values on each\naxis of the physical-optics map), po_best is refined by "
          "physical optics (the feed's\nphase centre phase_centre toward the subreflector, or "
          "'fit' with a feed_pattern feed:\nwhere its phase is flattest over the refined "
          "best's subreflector, as --phase-centre fit;\nsee phase_centre_fit). "
          "Refused when estimated beyond an hour\nor 4 GiB unless no_limits=True; Ctrl-C "
          "stops it. threads: 1 to 256, no more than the\nmachine has; None, one per core. "
          "executor (with po_grid): anything with\nconcurrent.futures.Executor's submit, a Dask "
          "client for one, makes the map's rows, a task\neach, and the refinements from its "
          "starts, a task each, with the same result to the\nbit.");
    // Registered under the name analyseMapOn imports, so the worker runs the same function the
    // local build would. The bytes layout is checked only by its header text.
    m.def("_analyse_map_rows", &analyseMapRows, py::arg("task"),
          "The analyses of a task of the physical-optics map, for an executor: bytes in, bytes "
          "out,\nread only by the same build.");
    // Registered under the name refineOn imports. Each call reads one problem and one start, and
    // returns one refined point.
    m.def("_refine_by_diffraction", &refineByDiffractionTask, py::arg("task"),
          "A refinement by physical optics from one start, for an executor: bytes in, bytes "
          "out,\nread only by the same build.");
}

}  // namespace biflect::python
