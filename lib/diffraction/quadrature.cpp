/*
 * Builds Gauss-Legendre rules by Newton's method on the Legendre recurrence and maps them onto
 * equal panels to make composite rules. compositeRule calls gaussLegendre once and reuses that
 * rule in every panel.
 */
#include "diffraction/quadrature.h"

#include <algorithm>
#include <cmath>

#include "numeric/angles.h"

namespace biflect::diffraction {

std::vector<QuadratureNode> gaussLegendre(int n) {
    n = std::max(n, 1);
    std::vector<QuadratureNode> rule(n);
    if (n == 1) {
        rule[0] = {0, 2};
        return rule;
    }
    // The roots come in pairs ±x, so only the first half is solved. For odd n the last pass of the
    // loop lands on the middle root.
    for (int i = 0; i < (n + 1) / 2; ++i) {
        // Newton on P_n from the Chebyshev-like first guess
        double x = std::cos(piDouble * (i + 0.75) / (n + 0.5));
        double derivative = 1;
        for (int iteration = 0; iteration < 100; ++iteration) {
            double p0 = 1, p1 = x;
            for (int k = 2; k <= n; ++k) {
                double p2 = ((2 * k - 1) * x * p1 - (k - 1) * p0) / k;
                p0 = p1;
                p1 = p2;
            }
            // Here p1 is P_n(x) and p0 is P_{n-1}(x), which gives P_n' without a second
            // recurrence.
            derivative = n * (x * p1 - p0) / (x * x - 1);
            double step = p1 / derivative;
            x -= step;
            if (std::fabs(step) < 1e-16) break;
        }
        double weight = 2 / ((1 - x * x) * derivative * derivative);
        // The guess for i = 0 lies near the largest root, so putting -x at i and x at n-1-i leaves
        // the nodes increasing.
        rule[i] = {-x, weight};
        rule[n - 1 - i] = {x, weight};
    }
    if (n % 2 == 1) rule[n / 2].x = 0;
    return rule;
}

std::vector<QuadratureNode> compositeRule(double a, double b, int panels, int order) {
    panels = std::max(panels, 1);
    const std::vector<QuadratureNode> rule = gaussLegendre(order);
    std::vector<QuadratureNode> nodes;
    nodes.reserve(std::size_t(panels) * rule.size());
    const double width = (b - a) / panels;
    for (int p = 0; p < panels; ++p) {
        const double centre = a + (p + 0.5) * width;
        for (const QuadratureNode& node : rule)
            nodes.push_back({centre + 0.5 * width * node.x, 0.5 * width * node.weight});
    }
    return nodes;
}

}  // namespace biflect::diffraction
