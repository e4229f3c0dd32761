/*
 * Picks a window of m consecutive entries around x, then evaluates the Lagrange polynomial through
 * that window.
 */
#include <algorithm>
#include <limits>

#include "numeric/numeric.h"

namespace biflect {

float ALINP(float x, const float* xt, const float* yt, int n, int np) {
    if (n <= 0) return std::numeric_limits<float>::quiet_NaN();
    constexpr int kMaxWindow = 5;
    const int m = std::min({std::max(np, 1), kMaxWindow, n});
    const int h = m / 2;
    auto X = [xt](int i) { return xt[i - 1]; };

    // The sign s makes a decreasing table compare as an increasing one.
    const double s = X(n) < X(1) ? -1.0 : 1.0;
    // Positive when x lies beyond entry j in the table's own order.
    auto ahead = [&](int j) { return s * (double(x) - double(X(j))); };

    int b;
    // If x lies before entry h or beyond entry n−h, the window is clamped to the table's first or
    // last m entries.
    if (h >= 1 && ahead(h) < 0.0) {
        b = 1;
    } else if (ahead(n - h) > 0.0) {
        b = n - m + 1;
    } else {
        b = std::max(n - 2 * h, 1);
        // With n = 10 and h = 2, an x between entries 6 and 7 first lies before entry 7, so the
        // window is entries 5 to 9.
        for (int j = h + 1; j <= n - h; ++j) {
            if (ahead(j) < 0.0) {
                b = j - h;
                break;
            }
        }
    }

    float wx[kMaxWindow];
    float wy[kMaxWindow];
    for (int k = 0; k < m; ++k) {
        wx[k] = xt[b - 1 + k];
        wy[k] = yt[b - 1 + k];
    }

    float sum = 0.0f;
    for (int i = 0; i < m; ++i) {
        float p = 1.0f;
        for (int j = 0; j < m; ++j) {
            if (j == i) continue;
            p = float(((double(x) - double(wx[j])) * double(p)) / (double(wx[i]) - double(wx[j])));
        }
        sum = float(double(sum) + double(p) * double(wy[i]));
    }
    return sum;
}

}  // namespace biflect
