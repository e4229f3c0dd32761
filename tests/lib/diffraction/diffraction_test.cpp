#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "diffraction/diffraction.h"
#include "diffraction/surfaces.h"
#include "typical_design.h"

namespace biflect::diffraction {
namespace {

// The typical design (D 100 in, rim 60 deg, k 1, subreflector centre 10, feed 30, feed
// 60 deg at -10 dB) at a frequency.
Problem typical(double frequencyGHz) {
    const TypicalDesign d;
    return {d.reflector, d.design, d.result.feedExponent, wavelengthInDouble(frequencyGHz, 1)};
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

// Convergence at a modest frequency (5 GHz, a subreflector 11.7 wavelengths across):
// doubling every sampling density moves each directivity by less than 0.01 dB.
TEST(Analysis, DoublingEverySamplingDensityChangesTheDirectivityByLessThanAHundredthOfADb) {
    const Problem p = typical(5);
    const Analysis coarse = analyse(p, Sampling{}, 2);
    const Analysis fine = analyse(p, Sampling{}.doubled(), 2);
    EXPECT_LT(std::fabs(fine.directivityPo - coarse.directivityPo), 0.01);
    EXPECT_LT(std::fabs(fine.directivityGo - coarse.directivityGo), 0.01);
    EXPECT_LT(std::fabs(fine.diffractionLoss() - coarse.diffractionLoss()), 0.01);
}

TEST(Analysis, ThePowersAddUpToTheFeedPowerWithinOnePercent) {
    for (double frequency : {5.0, 10.0}) {
        const Analysis a = analyse(typical(frequency), Sampling{}, 2);
        const PowerBalance& power = a.power;
        EXPECT_NEAR(1, power.accountedFor() / power.feed, 0.01) << frequency << " GHz";
        EXPECT_GT(power.pastMain, 0);
        EXPECT_GT(power.caughtByMain, 0.9 * power.feed);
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
