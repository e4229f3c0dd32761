#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "budget/conic.h"
#include "diffraction/surfaces.h"

namespace biflect::budget {
namespace {

// A value as the programs print a conic's numbers (nine significant digits), read back.
double printed(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    return std::strtod(text, nullptr);
}

struct PairCase {
    const char* name;
    float subCentre, feedPosition;
    bool hyperboloid;
};

// k = 1: a paraboloid of 100 with a 60-degree rim angle, focal length rho0 = 50 cos^2(30) /
// sin(60) = 43.30127; a Cassegrain pair (sub between the focus and the feed) and a
// Gregorian one (sub beyond the focus).
TEST(WorkshopGeometry, PrintedConicsOfAClassicalPairReproduceTheTracedProfiles) {
    const PairCase cases[] = {{"cassegrain", 10, 30, true}, {"gregorian", -10, 20, false}};
    for (const PairCase& p : cases) {
        SCOPED_TRACE(p.name);
        const GeneralizedReflector reflector = makeReflector(100, 60, 1);
        const DualDesign design = placeDesign(reflector, p.subCentre, p.feedPosition);
        const WorkshopGeometry g = workshopGeometry(reflector, design);
        ASSERT_TRUE(g.exact);
        const double f = 50 * 0.75 / std::sqrt(0.75);
        EXPECT_NEAR(f, g.focalLength, 1e-5);
        EXPECT_NEAR(f / 100, g.focalRatio, 1e-7);
        EXPECT_NEAR(p.feedPosition, g.interfocalDistance, 1e-6);
        EXPECT_EQ(p.hyperboloid, g.sub.eccentricity > 1);
        EXPECT_EQ(!p.hyperboloid, g.sub.concaveTowardMain);
        EXPECT_NEAR(-1, g.main.conicConstant, 0);
        EXPECT_NEAR(f - p.subCentre, g.subVertex, 1e-5);

        // the profiles traced as the analysis traces them, against the printed conics
        const diffraction::Construction c = diffraction::constructionOf(reflector, design);
        const double mainR = printed(g.main.vertexRadius), mainK = printed(g.main.conicConstant);
        const double subR = printed(g.sub.vertexRadius), subK = printed(g.sub.conicConstant);
        const double subVertex = printed(g.subVertex);
        double worst = 0;
        for (int i = 0; i <= 50; ++i) {
            const diffraction::RayPath ray = traceConstruction(c, c.thetaMax * i / 50);
            const double mainSag = c.originToVertex - ray.main.z;
            worst = std::max(worst, std::fabs(mainSag - conicSag(mainR, mainK, ray.main.rho)));
            const double subSag = std::fabs((c.originToVertex - ray.sub.z) - subVertex);
            worst =
                std::max(worst, std::fabs(subSag - conicSag(subR, subK, std::fabs(ray.sub.rho))));
        }
        EXPECT_LT(worst, 1e-6 * 100);
        EXPECT_LT(g.sub.maxDeviation, 1e-9 * 100);
        // the rim where the equal-path construction puts it
        const diffraction::RayPath rim = traceConstruction(c, c.thetaMax);
        EXPECT_NEAR(std::fabs(rim.sub.rho), g.subRimRadius, 1e-9);
        EXPECT_NEAR(c.originToVertex - rim.sub.z, g.subRimAxial, 1e-9);
    }
}

// The typical Cassegrain's sub: foci 30 apart, vertex 10 and 20 from them: 2a = 10, e = 3,
// magnification (e + 1)/(e - 1) = 2, the edge angle halved in tangent: tan(psi/2) =
// tan(30 deg)/2, which the construction's own edge angle must show.
TEST(WorkshopGeometry, TheTypicalSubreflectorsNamedValues) {
    const GeneralizedReflector reflector = makeReflector(100, 60, 1);
    const DualDesign design = placeDesign(reflector, 10, 30);
    const WorkshopGeometry g = workshopGeometry(reflector, design);
    EXPECT_NEAR(3, g.sub.eccentricity, 1e-6);
    EXPECT_NEAR(-9, g.sub.conicConstant, 1e-5);
    EXPECT_NEAR(5 * 8, g.sub.vertexRadius, 1e-5);
    EXPECT_NEAR(2, g.magnification, 1e-6);
    EXPECT_NEAR(2 * g.focalLength, g.equivalentFocalLength, 1e-9);
    EXPECT_NEAR(std::tan(piDouble / 6) / 2, std::tan(std::fabs(design.edgeAngle) / 2), 1e-6);
}

// Other shape factors give no conics: the fitted ones depart from the reflectors the more,
// the further k is from 1, and the named values of a classical pair are absent.
TEST(WorkshopGeometry, OtherShapeFactorsGetTheirBestFitAndItsDeviation) {
    double previous = 0;
    for (float k : {0.95f, 0.8f}) {
        SCOPED_TRACE(k);
        const GeneralizedReflector reflector = makeReflector(100, 60, k);
        const WorkshopGeometry g = workshopGeometry(reflector, placeDesign(reflector, 10, 30));
        EXPECT_FALSE(g.exact);
        EXPECT_TRUE(std::isnan(g.focalLength));
        EXPECT_TRUE(std::isnan(g.magnification));
        EXPECT_GT(g.main.maxDeviation, previous);
        EXPECT_LE(g.main.rmsDeviation, g.main.maxDeviation);
        EXPECT_GT(g.sub.maxDeviation, 0);
        EXPECT_LT(g.main.maxDeviation, 0.01 * 100);
        previous = g.main.maxDeviation;
    }
}

}  // namespace
}  // namespace biflect::budget
