#include <cmath>

#include "numeric/numeric.h"

namespace biflect {

namespace {

// Rational approximation of J0 for |x| < 8 and the asymptotic form for |x| >= 8, as
// published in Numerical Recipes (bessj0); coefficients in ascending powers of y.
constexpr double P[] = {57568490574.0, -13362590354.0, 651619640.7,
                        -11214424.18,  77392.33017,    -184.9052456};
constexpr double Q[] = {57568490411.0, 1029532985.0, 9494680.718, 59272.64853, 267.8532712, 1.0};
constexpr double P0[] = {1.0, -0.1098628627e-2, 0.2734510407e-4, -0.2073370639e-5, 0.2093887211e-6};
constexpr double Q0[] = {-0.1562499995e-1, 0.1430488765e-3, -0.6911147651e-5, 0.7621095161e-6,
                         -0.934945152e-7};

constexpr float kQuarterPi = 0.78539818f;
constexpr float kTwoOverPi = 0.63661975f;

template <int N>
double horner(const double (&c)[N], double y) {
    double sum = c[N - 1];
    for (int k = N - 2; k >= 0; --k) sum = c[k] + y * sum;
    return sum;
}

}  // namespace

float BESSJ0(float x) {
    if (std::fabs(x) < 8.0f) {
        const double y = double(x) * double(x);
        return float(horner(P, y) / horner(Q, y));
    }
    // Also reached by NaN, whose comparison above is unordered.
    const float a = std::fabs(x);
    const float z = float(8.0 / double(a));
    const float w = float(double(a) - double(kQuarterPi));
    const double y = double(z) * double(z);
    const double p0 = horner(P0, y);
    const double q0 = horner(Q0, y);
    return float(std::sqrt(double(kTwoOverPi) / double(a)) *
                 (std::cos(double(w)) * p0 - double(z) * std::sin(double(w)) * q0));
}

}  // namespace biflect
