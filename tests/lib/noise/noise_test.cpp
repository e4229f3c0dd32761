#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/placement.h"
#include "illumination/feed_model.h"
#include "noise/noise.h"
#include "typical_design.h"

namespace biflect::noise {
namespace {

using diffraction::Problem;

constexpr double pi = 3.14159265358979323846;
constexpr double degree = pi / 180;

// The typical design (a Cassegrain: D 100 in, rim 60 deg, k 1, subreflector centre 10,
// feed 30, the 60 deg, -10 dB feed) at a frequency.
Problem typical(double frequencyGHz) {
    const TypicalDesign d;
    return {d.reflector, d.design, d.result.feedExponent, wavelengthInDouble(frequencyGHz, 1)};
}

// A pattern of closed form on `steps` equal steps: E(theta) and H(theta) the same for
// every part's share, all in the main beam.
template <typename E, typename H>
SpherePattern analytic(std::size_t steps, E e, H h) {
    SpherePattern p;
    for (std::size_t i = 0; i <= steps; ++i) {
        const double theta = pi * double(i) / double(steps);
        p.angle.push_back(theta);
        p.ePlane[MainBeam].push_back(e(theta));
        p.hPlane[MainBeam].push_back(h(theta));
        for (int part : {FeedSpill, SubSpill}) {
            p.ePlane[part].push_back(0);
            p.hPlane[part].push_back(0);
        }
    }
    p.feedPower = p.radiated = p.power();
    return p;
}

// Ground only: a sky of 0 K and a black ground.
Environment groundOnly(double temperature) {
    Environment g;
    g.zenithOpacity = 0;
    g.cosmicTemperature = 0;
    g.groundEmissivity = 1;
    g.groundTemperature = temperature;
    return g;
}

TEST(Brightness, ClosedForms) {
    const Environment env;  // tau 0.013, T_atm 275, T_g 290, e 0.9, T_cmb 2.725
    auto sky = [&](double m) {
        const double t = std::exp(-0.013 * m);
        return 2.725 * t + 275 * (1 - t);
    };
    const double horizonMass = std::sqrt(2 * 6371.0 / 8 + 1);  // a shell over a round earth
    const struct {
        double elevation, expected;
        const char* source;
    } cases[] = {
        {90, sky(1), "zenith: T_cmb exp(-tau) + T_atm (1 - exp(-tau))"},
        {30, sky(2), "air mass 1/sin 30 = 2"},
        {10, sky(1 / std::sin(10 * degree)), "flat earth from 10 degrees"},
        {0, sky(horizonMass), "horizon: sqrt(2R/H + 1) air masses"},
        {-30, 0.9 * 290 + 0.1 * sky(2), "ground: emitted, and the sky at the mirror elevation"},
        {-90, 0.9 * 290 + 0.1 * sky(1), "nadir"},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.expected, brightness(env, c.elevation * degree), 1e-9) << c.source;
    // below 10 degrees the round earth: fewer air masses than 1/sin, more the lower
    double higher = airMass(9.99 * degree);
    for (double e : {9.0, 5.0, 1.0, 0.1}) {
        EXPECT_LT(airMass(e * degree), 1 / std::sin(e * degree)) << e;
        EXPECT_GT(airMass(e * degree), higher) << e;
        higher = airMass(e * degree);
    }
    // the curved form's own limit at the zenith, where the earth's curve does not matter
    const double r = 6371.0 / 8;
    EXPECT_NEAR(1.0, std::sqrt(r * r + 2 * r + 1) - r, 1e-12);
}

TEST(AntennaTemperature, UniformBrightnessIsThatBrightness) {
    // an isotropic atmosphere at T0, a black ground at T0, no background
    Environment uniform = groundOnly(150);
    uniform.zenithOpacity = mostOpacity;
    uniform.atmosphereTemperature = 150;
    const SpherePattern cardioid = analytic(
        360, [](double t) { return 1 + std::cos(t); }, [](double t) { return 1 + std::cos(t); });
    for (double e : {0.0, 5.0, 45.0, 90.0})
        EXPECT_NEAR(150, antennaTemperature(cardioid, uniform, e).antenna, 0.15) << e;
}

TEST(AntennaTemperature, GroundFractionOfACardioid) {
    // P = (1 + cos theta)/2 in both planes: the integral of P over the half space below
    // the horizon is pi (2 - sin e)/2 of the whole 2 pi, so T_A = T_g (1/2 - sin(e)/4)
    const SpherePattern cardioid = analytic(
        360, [](double t) { return (1 + std::cos(t)) / 2; },
        [](double t) { return (1 + std::cos(t)) / 2; });
    for (double e : {0.0, 10.0, 30.0, 60.0, 90.0}) {
        const Temperatures t = antennaTemperature(cardioid, groundOnly(290), e);
        EXPECT_NEAR(290 * (0.5 - std::sin(e * degree) / 4), t.antenna, 0.01) << e;
        EXPECT_NEAR(t.antenna, t.ground, 1e-9) << e;
        EXPECT_NEAR(0, t.sky, 1e-9) << e;
    }
}

TEST(AntennaTemperature, UnequalPlanesAgainstADirectSumOverTheSphere) {
    // E-plane and H-plane unlike, the E-plane vertical, the default sky: a plain midpoint
    // sum over (theta, phi) with the directions turned to the elevation here
    auto e = [](double t) { return std::pow(std::cos(t / 2), 8) + 0.01; };
    auto h = [](double t) { return 0.3 * std::pow(std::cos(t / 2), 2); };
    const SpherePattern pattern = analytic(720, e, h);
    const Environment env;
    for (double elevation : {3.0, 20.0, 70.0}) {
        const double se = std::sin(elevation * degree), ce = std::cos(elevation * degree);
        const int nt = 400, np = 400;
        double weighted = 0, total = 0;
        for (int i = 0; i < nt; ++i) {
            const double t = pi * (i + 0.5) / nt;
            for (int j = 0; j < np; ++j) {
                const double phi = 2 * pi * (j + 0.5) / np;
                const double p =
                    e(t) * std::pow(std::cos(phi), 2) + h(t) * std::pow(std::sin(phi), 2);
                // the beam along (ce, 0, se), the E-plane's phi = 0 toward the zenith
                const double up = se * std::cos(t) + ce * std::sin(t) * std::cos(phi);
                const double w = std::sin(t) * p;
                weighted += w * brightness(env, std::asin(up));
                total += w;
            }
        }
        // the direct sum's own error, 400 by 400 across the horizon's step, is some 0.03 K
        EXPECT_NEAR(weighted / total, antennaTemperature(pattern, env, elevation).antenna, 0.06)
            << elevation;
    }
}

TEST(AntennaTemperature, APencilBeamSeesTheSkyAlongIt) {
    // a beam 0.2 degrees wide on steps of a tenth of it
    const double width = 0.2 * degree;
    auto beam = [&](double t) { return std::exp(-t * t / (width * width)); };
    const SpherePattern pencil = analytic(std::size_t(pi / width * 10), beam, beam);
    const Environment env;
    for (double e : {90.0, 30.0}) {
        const double tau = 0.013 / std::sin(e * degree);
        EXPECT_NEAR(2.725 * std::exp(-tau) + 275 * (1 - std::exp(-tau)),
                    antennaTemperature(pencil, env, e).antenna, 1e-3)  // the beam's curve: 3e-4
            << e;
    }
}

TEST(System, ClosedForms) {
    // no loss: T_sys = T_A + T_rx; 1 dB at 290 K adds 290 (1 - 10^-0.1) = 59.64 K and
    // divides T_A by 1.2589
    const System lossless = systemOf(30, {50, 0, 290}, 40, 10);
    EXPECT_NEAR(80, lossless.temperature, 1e-9);
    EXPECT_NEAR(40 - 10 * std::log10(80), lossless.gOverT, 1e-9);
    const System lossy = systemOf(30, {50, 1, 290}, 40, 10);
    EXPECT_NEAR(30 / 1.2589254117941673 + 290 * (1 - 1 / 1.2589254117941673) + 50,
                lossy.temperature, 1e-9);
    EXPECT_NEAR(39, lossy.gain, 1e-12);
    // SEFD of a dish of 3.7 m at 60 % aperture efficiency: G = 0.6 (pi D / lambda)^2,
    // A_eff = 0.6 pi D^2 / 4, SEFD = 2 k T / A_eff
    const double lambda = 299792458 / 12e9, d = 3.7;
    const double gain = 10 * std::log10(0.6 * std::pow(pi * d / lambda, 2));
    const System dish = systemOf(40, {50, 0, 290}, gain, 12);
    EXPECT_NEAR(2 * 1.380649e-23 * 90 / (0.6 * pi * d * d / 4) / 1e-26, dish.sefd,
                1e-6 * dish.sefd);
}

// The typical Cassegrain at 10 GHz (23.5 wavelengths across its subreflector): small
// enough to analyse in a moment, large enough for the pattern to hold the power radiated.
struct Typical : ::testing::Test {
    static void SetUpTestSuite() {
        problem = typical(10);
        summary = diffraction::summariseFrequency(problem, 10, 1, 2);
        pattern = spherePattern(problem, summary.analysis, SphereSampling{}, 2);
    }
    static Problem problem;
    static diffraction::FrequencySummary summary;
    static SpherePattern pattern;
};
Problem Typical::problem;
diffraction::FrequencySummary Typical::summary;
SpherePattern Typical::pattern;

// A design of 100 in across, the feed's beamwidth at -10 dB.
Problem designOf(float k, float rimAngle, float subCentre, float feedPosition, float beamwidth,
                 double frequencyGHz) {
    const GeneralizedReflector reflector = makeReflector(100, rimAngle, k);
    return {reflector, placeDesign(reflector, subCentre, feedPosition),
            feedExponent(beamwidth, -10), wavelengthInDouble(frequencyGHz, 1)};
}

// The aperture's power (its flux), and what its Huygens radiation lacks for the steps at
// its rim and at the shadow's edge: |E|^2 / (8 eta k) a unit of edge, from the nodes next
// to them.
struct AperturePower {
    double flux = 0, edges = 0;
};
AperturePower aperturePower(const diffraction::Analysis& a) {
    AperturePower p;
    const double eta = diffraction::freeSpaceImpedance;
    for (const diffraction::AperturePoint& x : a.aperture)
        p.flux +=
            x.weight * x.radius * 2 * pi * (std::norm(x.a0()) + std::norm(x.a2())) / (2 * eta);
    for (const diffraction::AperturePoint* x : {&a.aperture.front(), &a.aperture.back()})
        p.edges += 2 * pi * x->radius * (std::norm(x->a0()) + std::norm(x->a2())) /
                   (8 * eta * a.wavenumber);
    return p;
}

// The power the antenna radiates, from the analysis alone: the feed's closed form, less
// what the main reflector's centre sends back at the subreflector (caught, but not in the
// aperture) and what the sharp edges of the subreflector's currents and of the aperture do
// not radiate. The pattern's power, from far fields alone, must hold it: under a uniform
// brightness T_A is that brightness. Within 0.1 % where the subreflector is in the feed's
// far field; the typical design at 10 GHz has it at 17 Rayleigh ranges of the feed's beam,
// which leaves some (1/17)^2 = 0.34 % (docs/noise.md).
TEST(SpherePattern, HoldsThePowerRadiatedUnderAUniformBrightness) {
    const struct {
        const char* name;
        Problem problem;
        double tolerance;
    } cases[] = {
        {"typical Cassegrain at 20 GHz", typical(20), 0.001},
        {"k 0.6 Gregorian at 10 GHz", designOf(0.6f, 40, -2, 30, 100, 10), 0.001},
        {"typical Cassegrain at 10 GHz", typical(10), 0.005},
    };
    Environment uniform = groundOnly(100);
    uniform.zenithOpacity = mostOpacity;
    uniform.atmosphereTemperature = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const diffraction::Analysis a = diffraction::analyse(c.problem, diffraction::Sampling{}, 2);
        const SpherePattern p = spherePattern(c.problem, a, SphereSampling{}, 2);
        const AperturePower aperture = aperturePower(a);
        const double feed = diffraction::feedPower(c.problem.feedExponent);
        const double radiated =
            feed - (a.power.caughtByMain - aperture.flux) - a.power.rimShortfall - aperture.edges;
        EXPECT_NEAR(radiated, p.radiated, 1e-9 * feed);
        EXPECT_NEAR(1, p.power() / radiated, c.tolerance);
        for (double e : {5.0, 90.0}) {
            const Temperatures t = antennaTemperature(p, uniform, e);
            EXPECT_NEAR(100, t.antenna, 100 * c.tolerance) << e;
            EXPECT_NEAR(t.antenna, t.parts[0] + t.parts[1] + t.parts[2], 1e-9) << e;
        }
    }
}

TEST_F(Typical, TheSpillIsWhatTheMainReflectorDoesNotCatch) {
    // the Huygens aperture radiates the aperture's power but what its sharp edges lack
    // (0.17 % of it here)
    const diffraction::Analysis& a = summary.analysis;
    const AperturePower aperture = aperturePower(a);
    EXPECT_NEAR(1, pattern.power(MainBeam) / (aperture.flux - aperture.edges), 0.001);
    // the spills hold what passes the subreflector and the main reflector, and the rim's
    // shortfall; the main reflector's surface, not its cone seen from the focus, takes the
    // rest (that cone left 4 % more here, 27 % more on a 3.7 m dish at 12 GHz)
    const double spill = pattern.power(FeedSpill) + pattern.power(SubSpill);
    const double balance = a.power.pastSubreflector + a.power.pastMain + a.power.rimShortfall;
    EXPECT_NEAR(1, spill / balance, 0.015);
}

TEST_F(Typical, TheSubreflectorCancelsTheFeedBehindIt) {
    // within the subreflector's shadow the field sum is what diffraction leaves of the
    // feed's cos^Q(psi/2): far below the feed alone
    const Problem& p = problem;
    const double edge = 32.2 * degree;  // atan(13.8564 / 22): the rim from the feed
    for (std::size_t i = 1; pattern.angle[i] < edge * 0.8; ++i) {
        const double alone = std::pow(std::cos(pattern.angle[i] / 2), 2 * p.feedExponent) /
                             (2 * diffraction::freeSpaceImpedance);
        EXPECT_LT(pattern.ePlane[FeedSpill][i] + pattern.hPlane[FeedSpill][i], 0.5 * alone)
            << pattern.angle[i] / degree;
        EXPECT_EQ(0, pattern.ePlane[SubSpill][i]);
    }
    // and behind the main reflector, a few degrees inside its rim, its shadow-forming field
    // leaves of the subreflector's (0.92 of the feed's power there) only what diffracts
    // past its rim
    const double step = pattern.angle[1] - pattern.angle[0];
    double behind = 0;
    for (std::size_t i = 0; i < pattern.angle.size(); ++i) {
        if (pattern.angle[i] < pi - 55 * degree) continue;
        EXPECT_EQ(0, pattern.ePlane[FeedSpill][i]);
        behind += pi * step * std::sin(pattern.angle[i]) *
                  (pattern.ePlane[SubSpill][i] + pattern.hPlane[SubSpill][i]);
    }
    EXPECT_LT(behind, 1e-3 * pattern.feedPower);  // 0.05 %
}

TEST_F(Typical, WithoutTheSubreflectorsSpillNoGroundAtTheZenith) {
    const Environment hot = groundOnly(290);
    const SpherePattern without =
        spherePattern(problem, summary.analysis, SphereSampling{}, 2, {}, {}, Switches{false});
    const Temperatures with = antennaTemperature(pattern, hot, 90);
    const Temperatures none = antennaTemperature(without, hot, 90);
    EXPECT_GT(with.ground, 3);  // the Cassegrain's subreflector spills at the ground
    EXPECT_NEAR(with.parts[SubSpill], with.ground - none.ground, 0.05);
    EXPECT_LT(none.ground, 0.1);  // the aperture's far sidelobes behind it
    // at the horizon half of every cone about the beam lies below it (within the
    // pattern's 0.5 % at this frequency)
    for (const SpherePattern* p : std::vector<const SpherePattern*>{&pattern, &without})
        EXPECT_NEAR(145, antennaTemperature(*p, hot, 0).antenna, 0.75);
}

TEST_F(Typical, DoubledSamplingAgrees) {
    const SpherePattern finer =
        spherePattern(problem, summary.analysis, SphereSampling{}.doubled(), 2);
    const Environment env;
    for (double e : {5.0, 30.0, 90.0}) {
        const Temperatures coarse = antennaTemperature(pattern, env, e);
        const Temperatures fine =
            antennaTemperature(finer, env, e, 2 * SphereSampling{}.azimuthNodes);
        EXPECT_NEAR(fine.antenna, coarse.antenna, 0.02 * fine.antenna / 100 + 0.01) << e;
    }
}

TEST_F(Typical, ThreadsAndTheRunAgree) {
    const Environment env;
    const NoiseRun run = computeNoise(problem, 10, 1, {30}, env, Receiver{}, 1);
    ASSERT_EQ(1u, run.temperatures.size());
    EXPECT_EQ(antennaTemperature(pattern, env, 30).antenna, run.temperatures[0].antenna);
    EXPECT_EQ(run.temperatures[0].antenna + 50, run.systems[0].temperature);
}

}  // namespace
}  // namespace biflect::noise

namespace biflect::noise {
namespace {

TEST(Cost, TheSphereAndTheElevationsAddToTheAnalysis) {
    const Problem p = typical(4);
    const diffraction::RunCost analysis = diffraction::estimateRun(p, {4}, 1, 1);
    const diffraction::RunCost few = estimateNoise(p, 4, 1, 1, 1);
    const diffraction::RunCost many = estimateNoise(p, 4, 1, 91, 1);
    EXPECT_GT(few.seconds, analysis.seconds);
    EXPECT_GT(many.seconds, few.seconds);
    EXPECT_TRUE(many.withinLimits());
    // the typical design at 10 THz, 47,000 wavelengths across: beyond an hour
    EXPECT_FALSE(estimateNoise(typical(10000), 10000, 1, 18, 2).withinLimits());
}

}  // namespace
}  // namespace biflect::noise
