#include <limits>

#include "numeric/numeric.h"

namespace biflect {

void SPLINP(const float* x, const float* y, int n, float* slope, float* c2, float* c3) {
    if (n <= 0) return;
    if (n == 1) {
        slope[0] = 0.0f;
        c2[0] = 0.0f;
        c3[0] = 0.0f;
        return;
    }
    auto X = [x](int i) { return double(x[i - 1]); };
    auto Y = [y](int i) { return double(y[i - 1]); };
    // While the system is solved, slope holds r, c2 the reciprocals w and c3 the diagonal b.
    auto r = [slope](int i) -> float& { return slope[i - 1]; };
    auto w = [c2](int i) -> float& { return c2[i - 1]; };
    auto b = [c3](int i) -> float& { return c3[i - 1]; };

    // Assembly in one pass: interval i adds its share to rows i and i+1. Rows 1 and n are
    // the natural end conditions (second derivative zero), the others continuity of it.
    r(1) = 0.0f;
    b(1) = 0.0f;
    for (int i = 1; i <= n - 1; ++i) {
        w(i) = float(1.0 / (X(i + 1) - X(i)));
        const double wi = w(i);
        r(i + 1) = float(3.0 * (Y(i + 1) - Y(i)) * wi * wi);
        b(i + 1) = float(2.0 * wi);
        r(i) = float(double(r(i)) + double(r(i + 1)));
        b(i) = float(double(b(i)) + double(b(i + 1)));
    }

    // Forward elimination; no pivoting, the system is diagonally dominant.
    for (int i = 2; i <= n; ++i) {
        const float q = float(double(w(i - 1)) / double(b(i - 1)));
        b(i) = float(double(b(i)) - double(q) * double(w(i - 1)));
        r(i) = float(double(r(i)) - double(q) * double(r(i - 1)));
    }

    // Back substitution: each slope replaces its own right-hand side.
    auto m = r;
    m(n) = float(double(r(n)) / double(b(n)));
    for (int i = n - 1; i >= 1; --i) {
        m(i) = float((double(r(i)) - double(w(i)) * double(m(i + 1))) / double(b(i)));
    }

    // Coefficients of each interval's cubic about its left node, from the chord slope d.
    for (int i = 1; i <= n - 1; ++i) {
        const double wi = w(i);
        const float d = float((Y(i + 1) - Y(i)) * wi);
        const double mi = m(i), mi1 = m(i + 1);
        c3[i - 1] = float((mi + mi1 - 2.0 * double(d)) * wi * wi);
        c2[i - 1] = float((3.0 * double(d) - 2.0 * mi - mi1) * wi);
    }
}

void SPEVP(const float* x, const float* y, const float* slope, const float* c2, const float* c3,
           int n, float xi, float& value, float& deriv) {
    if (n <= 0) {
        value = std::numeric_limits<float>::quiet_NaN();
        deriv = std::numeric_limits<float>::quiet_NaN();
        return;
    }
    if (n == 1) {
        value = y[0];
        deriv = 0.0f;
        return;
    }
    auto X = [x](int i) { return x[i - 1]; };

    int lo = 1, hi = n;
    while (hi > lo + 1) {
        const int mid = (lo + hi) / 2;
        // A NaN abscissa falls to the lower half, so the loop still ends.
        if (xi > X(mid)) {
            lo = mid;
        } else if (xi == X(mid)) {
            lo = mid;
            break;
        } else {
            hi = mid;
        }
    }

    const float t = float(double(xi) - double(X(lo)));
    const double td = t;
    const double s = slope[lo - 1], q2 = c2[lo - 1], q3 = c3[lo - 1];
    value = float(double(y[lo - 1]) + td * (s + td * (q2 + td * q3)));
    deriv = float(s + td * (2.0 * q2 + 3.0 * td * q3));
}

}  // namespace biflect
