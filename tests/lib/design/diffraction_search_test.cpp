#include "design/diffraction_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "design/design_options.h"
#include "design/search_text.h"
#include "support/format.h"
#include "threads.h"
#include "typical_problem.h"

namespace biflect::design {
namespace {

using testing::axisOf;
using testing::typical;

// The worked design (sub-centre 10, feed 30) at 10 GHz: 27.7128 in across, the wavelength
// 29.97925 cm / 2.54 = 11.80285 in, so 23.480 wavelengths; biflect prints 45.94 dB, and
// the blocked area charged once adds -10 log10(1 - (27.7128/100)^2) = 0.347 dB: 46.284 dBi.
TEST(Point, WavelengthsAndThePhysicalDirectivity) {
    const Problem p = typical(axisOf(10, 10, 1), axisOf(30, 30, 1), 10, 10);
    Designer designer(p);
    const DesignPoint d = designer.design(10, 30);
    EXPECT_NEAR(27.7128 / 1.1802854, d.subWavelengths, 2e-4);
    EXPECT_NEAR(23.480, d.subWavelengths, 1e-3);
    const double blockage = -10 * std::log10(1 - std::pow(double(d.subDiameter) / 100, 2));
    EXPECT_NEAR(double(d.directivity) + blockage, d.fullDiscDirectivity, 1e-5);
    EXPECT_NEAR(46.284, d.fullDiscDirectivity, 1e-3);

    // without a frequency neither exists
    const Problem noFrequency = typical(axisOf(10, 10, 1), axisOf(30, 30, 1), 10);
    Designer plain(noFrequency);
    const DesignPoint none = plain.design(10, 30);
    EXPECT_TRUE(std::isnan(none.subWavelengths));
    EXPECT_TRUE(std::isnan(none.fullDiscDirectivity));
}

TEST(Eligible, TheSmallestSubreflectorInWavelengths) {
    Problem p = typical(axisOf(10, 10, 1), axisOf(30, 30, 1), 10, 10);
    Designer designer(p);
    const DesignPoint d = designer.design(10, 30);  // 23.480 wavelengths
    struct Case {
        std::optional<float> floor;
        bool eligible;
    } cases[] = {{std::nullopt, true}, {0, true},
                 {23.47f, true},       {d.subWavelengths, true},  // at the floor itself
                 {23.49f, false},      {100, false}};
    for (const Case& c : cases) {
        p.minSubWavelengths = c.floor;
        EXPECT_EQ(c.eligible, eligible(p, d)) << c.floor.value_or(-1);
    }
    // the floor counts only with a frequency
    Problem noFrequency = typical(axisOf(10, 10, 1), axisOf(30, 30, 1), 10);
    noFrequency.minSubWavelengths = 100;
    Designer plain(noFrequency);
    EXPECT_TRUE(eligible(noFrequency, plain.design(10, 30)));
    // with a frequency, a directivity that is not a number is not eligible
    p.minSubWavelengths = 10;
    DesignPoint noDirectivity = d;
    noDirectivity.fullDiscDirectivity = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(eligible(p, noDirectivity));
}

// Two made-up designs: A the better total, B the better directivity.
TEST(Best, ByTheTotalOrWithAFrequencyByThePhysicalDirectivity) {
    Problem p = typical(axisOf(0, 1, 1), axisOf(5, 5, 1), 10);
    DesignPoint a, b;
    a.verdict = b.verdict = DesignVerdict::Realizable;
    a.totalLoss = -1, b.totalLoss = -2;
    a.fullDiscDirectivity = 40, b.fullDiscDirectivity = 41;
    a.subWavelengths = b.subWavelengths = 20;
    EXPECT_EQ(std::optional<std::size_t>(0), bestPoint(p, {a, b}));
    p.frequency = 10;
    p.unit = 1;
    EXPECT_EQ(std::optional<std::size_t>(1), bestPoint(p, {a, b}));
    p.minSubWavelengths = 10;
    b.subWavelengths = 9.99f;  // below the floor: A again
    EXPECT_EQ(std::optional<std::size_t>(0), bestPoint(p, {a, b}));
}

TEST(Edges, OfTheRangesADesignLiesOn) {
    const Problem p = typical(axisOf(-20, 20, 1), axisOf(60, 5, -1), 10);
    const Problem held = typical(axisOf(-6, -6, 1), axisOf(5, 60, 1), 10);
    struct Case {
        const Problem* problem;
        float subCentre, feedPosition;
        std::vector<std::pair<bool, bool>> edges;  // (feed position, upper)
    } cases[] = {
        {&p, 0, 30, {}},
        {&p, -20, 30, {{false, false}}},
        {&p, 19.995f, 30, {{false, true}}},  // within a hundredth of a step
        {&p, 19.9f, 30, {}},
        {&p, 0, 5, {{true, false}}},  // a range typed downward has the same ends
        {&p, 20, 60, {{false, true}, {true, true}}},
        {&held, -6, 30, {}},  // an axis of one value has no edge
        {&held, -6, 5, {{true, false}}},
    };
    for (const Case& c : cases) {
        DesignPoint d;
        d.subCentre = c.subCentre;
        d.feedPosition = c.feedPosition;
        std::vector<std::pair<bool, bool>> found;
        for (const RangeEdge& e : edgesOf(*c.problem, d))
            found.push_back({e.feedPosition, e.upper});
        EXPECT_EQ(c.edges, found) << c.subCentre << ", " << c.feedPosition;
    }
}

TEST(Map, SpansTheRangesOnItsOwnCount) {
    const Problem p = typical(axisOf(-20, 20, 0.5f), axisOf(60, 5, -1), 10, 10);
    const Problem map = mapProblem(p, 21);
    EXPECT_EQ(21, map.subCentre.count);
    EXPECT_EQ(-20.0f, map.subCentre.at(0));
    EXPECT_EQ(-18.0f, map.subCentre.at(1));
    EXPECT_EQ(20.0f, map.subCentre.at(20));
    EXPECT_EQ(5.0f, map.feedPosition.at(0));   // low to high
    EXPECT_EQ(7.75f, map.feedPosition.at(1));  // 55 / 20
    EXPECT_EQ(60.0f, map.feedPosition.at(20));
    const Problem held = mapProblem(typical(axisOf(3, 3, 1), axisOf(5, 60, 1), 10, 10), 5);
    EXPECT_EQ(1, held.subCentre.count);
    EXPECT_EQ(3.0f, held.subCentre.at(0));
    EXPECT_EQ(5, held.feedPosition.count);
}

// At 2 GHz the typical reflector's subreflectors are a few wavelengths across at most
// (5.9 in to a wavelength): those of less than a wavelength are not analysed, and an
// analysis whose powers do not add up is not taken.
TEST(Map, AnalysesOnlyWhatPhysicalOpticsDescribes) {
    const Problem p = typical(axisOf(-10, 10, 5), axisOf(5, 30, 5), 10, 2);
    const DiffractionMap map = planMap(p, 3, 2);
    ASSERT_EQ(9u, map.points.size());
    for (std::size_t i = 0; i < map.points.size(); ++i) {
        const DesignPoint& d = map.points[i];
        EXPECT_EQ(d.realizable() && d.subWavelengths >= 1, map.analyses[i].has_value())
            << d.subCentre << ", " << d.feedPosition << ": " << d.subWavelengths;
    }
    const std::vector<DiffractionPoint> analysed = analyseMap(map, 2);
    int taken = 0;
    for (std::size_t i = 0; i < analysed.size(); ++i) {
        EXPECT_EQ(analysed[i].analysed, std::isfinite(analysed[i].directivityPo));
        if (!map.analyses[i]) {
            EXPECT_FALSE(analysed[i].analysed);
        }
        taken += analysed[i].analysed ? 1 : 0;
    }
    EXPECT_GT(taken, 0);
}

// A phase centre 20 in toward the subreflector: the design with the feed at 30 and the
// subreflector at 10 has just 20 in of room and is not analysed, the one with the feed at
// 35 (25 in) is, with its phase centre carried into the analysis.
TEST(Map, APhaseCentreOnlyWhereItStaysBeforeTheSubreflector) {
    EXPECT_TRUE(phaseCentreFits(10, 30, 19.99f));
    EXPECT_FALSE(phaseCentreFits(10, 30, 20));
    EXPECT_FALSE(phaseCentreFits(-10, -30, 20));
    EXPECT_TRUE(phaseCentreFits(10, 30, -5));
    Problem p = typical(axisOf(10, 10, 1), axisOf(30, 35, 5), 10, 10);
    p.phaseCentre = 20;
    const DiffractionMap map = planMap(p, 2, 1);
    ASSERT_EQ(2u, map.points.size());
    ASSERT_TRUE(map.points[0].realizable() && map.points[1].realizable());
    EXPECT_FALSE(map.analyses[0].has_value());
    ASSERT_TRUE(map.analyses[1].has_value());
    EXPECT_EQ(20.0, map.analyses[1]->phaseCentre);
}

// Where the phase centre may go: from the main reflector's vertex (the focus lies
// D / (4 tan(rim/2)) = 43.30127 in from it for the paraboloid, D / (2 sin(rim)) = 57.73503
// for the sphere) to the subreflector's vertex, not included; a feed behind the vertex may
// not move further back.
TEST(PhaseCentre, RangeFromTheMainVertexToTheSubreflector) {
    const struct {
        float k, subCentre, feedPosition;
        double lowest, beyond;
    } cases[] = {
        {1, 10, 30, 30 - 43.30127, 20},   // Cassegrain
        {1, -10, 30, 30 - 43.30127, 40},  // Gregorian
        {1, 10, 50, 0, 40},               // the feed behind the vertex already
        {0, 10, 30, 30 - 57.73503, 20},
    };
    for (const auto& c : cases) {
        const GeneralizedReflector reflector = makeReflector(100, 60, c.k);
        const PhaseCentreRange r = phaseCentreRange(reflector, c.subCentre, c.feedPosition);
        EXPECT_NEAR(c.lowest, r.lowest, 1e-4) << c.feedPosition;
        EXPECT_NEAR(c.beyond, r.beyond, 1e-6) << c.feedPosition;
        EXPECT_TRUE(r.holds(0));
        EXPECT_TRUE(r.holds(r.lowest));
        // the end the refusal prints, typed back, is taken
        EXPECT_TRUE(r.holds(std::stof(support::freeForm(r.lowest))));
        EXPECT_FALSE(r.holds(std::nextafter(r.lowest, -HUGE_VALF)));
        EXPECT_TRUE(r.holds(std::nextafter(r.beyond, 0.0f)));
        EXPECT_FALSE(r.holds(r.beyond));
        EXPECT_FALSE(r.holds(-1e30f));
        EXPECT_FALSE(r.holds(1e30f));
    }
    // no main reflector (k 2 past 90 degrees): nothing fits
    EXPECT_FALSE(phaseCentreRange(makeReflector(100, 120, 2), 10, 30).holds(0));
}

TEST(PhaseCentre, TheRefusalGivesTheRange) {
    const PhaseCentreRange r = phaseCentreRange(makeReflector(100, 60, 1), 10, 30);
    const std::string range =
        "give one from " + support::freeForm(r.lowest) + " to 20, 20 not included";
    const struct {
        float offset;
        bool grid;
        std::string refusal;
    } cases[] = {
        {-1e30f, false,
         "--phase-centre: -1e+30 puts the phase centre behind the main reflector's vertex: " +
             range},
        {25, false, "--phase-centre: 25 puts the phase centre at or beyond the subreflector"},
        {20, true,
         "--phase-centre: 20 puts the phase centre at or beyond the subreflector of every "
         "design: " +
             range},
        {-14, true,
         "--phase-centre: -14 puts the phase centre behind the main reflector's vertex for "
         "every feed position: " +
             range},
        {0, false, ""},
        {-13, true, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.refusal, phaseCentreRefusal("--phase-centre", c.offset, r, c.grid)) << c.offset;
    // no range at all: no main reflector (k 2 past 90 degrees), a feed at the subreflector
    EXPECT_EQ(
        "--phase-centre: 0 has no main reflector to lie before: the rim angle and k give none",
        phaseCentreRefusal("--phase-centre", 0,
                           phaseCentreRange(makeReflector(100, 120, 2), 10, 30), true));
    EXPECT_EQ("--phase-centre: 0 has no room: the feed lies at the subreflector's vertex",
              phaseCentreRefusal("--phase-centre", 0,
                                 phaseCentreRange(makeReflector(100, 60, 1), 50, 50)));
}

// Over a grid the widest range: from the lowest feed position's (5 - 43.30127) to the
// farthest feed from a subreflector centre (60 - -20).
TEST(PhaseCentre, TheGridsRangeIsItsWidest) {
    const Problem p = typical(axisOf(-20, 20, 1), axisOf(5, 60, 1), 1, 10);
    const PhaseCentreRange r = phaseCentreRange(p);
    EXPECT_NEAR(5 - 43.30127, r.lowest, 1e-4);
    EXPECT_EQ(80, r.beyond);
}

// A phase centre 10 in away from the subreflector fits the feed at 30 (13.3 in before the
// vertex), not the one at 35 (8.3 in): only the first is analysed.
TEST(Map, APhaseCentreOnlyWhereItStaysBeforeTheMainVertex) {
    Problem p = typical(axisOf(10, 10, 1), axisOf(30, 35, 5), 10, 10);
    p.phaseCentre = -10;
    const DiffractionMap map = planMap(p, 2, 1);
    ASSERT_EQ(2u, map.points.size());
    ASSERT_TRUE(map.points[0].realizable() && map.points[1].realizable());
    ASSERT_TRUE(map.analyses[0].has_value());
    EXPECT_EQ(-10.0, map.analyses[0]->phaseCentre);
    EXPECT_FALSE(map.analyses[1].has_value());
}

// An exploration's phase-centre fit: over the refined best's half-angle (the grid's widest
// design within the model without one), at the pattern's own frequency, 10 GHz, not the
// run's 12; a pattern written 0.7 wavelengths (0.826 in) in front of its origin is found
// within a hundredth of a wavelength and its phases moved there are flat.
TEST(PhaseCentre, AnExplorationFitsThePatternsOwn) {
    auto table = std::make_shared<FeedPatternTable>();
    const double d = 0.7;
    table->rows = 181;
    for (int i = 0; i < table->rows; ++i) {
        const double theta = i * 0.5 * piDouble / 180;
        table->angle[i] = theta;
        table->eDb[i] = 20 * 10 * std::log10(std::cos(theta / 2));
        table->hDb[i] = 20 * 14 * std::log10(std::cos(theta / 2));
        table->ePhase[i] = table->hPhase[i] = 2 * piDouble * d * std::cos(theta);
    }
    completeFeedPattern(*table);
    table->frequencyGhz = 10;
    Problem p = typical(axisOf(10, 10, 1), axisOf(30, 30, 1), 10, 12);
    p.feed = TabulatedFeed{table, "horn"};

    std::vector<DesignPoint> grid(3);
    grid[0].subtendedAngle = 90, grid[0].verdict = DesignVerdict::SubreflectorTooWide;
    grid[1].subtendedAngle = 50, grid[1].verdict = DesignVerdict::Realizable;
    grid[2].subtendedAngle = 60, grid[2].verdict = DesignVerdict::Unrealizable;
    EXPECT_NEAR(30 * piDouble / 180, explorationFitEdge(grid, std::nullopt), 1e-12);
    DesignPoint best;
    best.subtendedAngle = 64.408f;
    const double edge = explorationFitEdge(grid, best);
    EXPECT_NEAR(32.204 * piDouble / 180, edge, 1e-6);
    EXPECT_EQ(0, explorationFitEdge({grid[0]}, std::nullopt));

    const FittedPhaseCentre fitted = fitExplorationPhaseCentre(p, edge);
    const double wavelength = 299792458.0 / 10e9 / 0.0254;
    EXPECT_NEAR(d, fitted.fit.both, 1e-2);
    EXPECT_NEAR(d * wavelength, p.phaseCentre, 1e-2 * wavelength);
    EXPECT_NEAR(0, fitPhaseCentre(*p.feed, edge).both, 1e-3);
    EXPECT_NE(std::string::npos, fitted.text.find("at 10 GHz")) << fitted.text;
}

// The typical design at 10 GHz by physical optics: the physics notes' 46.284 dBi by
// geometric optics and 46.017 by physical optics.
TEST(Analysis, TheTypicalDesign) {
    const Problem p = typical(axisOf(10, 10, 1), axisOf(30, 30, 1), 10, 10);
    Designer designer(p);
    const DiffractionPoint d = analyseDesign(p, designer.designInFull(10, 30), 2);
    ASSERT_TRUE(d.analysed);
    EXPECT_NEAR(46.284, d.directivityGo, 0.01);
    EXPECT_NEAR(46.017, d.directivityPo, 0.01);
}

// At 5 GHz (a wavelength of 2.36 in) with a floor of 5 wavelengths: the refinement by
// physical optics stays eligible, in the ranges, and is never worse than its start.
TEST(Refine, ByPhysicalOpticsNeverWorseThanItsStart) {
    Problem p = typical(axisOf(-12, 8, 1), axisOf(5, 20, 1), 5, 5);
    p.minSubWavelengths = 5;
    const std::vector<DesignPoint> grid = designGrid(p, 2);
    const std::optional<std::size_t> best = bestPoint(p, grid);
    ASSERT_TRUE(best);
    const DesignPoint start = refine(p, grid[*best]);
    Designer designer(p);
    const DiffractionPoint before =
        analyseDesign(p, designer.designInFull(start.subCentre, start.feedPosition), 2);
    ASSERT_TRUE(before.analysed);
    int analyses = 0;
    const DiffractionPoint after = refineByDiffraction(p, start, 2, [&](int n) { analyses = n; });
    ASSERT_TRUE(after.analysed);
    EXPECT_GT(analyses, 10);
    EXPECT_GE(after.directivityPo, before.directivityPo);
    EXPECT_TRUE(eligible(p, after.point));
    EXPECT_GE(after.point.subWavelengths, 5.0f);
    EXPECT_GE(after.point.feedPosition, p.feedPosition.low());
    EXPECT_LE(after.point.feedPosition, p.feedPosition.high());
    // its numbers are those of an analysis of its design
    const DiffractionPoint again =
        analyseDesign(p, designer.designInFull(after.point.subCentre, after.point.feedPosition), 1);
    EXPECT_EQ(after.directivityPo, again.directivityPo);

    // more starts from the peaks of a map: no worse than its best, analyses counted on
    const std::vector<DiffractionPoint> map = analyseMap(planMap(p, 5, 2), 2);
    const std::optional<DiffractionPoint> mapBest = bestByDiffraction(p, map);
    ASSERT_TRUE(mapBest);
    int both = 0;
    const DiffractionPoint twice = refineByDiffraction(p, start, map, 2, [&](int n) { both = n; });
    EXPECT_GE(twice.directivityPo, after.directivityPo);
    EXPECT_GE(twice.directivityPo, mapBest->directivityPo);
    EXPECT_GT(both, analyses);
}

// Under a process limit that starts fewer threads than asked, or none, the grid and the map
// are those of one thread, and no thread is left behind.
TEST(Threads, ThreadsThatCannotStartChangeNothing) {
    const Problem p = typical(axisOf(-10, 10, 5), axisOf(5, 30, 5), 10, 3);
    const std::vector<DesignPoint> grid = designGrid(p, 1);
    const std::vector<DiffractionPoint> map = analyseMap(planMap(p, 3, 1), 1);
    EXPECT_GT(std::count_if(map.begin(), map.end(), [](const auto& d) { return d.analysed; }), 2);
    const struct { int threads, starts; } cases[] = {{2, 0}, {4, 1}, {3, 2}};
    for (const auto& c : cases) {
        const int before = ::biflect::testing::runningThreads();
        ::biflect::testing::ThreadLimit limit(c.starts);
        const std::vector<DesignPoint> limitedGrid = designGrid(p, c.threads);
        EXPECT_EQ(designsCsv(p, grid), designsCsv(p, limitedGrid));
        const std::vector<DiffractionPoint> limitedMap =
            analyseMap(planMap(p, 3, c.threads), c.threads);
        ASSERT_EQ(map.size(), limitedMap.size());
        for (std::size_t i = 0; i < map.size(); ++i) {
            EXPECT_EQ(map[i].analysed, limitedMap[i].analysed) << i;
            if (map[i].analysed) {
                EXPECT_EQ(map[i].directivityPo, limitedMap[i].directivityPo) << i;
            }
        }
        EXPECT_EQ(before, ::biflect::testing::runningThreads());
    }
}

// A stop request ends each long call of the design plane within a fraction of a second
// with Interrupted, every thread joined: the grid, the map's planning and analyses, the
// refinement by physical optics (analyses of a second or more each at 40 GHz).
TEST(Threads, AStopRequestEndsEveryLongCallPromptly) {
    const Problem fine = typical(axisOf(-20, 20, 0.05f), axisOf(5, 60, 0.05f), 0.1f);
    const Problem at40 = typical(axisOf(-10, 10, 1), axisOf(20, 40, 1), 1, 40);
    Designer designer(at40);
    const DesignPoint start = designer.design(10, 30);
    const std::vector<DiffractionPoint> none;
    const struct {
        const char* call;
        std::function<void(const StopRequested&)> run;
    } calls[] = {
        {"designGrid", [&](const StopRequested& stop) { designGrid(fine, 2, {}, stop); }},
        {"planMap", [&](const StopRequested& stop) { planMap(fine, 201, 2, {}, stop); }},
        {"analyseMap",
         [&](const StopRequested& stop) { analyseMap(planMap(at40, 3, 2), 2, {}, stop); }},
        {"refineByDiffraction",
         [&](const StopRequested& stop) { refineByDiffraction(at40, start, 2, {}, stop); }},
        {"refineByDiffraction from the map's peaks",
         [&](const StopRequested& stop) { refineByDiffraction(at40, start, none, 1, {}, stop); }},
    };
    for (const auto& c : calls) {
        const int before = ::biflect::testing::runningThreads();
        ::biflect::testing::StopAfter stop(20);
        EXPECT_THROW(c.run(stop.request()), Interrupted) << c.call;
        EXPECT_TRUE(stop.said()) << c.call;
        EXPECT_LT(stop.secondsSinceStop(), 0.5) << c.call;
        EXPECT_EQ(before, ::biflect::testing::runningThreads()) << c.call;
    }
}

// Thread CPU time of `run`, which runs on the calling thread alone.
double cpuSeconds(const std::function<void()>& run) {
    auto now = [] {
        timespec t;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
    };
    const double start = now();
    run();
    return now() - start;
}

// The estimates against the time each part of a run takes on one thread (the benchmarks
// hold them within a factor 1.5 on an optimised build; a factor 2.5 leaves room for the
// tests' -O1 and a loaded machine). The pattern of 9001 angles is most of its
// summary's time, and the map's planning a tenth of the map's.
TEST(Estimate, AgreesWithTheTimeMeasured) {
#if defined(__SANITIZE_ADDRESS__) || !defined(__OPTIMIZE__)
    GTEST_SKIP() << "the rates are those of an optimised build";
#endif
    const Problem grid = typical(axisOf(-20, 20, 1), axisOf(5, 45, 1), 0.1f);
    const Problem plane = typical(axisOf(-10, 10, 1), axisOf(25, 35, 1), 1, 10);
    Designer designer(plane);
    const diffraction::Problem atTen = diffractionProblem(plane, designer.designInFull(10, 30));
    const struct {
        const char* part;
        double estimate;
        std::function<void()> run;
    } cases[] = {
        {"a summary at 10 GHz and a pattern of 9001 angles",
         diffraction::estimateRun(atTen, {10}, 1, 1, {9001, 0}).seconds,
         [&] {
             const diffraction::FrequencySummary s =
                 diffraction::summariseFrequency(atTen, 10, 1, 1);
             double sum = 0;
             for (int i = 0; i < 9001; ++i) sum += diffraction::patternAt(s.analysis, 0.01 * i).go;
             EXPECT_TRUE(std::isfinite(sum));
         }},
        {"a grid of 41 x 41 designs at 0.1 degrees and its refinement",
         estimateExploration(grid, 0, 1).grid,
         [&] {
             const std::vector<DesignPoint> g = designGrid(grid, 1);
             refine(grid, g[*bestPoint(grid, g)]);
         }},
        {"a map of 3 x 3 designs at 10 GHz",
         estimateExploration(plane, 3, 1).planning + estimateExploration(plane, 3, 1).map,
         [&] { analyseMap(planMap(plane, 3, 1), 1); }},
    };
    for (const auto& c : cases) {
        const double measured = cpuSeconds(c.run);
        EXPECT_GT(c.estimate / measured, 1 / 2.5) << c.part << ": " << measured << " s";
        EXPECT_LT(c.estimate / measured, 2.5) << c.part << ": " << measured << " s";
    }
}

// The estimate of a map counts a sample of its designs: within a tenth of the whole map's
// own count (planMap's) on the README's plane at 10 and 40 GHz, and on a plane of Cassegrain
// designs at 20 GHz, the refinement within a third; and it takes well under a second where
// the whole map's planning took half a minute (201 x 201 designs, refused at 200 GHz).
TEST(Estimate, TheMapFromASampleOfItsDesigns) {
    const struct {
        const char* plane;
        Problem problem;
        int count;
    } cases[] = {
        {"README's at 10 GHz", typical(axisOf(-20, 20, 1), axisOf(5, 60, 1), 1, 10), 21},
        {"README's at 40 GHz", typical(axisOf(-20, 20, 1), axisOf(5, 60, 1), 1, 40), 15},
        {"Cassegrain at 20 GHz", typical(axisOf(-40, -10, 1), axisOf(5, 30, 1), 1, 20), 17},
    };
    for (const auto& c : cases) {
        const ExplorationCost estimate = estimateExploration(c.problem, c.count, 2);
        const DiffractionMap map = planMap(c.problem, c.count, 2);
        const double whole = map.cost().seconds(2);
        ASSERT_GT(whole, 0) << c.plane;
        EXPECT_NEAR(1, estimate.map / whole, 0.1) << c.plane;
        // the refinement's from the sample's best design, not quite the map's
        EXPECT_NEAR(1, estimate.refinement / refinementCost(map).seconds(2), 0.3) << c.plane;
    }
    Problem refused = typical(axisOf(-20, 20, 0.2f), axisOf(5, 60, 0.25f), 1, 200);
    const auto start = std::chrono::steady_clock::now();
    const ExplorationCost cost = estimateExploration(refused, mostMapValues, 2);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_LT(seconds, 5.0);
#else
    EXPECT_LT(seconds, 1.0);
#endif
    EXPECT_FALSE(cost.withinLimits());
}

}  // namespace
}  // namespace biflect::design
