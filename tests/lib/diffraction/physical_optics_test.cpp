#include <gtest/gtest.h>

#include <cmath>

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

    FocusFedParaboloid() {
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
        currents = ringCurrents(rings, {feedAt, q, k});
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
    Field e, h;
    near.ePlane(0, dish.feedAt + distance, e, h);
    EXPECT_NEAR(0, 20 * std::log10(std::abs(e.x) * distance / dish.closedForm()), 0.001);
    // a plane wave there: H = E / eta across the axis
    EXPECT_NEAR(1, std::abs(h.y) * freeSpaceImpedance / std::abs(e.x), 1e-3);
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
