// Gauss-Legendre rules and composite rules of equal panels.
#pragma once

#include <vector>

namespace biflect::diffraction {

struct QuadratureNode {
    double x;       // abscissa
    double weight;  // weight of the node
};

// The n-point Gauss-Legendre rule on [-1, 1], nodes increasing; n below 1 counts as 1.
std::vector<QuadratureNode> gaussLegendre(int n);

// The composite rule of `panels` equal panels (at least 1) over [a, b], `order` Gauss
// nodes in each: nodes increasing from a to b, weights summing to b - a.
std::vector<QuadratureNode> compositeRule(double a, double b, int panels, int order);

}  // namespace biflect::diffraction
