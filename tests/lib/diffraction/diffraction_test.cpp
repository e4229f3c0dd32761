#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

#include "design/diffraction_text.h"
#include "diffraction/diffraction.h"
#include "diffraction/surfaces.h"
#include "illumination/feed_formats.h"
#include "threads.h"
#include "typical_design.h"

namespace biflect::diffraction {
namespace {

// The typical design (D 100 in, rim 60 deg, k 1, subreflector centre 10, feed 30, feed
// 60 deg at -10 dB) at a frequency.
Problem typical(double frequencyGHz) {
    const TypicalDesign d;
    return {d.reflector, d.design, d.result.feedExponent, wavelengthInDouble(frequencyGHz, 1)};
}

// A design of the tables below: main reflector 100 in across, feed beamwidth at -10 dB.
struct DesignCase {
    const char* name;
    float k, rimAngle, subCentre, feedPosition, beamwidth;
    double frequencyGHz;
};

Problem problemOf(const DesignCase& d) {
    const GeneralizedReflector reflector = makeReflector(100, d.rimAngle, d.k);
    return {reflector, placeDesign(reflector, d.subCentre, d.feedPosition),
            feedExponent(d.beamwidth, -10), wavelengthInDouble(d.frequencyGHz, 1)};
}

TEST(Surfaces, TheConstructionInDoubleIsTheDesignsOwn) {
    const Problem p = typical(10);
    const Construction c = constructionOf(p.reflector, p.design);
    for (double degrees : {0.0, 17.0, 42.5, 60.0}) {
        const float theta = float(degrees * 0.017453292519943295);
        const FeedRay ray = rayToFeed(p.reflector, p.design.pathConstant, 30, theta);
        const RayPath path = traceConstruction(c, theta);
        EXPECT_NEAR(ray.feedAngle, path.feedAngle, 2e-6) << degrees;
        EXPECT_NEAR(ray.feedDistance * std::sin(ray.feedAngle), path.sub.rho, 2e-5) << degrees;
    }
    // the worked numbers of the design: edge at radius 13.8564, z = 8
    EXPECT_NEAR(13.8564, subreflectorRadius(c), 1e-4);
    EXPECT_NEAR(8, traceConstruction(c, c.thetaMax).sub.z, 1e-4);
}

TEST(Surfaces, TheParaboloidAtAnApertureRadiusIsTheClosedForm) {
    // k = 1: focal length rho0, vertex at z = rho0, so z = rho0 - r^2 / (4 rho0)
    const Problem p = typical(10);
    const Construction c = constructionOf(p.reflector, p.design);
    const double rho0 = c.originToVertex;
    for (const MainPoint& m : sampleMainReflector(c, 0, 50, 3, 4)) {
        EXPECT_NEAR(rho0 - m.radius * m.radius / (4 * rho0), m.z, 1e-9);
        EXPECT_NEAR(-m.radius / (2 * rho0), m.slope, 1e-9);
        EXPECT_NEAR(1, std::hypot(m.normalRho, m.normalZ), 1e-12);
        EXPECT_LT(m.normalZ, 0);  // the reflecting side faces the subreflector
    }
}

// Doubling every sampling density moves each directivity by less than 0.001 dB, on the
// designs that need the most of each density: the smallest subreflectors, a feed close to
// a strongly curved one (its currents change over the feed's angles), a wide Gregorian
// (its aperture field ripples most).
TEST(Analysis, DoublingEverySamplingDensityChangesTheDirectivityByLessThanAThousandthOfADb) {
    const DesignCase cases[] = {
        {"typical, 11.7 wavelengths", 1, 60, 10, 30, 60, 5},
        {"typical, 23.5 wavelengths", 1, 60, 10, 30, 60, 10},
        {"k 0.6 Cassegrain, 12.7 wavelengths", 0.6f, 60, 10, 40, 75, 5},
        {"k 0.8 fed from close by, 6.9 wavelengths", 0.8f, 60, 7.117f, 12, 60, 10},
        {"k 0.6 Gregorian, 19.7 wavelengths", 0.6f, 40, -2, 30, 100, 5},
    };
    for (const DesignCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Problem p = problemOf(c);
        const Analysis coarse = analyse(p, Sampling{}, 2);
        const Analysis fine = analyse(p, Sampling{}.doubled(), 2);
        EXPECT_LT(std::fabs(fine.directivityPo - coarse.directivityPo), 0.001);
        EXPECT_LT(std::fabs(fine.directivityGo - coarse.directivityGo), 0.001);
        EXPECT_LT(std::fabs(fine.diffractionLoss() - coarse.diffractionLoss()), 0.001);
    }
}

// The azimuthal rule is exact once a ring's points exceed its integrand's bandwidth,
// k rho times the largest rho' sin(a) / R, just under k rho for the main reflector's rim.
// Below it the rule aliases: at 0.8 k rho + 16 points the directivity is wrong by several
// hundredths of a dB; from k rho + 16 on it has converged, and the default keeps a fifth
// more than that. Reference: the azimuthal density alone doubled. The exact sum, whose
// rings all take the rule there.
TEST(Analysis, TheAzimuthalRuleConvergesAboveItsAliasingCliff) {
    const Problem p = problemOf({"k 0.6 Cassegrain", 0.6f, 60, 10, 40, 75, 10});
    Sampling reference = Sampling{}.exact();
    reference.azimuthFactor *= 2;
    const double exact = analyse(p, reference, 2).directivityPo;
    const struct {
        double factor;
        double lowest, highest;  // error in dB
    } cases[] = {{0.8, 0.01, 1}, {1.0, 0, 0.001}, {Sampling{}.azimuthFactor, 0, 0.0002}};
    for (const auto& c : cases) {
        Sampling s = Sampling{}.exact();
        s.azimuthFactor = c.factor;
        const double error = std::fabs(analyse(p, s, 2).directivityPo - exact);
        EXPECT_GE(error, c.lowest) << c.factor;
        EXPECT_LT(error, c.highest) << c.factor;
    }
    EXPECT_GE(Sampling{}.azimuthFactor, 1.2);
}

// Stationary phase on the rings (and the asymptotic Bessel functions of the far field)
// against the exact sums over every ring point, on the designs of the doubling table: the
// directivity within 0.01 dB, each principal plane's first sidelobe within 0.1 dB, the power
// balance within three parts in ten thousand. 40 GHz is in diffraction_bench: its exact sum
// takes too long under the sanitizers.
TEST(Analysis, StationaryPhaseAgreesWithTheExactSum) {
    const DesignCase cases[] = {
        {"typical", 1, 60, 10, 30, 60, 10},
        {"k 0.6 Cassegrain", 0.6f, 60, 10, 40, 75, 10},
        {"k 0.8 fed from close by", 0.8f, 60, 7.117f, 12, 60, 10},
        {"k 0.6 Gregorian", 0.6f, 40, -2, 30, 100, 10},
        {"typical", 1, 60, 10, 30, 60, 20},
        {"k 0.6 Gregorian", 0.6f, 40, -2, 30, 100, 20},
    };
    for (const DesignCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.frequencyGHz));
        const Problem p = problemOf(c);
        const Analysis fast = analyse(p, Sampling{}, 2);
        const Analysis exact = analyse(p, Sampling{}.exact(), 2);
        EXPECT_NEAR(exact.directivityPo, fast.directivityPo, 0.01);
        EXPECT_NEAR(exact.power.accountedFor() / exact.power.feed,
                    fast.power.accountedFor() / fast.power.feed, 3e-4);
        for (Cut cut : {Cut::EPlane, Cut::HPlane}) {
            const double fastLobe = beamFeatures(fast, cut).firstSidelobeLevel;
            const double exactLobe = beamFeatures(exact, cut).firstSidelobeLevel;
            EXPECT_NEAR(exactLobe, fastLobe, 0.1);
        }
    }
}

// The currents radiate the reflected field and the field that cancels the feed's behind
// the subreflector, which carries what the subreflector intercepts: the rest, in any
// direction, is caught by the main reflector or passes it, but for what the currents do
// not radiate at all because they stop short at the rim. Without that term the balance
// fell short by 0.05 to 0.41 %, as 1 / (k a): 99.59 % for the k 0.6 design at 5 GHz, 12.7
// wavelengths across, whose 1.2 % of the feed's power between 90 and 120 degrees from
// the axis had put it at 98.7 % when only the forward hemisphere was counted.
TEST(Analysis, ThePowerBalanceClosesOverTheWholeSphere) {
    const struct {
        DesignCase design;
        double tolerance;
    } cases[] = {
        {{"k 1 Cassegrain (typical), 11.7 wavelengths", 1, 60, 10, 30, 60, 5}, 0.003},
        {{"k 1 Cassegrain (typical)", 1, 60, 10, 30, 60, 10}, 0.001},
        {{"k 1 Cassegrain (typical)", 1, 60, 10, 30, 60, 40}, 0.001},
        {{"k 0.6 Cassegrain", 0.6f, 60, 10, 40, 75, 10}, 0.001},
        {{"k 0.6 Cassegrain, 12.7 wavelengths", 0.6f, 60, 10, 40, 75, 5}, 0.001},
        {{"k 0.6 Gregorian", 0.6f, 40, -2, 30, 100, 10}, 0.001},
        {{"k 1 Gregorian", 1, 60, -10, 20, 44, 20}, 0.001},
        {{"k 1.4 Cassegrain", 1.4f, 20, 1, 45, 60, 20}, 0.001},
        {{"k 1.4 Gregorian", 1.4f, 60, -5, 30, 69, 5}, 0.001},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.design.name) + " at " + std::to_string(c.design.frequencyGHz));
        const Analysis a = analyse(problemOf(c.design), Sampling{}, 2);
        const PowerBalance& p = a.power;
        EXPECT_NEAR(1, p.accountedFor() / p.feed, c.tolerance);
        EXPECT_GT(p.pastMain, 0);
        EXPECT_GT(p.caughtByMain, 0.8 * p.feed);
        // the shortfall is what the balance lacked, a few tenths of a percent
        EXPECT_GT(p.rimShortfall, 0.0005 * p.feed);
        EXPECT_LT(p.rimShortfall, 0.005 * p.feed);
    }
}

// Geometric optics: the same aperture integral over the full disc as biflect's printed
// line, which charges the blocked area twice (once in its annulus area, once in the taper
// loss integrated from the shadow's edge against the full disc); adding
// -10 log10(1 - (d/D)^2) back once gives the full-disc directivity.
TEST(Analysis, GeometricOpticsAgreesWithTheLossesBiflectPrints) {
    const Problem p = typical(10);
    const TypicalDesign printed(1);
    ASSERT_TRUE(printed.result.realizable());

    const Analysis a = analyse(p, Sampling{}, 2);
    EXPECT_NEAR(printed.result.fullDiscDirectivity, a.directivityGo, 0.01);
    // the spill past the subreflector is the program's spillover with nothing blocked
    EXPECT_NEAR(spilloverLoss(p.feedExponent, 0, p.design.edgeAngle),
                lossDb(a.power.pastSubreflector, a.power.feed), 1e-4);
}

// The independent estimate for the typical design at 10 GHz: diffraction loss near
// -0.27 dB, first sidelobe up by about 0.4 dB, first null filled to about -41 dB.
TEST(Analysis, TypicalDesignAtTenGigahertzMatchesTheIndependentEstimate) {
    const Analysis a = analyse(typical(10), Sampling{}, 2);
    EXPECT_NEAR(-0.27, a.diffractionLoss(), 0.02);
    const BeamFeatures go = beamFeatures(a, Cut::Go);
    const BeamFeatures po = beamFeatures(a, Cut::Diagonal);
    EXPECT_NEAR(0.4, po.firstSidelobeLevel - go.firstSidelobeLevel, 0.15);
    EXPECT_LT(go.firstNullLevel, -60);
    EXPECT_NEAR(-41, po.firstNullLevel, 5);
    EXPECT_LT(peakCrossPolar(a), -35);
}

// The far field written as a TICRA .cut file and read back as a feed: the E- and H-plane
// co-polar parts within 1e-6 of the written amplitude and phase; |E|^2 on the axis the
// directivity; each cut's levels those of the pattern's own sums (patternAt).
TEST(Analysis, ThePatternWrittenAsACutFileReadsBack) {
    const Analysis a = analyse(typical(10), Sampling{}, 2);
    std::vector<double> angles;
    for (int i = 0; i <= 100; ++i) angles.push_back(0.05 * i);
    const design::CutFields fields = design::cutFields(a, angles);
    const FeedFileResult read =
        parseFeedFile(design::patternCut(fields, angles, "biflect-diffraction 10 GHz"));
    ASSERT_TRUE(read.ok()) << read.line << ": " << read.error;
    EXPECT_EQ(FeedFormat::TicraCut, read.format);
    const FeedPatternTable& t = *read.table;
    ASSERT_EQ(int(angles.size()), t.rows);
    const double peak = std::abs(fields[0][0].co);
    EXPECT_NEAR(a.directivityPo, 20 * std::log10(peak), 1e-9);
    const double turn = 2 * piDouble;
    auto samePhase = [&](double phase, Complex written) {
        const double apart = phase - std::arg(written);
        return std::fabs(apart - turn * std::round(apart / turn));
    };
    for (std::size_t i = 0; i < angles.size(); ++i) {
        const Complex e = fields[i][0].co, h = fields[i][2].co;
        // relative 1e-6 in amplitude: 8.7e-6 dB
        EXPECT_NEAR(20 * std::log10(std::abs(e) / peak), t.eDb[i], 8.7e-6) << angles[i];
        EXPECT_NEAR(20 * std::log10(std::abs(h) / peak), t.hDb[i], 8.7e-6) << angles[i];
        EXPECT_LT(samePhase(t.ePhase[i], e), 1e-6) << angles[i];
        EXPECT_LT(samePhase(t.hPhase[i], h), 1e-6) << angles[i];
        const PatternLevels l = patternAt(a, angles[i]);
        EXPECT_NEAR(l.ePlane, 20 * std::log10(std::abs(e)), 1e-9) << angles[i];
        EXPECT_NEAR(l.hPlane, 20 * std::log10(std::abs(h)), 1e-9) << angles[i];
        EXPECT_NEAR(l.diagonal, 20 * std::log10(std::abs(fields[i][1].co)), 1e-9) << angles[i];
        if (i == 0) continue;  // no cross-polar part on the axis
        EXPECT_NEAR(l.cross, 20 * std::log10(std::abs(fields[i][1].cross)), 1e-9) << angles[i];
    }
}

// Toward geometric optics: the loss shrinks in magnitude as the frequency rises.
TEST(Analysis, TheDiffractionLossShrinksFromFiveToFortyGigahertz) {
    double previous = -1e9;
    for (double frequency : {5.0, 10.0, 20.0, 40.0}) {
        const double loss = analyse(typical(frequency), Sampling{}, 2).diffractionLoss();
        EXPECT_LT(loss, 0) << frequency << " GHz";
        EXPECT_GT(loss, previous) << frequency << " GHz";
        previous = loss;
    }
}

// Diffraction is not always a loss. A subreflector fed from close by with its rim
// under-illuminated (k 0.8, subreflector centre 7.117, feed 12: 6.9 wavelengths across at
// 10 GHz) gains 0.15 dB over geometric optics, as an independent vector model found; the
// gain fades toward geometric optics as the frequency rises.
TEST(Analysis, AnUnderIlluminatedRimGainsFromDiffraction) {
    const DesignCase design{"k 0.8", 0.8f, 60, 7.117f, 12, 60, 10};
    const Analysis a = analyse(problemOf(design), Sampling{}, 2);
    EXPECT_NEAR(0.15, a.diffractionLoss(), 0.01);
    DesignCase higher = design;
    higher.frequencyGHz = 20;
    const double atTwenty = analyse(problemOf(higher), Sampling{}, 2).diffractionLoss();
    EXPECT_GT(atTwenty, 0);
    EXPECT_LT(atTwenty, a.diffractionLoss());
}

TEST(Analysis, ResultsDoNotDependOnTheThreadCount) {
    const Problem p = typical(5);
    const Analysis one = analyse(p, Sampling{}, 1);
    for (int threads : {2, 3}) {
        const Analysis many = analyse(p, Sampling{}, threads);
        EXPECT_EQ(one.directivityPo, many.directivityPo);
        EXPECT_EQ(one.power.caughtByMain, many.power.caughtByMain);
        EXPECT_EQ(one.power.pastMain, many.power.pastMain);
        ASSERT_EQ(one.aperture.size(), many.aperture.size());
        for (std::size_t i = 0; i < one.aperture.size(); ++i) {
            EXPECT_EQ(one.aperture[i].ePlane, many.aperture[i].ePlane);
            EXPECT_EQ(one.aperture[i].hPlane, many.aperture[i].hPlane);
        }
    }
}

// Under a process limit that lets fewer threads start than asked (or none), the analysis
// is the one-thread analysis, bit for bit.
TEST(Analysis, ThreadsThatCannotStartChangeNothing) {
    const Problem p = typical(5);
    const Analysis one = analyse(p, Sampling{}, 1);
    const struct { int threads, starts; } cases[] = {{2, 0}, {4, 1}, {4, 2}};
    for (const auto& c : cases) {
        const int before = testing::runningThreads();
        testing::ThreadLimit limit(c.starts);
        const Analysis limited = analyse(p, Sampling{}, c.threads);
        EXPECT_EQ(one.directivityPo, limited.directivityPo) << c.threads << ", " << c.starts;
        EXPECT_EQ(one.power.pastMain, limited.power.pastMain) << c.threads << ", " << c.starts;
        ASSERT_EQ(one.aperture.size(), limited.aperture.size());
        for (std::size_t i = 0; i < one.aperture.size(); ++i)
            EXPECT_EQ(one.aperture[i].ePlane, limited.aperture[i].ePlane) << i;
        EXPECT_EQ(before, testing::runningThreads());
    }
}

// A stop request during the exact sum of the typical design at 40 GHz (a second or more
// of work) ends it within a fraction of a second with Interrupted, and so the summary
// built on it; no thread is left behind.
TEST(Analysis, AStopRequestEndsItPromptly) {
    for (int threads : {1, 2}) {
        const int before = testing::runningThreads();
        testing::StopAfter stop(4);
        EXPECT_THROW(analyse(typical(40), Sampling{}.exact(), threads, {}, stop.request()),
                     Interrupted)
            << threads;
        EXPECT_LT(stop.secondsSinceStop(), 0.5) << threads;
        EXPECT_EQ(before, testing::runningThreads());
    }
    testing::StopAfter stop(4);
    EXPECT_THROW(summariseFrequency(typical(10), 40, 1, 2, {}, stop.request()), Interrupted);
    EXPECT_LT(stop.secondsSinceStop(), 0.5);
}

// The estimate counts the rings the analysis makes. With stationary phase the near field
// costs each main-reflector point a constant work a ring and the far field each direction
// the same, and each of the three grows as the frequency: the whole as its square once the
// rings are mostly taken by stationary phase: from 300 to 1000 GHz a little under the 11.1
// that says (the rings near the axis, which the rule takes, fewer at 1000), where the cube
// would be 37. At 1000 GHz (wavelength 0.0118 in) the typical design's meridian of 14 in
// holds 6 x 14 / 0.0118 = 7100 rings, and 8500 main-reflector points a plane: a few MB,
// where the exact sum's 16 million sources of 120 bytes took 1.9 GB; within the hour on
// one core.
TEST(Cost, CountsTheAnalysisBeforeItIsMade) {
    const Cost ten = estimateCost(typical(10), Sampling{});
    EXPECT_EQ(double(analyse(typical(10), Sampling{}, 2).subreflectorPoints), ten.rings);
    EXPECT_EQ(ten.rings, ten.sources);
    const Cost three = estimateCost(typical(300), Sampling{});
    const Cost thousand = estimateCost(typical(1000), Sampling{});
    EXPECT_NEAR(7100, thousand.rings, 200);
    EXPECT_GT(thousand.oneCoreSeconds / three.oneCoreSeconds, 8);
    EXPECT_LT(thousand.oneCoreSeconds / three.oneCoreSeconds, 100.0 / 9);
    EXPECT_LT(thousand.bytes, 10e6);
    EXPECT_LT(thousand.seconds(1), mostRunSeconds / 10);
    EXPECT_LT(ten.bytes, 1.0 * (1 << 20));
    EXPECT_LT(ten.seconds(1), 0.05);
    // the exact sum as before
    const Cost exact = estimateCost(typical(1000), Sampling{}.exact());
    EXPECT_NEAR(1.9e9, exact.bytes, 0.3e9);
    EXPECT_GT(exact.seconds(2), 600);
}

// Beyond a thousand rings the estimate of the exact sum counts the sources from the meridian's
// length and mean radius instead of making the rings: at 200 and 1000 GHz (1440 and 7100 rings)
// within a part in a thousand of the sum over the analysis's own rings (at 100 GHz, 720
// rings, the rings themselves), and at any frequency at once.
TEST(Cost, CountsAnyMeridianQuickly) {
    for (double frequency : {100.0, 200.0, 1000.0}) {
        const Problem p = typical(frequency);
        const Construction c = constructionOf(p.reflector, p.design);
        const double k = 2 * piDouble / p.wavelength;
        const Sampling sampling = Sampling{}.exact();
        double sources = 0;
        const std::vector<SubRing> rings =
            sampleSubreflector(c, p.wavelength, sampling.subNodesPerWavelength);
        for (const SubRing& ring : rings)
            sources += azimuthPoints(sampling.azimuthFactor, k, ring.rho) / 2 + 1;
        const Cost cost = estimateCost(p, sampling);
        EXPECT_EQ(double(rings.size()), cost.rings) << frequency;
        EXPECT_NEAR(1, cost.sources / sources, 1e-3) << frequency;
    }
    const auto start = std::chrono::steady_clock::now();
    const Cost huge = estimateCost(typical(1e9), Sampling{});
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 0.1);
    EXPECT_TRUE(std::isfinite(huge.seconds(1)) && huge.seconds(1) > mostRunSeconds);
    EXPECT_TRUE(std::isfinite(huge.bytes) && huge.bytes > mostRunBytes);
}

TEST(RunCost, TimesAndMemoryAsTheProgramsSayThem) {
    const struct {
        double seconds;
        const char* text;
    } cases[] = {{20, "20 s"},
                 {119.4, "119 s"},
                 {120, "2 minutes"},
                 {3599, "60 minutes"},
                 {5399, "90 minutes"},
                 {5400, "1.5 hours"},
                 {7200, "2 hours"},
                 {3600 * 1.04, "62 minutes"},
                 {3600 * 99999.0, "99999 hours"},
                 {3600 * 1.75608e27, "1.8e+27 hours"}};
    for (const auto& c : cases) EXPECT_EQ(c.text, durationText(c.seconds)) << c.seconds;
    // memory: a tenth of a GiB, and two digits once the number is long
    const struct {
        double bytes;
        const char* text;
    } sizes[] = {{0.1 * (1 << 30), "0.1 GiB"},
                 {1.8 * (1 << 30), "1.8 GiB"},
                 {999.94 * (1 << 30), "999.9 GiB"},
                 {1.77e18 * (1 << 30), "1.8e+18 GiB"}};
    for (const auto& c : sizes) EXPECT_EQ(c.text, memoryText(c.bytes)) << c.bytes;
}

TEST(RunCost, IsTheSumOfItsAnalysesAndAFrequencyTooSmallCostsNothing) {
    // at 0.1 GHz the typical subreflector is 27.7128 / 118.03 = 0.235 wavelengths across
    EXPECT_EQ(0, estimateRun(typical(10), {0.1}, 1, 1).seconds);
    const RunCost run = estimateRun(typical(10), {0.1, 5, 10}, 1, 2);
    const Cost five = estimateCost(typical(5), Sampling{}), ten = estimateCost(typical(10), {});
    // each analysis with the angles of its beams' features
    EXPECT_DOUBLE_EQ(five.seconds(2) + five.patternSeconds(featureAngles) + ten.seconds(2) +
                         ten.patternSeconds(featureAngles),
                     run.seconds);
    EXPECT_EQ(ten.bytes, run.bytes);
    EXPECT_EQ(10, run.worstFrequency);
    EXPECT_TRUE(run.withinLimits());
}

TEST(FrequencySummary, AFrequencyTooSmallForTheMethodIsARemarkWithItsSizeOnly) {
    const FrequencySummary s = summariseFrequency(typical(10), 0.1, 1, 1);
    EXPECT_FALSE(s.analysed);
    EXPECT_EQ("subreflector 0.235 wavelengths across: outside the method's range", s.remark);
    const auto values = summaryValues(s);
    EXPECT_EQ(0.1, values[0]);
    EXPECT_NEAR(0.23480, values[1], 1e-5);
    for (std::size_t i = 2; i < values.size(); ++i) EXPECT_TRUE(std::isnan(values[i])) << i;
}

// Just short of one wavelength: "%.3g" would say "1 wavelengths across", which is no
// reason; the remark keeps the digits that show it short.
TEST(FrequencySummary, ARemarkNeverRoundsItsSizeToTheLimit) {
    const Problem p = typical(10);
    const double atOneGHz = wavelengthInDouble(1, 1);
    const double frequency = 0.99962 * atOneGHz / (2 * double(p.design.subRadius));
    const FrequencySummary s = summariseFrequency(p, frequency, 1, 1);
    EXPECT_EQ("subreflector 0.9996 wavelengths across: outside the method's range", s.remark);
    EXPECT_EQ(s.remark, summaryRemark(s));
    // and the caution just under ten wavelengths, not "10 wavelengths across (under 10)"
    const FrequencySummary near = summariseFrequency(p, frequency * 9.9996 / 0.99962, 1, 2);
    ASSERT_TRUE(near.valid()) << near.remark;
    EXPECT_EQ(0u, near.caution.find("subreflector 9.9996 wavelengths across (under 10)"))
        << near.caution;
}

// A row within the method's range whose pattern lacks a feature: each empty cell of
// summary.csv explained, never a "nan" or "-inf" to read. The levels are set by hand.
TEST(FrequencySummary, ARemarkNamesEachValueARowLacks) {
    FrequencySummary whole;
    whole.frequency = 10;
    whole.subWavelengths = 23.5;
    whole.analysed = true;
    whole.analysis.directivityGo = 46.3;
    whole.analysis.directivityPo = 46.0;
    whole.analysis.power.feed = 1;
    whole.analysis.power.pastSubreflector = 0.1;
    whole.analysis.power.pastMain = 0.01;
    whole.go = whole.ePlane = whole.hPlane = {0.8, 0.9, -30, 1.2, -17};
    whole.crossPolar = -40;
    const struct {
        const char* name;
        void (*lack)(FrequencySummary&);
        const char* remark;
    } cases[] = {
        {"whole", [](FrequencySummary&) {}, ""},
        {"no PO sidelobe, no cross-polar field",
         [](FrequencySummary& s) {
             s.ePlane.firstSidelobeLevel = s.hPlane.firstSidelobeLevel = std::nan("");
             s.crossPolar = -HUGE_VAL;
         },
         "no first sidelobe (PO) within ten beamwidths; no cross-polar level"},
        {"no GO half-power point",
         [](FrequencySummary& s) { s.go.halfPowerBeamwidth = std::nan(""); },
         "no half-power point (GO) within ten beamwidths"},
        {"every power past the subreflector",
         [](FrequencySummary& s) { s.analysis.power.pastSubreflector = 1; },
         "spill past the subreflector not a level"},
        {"outside the method's range",
         [](FrequencySummary& s) {
             s.go.firstSidelobeLevel = std::nan("");
             s.remark = "power balance 110.00 %: outside the method's range";
         },
         "power balance 110.00 %: outside the method's range"},
    };
    for (const auto& c : cases) {
        FrequencySummary s = whole;
        c.lack(s);
        EXPECT_EQ(c.remark, summaryRemark(s)) << c.name;
        // the remark explains exactly the values that are not finite
        const auto values = summaryValues(s);
        const bool lacking =
            std::any_of(values.begin(), values.end(), [](double v) { return !std::isfinite(v); });
        EXPECT_EQ(lacking, !summaryRemark(s).empty()) << c.name;
    }
}

TEST(Analysis, TheApertureFieldTendsToGeometricOpticsAwayFromTheRim) {
    const Analysis a = analyse(typical(10), Sampling{}, 2);
    for (const AperturePoint& p : a.aperture) {
        if (p.radius > 36) break;  // the rim's Fresnel zone
        EXPECT_NEAR(0, 20 * std::log10(std::abs(p.ePlane) / std::abs(p.go)), 1.0) << p.radius;
        EXPECT_NEAR(0, std::arg(p.ePlane), 0.2) << p.radius;  // radians
    }
}

}  // namespace
}  // namespace biflect::diffraction

namespace biflect::diffraction {
namespace {

// cos(psi/2)^Q of the E- and H-plane exponents tabulated every 0.1 degree; the last row,
// at 180 degrees, where the pattern has no dB, 40 dB below the one before it.
FeedModel tabulatedCosQ(double qE, double qH) {
    auto table = std::make_shared<FeedPatternTable>();
    table->rows = 1801;
    for (int i = 0; i < table->rows; ++i) {
        const double psi = std::min(i, table->rows - 2) * 0.1 * piDouble / 180;
        table->angle[i] = i * 0.1 * piDouble / 180;
        table->eDb[i] = 20 * qE * std::log10(std::cos(psi / 2)) - (i == 1800 ? 40 : 0);
        table->hDb[i] = 20 * qH * std::log10(std::cos(psi / 2)) - (i == 1800 ? 40 : 0);
    }
    completeFeedPattern(*table);
    return TabulatedFeed{table, "cos^Q"};
}

TEST(AnalysisWithAFeedModel, TabulatedCosQIsTheClosedFormWithinAThousandthOfADb) {
    const Problem closed = typical(10);
    Problem tabulated = closed;
    tabulated.feed = tabulatedCosQ(closed.feedExponent, closed.feedExponent);
    const Analysis a = analyse(closed, Sampling{}, 2), b = analyse(tabulated, Sampling{}, 2);
    EXPECT_NEAR(a.directivityPo, b.directivityPo, 0.001);
    EXPECT_NEAR(a.directivityGo, b.directivityGo, 0.001);
    EXPECT_NEAR(0,
                lossDb(a.power.pastSubreflector, a.power.feed) -
                    lossDb(b.power.pastSubreflector, b.power.feed),
                0.001);
    EXPECT_NEAR(1, b.power.feed / a.power.feed, 2e-4);
}

// The E-plane narrower than the H-plane (the cos^Q of 48 and 72 degrees at -10 dB), then
// the columns swapped. The aperture's co-polar mean (E + H)/2 is the same and its cos 2phi
// part (E - H)/2 changes sign: the directivity, the spillover and the cross-polar level stay,
// the E- and H-plane patterns trade places. By rays exactly; by physical optics within what
// the subreflector's curvature treats the two polarisations differently (0.002 dB of
// directivity at 23 wavelengths).
TEST(AnalysisWithAFeedModel, SwappingThePlanesSwapsThePatternsAndNothingElse) {
    Problem eh = typical(10), he = eh;
    const double narrow = feedExponent(48, -10), wide = feedExponent(72, -10);
    eh.feed = tabulatedCosQ(narrow, wide);
    he.feed = tabulatedCosQ(wide, narrow);
    const Analysis a = analyse(eh, Sampling{}, 2), b = analyse(he, Sampling{}, 2);
    EXPECT_DOUBLE_EQ(a.directivityGo, b.directivityGo);
    EXPECT_DOUBLE_EQ(a.power.pastSubreflector, b.power.pastSubreflector);
    EXPECT_NEAR(a.directivityPo, b.directivityPo, 0.005);
    // unequal planes: a cross-polar level some 25 dB above that of the equal ones
    const double cross = peakCrossPolar(a);
    EXPECT_GT(cross, -25);
    EXPECT_NEAR(cross, peakCrossPolar(b), 0.1);
    const BeamFeatures aE = beamFeatures(a, Cut::EPlane), aH = beamFeatures(a, Cut::HPlane);
    const BeamFeatures bE = beamFeatures(b, Cut::EPlane), bH = beamFeatures(b, Cut::HPlane);
    EXPECT_GT(aE.halfPowerBeamwidth - aH.halfPowerBeamwidth, 0.1);
    EXPECT_NEAR(aE.halfPowerBeamwidth, bH.halfPowerBeamwidth, 0.002);
    EXPECT_NEAR(aH.halfPowerBeamwidth, bE.halfPowerBeamwidth, 0.002);
    EXPECT_NEAR(aE.firstSidelobeLevel, bH.firstSidelobeLevel, 0.05);
    EXPECT_NEAR(aH.firstSidelobeLevel, bE.firstSidelobeLevel, 0.05);
    // the aperture's cos 2phi part changes sign, its mean stays, but for the ripple of
    // diffraction, which differs between the polarisations by 1 to 3 % of the peak
    double a0 = 0, a2 = 0, largest = 0;
    for (std::size_t i = 0; i < a.aperture.size(); ++i) {
        a0 = std::max(a0, std::abs(a.aperture[i].a0() - b.aperture[i].a0()));
        a2 = std::max(a2, std::abs(a.aperture[i].a2() + b.aperture[i].a2()));
        largest = std::max(largest, std::abs(a.aperture[i].a0()));
    }
    EXPECT_LT(a0 / largest, 0.02);
    EXPECT_LT(a2 / largest, 0.04);
}

}  // namespace
}  // namespace biflect::diffraction

namespace biflect::diffraction {
namespace {

// The pair of `p` as tables of `rows` rays, from its construction's points and the
// paraboloid's closed-form slope, -rho / (2 rho0): what a profiles table holds. The frame
// moved to the feed (z - F), so that the path constant is the axial path less F.
PairTable tablesOf(const Problem& p, int rows) {
    const Construction c = constructionOf(p.reflector, p.design);
    PairTable t;
    for (int i = 0; i < rows; ++i) {
        const RayPath path = traceConstruction(c, c.thetaMax * i / (rows - 1));
        t.feedAngle.push_back(std::fabs(path.feedAngle));
        t.subRho.push_back(path.sub.rho);
        t.subZ.push_back(path.sub.z - c.feedPosition);
        t.mainRho.push_back(path.main.rho);
        t.mainZ.push_back(path.main.z - c.feedPosition);
        t.mainSlope.push_back(-path.main.rho / (2 * c.originToVertex));
    }
    t.pathConstant = c.pathConstant * c.originToVertex - c.feedPosition;
    return t;
}

// A classical design given as tables is analysed as its construction is, within 0.01 dB:
// the tables' splines, normals, ray-tube spreading and frame are the construction's.
TEST(TabulatedPair, AClassicalDesignAsTablesAgreesWithItsConstruction) {
    const DesignCase cases[] = {
        {"typical Cassegrain, 11.7 wavelengths", 1, 60, 10, 30, 60, 5},
        {"Gregorian, its rays across the axis", 1, 60, -5, 25, 70, 5},
    };
    for (const DesignCase& d : cases) {
        SCOPED_TRACE(d.name);
        const Problem analytic = problemOf(d);
        Problem tabulated = analytic;
        tabulated.pair = std::make_shared<const PairTable>(tablesOf(analytic, 201));
        const Analysis a = analyse(analytic, Sampling{}, 2), b = analyse(tabulated, Sampling{}, 2);
        EXPECT_NEAR(a.directivityGo, b.directivityGo, 0.01);
        EXPECT_NEAR(a.directivityPo, b.directivityPo, 0.01);
        EXPECT_NEAR(a.subRadius, b.subRadius, 1e-9);
        EXPECT_NEAR(a.power.pastSubreflector / a.power.feed,
                    b.power.pastSubreflector / b.power.feed, 1e-9);
        EXPECT_NEAR(a.power.caughtByMain / a.power.feed, b.power.caughtByMain / b.power.feed, 1e-3);
        EXPECT_NEAR(wavelengthsAcross(analytic), wavelengthsAcross(tabulated), 1e-3);
    }
}

TEST(TabulatedPair, TablesThatMakeNoPairAreRefused) {
    PairTable t = tablesOf(problemOf({"typical", 1, 60, 10, 30, 60, 5}), 5);
    PairTable shortColumn = t, unordered = t;
    shortColumn.mainZ.pop_back();
    std::swap(unordered.mainRho[1], unordered.mainRho[2]);
    EXPECT_THROW(constructionOf(shortColumn), std::invalid_argument);
    EXPECT_THROW(constructionOf(unordered), std::invalid_argument);
}

}  // namespace
}  // namespace biflect::diffraction
