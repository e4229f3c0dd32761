/*
 * Shapes a Cassegrain or Gregorian dual-reflector pair so that the feed's power lands on the main
 * aperture with a chosen law. shapeDesign checks the classical pair and the feed, then builds a
 * mapping from feed angle to main-reflector radius that matches equal shares of feed power and of
 * the law's power, inverted through LawCurve. synthesise integrates the subreflector's equation in
 * ln r with GSL's driver from the edge toward the axis, places each main point by equal path, and
 * refuses unreachable or folded surfaces. Efficiencies of the shaped and classical apertures come
 * from Gauss-Legendre quadrature, and parseApertureLaw reads tabulated laws.
 */
#include "shaping/shaping.h"

#include <gsl/gsl_errno.h>
#include <gsl/gsl_odeiv2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>

#include "numeric/angles.h"
#include "numeric/decimal.h"

namespace biflect::shaping {
namespace {

constexpr double pi = piDouble;
// A field level in dB times this is the natural log of its amplitude: 20 dB gives 2.3026, a field
// of 10.
constexpr double nepersPerDb = 0.11512925464970229;  // ln(10)/20

std::string printed(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The 8-point Gauss-Legendre rule on [-1, 1] (Abramowitz and Stegun, table 25.4).
constexpr double gaussNodes[4] = {0.1834346424956498, 0.5255324099163290, 0.7966664774136267,
                                  0.9602898564975363};
constexpr double gaussWeights[4] = {0.3626837833783620, 0.3137066458778873, 0.2223810344533745,
                                    0.1012285362903763};

template <typename F>
double gauss8(double a, double b, F f) {
    // Maps [-1, 1] onto [a, b]; the nodes come in plus and minus pairs, so four values serve eight
    // points. The rule is exact for polynomials up to degree 15, and with b below a, half is
    // negative and the integral is signed.
    const double mid = 0.5 * (a + b), half = 0.5 * (b - a);
    double sum = 0;
    for (int i = 0; i < 4; ++i)
        sum += gaussWeights[i] * (f(mid - half * gaussNodes[i]) + f(mid + half * gaussNodes[i]));
    return sum * half;
}

// The power of a table's piece from its row i to x: field exp(a + b (x - x_i)) squared
// times x, whose integral Gauss-Legendre takes to rounding on pieces this smooth.
double piecePower(const TabulatedLaw& t, std::size_t i, double x) {
    // The radii must rise strictly, or b divides by a zero width. a and b turn the dB levels into
    // nepers, so exp(a + b (u - x_i)) is the field, linear in dB between rows.
    const double width = t.radius[i + 1] - t.radius[i];
    const double a = nepersPerDb * t.fieldDb[i];
    const double b = nepersPerDb * (t.fieldDb[i + 1] - t.fieldDb[i]) / width;
    return gauss8(t.radius[i], x,
                  [&](double u) { return std::exp(2 * (a + b * (u - t.radius[i]))) * u; });
}

// The law's power inside each fraction of the rim, with the table's pieces summed once.
class LawCurve {
  public:
    // For a tabulated law cumulative_[i] is the power from 0 to row i's radius, so power adds just
    // one piece's partial integral. law_ is held by reference, so the law must outlive the curve.
    explicit LawCurve(const ApertureLaw& law) : law_(law) {
        if (const auto* t = std::get_if<TabulatedLaw>(&law_)) {
            cumulative_.assign(t->radius.size(), 0.0);
            for (std::size_t i = 0; i + 1 < t->radius.size(); ++i)
                cumulative_[i + 1] = cumulative_[i] + piecePower(*t, i, t->radius[i + 1]);
        }
    }

    double power(double x) const {
        x = std::clamp(x, 0.0, 1.0);
        // A uniform field of 1 integrates against x to x^2/2, which is 0.5 at the rim.
        if (std::holds_alternative<UniformLaw>(law_)) return 0.5 * x * x;
        if (const auto* p = std::get_if<PedestalLaw>(&law_)) {
            // The square of c + (1 - c) w^q has three terms, and each integrates against x in
            // closed form: the integral of w^k x from 0 is (1 - w^(k+1)) / (2 (k+1)).
            const double c = pedestal(*p), q = p->power, w = 1 - x * x;
            return 0.5 * (c * c * x * x + 2 * c * (1 - c) * (1 - std::pow(w, q + 1)) / (q + 1) +
                          (1 - c) * (1 - c) * (1 - std::pow(w, 2 * q + 1)) / (2 * q + 1));
        }
        const TabulatedLaw& t = std::get<TabulatedLaw>(law_);
        const std::size_t i = piece(t, x);
        return cumulative_[i] + piecePower(t, i, x);
    }

    double field(double x) const { return lawField(law_, x); }

    // The fraction whose power is `target`, between 0 and 1.
    double fractionOf(double target) const {
        if (std::holds_alternative<UniformLaw>(law_)) return std::sqrt(std::max(0.0, 2 * target));
        double low = 0, high = 1;
        // The first guess is the uniform law's answer, scaled by the whole power: a target of
        // power(1) gives x = 1.
        double x = std::sqrt(std::max(0.0, 2 * target / (power(1) * 2)));
        for (int i = 0; i < 100; ++i) {
            const double w = power(x) - target;
            (w < 0 ? low : high) = x;
            // Newton's slope is power's derivative, field squared times x. Where it is zero, or
            // the step leaves the bracket, bisection takes over.
            const double slope = field(x) * field(x) * x;
            double next = slope > 0 ? x - w / slope : 0.5 * (low + high);
            if (!(next > low && next < high)) next = 0.5 * (low + high);
            // Stops when a step is within 2e-15 of x relative to max(1, x), or the bracket is
            // under 1e-15; otherwise the loop ends after 100 steps with the last x.
            if (std::fabs(next - x) <= 2e-15 * std::max(1.0, x) || high - low < 1e-15) {
                x = next;
                break;
            }
            x = next;
        }
        return x;
    }

    static double pedestal(const PedestalLaw& p) {
        // The rim field relative to the axis, 10^(-|edgeDb|/20): -10 dB and 10 dB both give 0.316.
        return std::exp(-nepersPerDb * std::fabs(p.edgeDb));
    }

    static std::size_t piece(const TabulatedLaw& t, double x) {
        const auto at = std::upper_bound(t.radius.begin(), t.radius.end(), x);
        // upper_bound finds the first radius above x, and the piece starts one row before it.
        // Clamping to size - 2 sends x = 1 to the last piece, so a table needs at least two rows.
        const std::size_t i = at == t.radius.begin() ? 0 : std::size_t(at - t.radius.begin()) - 1;
        return std::min(i, t.radius.size() - 2);
    }

  private:
    const ApertureLaw& law_;
    std::vector<double> cumulative_;
};

}  // namespace

std::string_view formName(Form form) {
    return form == Form::Cassegrain ? "cassegrain" : "gregorian";
}

std::string lawName(const ApertureLaw& law) {
    if (std::holds_alternative<UniformLaw>(law)) return "uniform";
    // The edge is printed as a negative level whatever its sign: edgeDb 12 with power 2 gives
    // "pedestal -12 dB (p 2)".
    if (const auto* p = std::get_if<PedestalLaw>(&law))
        return "pedestal " + printed("%g", -std::fabs(p->edgeDb)) + " dB (p " +
               printed("%g", p->power) + ")";
    return "tabulated " + std::get<TabulatedLaw>(law).source;
}

double lawField(const ApertureLaw& law, double fraction) {
    const double x = std::clamp(fraction, 0.0, 1.0);
    if (std::holds_alternative<UniformLaw>(law)) return 1;
    if (const auto* p = std::get_if<PedestalLaw>(&law)) {
        const double c = LawCurve::pedestal(*p);
        // The field is 1 on the axis and c at the rim, following (1 - x^2)^p in between.
        return c + (1 - c) * std::pow(1 - x * x, p->power);
    }
    const TabulatedLaw& t = std::get<TabulatedLaw>(law);
    const std::size_t i = LawCurve::piece(t, x);
    const double u = (x - t.radius[i]) / (t.radius[i + 1] - t.radius[i]);
    // Linear in dB between rows, then converted from nepers to amplitude; after parseApertureLaw's
    // shift the peak row is 1.
    return std::exp(nepersPerDb * (t.fieldDb[i] + u * (t.fieldDb[i + 1] - t.fieldDb[i])));
}

double lawPower(const ApertureLaw& law, double fraction) {
    // A LawCurve is built on each call, so a tabulated law's pieces are summed again every time.
    return LawCurve(law).power(fraction);
}

TabulatedLaw parseApertureLaw(std::string_view text, std::string& error) {
    TabulatedLaw law;
    error.clear();
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    int line = 0;
    auto refuse = [&](const std::string& what) {
        error = std::to_string(line) + ": " + what;
        return TabulatedLaw{};
    };
    while (!text.empty()) {
        ++line;
        std::string_view row = takeLine(text);
        row = row.substr(0, row.find('#'));
        std::vector<std::string_view> fields;
        std::size_t i = 0;
        // Runs of blanks, tabs and commas count as one separator, so an empty field between two
        // commas is not noticed.
        while (i < row.size()) {
            while (i < row.size() && (row[i] == ' ' || row[i] == '\t' || row[i] == ',')) ++i;
            const std::size_t start = i;
            while (i < row.size() && row[i] != ' ' && row[i] != '\t' && row[i] != ',') ++i;
            if (i > start) fields.push_back(row.substr(start, i - start));
        }
        if (fields.empty()) continue;
        if (fields.size() != 2)
            return refuse(std::to_string(fields.size()) +
                          " values where a radius fraction and a field in dB are needed");
        double values[2];
        const char* names[] = {"radius fraction", "field dB"};
        for (int k = 0; k < 2; ++k) {
            if (readDecimal(fields[std::size_t(k)], values[k]) != DecimalRead::Number ||
                !std::isfinite(values[k]))
                return refuse(std::string(names[k]) + " '" + std::string(fields[std::size_t(k)]) +
                              "' is not a finite decimal number");
        }
        // The table must start at the axis, 0, and rise strictly to at most 1, with no more than
        // lawCapacity rows.
        if (law.radius.empty() && values[0] != 0)
            return refuse("the first radius fraction is not 0");
        if (!law.radius.empty() && !(values[0] > law.radius.back()))
            return refuse("radius fraction " + std::string(fields[0]) +
                          " is not above the one before it");
        if (values[0] > 1)
            return refuse("radius fraction " + std::string(fields[0]) + " is beyond 1");
        if (int(law.radius.size()) == lawCapacity)
            return refuse("more than " + std::to_string(lawCapacity) + " rows");
        law.radius.push_back(values[0]);
        law.fieldDb.push_back(values[1]);
    }
    // This error carries no line number, unlike the per-row ones.
    if (law.radius.size() < 2 || law.radius.back() != 1) {
        error = "the table does not reach the rim, radius fraction 1";
        return TabulatedLaw{};
    }
    // Every level is shifted so the peak is 0 dB: rows at 3 and -7 dB become 0 and -10.
    const double peak = *std::max_element(law.fieldDb.begin(), law.fieldDb.end());
    for (double& db : law.fieldDb) db -= peak;
    return law;
}

double ClassicalPair::subDistance(double theta) const {
    // This is the polar form, about the feed at the origin, of the conic whose other focus is at
    // zFocus on the axis. With a = semiAxis and c = zFocus/2 it is (a^2 - c^2) / (a - c
    // cos(theta)), here scaled by 4.
    return (4 * semiAxis * semiAxis - zFocus * zFocus) /
           (4 * semiAxis - 2 * zFocus * std::cos(theta));
}

double ClassicalPair::mainZ(double radius) const {
    // The paraboloid of focal length f with its vertex at mainVertexZ, whose focus classicalPair
    // puts at zFocus.
    return mainVertexZ + radius * radius / (4 * focalLength);
}

double ClassicalPair::mapping(double theta) const {
    // The classical map from feed angle to radius: at the edge angle, with classicalPair's
    // magnification, it gives the rim exactly.
    return 2 * focalLength * magnification * std::tan(theta / 2);
}

ClassicalPair classicalPair(const ShapingInput& in, std::string& refusal) {
    ClassicalPair c;
    refusal.clear();
    // Each test is written negated so that a NaN input is refused too.
    if (!(in.diameter > 0) || !(in.subDiameter > 0) || !(in.subDiameter < in.diameter)) {
        refusal = "the subreflector's diameter must lie between 0 and the main reflector's";
        return c;
    }
    if (!(in.subAngle > 0 && in.subAngle < 90) || !(in.focalRatio > 0)) {
        refusal = "the subreflector's angle must lie between 0 and 90 degrees, F/D above 0";
        return c;
    }
    if (!(in.rho0 >= 0 && in.rho0 < in.diameter / 2)) {
        refusal = "rho0 must lie from 0 to below the main reflector's radius";
        return c;
    }
    if (in.points < leastPoints || in.points > mostPoints) {
        refusal = "the table takes " + std::to_string(leastPoints) + " to " +
                  std::to_string(mostPoints) + " points";
        return c;
    }
    const double rim = in.diameter / 2, edge = in.subDiameter / 2;
    const double theta = in.subAngle * pi / 180;
    const double side = in.form == Form::Cassegrain ? 1 : -1;
    c.focalLength = in.focalRatio * in.diameter;
    // The subreflector's edge as seen from the feed at the edge angle: radius edge, height edge /
    // tan(theta).
    c.edgeZ = edge / std::tan(theta);
    // the rim ray leaves the subreflector's edge on the line from the paraboloid's focus to
    // its rim (Gregorian: across the axis, through the focus)
    const double rimBelowFocus = c.focalLength - rim * rim / (4 * c.focalLength);
    // Similar triangles along the line from the focus to the rim, through the edge point, place
    // the focus.
    c.zFocus = c.edgeZ + side * edge / rim * rimBelowFocus;
    c.mainVertexZ = c.zFocus - c.focalLength;
    c.rimZ = c.zFocus - rimBelowFocus;
    const double edgeDistance = std::hypot(edge, c.edgeZ);
    const double toFocus = std::hypot(edge, c.edgeZ - c.zFocus);
    // Half the difference (Cassegrain, a hyperbola) or the sum (Gregorian, an ellipse) of the edge
    // point's distances to the two foci.
    c.semiAxis = 0.5 * (edgeDistance - side * toFocus);
    // The path from feed to edge to rim, less the rim's z. It is equal for every ray and is the C
    // of the shaped equation.
    c.pathConstant = edgeDistance + std::hypot(rim - side * edge, c.rimZ - c.edgeZ) - c.rimZ;
    c.magnification = rim / (2 * c.focalLength * std::tan(theta / 2));
    c.subVertexZ = c.subDistance(0);
    // On this last refusal the computed pair is still returned.
    if (!(c.pathConstant > 0) || !std::isfinite(c.pathConstant) || !std::isfinite(c.subVertexZ))
        refusal = "these sizes make no classical pair";
    return c;
}

std::vector<double> rowAngles(double edge, int points, double rho0, double rim) {
    // spacing 1 / (1 + strength t0 / (t + t0)): even far from the axis, finer within t0,
    // the angle over which the mapping turns from rho0 to its mean slope
    const double slope = (rim - rho0) / edge;
    // t0 is the angle over which the mean slope (rim - rho0)/edge would cover rho0. With rho0 = 0,
    // t0 and strength are both 0 and the rows are evenly spaced: 5 points over 0.4 rad fall at 0,
    // 0.1, 0.2, 0.3 and 0.4.
    const double t0 = rho0 > 0 ? rho0 / slope : 0;
    const double strength = t0 > 0 ? 0.25 * edge / t0 : 0;
    // measure grows with slope 1 + strength t0 / (t + t0), so equal steps in it crowd the rows
    // near the axis, where the slope reaches 1 + edge/(4 t0).
    auto measure = [&](double t) {
        return t + (strength > 0 ? strength * t0 * std::log1p(t / t0) : 0);
    };
    const double total = measure(edge);
    std::vector<double> angles(static_cast<std::size_t>(points));
    for (int i = 0; i < points; ++i) {
        const double target = total * i / (points - 1);
        double low = 0, high = edge;
        // Bisection for the angle whose measure is the target, stopping once the midpoint no
        // longer moves.
        for (int k = 0; k < 200; ++k) {
            const double mid = 0.5 * (low + high);
            if (mid <= low || mid >= high) break;
            (measure(mid) < target ? low : high) = mid;
        }
        angles[std::size_t(i)] = 0.5 * (low + high);
    }
    angles.front() = 0;
    angles.back() = edge;
    return angles;
}

namespace {

// The equation of the subreflector, d(ln r)/d(theta) = tan((theta + beta)/2), with the
// direction beta of the reflected ray (from -z, toward the side of the main point) from
// equal path: tan(beta/2) = (rho - r sin(theta)) / (C - r (1 - cos(theta))).
struct Equation {
    const std::function<double(double)>* mapping;
    double side;  // +1 Cassegrain, -1 Gregorian: the main point's side of the axis
    double pathConstant;
    std::string fault;  // set where a ray leaves the model
    double faultAngle = 0;

    // beta, or NaN where the ray cannot make up the path.
    double reflected(double theta, double r) const {
        // left is C less the feed-side path r (1 - cos(theta)); a left that is not positive, or is
        // NaN, leaves no room for the reflected ray.
        const double left = pathConstant - r * (1 - std::cos(theta));
        if (!(left > 0)) return std::numeric_limits<double>::quiet_NaN();
        // Multiplying the mapped radius by side puts the main point on the far side for the
        // Gregorian form. With left positive, atan2 keeps beta/2 within 90 degrees either way.
        return 2 * std::atan2(side * (*mapping)(theta)-r * std::sin(theta), left);
    }
};

// The most the angle of incidence on the subreflector may reach: beyond, the ray grazes.
constexpr double grazing = 89 * pi / 180;

// The GSL right-hand side, with y[0] holding ln r. A fault records its text and angle in the
// Equation, which synthesise reads after the driver stops on GSL_EBADFUNC.
int slopeOfLog(double theta, const double y[], double dydt[], void* params) {
    Equation& e = *static_cast<Equation*>(params);
    const double r = std::exp(y[0]);
    const double beta = e.reflected(theta, r);
    if (std::isnan(beta)) {
        e.fault = "never reaches a main reflector";
        e.faultAngle = theta;
        return GSL_EBADFUNC;
    }
    const double incidence = 0.5 * (theta + beta);
    // The negated test refuses a NaN incidence as well as one at or beyond 89 degrees.
    if (!(std::fabs(incidence) < grazing)) {
        e.fault = "would graze the subreflector";
        e.faultAngle = theta;
        return GSL_EBADFUNC;
    }
    dydt[0] = std::tan(incidence);
    return GSL_SUCCESS;
}

struct DriverDeleter {
    void operator()(gsl_odeiv2_driver* d) const { gsl_odeiv2_driver_free(d); }
};

std::string degreesText(double radians) {
    return printed("%.4g", radians * 180 / pi);
}

}  // namespace

ProfileTable synthesise(const ShapingInput& in, const std::function<double(double)>& mapping,
                        std::string& refusal) {
    refusal.clear();
    ProfileTable table;
    // Form and sizes are set before any refusal, so a refused table still carries them.
    table.form = in.form;
    table.diameter = in.diameter;
    table.subDiameter = in.subDiameter;
    const ClassicalPair classical = classicalPair(in, refusal);
    if (!refusal.empty()) return table;
    table.pathConstant = classical.pathConstant;
    const double edge = in.subAngle * pi / 180, rim = in.diameter / 2;
    const double side = in.form == Form::Cassegrain ? 1 : -1;
    Equation equation{&mapping, side, classical.pathConstant, {}};

    // GSL would abort the process on an error; the driver's statuses say them here
    gsl_set_error_handler_off();
    gsl_odeiv2_system system{slopeOfLog, nullptr, 1, &equation};
    // Dormand and Prince's 8(9) pair: the equation is not stiff (its Jacobian in ln r is of
    // order one on an interval under a radian, growing only toward grazing incidence,
    // which is refused), so an explicit method of high order meets 1e-12 in the fewest steps
    std::unique_ptr<gsl_odeiv2_driver, DriverDeleter> driver(gsl_odeiv2_driver_alloc_y_new(
        &system, gsl_odeiv2_step_rk8pd, -1e-3 * std::max(edge, 1e-3), 1e-12, 0));
    gsl_odeiv2_driver_set_nmax(driver.get(), 1000000);

    const std::vector<double> angles = rowAngles(edge, in.points, in.rho0, rim);
    const double edgeDistance = std::hypot(in.subDiameter / 2, classical.edgeZ);
    // The shaped subreflector starts from the classical one's edge point, and theta starts at the
    // edge angle.
    double y[1] = {std::log(edgeDistance)};
    double theta = edge;
    table.rows.resize(angles.size());
    // Rows are filled from the edge down, and the driver keeps its state between calls. The last
    // row is already at theta, so it needs no integration.
    for (std::size_t k = angles.size(); k-- > 0;) {
        const double target = angles[k];
        if (target < theta) {
            const int status = gsl_odeiv2_driver_apply(driver.get(), &theta, target, y);
            if (status != GSL_SUCCESS || !std::isfinite(y[0])) {
                if (equation.fault.empty()) equation.fault = "cannot be integrated";
                refusal = "the ray from the feed at " + degreesText(equation.faultAngle) +
                          " degrees " + equation.fault;
                if (in.rho0 > 0 && equation.faultAngle < 0.1 * edge)
                    refusal +=
                        " (near the axis with rho0 above 0 the mapping turns sharply: "
                        "a larger rho0, or 0 for a smooth vertex)";
                return table;
            }
        }
        const double r = std::exp(y[0]);
        const double beta = equation.reflected(target, r);
        const double left = classical.pathConstant - r * (1 - std::cos(target));
        // Equal path: r + d - z_main = C, with z_main = r cos(theta) - d cos(beta), gives d (1 +
        // cos(beta)) = left.
        const double d = left / (1 + std::cos(beta));
        ProfileRow& row = table.rows[k];
        row.angle = target * 180 / pi;
        row.mapping = mapping(target);
        // in the half-plane of the main point: the subreflector on the other side for the
        // Gregorian form
        row.subX = side * r * std::sin(target);
        row.subZ = r * std::cos(target);
        row.subSlope = side * std::tan(0.5 * (beta - target));
        row.mainRho = side * (r * std::sin(target) + d * std::sin(beta));
        row.mainZ = r * std::cos(target) - d * std::cos(beta);
        row.mainSlope = side * std::tan(0.5 * beta);
        // The row is written before this test, so a refused table keeps the rows from the edge
        // down to this one.
        if (!(d > 0) || !std::isfinite(d)) {
            refusal = "the ray from the feed at " + degreesText(target) +
                      " degrees never reaches a main reflector";
            return table;
        }
    }
    // each surface single-valued over its radius
    for (std::size_t k = 1; k < table.rows.size(); ++k) {
        const ProfileRow &a = table.rows[k - 1], &b = table.rows[k];
        // The subreflector's first step, from the axis row, is exempt, while the main reflector's
        // radius must rise from the axis row on.
        if (!(std::fabs(b.subX) > std::fabs(a.subX)) && k > 1) {
            refusal = "the subreflector would fold back on itself near the ray at " +
                      printed("%.4g", b.angle) + " degrees";
            return table;
        }
        if (!(b.mainRho > a.mainRho)) {
            refusal = "the main reflector would fold back on itself near the ray at " +
                      printed("%.4g", b.angle) + " degrees";
            return table;
        }
    }
    return table;
}

namespace {

// Efficiencies of an aperture field over radii, given as a function, from `inner` to the
// rim: the aperture's from its integrals over the whole disc, blockage leaving out the
// field within `blocked`.
Efficiencies apertureEfficiencies(const std::function<double(double)>& field, double inner,
                                  double rim, double blocked, double spillover,
                                  double* totalPower = nullptr) {
    // Uses 400 equal panels of eight Gauss points each; the field counts as 0 inside inner because
    // the integration starts there.
    const int panels = 400;
    double all = 0, outside = 0, power = 0;
    for (int p = 0; p < panels; ++p) {
        const double a = inner + (rim - inner) * p / panels;
        const double b = inner + (rim - inner) * (p + 1) / panels;
        all += gauss8(a, b, [&](double x) { return field(x) * x; });
        power += gauss8(a, b, [&](double x) { return field(x) * field(x) * x; });
        const double from = std::max(a, blocked);
        if (from < b) outside += gauss8(from, b, [&](double x) { return field(x) * x; });
    }
    Efficiencies e;
    e.spillover = spillover;
    // Over the whole disc a uniform field from 0 has both integrals equal to rim^2/2, so this
    // efficiency is 2 (rim^4/4) / (rim^4/2) = 1.
    e.illumination = 2 * all * all / (rim * rim * power);
    // Blockage is the square of the share of the field integral that lies beyond blocked; an
    // integral of 0 gives 0.
    e.blockage = all > 0 ? (outside / all) * (outside / all) : 0;
    if (totalPower) *totalPower = power;
    return e;
}

}  // namespace

ShapedDesign shapeDesign(const ShapingInput& in) {
    ShapedDesign out;
    out.input = in;
    const double edge = in.subAngle * pi / 180, rim = in.diameter / 2;
    out.classical = classicalPair(in, out.refusal);
    if (!out.ok()) return out;

    // The feed must radiate out to the subreflector's edge. edgePower is then the power the
    // subreflector catches, and totalPower is all the feed radiates.
    const double reach = feedReach(in.feed);
    if (reach < edge) {
        out.refusal = "the feed radiates nothing beyond " + degreesText(reach) +
                      " degrees, short of the subreflector's edge at " + degreesText(edge);
        return out;
    }
    const double edgePower = powerWithin(in.feed, edge);
    const double totalPower = powerWithin(in.feed, reach);
    if (!(edgePower > 0) || !std::isfinite(edgePower) || meanVoltage(in.feed, 0) <= 0 ||
        meanVoltage(in.feed, edge) <= 0) {
        out.refusal = "the feed is zero within the subreflector's edge: no power to map";
        return out;
    }
    // The law's rim field relative to its peak, sampled at 1001 fractions; a NaN, or a value below
    // faintestRimDb, is refused.
    const double rimDb = 20 * std::log10(lawField(in.law, 1) / [&] {
                             double peak = 0;
                             for (int i = 0; i <= 1000; ++i)
                                 peak = std::max(peak, lawField(in.law, i / 1000.0));
                             return peak;
                         }());
    if (!(rimDb >= faintestRimDb)) {
        out.refusal = "the aperture law is " + printed("%.3g", rimDb) +
                      " dB at the rim: a law that vanishes there maps the feed's edge onto a "
                      "vanishing annulus; give it a pedestal (" +
                      printed("%g", faintestRimDb) + " dB or more)";
        return out;
    }

    const LawCurve curve(in.law);
    const double x0 = in.rho0 / rim;
    const double inner = curve.power(x0), whole = curve.power(1);
    // The feed's power share within theta is matched to the same share of the law's power between
    // rho0 and the rim. For a uniform law with rho0 = 0, a share of 0.5 gives a target of 0.25 and
    // a radius of sqrt(0.5) rim, about 0.707 rim. The mapping captures locals by reference and
    // serves only synthesise here.
    const std::function<double(double)> mapping = [&](double theta) {
        if (theta >= edge) return rim;
        const double share = powerWithin(in.feed, theta) / edgePower;
        return rim * curve.fractionOf(inner + (whole - inner) * share);
    };
    out.table = synthesise(in, mapping, out.refusal);
    if (!out.ok()) return out;
    const ProfileRow& axial = out.table.rows.front();
    out.subVertexZ = axial.subZ;
    out.innerRho = axial.mainRho;
    out.innerZ = axial.mainZ;
    out.rimZ = out.table.rows.back().mainZ;
    out.edgeZ = out.table.rows.back().subZ;

    // The fraction of the feed's power within the subreflector, shared by both sets of
    // efficiencies.
    const double spillover = edgePower / totalPower;
    out.shaped = apertureEfficiencies([&](double x) { return lawField(in.law, x / rim); }, in.rho0,
                                      rim, in.subDiameter / 2, spillover);
    // the classical aperture: the feed's voltage times cos^2(theta/2), the root of the
    // ray tube's spreading, at theta = 2 atan(rho / (2 f M))
    double power = 0;
    out.classicalEfficiencies =
        apertureEfficiencies([&](double x) { return classicalField(out, x); }, 0, rim,
                             in.subDiameter / 2, spillover, &power);
    out.classicalPower = power;
    return out;
}

double classicalField(const ShapedDesign& design, double radius) {
    const ClassicalPair& c = design.classical;
    // Inverts the classical mapping rho = 2 f M tan(theta/2); the rim gives back the edge angle.
    const double theta = 2 * std::atan(radius / (2 * c.focalLength * c.magnification));
    const double half = std::cos(theta / 2);
    return meanVoltage(design.input.feed, theta) * half * half;
}

double shapedDensity(const ShapedDesign& design, double radius) {
    const double rim = design.input.diameter / 2;
    // Zero outside the shaped annulus. With x = radius / rim, integrating the density against 2x
    // dx from rho0/rim to 1 gives 1.
    if (radius < design.input.rho0 || radius > rim) return 0;
    const LawCurve curve(design.input.law);
    const double power = curve.power(1) - curve.power(design.input.rho0 / rim);
    const double field = lawField(design.input.law, radius / rim);
    return field * field / (2 * power);
}

double classicalDensity(const ShapedDesign& design, double radius) {
    const double rim = design.input.diameter / 2;
    if (radius > rim || !(design.classicalPower > 0)) return 0;
    const double field = classicalField(design, radius);
    // Scaled by rim^2 so that, like shapedDensity, it integrates to 1 against 2x dx with x =
    // radius / rim, here starting from 0.
    return field * field * rim * rim / (2 * design.classicalPower);
}

double directivityDbi(double apertureEfficiency, double diameter, double wavelength) {
    const double size = pi * diameter / wavelength;
    // An efficiency of 0.6 with D/lambda of 100 gives 10 log10(0.6 x 98696), about 47.7 dBi.
    return 10 * std::log10(apertureEfficiency * size * size);
}

std::vector<NamedValue> summaryValues(const ShapedDesign& d, const Verification& check,
                                      double frequency, double wavelength) {
    const double none = std::numeric_limits<double>::quiet_NaN();
    const ShapingInput& in = d.input;
    // Without a positive frequency and wavelength, or when the check failed, the values that need
    // them are NaN.
    const bool given = frequency > 0 && wavelength > 0, traced = check.failure.empty();
    const double size = given ? std::pow(pi * in.diameter / wavelength, 2) : none;
    return {
        {"diameter", in.diameter, true},
        {"sub_diameter", in.subDiameter, true},
        {"sub_angle_deg", in.subAngle, false},
        {"f_over_d", in.focalRatio, false},
        {"rho0", in.rho0, true},
        {"points", double(in.points), false},
        {"path_constant", d.table.pathConstant, true},
        {"sub_vertex_z", d.subVertexZ, true},
        {"sub_edge_z", d.edgeZ, true},
        {"main_inner_rho", d.innerRho, true},
        {"main_inner_z", d.innerZ, true},
        {"main_rim_z", d.rimZ, true},
        {"classical_sub_vertex_z", d.classical.subVertexZ, true},
        {"classical_main_vertex_z", d.classical.mainVertexZ, true},
        {"go_spillover", d.shaped.spillover, false},
        {"go_illumination", d.shaped.illumination, false},
        {"go_blockage", d.shaped.blockage, false},
        {"go_aperture_efficiency", d.shaped.aperture(), false},
        {"classical_go_illumination", d.classicalEfficiencies.illumination, false},
        {"classical_go_blockage", d.classicalEfficiencies.blockage, false},
        {"classical_go_aperture_efficiency", d.classicalEfficiencies.aperture(), false},
        {"frequency_ghz", given ? frequency : none, false},
        {"go_directivity_dbi", 10 * std::log10(d.shaped.aperture() * size), false},
        {"classical_go_directivity_dbi", 10 * std::log10(d.classicalEfficiencies.aperture() * size),
         false},
        {"path_error", traced ? check.pathError : none, true},
        {"path_error_wavelengths", traced && given ? check.pathError / wavelength : none, false},
        {"density_error", traced ? check.densityError : none, false}};
}

Verification verifyDesign(const ShapedDesign& design, const ProfileTable& exported) {
    const ShapingInput& in = design.input;
    const double rim = in.diameter / 2;
    const double edgePower = powerWithin(in.feed, in.subAngle * pi / 180);
    const LawCurve curve(in.law);
    const double inner = curve.power(in.rho0 / rim), whole = curve.power(1);
    // verifyTable gets the two shares that the mapping equates. One is the feed's power share
    // within theta, 0 on the axis and 1 at the edge; the other is the law's power share up to rho,
    // 0 at rho0 and 1 at the rim.
    return verifyTable(
        exported, [&](double theta) { return powerWithin(in.feed, theta) / edgePower; },
        [&](double rho) { return (curve.power(rho / rim) - inner) / (whole - inner); });
}

}  // namespace biflect::shaping
