/*
 * Integrates sampled data. STINT walks the points in triples through fitTriple, which gives each
 * pair of intervals its trapezoid sum and an error coefficient; the corrected sum is exact for a
 * parabola. SIMP applies Simpson's rule or the trapezoid rule to equally spaced samples.
 */
#include "numeric/numeric.h"

namespace biflect {

namespace {

// One triple of points: the trapezoid sum over its two intervals and the trapezoid error
// coefficient, shared by the pairs and by the last single interval.
struct Triple {
    float h2;
    float h1c, h2c;
    float a;
    float c;
};

Triple fitTriple(const float* x, const float* y, int j1) {
    auto X = [x](int i) { return double(x[i - 1]); };
    auto Y = [y](int i) { return double(y[i - 1]); };
    const int j2 = j1 + 1, j3 = j1 + 2;
    const float h1 = float(X(j2) - X(j1));
    const float h2 = float(X(j3) - X(j2));
    const float h3 = float(X(j3) - X(j1));
    const float h1c = float(double(h1) * double(h1) * double(h1));
    const float h2c = float(double(h2) * double(h2) * double(h2));
    const float h3c = float(double(h3) * double(h3) * double(h3));
    const float a = float(((Y(j3) + Y(j2)) * double(h2) + (Y(j2) + Y(j1)) * double(h1)) / 2.0);
    const float b = float((Y(j3) + Y(j1)) * double(h3) / 2.0);
    // Trapezoid error grows as the cube of the width: a = I + k(h1³+h2³) and b = I + k·h3³, so c
    // recovers k and a − (h1³+h2³)·c is I.
    const float c = float((double(a) - double(b)) / (double(h1c) + double(h2c) - double(h3c)));
    return {h2, h1c, h2c, a, c};
}

}  // namespace

void STINT(const float* x, const float* y, int n, float& sum) {
    sum = 0.0f;
    // n = 6 gives two triples (points 1–3 and 3–5) and a last interval 5–6, which is corrected
    // with the coefficient of points 4–6.
    const int m = (n - 1) / 2;
    if (m <= 0) {
        if (n >= 2) {
            sum = float((double(x[1]) - double(x[0])) * (double(y[1]) + double(y[0])) / 2.0);
        }
        return;
    }
    for (int i = 1; i <= m; ++i) {
        const Triple t = fitTriple(x, y, 2 * i - 1);
        sum = float(double(sum) + (double(t.a) - (double(t.h1c) + double(t.h2c)) * double(t.c)));
    }
    if (n > 2 * m + 1) {
        const Triple t = fitTriple(x, y, n - 2);
        const double last = (double(y[n - 1]) + double(y[n - 2])) * double(t.h2) / 2.0;
        sum = float(double(sum) + (last - double(t.c) * double(t.h2c)));
    }
}

float SIMP(const float* values, int count, float spacing) {
    if (count <= 0) return 0.0f;
    auto V = [values](int i) { return values[i - 1]; };
    const int m = count % 2 == 1 ? 2 : 1;
    float s1 = 0.0f;
    float s2 = 0.0f;
    for (int i = 1; i <= count - 1; i += m) {
        s1 = float(double(s1) + double(V(i + 1)));
        // s2 ends with the last sample, which 2·s2 − last counts once; count 1 runs no pass and
        // gives first − last = 0.
        if (m == 2) s2 = float(double(s2) + double(V(i + 2)));
    }
    const double first = V(1), last = V(count);
    if (m == 2) {
        return float((first + 4.0 * double(s1) + 2.0 * double(s2) - last) * double(spacing) / 3.0);
    }
    return float((first + 2.0 * double(s1) - last) * double(spacing) / 2.0);
}

}  // namespace biflect
