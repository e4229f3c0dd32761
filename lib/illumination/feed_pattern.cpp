#include "illumination/feed_pattern.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "illumination/feed_model.h"
#include "numeric/angles.h"

namespace biflect {
namespace {

constexpr double halfTurn = piDouble;
constexpr double nepersPerDb = 0.11512925464970229;  // ln(10)/20: a voltage in dB to ln

// The 8-point Gauss-Legendre rule on [-1, 1] (Abramowitz and Stegun, table 25.4).
constexpr double gaussNodes8[4] = {0.1834346424956498, 0.5255324099163290, 0.7966664774136267,
                                   0.9602898564975363};
constexpr double gaussWeights8[4] = {0.3626837833783620, 0.3137066458778873, 0.2223810344533745,
                                     0.1012285362903763};

template <typename F>
double gaussLegendre8(double a, double b, F f) {
    const double mid = 0.5 * (a + b), half = 0.5 * (b - a);
    double sum = 0;
    for (int i = 0; i < 4; ++i)
        sum += gaussWeights8[i] * (f(mid - half * gaussNodes8[i]) + f(mid + half * gaussNodes8[i]));
    return sum * half;
}

// ln of the voltage of the Gaussian: -c theta^2 with c from its taper at its angle; the
// taper's size alone, as a level's (12 dB is -12 dB).
double gaussianRate(const GaussianFeed& g) {
    const double angle = double(g.angleDeg) * halfTurn / 180;
    return std::fabs(double(g.taperDb)) * nepersPerDb / (angle * angle);
}

double gaussianPowerWithin(const GaussianFeed& g, double theta) {
    const double c = gaussianRate(g);  // power exp(-2 c t^2)
    const double width = 1 / std::sqrt(2 * c);
    // beyond 12 widths the power is below exp(-72) of the peak
    const double end = std::min({theta, halfTurn, 12 * width});
    if (!(end > 0)) return 0;
    const int panels = std::clamp(int(std::ceil(end / (0.5 * width))), 1, 64);
    const double step = end / panels;
    double sum = 0;
    for (int p = 0; p < panels; ++p)
        sum += gaussLegendre8(p * step, (p + 1) * step,
                              [&](double t) { return std::exp(-2 * c * t * t) * std::sin(t); });
    return sum;
}

// The integral of exp(a + b (t - t0)) sin(t) from t0 to t1, exactly.
double exponentialSine(double a, double b, double t0, double t1) {
    const double at1 = std::exp(a + b * (t1 - t0)) * (b * std::sin(t1) - std::cos(t1));
    const double at0 = std::exp(a) * (b * std::sin(t0) - std::cos(t0));
    return (at1 - at0) / (1 + b * b);
}

// The power of row i's interval from its angle to t (within the interval): each plane's
// dB is linear in the angle, so its power is an exponential.
double intervalPower(const FeedPatternTable& t, int i, double to) {
    const double width = t.angle[i + 1] - t.angle[i];
    double sum = 0;
    for (const auto* db : {&t.eDb, &t.hDb}) {
        const double a = 2 * nepersPerDb * (*db)[i];
        const double b = 2 * nepersPerDb * ((*db)[i + 1] - (*db)[i]) / width;
        sum += exponentialSine(a, b, t.angle[i], to);
    }
    return 0.5 * sum;
}

// The interval [angle[i], angle[i + 1]) that holds theta, or -1 beyond the last angle.
int intervalOf(const FeedPatternTable& t, double theta) {
    if (!(theta <= t.angle[t.rows - 1])) return -1;
    const double* end = t.angle.data() + t.rows;
    const int i = int(std::upper_bound(t.angle.data(), end, theta) - t.angle.data()) - 1;
    return std::min(i, t.rows - 2);
}

void unwrap(std::array<double, feedPatternCapacity>& phase, int rows) {
    for (int i = 1; i < rows; ++i)
        phase[i] -= 2 * halfTurn * std::round((phase[i] - phase[i - 1]) / (2 * halfTurn));
}

double cosQExponent(const CosQFeed& c) {
    return double(feedExponent(c.beamwidth, c.level));
}

}  // namespace

void completeFeedPattern(FeedPatternTable& table) {
    const int n = table.rows;
    double peak = -HUGE_VAL;
    for (int i = 0; i < n; ++i) peak = std::max({peak, table.eDb[i], table.hDb[i]});
    for (int i = 0; i < n; ++i) {
        table.eDb[i] -= peak;
        table.hDb[i] -= peak;
    }
    unwrap(table.ePhase, n);
    unwrap(table.hPhase, n);
    table.power[0] = 0;
    for (int i = 0; i + 1 < n; ++i)
        table.power[i + 1] = table.power[i] + intervalPower(table, i, table.angle[i + 1]);
}

FeedSample feedSample(const FeedModel& feed, double theta) {
    theta = std::fabs(theta);
    if (const auto* c = std::get_if<CosQFeed>(&feed)) {
        const double v = std::pow(std::cos(theta / 2), cosQExponent(*c));
        return {v, v, 0, 0};
    }
    if (const auto* g = std::get_if<GaussianFeed>(&feed)) {
        const double v = theta > halfTurn ? 0 : std::exp(-gaussianRate(*g) * theta * theta);
        return {v, v, 0, 0};
    }
    const FeedPatternTable& t = *std::get<TabulatedFeed>(feed).table;
    const int i = intervalOf(t, theta);
    if (i < 0) return {};
    const double x = (theta - t.angle[i]) / (t.angle[i + 1] - t.angle[i]);
    auto at = [&](const std::array<double, feedPatternCapacity>& column) {
        return column[i] + x * (column[i + 1] - column[i]);
    };
    return {std::exp(nepersPerDb * at(t.eDb)), std::exp(nepersPerDb * at(t.hDb)), at(t.ePhase),
            at(t.hPhase)};
}

double meanVoltage(const FeedModel& feed, double theta) {
    const FeedSample s = feedSample(feed, theta);
    return std::sqrt(0.5 * (s.e * s.e + s.h * s.h));
}

double powerWithin(const FeedModel& feed, double theta) {
    theta = std::min(std::fabs(theta), halfTurn);
    if (const auto* c = std::get_if<CosQFeed>(&feed)) {
        const double q = cosQExponent(*c);
        return 2 * (1 - std::pow(std::cos(theta / 2), 2 * q + 2)) / (q + 1);
    }
    if (const auto* g = std::get_if<GaussianFeed>(&feed)) return gaussianPowerWithin(*g, theta);
    const FeedPatternTable& t = *std::get<TabulatedFeed>(feed).table;
    const int i = intervalOf(t, theta);
    if (i < 0) return t.power[t.rows - 1];
    return t.power[i] + intervalPower(t, i, theta);
}

namespace {

// Sums of a weighted straight-line fit of phase against cos(theta), per plane.
struct LineSums {
    double w = 0, x = 0, y = 0, xx = 0, xy = 0;
    void add(double weight, double cosine, double phase) {
        w += weight;
        x += weight * cosine;
        y += weight * phase;
        xx += weight * cosine * cosine;
        xy += weight * cosine * phase;
    }
    // The slope of the line through the weighted points, its constant free; 0 without a
    // spread of cosines.
    double slope() const {
        const double spread = w * xx - x * x;
        return spread > 0 ? (w * xy - x * y) / spread : 0;
    }
};

// Midpoints over the fitted cone: the table's phases are interpolated linearly between
// rows, and a tenth of a degree of cone follows them to far finer than the wavelength's
// thousandth the fit is asked for.
constexpr int fitSamples = 1024;

}  // namespace

PhaseCentreFit fitPhaseCentre(const FeedModel& feed, double edge) {
    edge = std::min(std::fabs(edge), feedReach(feed));
    if (!std::holds_alternative<TabulatedFeed>(feed) || !(edge > 0)) return {};
    LineSums e, h, both;
    const double step = edge / fitSamples;
    for (int i = 0; i < fitSamples; ++i) {
        const double theta = (i + 0.5) * step;
        const FeedSample s = feedSample(feed, theta);
        const double cosine = std::cos(theta), solid = std::sin(theta);
        e.add(s.e * solid, cosine, s.ePhase);
        h.add(s.h * solid, cosine, s.hPhase);
        both.add(s.e * solid, cosine, s.ePhase);
        both.add(s.h * solid, cosine, s.hPhase);
    }
    const double turn = 2 * halfTurn;
    return {e.slope() / turn, h.slope() / turn, both.slope() / turn};
}

FeedModel phasesAbout(const FeedModel& feed, double wavelengths) {
    const auto* t = std::get_if<TabulatedFeed>(&feed);
    if (!t || wavelengths == 0) return feed;
    auto moved = std::make_shared<FeedPatternTable>(*t->table);
    for (int i = 0; i < moved->rows; ++i) {
        const double shift = 2 * halfTurn * wavelengths * std::cos(moved->angle[i]);
        moved->ePhase[i] -= shift;
        moved->hPhase[i] -= shift;
    }
    return TabulatedFeed{moved, t->source};
}

double feedReach(const FeedModel& feed) {
    if (const auto* t = std::get_if<TabulatedFeed>(&feed)) {
        const FeedPatternTable& table = *t->table;
        return table.angle[table.rows - 1];
    }
    return halfTurn;
}

std::string feedName(const FeedModel& feed) {
    char text[160];
    if (const auto* c = std::get_if<CosQFeed>(&feed)) {
        std::snprintf(text, sizeof text, "cos^Q %g deg at %g dB (Q %.2f)", double(c->beamwidth),
                      -std::fabs(double(c->level)), double(feedExponent(c->beamwidth, c->level)));
        return text;
    }
    if (const auto* g = std::get_if<GaussianFeed>(&feed)) {
        std::snprintf(text, sizeof text, "Gaussian %g dB at %g deg", -std::fabs(double(g->taperDb)),
                      double(g->angleDeg));
        return text;
    }
    const TabulatedFeed& t = std::get<TabulatedFeed>(feed);
    if (!t.table->namesConvention && !t.table->conjugated) return "tabulated " + t.source;
    return "tabulated " + t.source +
           (t.table->conjugated ? " (phases exp(-iwt), conjugated)" : " (phases exp(+jwt))");
}

}  // namespace biflect
