#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>

#include "diffraction/physical_optics.h"
#include "diffraction/quadrature.h"

namespace biflect::diffraction {
namespace {

constexpr double pi = piDouble;

TEST(Quadrature, GaussRulesIntegratePolynomialsOfDegreeTwoNMinusOneExactly) {
    for (int n : {1, 2, 5, 8}) {
        const std::vector<QuadratureNode> rule = gaussLegendre(n);
        for (int degree = 0; degree <= 2 * n - 1; ++degree) {
            double sum = 0;
            for (const QuadratureNode& node : rule) sum += node.weight * std::pow(node.x, degree);
            const double exact = degree % 2 ? 0 : 2.0 / (degree + 1);
            EXPECT_NEAR(exact, sum, 1e-14) << "n " << n << ", degree " << degree;
        }
    }
    double sum = 0;  // integral of sin over [0, pi] is 2
    for (const QuadratureNode& node : compositeRule(0, pi, 4, 6))
        sum += node.weight * std::sin(node.x);
    EXPECT_NEAR(2, sum, 1e-12);
}

// The element kernel against the fields of a short dipole I l along z (closed form):
// E_theta = j eta k I l sin / (4 pi r) (1 + 1/(jkr) - 1/(kr)^2) e^{-jkr},
// E_r = eta I l cos / (2 pi r^2) (1 + 1/(jkr)) e^{-jkr},
// H_phi = j k I l sin / (4 pi r) (1 + 1/(jkr)) e^{-jkr}; tolerance 1e-12 relative.
TEST(ElementField, IsTheShortDipoleAtEveryDistance) {
    const double k = 2.0;
    const Complex j(0, 1);
    for (double kr : {0.5, 2.0, 10.0, 300.0}) {
        for (double theta : {0.3, 1.2, 2.5}) {
            const double r = kr / k;
            const Point at{r * std::sin(theta), 0, r * std::cos(theta)};
            Field e, h;
            elementField(k, {0, 0, 0}, {0, 0, 1}, at, e, h);
            const Complex wave = std::exp(-j * kr);
            const Complex eTheta = j * freeSpaceImpedance * k * std::sin(theta) / (4 * pi * r) *
                                   (1.0 + 1.0 / (j * kr) - 1 / (kr * kr)) * wave;
            const Complex eR = freeSpaceImpedance * std::cos(theta) / (2 * pi * r * r) *
                               (1.0 + 1.0 / (j * kr)) * wave;
            const Complex hPhi =
                j * k * std::sin(theta) / (4 * pi * r) * (1.0 + 1.0 / (j * kr)) * wave;
            // at azimuth 0: r^ = (sin, 0, cos), theta^ = (cos, 0, -sin), phi^ = y^
            const Complex ex = eR * std::sin(theta) + eTheta * std::cos(theta);
            const Complex ez = eR * std::cos(theta) - eTheta * std::sin(theta);
            const double scale = std::abs(eTheta) + std::abs(eR);
            EXPECT_NEAR(0, std::abs(e.x - ex) / scale, 1e-12) << kr << " " << theta;
            EXPECT_NEAR(0, std::abs(e.z - ez) / scale, 1e-12) << kr << " " << theta;
            EXPECT_NEAR(0, std::abs(e.y), 1e-12 * scale);
            EXPECT_NEAR(0, std::abs(h.y - hPhi) / std::abs(hPhi), 1e-12) << kr << " " << theta;
        }
    }
}

// The near field of a ring by the folded half-rings, both half-planes from one distance
// and phase, against the plain sum of the element kernel over the whole ring at the same
// azimuths; the components the symmetry says vanish do. kR reaches 3000 radians, where the
// sine and cosine's range reduction matters. Tolerance 1e-11 of the largest component.
TEST(ScatteredNearField, IsTheSumOfItsElementsOverTheWholeRing) {
    const double k = 20;
    RingCurrent ring;
    ring.ring.rho = 5;
    ring.ring.z = 1;
    ring.ring.area = 0.3;
    ring.jRho = {0.7, -0.2};
    ring.jAlpha = {-0.4, 0.9};
    ring.jZ = {0.25, 0.5};
    const double factor = 1.2;
    const ScatteredNearField near({ring}, k, factor);
    const int n = azimuthPoints(factor, k, ring.ring.rho);
    for (const Point& at : {Point{3, 0, 7}, Point{40, 0, 20}, Point{150, 0, -30}}) {
        Field eE, hE, eH, hH;  // at (rho, 0, z) and (0, rho, z)
        for (int j = 0; j < n; ++j) {
            const double a = 2 * pi * j / n, ca = std::cos(a), sa = std::sin(a);
            const Point source{ring.ring.rho * ca, ring.ring.rho * sa, ring.ring.z};
            const double w = ring.ring.area * 2 * pi / n;
            const Field moment{(ring.jRho * ca * ca - ring.jAlpha * sa * sa) * w,
                               (ring.jRho + ring.jAlpha) * sa * ca * w, ring.jZ * ca * w};
            Field e, h;
            elementField(k, source, moment, at, e, h);
            eE = {eE.x + e.x, eE.y + e.y, eE.z + e.z};
            hE = {hE.x + h.x, hE.y + h.y, hE.z + h.z};
            elementField(k, source, moment, {0, at.x, at.z}, e, h);
            eH = {eH.x + e.x, eH.y + e.y, eH.z + e.z};
            hH = {hH.x + h.x, hH.y + h.y, hH.z + h.z};
        }
        const PlaneFields f = near.at(at.x, at.z);
        auto close = [&](Complex expected, Complex actual, const Field& scale, double eta) {
            const double size = eta * (std::abs(scale.x) + std::abs(scale.y) + std::abs(scale.z));
            EXPECT_NEAR(0, std::abs(expected - actual) / size, 1e-11) << at.x << " " << at.z;
        };
        close(eE.x, f.ePlaneE.x, eE, 1);
        close(eE.z, f.ePlaneE.z, eE, 1);
        close(0, eE.y, eE, 1);
        close(hE.y, f.ePlaneH.y, eE, 1 / freeSpaceImpedance);
        close(0, hE.x, eE, 1 / freeSpaceImpedance);
        close(0, hE.z, eE, 1 / freeSpaceImpedance);
        close(eH.x, f.hPlaneE.x, eH, 1);
        close(0, eH.y, eH, 1);
        close(0, eH.z, eH, 1);
        close(hH.y, f.hPlaneH.y, eH, 1 / freeSpaceImpedance);
        close(hH.z, f.hPlaneH.z, eH, 1 / freeSpaceImpedance);
        close(0, hH.x, eH, 1 / freeSpaceImpedance);
    }
}

namespace {

// The relative difference of two near fields over all their components, H in units of E.
double relativeDifference(const PlaneFields& a, const PlaneFields& b) {
    double difference = 0, size = 0;
    auto add = [&](const Field& x, const Field& y, double scale) {
        for (const auto& [u, v] : {std::pair{x.x, y.x}, {x.y, y.y}, {x.z, y.z}}) {
            difference += std::norm((u - v) * scale);
            size += std::norm(v * scale);
        }
    };
    add(a.ePlaneE, b.ePlaneE, 1);
    add(a.ePlaneH, b.ePlaneH, freeSpaceImpedance);
    add(a.hPlaneE, b.hPlaneE, 1);
    add(a.hPlaneH, b.hPlaneH, freeSpaceImpedance);
    return std::sqrt(difference / size);
}

RingCurrent testRing() {
    RingCurrent ring;
    ring.ring.rho = 5;
    ring.ring.z = 1;
    ring.ring.area = 0.3;
    ring.jRho = {0.7, -0.2};
    ring.jAlpha = {-0.4, 0.9};
    ring.jZ = {0.25, 0.5};
    return ring;
}

}  // namespace

// Ring by ring, the trapezoid rule over as many points as the ring's integrand needs at the
// point (its bandwidth k rho rho' sin(a) / R at its largest) is the sum over a ring's whole
// rule of twice the density, within a part in 10^8: near the axis, where a few points do,
// and at the main reflector's distances.
TEST(RingNearField, TheRuleOfEachRingsBandwidthIsTheWholeRingsSum) {
    const RingCurrent ring = testRing();
    const double k = 20, never = std::numeric_limits<double>::infinity();
    const ScatteredNearField whole({ring}, k, 2.4);
    const RingNearField rings({ring}, k, 1.2, never);
    const struct {
        Point at;
        int fewest, most;  // points of the half-ring
    } cases[] = {{{0.01, 0, 30}, 9, 11},
                 {{0.5, 0, 25}, 9, 13},
                 {{3, 0, 7}, 9, 60},
                 {{40, 0, 20}, 40, 70},
                 {{150, 0, -30}, 40, 70}};
    for (const auto& c : cases) {
        const int points = RingNearField::halfRingPoints(k, 1.2, never, c.at.x, c.at.z, 5, 1);
        EXPECT_GE(points, c.fewest) << c.at.x;
        EXPECT_LE(points, c.most) << c.at.x;
        EXPECT_EQ(0, RingNearField::halfRingPoints(k, 1.2, 0, c.at.x, c.at.z, 5, 1)) << c.at.x;
        EXPECT_LT(relativeDifference(rings.at(c.at.x, c.at.z), whole.at(c.at.x, c.at.z)), 1e-8)
            << c.at.x;
    }
}

// Stationary phase at the ring's nearest and farthest points with the first correction
// term errs by about 1 / x^2 of the field, x = k rho rho' / R1 (R1 to the farthest point):
// 0.2 % at 20. Without the correction it would be 1 / (8 x) and more: 20 / x^2 at 160. Reference:
// the whole ring's sum.
TEST(RingNearField, StationaryPhaseErrsAsTheInverseSquareOfItsArgument) {
    const RingCurrent ring = testRing();
    const double rho = 30, z = 40, farthest = std::hypot(rho + 5, z - 1);
    for (double x : {20.0, 28.0, 40.0, 57.0, 80.0, 160.0}) {
        const double k = x * farthest / (rho * 5);
        const ScatteredNearField whole({ring}, k, 2.0);
        const RingNearField rings({ring}, k, 1.2, 0);
        const double error = relativeDifference(rings.at(rho, z), whole.at(rho, z));
        EXPECT_LT(error * x * x, 1.5) << x;
    }
}

// The far field's Bessel functions from their first two asymptotic terms: the next are
// 9 / (128 x^2) and 15 / (128 x^2) of the first, x = k rho' sin(theta); below the switch,
// the C library's functions. RingFarField's lanes give the same.
TEST(ScatteredFarField, TheAsymptoticBesselFunctionsErrAsTheInverseSquareOfTheirArgument) {
    const RingCurrent ring = testRing();
    const double theta = 0.7;
    auto difference = [](const FarField& a, const FarField& b) {
        return std::sqrt(
            (std::norm(a.ePlaneTheta - b.ePlaneTheta) + std::norm(a.hPlanePhi - b.hPlanePhi)) /
            (std::norm(b.ePlaneTheta) + std::norm(b.hPlanePhi)));
    };
    for (double x : {20.0, 28.0, 40.0, 57.0, 80.0, 160.0}) {
        const double k = x / (ring.ring.rho * std::sin(theta));
        const FarField exact = scatteredFarField({ring}, k, theta);
        EXPECT_LT(difference(scatteredFarField({ring}, k, theta, 0), exact) * x * x, 0.15) << x;
        EXPECT_LT(difference(scatteredFarField({ring}, k, theta, 2 * x), exact), 1e-12) << x;
        // and the same by the rings in columns, a ring each way
        const FarField fast = scatteredFarField({ring, ring}, k, theta, 0);
        EXPECT_LT(difference(RingFarField({ring, ring}, k, 0).at(theta), fast), 1e-12) << x;
        RingCurrent inner = ring;
        inner.ring.rho = 0.5 * ring.ring.rho;
        const FarField mixed = scatteredFarField({ring, inner, ring}, k, theta, 0.75 * x);
        EXPECT_LT(difference(RingFarField({ring, inner, ring}, k, 0.75 * x).at(theta), mixed),
                  1e-12)
            << x;
    }
}

// The feed's power by integrating its far field over the sphere equals the closed form
// 2 pi / (eta (Q + 1)); its field is transverse and of the pattern's magnitude.
TEST(Feed, RadiatesItsClosedFormPower) {
    for (double q : {0.0, 2.0, 33.21}) {
        const Feed feed{5, q, 3.0};
        const double r = 50;
        double power = 0;
        for (const QuadratureNode& node : compositeRule(0, pi, 40, 8)) {
            for (double phi : {0.0, 0.7, 1.9}) {
                const double psi = node.x;
                const Point at{r * std::sin(psi) * std::cos(phi), r * std::sin(psi) * std::sin(phi),
                               feed.position - r * std::cos(psi)};
                Field e, h;
                feedField(feed, at, e, h);
                const double magnitude =
                    std::sqrt(std::norm(e.x) + std::norm(e.y) + std::norm(e.z)) * r;
                EXPECT_NEAR(std::pow(std::cos(psi / 2), q), magnitude, 1e-9);
                const Complex radial = (e.x * at.x + e.y * at.y + e.z * (at.z - feed.position)) / r;
                EXPECT_NEAR(0, std::abs(radial), 1e-9);
                if (phi == 0.0)
                    power += node.weight * std::sin(psi) * 2 * pi * magnitude * magnitude /
                             (2 * freeSpaceImpedance);
            }
        }
        EXPECT_NEAR(1, power / feedPower(q), 1e-9) << "Q " << q;
        EXPECT_NEAR(std::pow(std::cos(0.5), 2 * q + 2), powerOutsideCone(q, 1.0), 1e-15);
    }
}

// A paraboloid of focal length f with the feed at its focus, rim at psi0 from the feed.
// Closed form: the physical-optics field on the axis in the far field is the aperture
// integral, |r E| = 4 k f (1 - cos(psi0/2)^Q) / Q for the feed cos(psi/2)^Q of peak 1 volt
// (every path from the focus to the aperture plane has the same length).
struct FocusFedParaboloid {
    double f = 4, psi0 = 1.2, q = 6, k = 2 * pi;  // wavelength 1: the dish is 10 across
    double feedAt = 3;
    std::vector<RingCurrent> currents;

    // The feed's phase centre `displacement` from the focus toward the dish; a `model` in
    // place of cos^Q.
    explicit FocusFedParaboloid(double focal = 4, double displacement = 0,
                                const FeedModel* model = nullptr)
        : f(focal) {
        std::vector<SubRing> rings;
        for (const QuadratureNode& node : compositeRule(0, psi0, 40, 8)) {
            const double psi = node.x;
            const double r = 2 * f / (1 + std::cos(psi));
            const double dr = r * std::tan(psi / 2);  // dr/dpsi
            SubRing ring;
            ring.rho = r * std::sin(psi);
            ring.z = feedAt - r * std::cos(psi);
            // normal toward the feed bisects (-direction from the feed) and +z
            const double nRho = -std::sin(psi), nZ = std::cos(psi) + 1;
            ring.normalRho = nRho / std::hypot(nRho, nZ);
            ring.normalZ = nZ / std::hypot(nRho, nZ);
            const double speed = std::hypot(dr * std::sin(psi) + r * std::cos(psi),
                                            -dr * std::cos(psi) + r * std::sin(psi));
            ring.area = ring.rho * speed * node.weight;
            rings.push_back(ring);
        }
        currents = ringCurrents(rings, {feedAt - displacement, q, k, model});
    }
    double closedForm() const { return 4 * k * f * (1 - std::pow(std::cos(psi0 / 2), q)) / q; }
};

TEST(PhysicalOptics, OnAxisFieldOfAFocusFedParaboloidIsTheClosedForm) {
    const FocusFedParaboloid dish;
    const FarField far = scatteredFarField(dish.currents, dish.k, 0);
    // tolerance 0.001 dB: the quadrature is converged far beyond it
    EXPECT_NEAR(0, 20 * std::log10(std::abs(far.ePlaneTheta) / dish.closedForm()), 0.001);
    EXPECT_NEAR(0, 20 * std::log10(std::abs(far.hPlanePhi) / dish.closedForm()), 0.001);

    // the near-field kernel far away on the axis: |E| R, R from the aperture plane
    const ScatteredNearField near(dish.currents, dish.k, 1.5);
    const double distance = 1e5;
    const PlaneFields f = near.at(0, dish.feedAt + distance);
    EXPECT_NEAR(0, 20 * std::log10(std::abs(f.ePlaneE.x) * distance / dish.closedForm()), 0.001);
    // a plane wave there: H = E / eta across the axis
    EXPECT_NEAR(1, std::abs(f.ePlaneH.y) * freeSpaceImpedance / std::abs(f.ePlaneE.x), 1e-3);
}

// Laying out the sources takes seconds at a high frequency: a stop request is asked once a
// ring, the calling thread's only chance to stop before the threads start.
TEST(ScatteredNearField, StopsWhenAsked) {
    const FocusFedParaboloid dish;
    int asked = 0;
    EXPECT_THROW(ScatteredNearField(dish.currents, dish.k, 1.5, [&] { return ++asked == 3; }),
                 Interrupted);
    EXPECT_EQ(3, asked);
    EXPECT_NO_THROW(ScatteredNearField(dish.currents, dish.k, 1.5, [] { return false; }));
}

// A feed with unequal planes and phases, in Ludwig's third definition at azimuth phi (in
// the feed's own coordinates): co-polar E cos^2 + H sin^2, cross-polar (E - H) sin cos.
TEST(Feed, AModelRadiatesItsPlanesAndTheirCrossPolarPart) {
    auto table = std::make_shared<FeedPatternTable>();
    table->rows = 3;
    table->angle = {0, 1, 3};
    table->eDb = {0, -6, -30};
    table->hDb = {0, -10, -40};
    table->ePhase = {0, 0.5, 1};
    table->hPhase = {0, -0.25, 0};
    completeFeedPattern(*table);
    const FeedModel model = TabulatedFeed{table, "t"};
    const Feed feed{2, 0, 3.0, &model};
    const double r = 40;
    for (double psi : {0.0, 0.4, 1.0, 2.0}) {
        for (double phi : {0.0, 0.6, 2.2}) {
            const FeedSample s = feedSample(model, psi);
            const Complex eVolts = std::polar(s.e, s.ePhase), hVolts = std::polar(s.h, s.hPhase);
            // the feed's coordinates are (x, -y, -z); phi runs from x toward -y
            const Point at{r * std::sin(psi) * std::cos(phi), -r * std::sin(psi) * std::sin(phi),
                           feed.position - r * std::cos(psi)};
            Field e, h;
            feedField(feed, at, e, h);
            const Complex wave = std::exp(Complex(0, -feed.wavenumber * r)) / r;
            // Ludwig-3 unit vectors for x and y in the feed's coordinates, back to (x, y, z)
            const double c = std::cos(phi), sn = std::sin(phi), ct = std::cos(psi),
                         st = std::sin(psi);
            const Point co{ct * c * c + sn * sn, -(ct - 1) * sn * c, st * c};
            const Point cross{(ct - 1) * sn * c, -(ct * sn * sn + c * c), st * sn};
            const Complex coPolar = (e.x * co.x + e.y * co.y + e.z * co.z) / wave;
            const Complex crossPolar = (e.x * cross.x + e.y * cross.y + e.z * cross.z) / wave;
            EXPECT_NEAR(0, std::abs(coPolar - (eVolts * c * c + hVolts * sn * sn)), 1e-12);
            EXPECT_NEAR(0, std::abs(crossPolar - (eVolts - hVolts) * sn * c), 1e-12);
            EXPECT_NEAR(0, std::abs(h.x * freeSpaceImpedance - (at.y * e.z - (at.z - 2) * e.y) / r),
                        1e-12);
        }
    }
}

// The currents' shortfall at the rim of the typical design's subreflector (radius
// sqrt(192) at z = 8) fed by the 60-degree, -10 dB cos^Q feed (Q = 33.21) from z = 30: the
// rim is r = 26 from the feed at psi with sin(psi) = sqrt(192)/26, and there |H_alpha| =
// cos(psi/2)^Q / (eta r) at azimuth 0. Against the feed's power 2 pi / (eta (Q + 1)),
// pi eta rho |H_alpha|^2 / (2 k) is (Q + 1) sin(psi) cos(psi/2)^(2Q) / (4 k r); at
// 10 GHz (k = 5.32342 an inch) that is 34.21 * 0.532939 * 0.07006 / 553.636 = 0.002307.
// Only the current across the rim counts: an H-plane 40 dB down changes nothing.
TEST(Feed, FallsShortAtTheRimByWhatTheEdgeCurrentStores) {
    const double q = std::log(std::pow(10.0, -0.5)) / std::log(std::cos(pi / 12));
    EXPECT_NEAR(33.21, q, 0.005);
    const double k = 2 * pi / (29.9792458 / 10 / 2.54);
    const double rho = std::sqrt(192.0), r = 26, sinPsi = rho / r;
    const double cosHalf = std::sqrt(0.5 * (1 + 22 / r));
    const double closedForm = (q + 1) * sinPsi * std::pow(cosHalf, 2 * q) / (4 * k * r);
    EXPECT_NEAR(0.002307, closedForm, 0.000001);

    const Feed cosQ{30, q, k};
    EXPECT_NEAR(closedForm, rimShortfall(cosQ, rho, 8) / feedPower(q), 1e-12);

    // the same E-plane, the H-plane 40 dB below it: the same shortfall for the same voltage
    auto table = std::make_shared<FeedPatternTable>();
    table->rows = 1801;
    for (int i = 0; i < table->rows; ++i) {
        const double t = pi * i / (table->rows - 1);
        table->angle[i] = t;
        table->eDb[i] = std::max(20 * q * std::log10(std::cos(t / 2)), -600.0);
        table->hDb[i] = table->eDb[i] - 40;
    }
    completeFeedPattern(*table);
    const FeedModel model = TabulatedFeed{table, "t"};
    const Feed tabulated{30, 0, k, &model};
    EXPECT_NEAR(rimShortfall(cosQ, rho, 8), rimShortfall(tabulated, rho, 8),
                1e-4 * rimShortfall(cosQ, rho, 8));
}

// The feed's phase centre a quarter wavelength from the paraboloid's focus toward the dish.
// Each point of the dish at psi from the axis is nearer the phase centre by d cos(psi) (to
// first order in d/f; the next term, k d^2 sin^2(psi) / 2r, is 0.001 radian at f = 200
// wavelengths), and by Fermat its path to the aperture plane is then shorter by the same:
// the phase advances by k d cos(psi). The on-axis field sums the rays with the weights of
// the closed form above, 2 k f cos(psi/2)^Q tan(psi/2) dpsi, so the defocus loss is
// 20 log10 |int f(psi) tan(psi/2) exp(j k d cos(psi)) dpsi| / int f(psi) tan(psi/2) dpsi.
TEST(PhysicalOptics, APhaseCentreAQuarterWavelengthOffLosesWhatTheDefocusFormulaSays) {
    const double focal = 200, d = 0.25;
    const FocusFedParaboloid sharp(focal), blurred(focal, d);
    Complex sum;
    double plain = 0;
    for (const QuadratureNode& node : compositeRule(0, sharp.psi0, 40, 8)) {
        const double weight =
            node.weight * std::pow(std::cos(node.x / 2), sharp.q) * std::tan(node.x / 2);
        sum += weight * std::exp(Complex(0, sharp.k * d * std::cos(node.x)));
        plain += weight;
    }
    const double formula = 20 * std::log10(std::abs(sum) / plain);
    EXPECT_LT(formula, -0.3);  // a loss that matters: the rim is 69 degrees off axis
    const double po =
        20 * std::log10(std::abs(scatteredFarField(blurred.currents, sharp.k, 0).ePlaneTheta) /
                        std::abs(scatteredFarField(sharp.currents, sharp.k, 0).ePlaneTheta));
    EXPECT_NEAR(formula, po, 0.002);
    // the same feed tabulated (every 0.1 degree to 90) through the general field
    auto table = std::make_shared<FeedPatternTable>();
    table->rows = 901;
    for (int i = 0; i < table->rows; ++i) {
        table->angle[i] = i * 0.1 * pi / 180;
        table->eDb[i] = table->hDb[i] = 20 * sharp.q * std::log10(std::cos(table->angle[i] / 2));
    }
    completeFeedPattern(*table);
    const FeedModel model = TabulatedFeed{table, "cos^6"};
    const FocusFedParaboloid tabulated(focal, d, &model);
    const FarField far = scatteredFarField(tabulated.currents, sharp.k, 0);
    EXPECT_NEAR(formula, 20 * std::log10(std::abs(far.ePlaneTheta) / (2 * sharp.k * focal * plain)),
                0.002);
}

TEST(Bessel, OrdersZeroToTwoAgreeWithTheRecurrenceAndSeries) {
    const struct {
        double x, j0, j1, j2;  // tabulated values (Abramowitz and Stegun, table 9.1)
    } cases[] = {{0.0, 1, 0, 0},
                 {1e-4, 0.9999999975, 0.49999999994e-4, 1.25e-9},
                 {1.0, 0.7651976866, 0.4400505857, 0.1149034849},
                 {5.0, -0.1775967713, -0.3275791376, 0.0465651163}};
    for (const auto& c : cases) {
        double j0, j1, j2;
        besselJ012(c.x, j0, j1, j2);
        EXPECT_NEAR(c.j0, j0, 1e-10) << c.x;
        EXPECT_NEAR(c.j1, j1, 1e-10) << c.x;
        EXPECT_NEAR(c.j2, j2, 1e-10) << c.x;
    }
}

}  // namespace
}  // namespace biflect::diffraction
