#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>
#include <random>

#include "budget/budget.h"
#include "design/first_order.h"
#include "illumination/feed_model.h"
#include "pattern/directivity.h"

namespace biflect::budget {
namespace {

using diffraction::Analysis;
using diffraction::Construction;
using diffraction::Problem;

// Designs of a main reflector 100 in across, fed at -10 dB over `beamwidth`, at a
// frequency low enough to analyse in a moment.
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

Analysis analysed(const Problem& p) {
    return diffraction::analyse(p, diffraction::Sampling{}, 2);
}

const Factor& factor(const Budget& b, const std::string& name) {
    for (const Factor& f : b.factors)
        if (name == f.name) return f;
    ADD_FAILURE() << "no factor " << name;
    return b.factors.front();
}

double sumDb(const Budget& b, std::initializer_list<const char*> names) {
    double sum = 0;
    for (const char* n : names) sum += factor(b, n).db();
    return sum;
}

const DesignCase designs[] = {
    {"typical", 1, 60, 10, 30, 60, 3},
    {"k 0.8", 0.8f, 60, 7.117f, 12, 60, 3},
    {"gregorian", 1, 60, -10, 20, 50, 3},
};

// Ruze (1966): a surface of rms error e at normal incidence gives exp(-(4 pi e / lambda)^2);
// e = lambda/20 gives exp(-(pi/5)^2) = 0.6738, -1.715 dB.
TEST(Budget, RuzeAtNormalIncidence) {
    EXPECT_NEAR(0.6738, ruzeEfficiency(0.05, 1), 5e-5);
    EXPECT_NEAR(-1.715, 10 * std::log10(ruzeEfficiency(0.05, 1)), 5e-4);
    // the path difference of a bump shrinks with the cosine of the incidence
    EXPECT_NEAR(ruzeEfficiency(0.025, 1), ruzeEfficiency(0.05, 1, 0.5), 1e-12);
}

// Without mechanics the factors multiply to the PO directivity, the geometric-optics ones
// to the GO directivity; the spillover parts are biflect's own by its closed forms.
TEST(Budget, FactorsMultiplyToTheDirectivitiesOnATableOfDesigns) {
    for (const DesignCase& d : designs) {
        SCOPED_TRACE(d.name);
        const Problem p = problemOf(d);
        const Analysis a = analysed(p);
        const Budget b = efficiencyBudget(p, a, Mechanics{});
        EXPECT_NEAR(a.directivityPo, b.gainDbi, 0.01);
        const double go = b.idealDbi + sumDb(b, {"feed_spillover", "blocked_cone", "polarisation",
                                                 "illumination", "phase", "subreflector_blockage"});
        EXPECT_NEAR(a.directivityGo, go, 0.01);
        for (const char* none : {"feed_blockage", "strut_blockage", "surface_main", "surface_sub",
                                 "polarisation", "phase"})
            EXPECT_NEAR(1, factor(b, none).linear, 1e-9) << none;
        // the ideal: 4 pi A / lambda^2 = (pi D / lambda)^2
        EXPECT_NEAR(20 * std::log10(piDouble * 100 / a.wavelength), b.idealDbi, 1e-9);

        auto table = std::make_unique<FeedTable>();
        const design::FirstOrderDesign first = design::designFirstOrder(
            {p.reflector, d.subCentre, d.feedPosition, d.beamwidth, -10, 1, float(a.wavelength)},
            *table);
        ASSERT_TRUE(first.realizable());
        EXPECT_NEAR(first.illumination.pastEdgeLoss, factor(b, "feed_spillover").db(), 1e-3);
        EXPECT_NEAR(first.illumination.spilloverLoss, sumDb(b, {"feed_spillover", "blocked_cone"}),
                    0.01);
        EXPECT_NEAR(first.fullDiscDirectivity, go, 0.01);
    }
}

// A main reflector's error counts as 2 e cos(incidence) of path; on the paraboloid the
// incidence at aperture radius r is half the angle from the focus, tan = r / (2 f). The
// factor is the coherent part of the aperture field, exp(-sigma^2 / 2) a point.
TEST(Budget, RuzePerReflectorWeighsTheIncidenceOverTheAperture) {
    const Problem p = problemOf(designs[0]);
    const Analysis a = analysed(p);
    Mechanics m;
    m.rmsMain = a.wavelength / 20;
    const Budget b = efficiencyBudget(p, a, m);
    const double f = p.reflector.originToVertex;
    diffraction::Complex all, kept;
    for (const diffraction::AperturePoint& point : a.aperture) {
        const double t = point.radius / (2 * f);
        const double cos2 = 1 / (1 + t * t);
        const double sigma2 = std::pow(4 * piDouble / 20, 2) * cos2;
        all += point.weight * point.radius * point.go;
        kept += point.weight * point.radius * point.go * std::exp(-sigma2 / 2);
    }
    EXPECT_NEAR(std::norm(kept) / std::norm(all), factor(b, "surface_main").linear, 1e-6);
    EXPECT_GT(factor(b, "surface_main").linear, 0.6738);
    EXPECT_NEAR(1, factor(b, "surface_sub").linear, 1e-12);
    EXPECT_NEAR(a.directivityPo + factor(b, "surface_main").db(), b.gainDbi, 1e-9);
}

// The typical Cassegrain: the paraboloid sends each ray from the aperture radius r toward
// its focus O, so between the reflectors it passes the feed's plane z = F at F r / z(r),
// z(r) = f - r^2 / (4 f) from O: the cylinder shadows exactly the rays that pass inside it.
TEST(Budget, TheFeedCylinderShadowsTheRaysThatPassInsideIt) {
    const Problem p = problemOf(designs[0]);
    const Analysis a = analysed(p);
    const double f = p.reflector.originToVertex, feed = 30;
    for (double diameter : {6.0, 16.0, 20.0}) {
        SCOPED_TRACE(diameter);
        Mechanics m;
        m.feedDiameter = diameter;
        diffraction::Complex all, open;
        for (const diffraction::AperturePoint& point : a.aperture) {
            const double passes = feed * point.radius / (f - point.radius * point.radius / (4 * f));
            all += point.weight * point.radius * point.go;
            if (passes >= diameter / 2) open += point.weight * point.radius * point.go;
        }
        EXPECT_NEAR(std::norm(open) / std::norm(all),
                    factor(efficiencyBudget(p, a, m), "feed_blockage").linear, 1e-9);
    }
}

// The distance between two segments of space, for the count below.
struct Vector {
    double x, y, z;
};
Vector operator-(Vector a, Vector b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
double dot(Vector a, Vector b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

double segmentDistance(Vector p1, Vector q1, Vector p2, Vector q2) {
    const Vector d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const double a = dot(d1, d1), e = dot(d2, d2), f = dot(d2, r), c = dot(d1, r), b = dot(d1, d2);
    const double denominator = a * e - b * b;
    double s = denominator > 0 ? std::clamp((b * f - c * e) / denominator, 0.0, 1.0) : 0;
    double t = (b * s + f) / e;
    if (t < 0) {
        t = 0;
        s = std::clamp(-c / a, 0.0, 1.0);
    } else if (t > 1) {
        t = 1;
        s = std::clamp((b - c) / a, 0.0, 1.0);
    }
    const Vector d{r.x + s * d1.x - t * d2.x, r.y + s * d1.y - t * d2.y, r.z + s * d1.z - t * d2.z};
    return std::sqrt(dot(d, d));
}

// The struts' shadow traced meridian by meridian, against rays thrown at random through the
// aperture and followed in space (in the plane wave, between the reflectors and on to the
// feed), each tested against every strut as a cylinder. The rays are thrown in wedges about
// the struts' azimuths, wide enough to hold every shadow, so that few rays do.
TEST(Budget, TheTracedStrutShadowAgreesWithACountOfRandomRays) {
    for (const DesignCase& d : {designs[0], designs[2]}) {
        SCOPED_TRACE(d.name);
        const Problem p = problemOf(d);
        const Construction c = diffraction::constructionOf(p.reflector, p.design);
        const Struts struts{4, 2.5, 40, 0};
        const double traced = strutShadowArea(c, struts, 400);

        // the struts and the ray paths, tabulated over the main reflector's angle
        const double subRim = diffraction::subreflectorRadius(c), rim = 50;
        std::vector<diffraction::RayPath> paths;
        for (int i = 0; i <= 2000; ++i)
            paths.push_back(traceConstruction(c, c.thetaMax * i / 2000));
        auto pathAt = [&](double r) {
            const auto after = std::lower_bound(
                paths.begin() + 1, paths.end() - 1, r,
                [](const diffraction::RayPath& q, double radius) { return q.main.rho < radius; });
            const std::size_t i = std::size_t(after - paths.begin());
            const diffraction::RayPath &a = paths[i - 1], &b = paths[i];
            const double t = (r - a.main.rho) / (b.main.rho - a.main.rho);
            auto mix = [t](double u, double v) { return u + t * (v - u); };
            diffraction::RayPath out;
            out.main = {r, mix(a.main.z, b.main.z)};
            out.sub = {mix(a.sub.rho, b.sub.rho), mix(a.sub.z, b.sub.z)};
            return out;
        };
        const diffraction::RayPath atRim = traceConstruction(c, c.thetaMax);
        double mainZ = 0;
        for (const auto& q : paths)
            if (q.main.rho <= struts.mainRadius) mainZ = q.main.z;
        const Vector feed{0, 0, c.feedPosition};
        const double wedge = 1.5 * std::asin(struts.width / (2 * subRim));
        std::mt19937_64 random(28);
        std::uniform_real_distribution<double> unit(0, 1);
        const int rays = 30000;
        int shadowed = 0;
        for (int n = 0; n < rays; ++n) {
            const double r =
                std::sqrt(subRim * subRim + unit(random) * (rim * rim - subRim * subRim));
            const int strut = n % struts.count;
            const double phi =
                piDouble / 4 + 2 * piDouble * strut / struts.count + (2 * unit(random) - 1) * wedge;
            const diffraction::RayPath q = pathAt(r);
            const double cp = std::cos(phi), sp = std::sin(phi);
            const Vector main{r * cp, r * sp, q.main.z}, far{r * cp, r * sp, -1e3};
            const Vector sub{q.sub.rho * cp, q.sub.rho * sp, q.sub.z};
            bool hit = false;
            for (int i = 0; i < struts.count && !hit; ++i) {
                const double azimuth = piDouble / 4 + 2 * piDouble * i / struts.count;
                const double ca = std::cos(azimuth), sa = std::sin(azimuth);
                const Vector s0{subRim * ca, subRim * sa, atRim.sub.z};
                const Vector s1{struts.mainRadius * ca, struts.mainRadius * sa, mainZ};
                hit = segmentDistance(far, main, s0, s1) < struts.width / 2 ||
                      segmentDistance(main, sub, s0, s1) < struts.width / 2 ||
                      segmentDistance(sub, feed, s0, s1) < struts.width / 2;
            }
            shadowed += hit;
        }
        const double sampled = piDouble * (rim * rim - subRim * subRim) *
                               (struts.count * 2 * wedge / (2 * piDouble)) * shadowed / rays;
        EXPECT_NEAR(1, traced / sampled, 0.01) << traced << " " << sampled;
    }
}

// A feed whose planes are equal radiates no cross-polar power; cos^a(psi/2) in the E-plane
// and cos^b(psi/2) in the H-plane lose the cross-polar part (E - H)/2 of the power in the
// subreflector's annulus cone: the integral of cos^n(psi/2) sin(psi) is -4 cos^(n+2)/(n+2).
TEST(Budget, PolarisationIsTheCoPolarPartOfTheFeedsPowerInTheCone) {
    const Problem base = problemOf(designs[0]);
    const double a = base.feedExponent;
    for (double b : {a, 0.6 * a}) {
        SCOPED_TRACE(b);
        auto table = std::make_shared<FeedPatternTable>();
        table->rows = 1801;
        for (int i = 0; i < table->rows; ++i) {
            const double psi = i * piDouble / 1800;
            table->angle[i] = psi;
            const double c = std::max(std::cos(psi / 2), 1e-150);
            table->eDb[i] = 20 * a * std::log10(c);
            table->hDb[i] = 20 * b * std::log10(c);
        }
        completeFeedPattern(*table);
        Problem p = base;
        p.feed = TabulatedFeed{table, "test"};
        const Analysis analysis = analysed(p);
        const Budget budget = efficiencyBudget(p, analysis, Mechanics{});
        const Construction c = diffraction::constructionOf(p.reflector, p.design);
        // the cone of the annulus: from the ray of the subreflector's shadow edge to the rim
        double low = 0, high = c.thetaMax;
        for (int i = 0; i < 60; ++i) {
            const double mid = (low + high) / 2;
            (traceConstruction(c, mid).main.rho < analysis.subRadius ? low : high) = mid;
        }
        const double u0 = std::cos(std::fabs(traceConstruction(c, low).feedAngle) / 2);
        const double u1 = std::cos(std::fabs(traceConstruction(c, c.thetaMax).feedAngle) / 2);
        auto integral = [&](double n) {
            return 4 * (std::pow(u0, n + 2) - std::pow(u1, n + 2)) / (n + 2);
        };
        const double co = (integral(2 * a) + 2 * integral(a + b) + integral(2 * b)) / 4;
        const double all = (integral(2 * a) + integral(2 * b)) / 2;
        EXPECT_NEAR(co / all, factor(budget, "polarisation").linear, 2e-4);
        if (a == b) {
            EXPECT_NEAR(1, factor(budget, "polarisation").linear, 1e-3);
        }
        EXPECT_NEAR(analysis.directivityPo, budget.gainDbi, 0.01);
    }
}

}  // namespace
}  // namespace biflect::budget

namespace biflect::budget {
namespace {

// A feed moved a quarter wavelength toward the subreflector lengthens no path but shortens
// the one at feed angle psi by d cos(psi): the aperture's phase k d cos(psi), whose
// small-phase loss is its variance over the aperture field, 10 log10(1 - var).
TEST(Defocus, AQuarterWavelengthAgainstTheSmallPhaseFormula) {
    const diffraction::Problem p = problemOf(designs[0]);
    const double quarter = p.wavelength / 4;
    const DefocusSweep sweep = feedDefocus(p, quarter, 3, 2);
    ASSERT_EQ(3u, sweep.directivity.size());
    const Analysis a = analysed(p);
    EXPECT_NEAR(a.directivityPo, sweep.reference, 1e-9);
    const Construction c = diffraction::constructionOf(p.reflector, p.design);
    const double k = 2 * piDouble / p.wavelength;
    double weight = 0, mean = 0, square = 0;
    for (const diffraction::AperturePoint& point : a.aperture) {
        double low = 0, high = c.thetaMax;
        for (int i = 0; i < 60; ++i) {
            const double mid = (low + high) / 2;
            (traceConstruction(c, mid).main.rho < point.radius ? low : high) = mid;
        }
        const double phase = k * quarter * std::cos(traceConstruction(c, low).feedAngle);
        const double w = point.weight * point.radius * std::abs(point.go);
        weight += w;
        mean += w * phase;
        square += w * phase * phase;
    }
    mean /= weight;
    const double variance = square / weight - mean * mean;
    const double expected = 10 * std::log10(1 - variance);
    // the spillover changes too, as the edge angle does, by as much either way: the mean
    // of the two directions leaves the phase
    const double symmetric = (sweep.directivity[0] + sweep.directivity[2]) / 2 - sweep.reference;
    EXPECT_NEAR(expected, symmetric, 0.01)
        << sweep.directivity[0] - sweep.reference << " " << sweep.directivity[2] - sweep.reference;
    EXPECT_LT(expected, -0.01);
}

// The subreflector moved by d away from the feed, the main reflector and the feed fixed: by
// Fermat each ray's path changes to first order as the path over its own subreflector point
// moved with the subreflector, d (cos psi + cos chi), psi the ray's angle at the feed from
// the axis and chi that of its leg to the main reflector (both legs lengthen by the part of
// d along them). The test traces the design's rays for the angles; the loss of that phase
// over an aperture field of amplitude A is |sum A exp(j phi)| / sum A. Geometric optics
// (A the ray tubes') must give it to the path's second order, k d^2 sin^2 / 2L: 0.01 radian
// and 0.001 dB. Physical optics (A its own aperture field, whose rims diffraction softens)
// differs by how diffraction changes as the subreflector moves: 0.004 dB of the 0.2 to 0.3
// dB here on subreflectors of 18 and 23 wavelengths, 0.001 dB at three times the frequency;
// 0.01 dB holds it. The two directions' mean cancels the first-order change of the
// spillovers, as for the feed; the PO aperture phase's own turn, its mean over the aperture,
// says the direction (within 0.01 of 2.7 radians: 0.003 here). The spillover past the subreflector
// is the feed's power outside the cone to the moved rim, cos(psi/2)^(2Q+2).
TEST(Defocus, TheSubreflectorMovedLosesWhatItsTracedPathsSay) {
    for (DesignCase design : {designs[0], designs[2]}) {
        design.frequencyGHz = 10;
        const diffraction::Problem p = problemOf(design);
        const double d = p.wavelength / 4;
        const DefocusSweep sweep = subreflectorDefocus(p, d, 3, 2);
        ASSERT_EQ(3u, sweep.directivity.size());
        const Analysis a = analysed(p);
        // no displacement is the design's own analysis, to the bit
        EXPECT_EQ(a.directivityPo, sweep.reference) << design.name;
        EXPECT_EQ(0.0, sweep.displacement[1]);
        Analysis moved[2];
        for (int side : {0, 1}) {
            diffraction::Problem q = p;
            q.subDisplacement = side == 0 ? -d : d;
            moved[side] = analysed(q);
            EXPECT_EQ(sweep.directivity[side == 0 ? 0 : 2], moved[side].directivityPo);
        }
        const Construction c = diffraction::constructionOf(p.reflector, p.design);
        const diffraction::RayPath rim = traceConstruction(c, c.thetaMax);
        const double edge = std::atan2(std::fabs(rim.sub.rho), c.feedPosition - (rim.sub.z - d));
        EXPECT_NEAR(std::pow(std::cos(edge / 2), 2 * p.feedExponent + 2),
                    moved[1].power.pastSubreflector / moved[1].power.feed, 1e-9)
            << design.name;
        const double k = 2 * piDouble / p.wavelength;
        ASSERT_EQ(a.aperture.size(), moved[1].aperture.size());
        std::complex<double> go, po;
        double goWeight = 0, poWeight = 0, turned = 0, traced = 0;
        for (std::size_t n = 0; n < a.aperture.size(); ++n) {
            const diffraction::AperturePoint& point = a.aperture[n];
            double low = 0, high = c.thetaMax;
            for (int i = 0; i < 60; ++i) {
                const double mid = (low + high) / 2;
                (traceConstruction(c, mid).main.rho < point.radius ? low : high) = mid;
            }
            const diffraction::RayPath ray = traceConstruction(c, low);
            const double cosPsi =
                (c.feedPosition - ray.sub.z) / std::hypot(ray.sub.rho, c.feedPosition - ray.sub.z);
            const double cosChi = (ray.main.z - ray.sub.z) /
                                  std::hypot(ray.main.rho - ray.sub.rho, ray.main.z - ray.sub.z);
            const std::complex<double> phase = std::polar(1.0, k * d * (cosPsi + cosChi));
            const double wGo = point.weight * point.radius * std::abs(point.go);
            const double wPo = point.weight * point.radius * std::abs(point.a0());
            // the field where the subreflector moved away is later by the path: the phase
            // of exp(j omega t - j k path) turns back by k d (cos psi + cos chi)
            turned += wPo * std::arg(moved[1].aperture[n].a0() / point.a0());
            traced -= wPo * k * d * (cosPsi + cosChi);
            go += wGo * phase;
            po += wPo * phase;
            goWeight += wGo;
            poWeight += wPo;
        }
        EXPECT_NEAR(traced / poWeight, turned / poWeight, 0.01) << design.name;
        const double expectedGo = 20 * std::log10(std::abs(go) / goWeight);
        const double expectedPo = 20 * std::log10(std::abs(po) / poWeight);
        EXPECT_NEAR(expectedGo,
                    (moved[0].directivityGo + moved[1].directivityGo) / 2 - a.directivityGo, 0.001)
            << design.name;
        EXPECT_NEAR(expectedPo, (sweep.directivity[0] + sweep.directivity[2]) / 2 - sweep.reference,
                    0.01)
            << design.name << ": " << sweep.directivity[0] - sweep.reference << " "
            << sweep.directivity[2] - sweep.reference;
        EXPECT_LT(expectedPo, -0.15) << design.name;
    }
}

// The subreflector's clearance from the main reflector, of the classical pairs in closed
// form: the paraboloid z = f - r^2 / 4f about its focus O (a rim of 60 degrees on a diameter
// of 100: f = 50 / (2 tan 30) = 25 sqrt 3), and the sub of foci O and the feed through its
// vertex, z = centre - a sqrt(1 + r^2 / b^2) (hyperboloid) or sqrt(1 - r^2 / b^2)
// (ellipsoid). A Cassegrain's least gap is at its vertex, f - 10; a Gregorian's concave
// sub's at its rim. The design's numbers are stored in float: 1e-5 (a tenth of a millionth
// of the diameter) allows their rounding.
TEST(Defocus, TheSubreflectorsClearanceFromTheMainReflector) {
    const double f = 25 * std::sqrt(3.0);
    const struct {
        const char* name;
        float subCentre, feedPosition;
    } cases[] = {{"cassegrain", 10, 30}, {"gregorian", -10, 40}};
    for (const auto& d : cases) {
        const GeneralizedReflector reflector = makeReflector(100, 60, 1);
        const Construction c = diffraction::constructionOf(
            reflector, placeDesign(reflector, d.subCentre, d.feedPosition));
        const double centre = d.feedPosition / 2.0, a = std::fabs(centre - d.subCentre);
        const bool hyperbola = d.subCentre > 0;
        const double b2 = std::fabs(a * a - centre * centre);
        const double rim = diffraction::subreflectorRadius(c);
        double least = 1e300;
        for (int i = 0; i <= 10000; ++i) {
            const double r = rim * i / 10000;
            const double sub = hyperbola ? centre - a * std::sqrt(1 + r * r / b2)
                                         : centre - a * std::sqrt(1 - r * r / b2);
            least = std::min(least, f - r * r / (4 * f) - sub);
        }
        EXPECT_NEAR(least, subreflectorClearance(c), 1e-5) << d.name;
    }
    EXPECT_NEAR(f - 10,
                subreflectorClearance(diffraction::constructionOf(
                    makeReflector(100, 60, 1), placeDesign(makeReflector(100, 60, 1), 10, 30))),
                1e-5);
}

// Where the loss crosses 0.1 and 0.5 dB, on sweeps of closed form: a loss of a d^2 dB on
// displacements of 0.1 and of 0.2 (a subreflector's loss is steep beside its sweep's
// steps), and one that rises first (a feed whose best position is off the design's).
TEST(Defocus, TheLossesAreFoundBetweenTheirDisplacements) {
    const struct {
        double step, a, slope;  // loss a d^2 - slope d
        int side;
        double loss, expected;
    } cases[] = {
        {0.1, 1, 0, 1, 0.5, std::sqrt(0.5)},
        {0.1, 1, 0, -1, 0.1, -std::sqrt(0.1)},
        {0.2, 4, 0, 1, 0.1, std::sqrt(0.1 / 4)},
        {0.2, 4, 0, -1, 0.5, -std::sqrt(0.5 / 4)},
        {0.1, 1, 0, 1, 2, NAN},
        // the loss 0.1 at d = (0.02 + sqrt(0.0004 + 0.4)) / 2
        {0.1, 1, 0.02, 1, 0.1, (0.02 + std::sqrt(0.4004)) / 2},
    };
    for (const auto& c : cases) {
        DefocusSweep s;
        for (int i = -10; i <= 10; ++i) {
            const double d = c.step * i;
            s.displacement.push_back(d);
            s.directivity.push_back(40 - c.a * d * d + c.slope * d);
        }
        s.reference = 40;
        const double found = lossReached(s, c.loss, c.side);
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(found)) << found;
        else
            EXPECT_NEAR(c.expected, found, 0.003 * c.step) << c.step << " " << c.loss;
    }
}

}  // namespace
}  // namespace biflect::budget
