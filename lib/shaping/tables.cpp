// The tables of a shaped pair: the splines through them, their verification, profiles.csv
// and the profile files.

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "numeric/angles.h"
#include "numeric/decimal.h"
#include "shaping/shaping.h"

namespace biflect::shaping {
namespace {


// The cubic through two points with their slopes, at u (extrapolated beyond them).
struct Hermite {
    // Each evaluation returns the cubic's value together with its derivative with respect to u, so
    // callers get both position and slope from one lookup.
    double value, slope;
};
// Picks the interval i with u[i] <= at < u[i+1], clamped to the first and last intervals, so
// points outside the table extend the end pieces. The arrays must be the same length, at least
// two, with u increasing.
Hermite hermite(const std::vector<double>& u, const std::vector<double>& z,
                const std::vector<double>& m, double at) {
    const auto found = std::upper_bound(u.begin(), u.end(), at);
    std::size_t i = found == u.begin() ? 0 : std::size_t(found - u.begin()) - 1;
    i = std::min(i, u.size() - 2);
    // Normalises to t in [0, 1] on the interval: at t = 0 the value is z[i] and the slope m[i], at
    // t = 1 they are z[i+1] and m[i+1]. The tangents are scaled by h because they are given per
    // unit of u.
    const double h = u[i + 1] - u[i], t = (at - u[i]) / h;
    const double t2 = t * t, t3 = t2 * t;
    const double value = (2 * t3 - 3 * t2 + 1) * z[i] + (t3 - 2 * t2 + t) * h * m[i] +
                         (-2 * t3 + 3 * t2) * z[i + 1] + (t3 - t2) * h * m[i + 1];
    // The derivative of the basis polynomials over t, divided by h to turn d/dt back into d/du.
    const double slope = ((6 * t2 - 6 * t) * z[i] + (3 * t2 - 4 * t + 1) * h * m[i] +
                          (-6 * t2 + 6 * t) * z[i + 1] + (3 * t2 - 2 * t) * h * m[i + 1]) /
                         h;
    return {value, slope};
}

// A root of f between a and b where f changes sign: bisection, which the cubic pieces
// make safe, to the last bits.
template <typename F>
bool root(F f, double a, double b, double& at) {
    double fa = f(a), fb = f(b);
    if (fa == 0) return at = a, true;
    if (fb == 0) return at = b, true;
    // A bracket with no sign change has no guaranteed root, and the caller treats that as a ray
    // that misses.
    if ((fa < 0) == (fb < 0)) return false;
    for (int i = 0; i < 200; ++i) {
        const double mid = 0.5 * (a + b);
        // Stops once a and b are neighbouring doubles and no midpoint lies strictly between them,
        // so the loop usually ends well before its 200 passes.
        if (mid <= a || mid >= b) break;
        const double fm = f(mid);
        if ((fm < 0) == (fa < 0))
            a = mid, fa = fm;
        else
            b = mid;
    }
    at = 0.5 * (a + b);
    return true;
}

// std::to_chars with no format gives the shortest text that reads back as the same double. The 40
// characters hold any such text.
std::string shortest(double value) {
    char text[40];
    const auto result = std::to_chars(text, text + sizeof text, value);
    std::string out(text, result.ptr);
    // A negative zero is written as "0", so the axial row does not show "-0".
    return out == "-0" ? "0" : out;
}

}  // namespace

SplinePair::SplinePair(const ProfileTable& table) : table_(table) {
    // The last row's angle is the subreflector's edge, and tracing takes radians.
    edge_ = table.rows.back().angle * piDouble / 180;
    inner_ = table.rows.front().mainRho;
    // For the Gregorian form the subreflector's x is negative. Flipping it to u = |x|, and the
    // slope with it, gives that spline an increasing abscissa just as in the Cassegrain form.
    side_ = table.form == Form::Cassegrain ? 1 : -1;
    for (const ProfileRow& r : table.rows) {
        subU_.push_back(side_ * r.subX);
        subZ_.push_back(r.subZ);
        subM_.push_back(side_ * r.subSlope);
        // The main reflector's knots lie at s = sqrt(rho^2 - rho0^2), so the first row (rho =
        // rho0) sits at s = 0.
        const double s = stretched(r.mainRho);
        mainU_.push_back(s);
        mainZ_.push_back(r.mainZ);
        // By the chain rule dz/ds = dz/drho * drho/ds = dz/drho * s / rho, since s ds = rho drho.
        // At s = 0 that product is 0, which is the value stored there.
        mainM_.push_back(s > 0 ? r.mainSlope * s / r.mainRho : 0);
        angle_.push_back(r.angle * piDouble / 180);
    }
}

double SplinePair::subZ(double x) const {
    return hermite(subU_, subZ_, subM_, side_ * x).value;
}

// Equals rho^2 - rho0^2, clamped at 0 so a radius inside rho0 maps to s = 0 rather than to NaN.
double SplinePair::stretched(double rho) const {
    return std::sqrt(std::max(0.0, (rho - inner_) * (rho + inner_)));
}

double SplinePair::mainZ(double rho) const {
    return hermite(mainU_, mainZ_, mainM_, stretched(rho)).value;
}

double SplinePair::mainSlope(double rho) const {
    const double s = stretched(rho);
    // At or inside the inner radius the table's first slope is returned directly.
    if (!(s > 0)) return table_.rows.front().mainSlope;
    return hermite(mainU_, mainZ_, mainM_, s).slope * s / rho;
}

// Returns a ray with traced false as soon as a step fails: no crossing with the subreflector, a
// reflected ray that does not head outward, no crossing with the main reflector, or a ray that
// does not rise toward z = 0.
TracedRay SplinePair::trace(double angle) const {
    TracedRay ray;
    const std::size_t n = angle_.size();
    // the rows around the ray, one more on each side for the bracket
    const auto found = std::upper_bound(angle_.begin(), angle_.end(), angle);
    // k is the row at or below the angle, clamped so that k + 1 exists. For example, with 5 rows
    // and an angle between rows 2 and 3, k = 2, lo = 1 and hi = 4.
    std::size_t k = found == angle_.begin() ? 0 : std::size_t(found - angle_.begin()) - 1;
    k = std::min(k, n - 2);
    const std::size_t lo = k == 0 ? 0 : k - 1, hi = std::min(n - 1, k + 2);

    // the subreflector: where z(u) sin(angle) = u cos(angle), u = |x|
    const double sn = std::sin(angle), cs = std::cos(angle);
    double u = 0;
    // On the axis the ray meets the subreflector's vertex, u = 0, with no root search.
    if (sn > 0) {
        auto gap = [&](double at) { return hermite(subU_, subZ_, subM_, at).value * sn - at * cs; };
        // The ray's points satisfy u / z = tan(angle), so the gap vanishes where the spline
        // crosses it. The search is confined to the neighbouring rows' radii.
        if (!root(gap, subU_[lo], subU_[hi], u)) return ray;
    }
    const Hermite sub = hermite(subU_, subZ_, subM_, u);
    ray.subX = side_ * u;
    ray.subZ = sub.value;
    const double distance = std::hypot(u, sub.value);
    // reflected there: incident (x, z)/|.|, normal (-dz/dx, 1)
    const double dzdx = side_ * sub.slope;
    double ex = ray.subX / distance, ez = ray.subZ / distance;
    double nx = -dzdx, nz = 1;
    double nl = std::hypot(nx, nz);
    nx /= nl, nz /= nl;
    double dot = ex * nx + ez * nz;
    // Mirror reflection v = e - 2 (e . n) n of the unit incident direction about the unit normal
    // keeps v a unit vector.
    const double vx = ex - 2 * dot * nx, vz = ez - 2 * dot * nz;
    // The main reflector lies at positive x, so a reflected ray that does not move toward positive
    // x cannot reach it.
    if (!(vx > 0)) return ray;

    // the main reflector: where the reflected ray meets z(s)
    auto radius = [&](double s) { return std::sqrt(s * s + inner_ * inner_); };
    // The main spline's height minus the height of the reflected line at x = rho(s). It is zero
    // where the ray meets the surface.
    auto miss = [&](double s) {
        return hermite(mainU_, mainZ_, mainM_, s).value -
               (ray.subZ + (radius(s) - ray.subX) * vz / vx);
    };
    double s = 0;
    if (!root(miss, mainU_[lo], mainU_[hi], s)) return ray;
    const double rho = radius(s);
    const Hermite main = hermite(mainU_, mainZ_, mainM_, s);
    ray.mainRho = rho;
    ray.mainZ = main.value;
    const double d = std::hypot(rho - ray.subX, main.value - ray.subZ);
    // Converts the spline's dz/ds back to dz/drho = dz/ds * rho / s. At s = 0 the first row's
    // slope is used instead.
    nx = s > 0 ? -main.slope * rho / s : -table_.rows.front().mainSlope, nz = 1;
    nl = std::hypot(nx, nz);
    nx /= nl, nz /= nl;
    dot = vx * nx + vz * nz;
    const double wx = vx - 2 * dot * nx, wz = vz - 2 * dot * nz;
    // After the main reflector the ray must climb toward the plane z = 0. Otherwise it has no
    // crossing ahead of it.
    if (!(wz > 0)) return ray;
    // Solves mainZ + wz * t = 0 for t, the length along the unit direction w to the plane.
    const double toPlane = -main.value / wz;
    ray.apertureRho = rho + wx * toPlane;
    ray.path = distance + d + toPlane;
    ray.traced = true;
    return ray;
}

// With n rows, n - 1 rays are traced at the midpoints between rows. Only the path of the first ray
// is checked, because each density is taken between one ray and the previous one.
Verification verifyTable(const ProfileTable& table, const std::function<double(double)>& feedShare,
                         const std::function<double(double)>& apertureShare) {
    Verification v;
    const SplinePair pair(table);
    TracedRay previous;
    double previousAngle = 0;
    for (std::size_t k = 0; k + 1 < table.rows.size(); ++k) {
        const double angle = 0.5 * (table.rows[k].angle + table.rows[k + 1].angle) * piDouble / 180;
        const TracedRay ray = pair.trace(angle);
        ++v.rays;
        if (!ray.traced) {
            char text[96];
            std::snprintf(text, sizeof text, "the ray at %.6g degrees misses the tables",
                          angle * 180 / piDouble);
            v.failure = text;
            return v;
        }
        // Every traced path is compared with the table's C, and the largest absolute difference is
        // kept.
        v.pathError = std::max(v.pathError, std::fabs(ray.path - table.pathConstant));
        if (k > 0) {
            const double power = feedShare(angle) - feedShare(previousAngle);
            const double area =
                apertureShare(ray.apertureRho) - apertureShare(previous.apertureRho);
            // The feed's share of power between the two rays over the law's share between their
            // aperture radii is 1 where the traced density matches. For example, 0.010 over 0.0102
            // gives an error of about 0.02.
            v.densityError = std::max(v.densityError, std::fabs(power / area - 1));
        }
        previous = ray;
        previousAngle = angle;
    }
    return v;
}

namespace {

// The text of the file at `path`, at most `mostBytes`; false with the reason when it cannot
// be read or is larger.
bool readText(const std::string& path, std::size_t mostBytes, std::string& text,
              std::string& error) {
    // Binary mode keeps CR bytes, so the parsers see the line ends as written.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error = std::strerror(errno);
        return false;
    }
    std::vector<char> buffer(1 << 16);
    std::size_t got = 0;
    // a folder opens and fails on its first read, with the system's reason
    while ((got = std::fread(buffer.data(), 1, buffer.size(), file)) > 0) {
        text.append(buffer.data(), got);
        if (text.size() > mostBytes) {
            std::fclose(file);
            error = "larger than " + std::to_string(mostBytes >> 20) + " MiB";
            return false;
        }
    }
    const bool failed = std::ferror(file) != 0;
    // errno is taken before fclose, which may set it again.
    const int reason = errno;
    std::fclose(file);
    if (failed) error = std::strerror(reason);
    return !failed;
}

}  // namespace

TabulatedLaw readApertureLaw(const std::string& path, std::string& error) {
    std::string text;
    // A file that cannot be read yields an empty law, with the reason already in error.
    if (!readText(path, lawFileMostBytes, text, error)) return {};
    return parseApertureLaw(text, error);
}

ProfileTable readProfilesCsv(const std::string& path, std::string& error) {
    std::string text;
    if (!readText(path, profilesFileMostBytes, text, error)) return {};
    return parseProfilesCsv(text, error);
}

std::string profilesCsv(const ProfileTable& table, const std::string& unit) {
    // A unit of "in" turns every length column into, for example, "mapping_rho_in". With no unit
    // the bare names are written.
    const std::string u = unit.empty() ? "" : "_" + unit;
    std::string text = "angle_deg,mapping_rho" + u + ",sub_x" + u + ",sub_z" + u +
                       ",sub_slope,main_rho" + u + ",main_z" + u + ",main_slope\n";
    for (const ProfileRow& r : table.rows) {
        // Seven values each followed by a comma and then the slope with the line end, in the
        // column order of the header.
        for (double value : {r.angle, r.mapping, r.subX, r.subZ, r.subSlope, r.mainRho, r.mainZ})
            text += shortest(value) + ",";
        text += shortest(r.mainSlope) + "\n";
    }
    return text;
}

ProfileTable parseProfilesCsv(std::string_view text, std::string& error) {
    ProfileTable table;
    error.clear();
    int line = 1;
    auto refuse = [&](const std::string& what) {
        error = std::to_string(line) + ": " + what;
        return ProfileTable{};
    };
    const std::string_view header = takeLine(text);
    static const char* const names[] = {"angle_deg", "mapping_rho", "sub_x",  "sub_z",
                                        "sub_slope", "main_rho",    "main_z", "main_slope"};
    static const bool length[] = {false, true, true, true, false, true, true, false};
    std::vector<std::string_view> cells;
    auto split = [&](std::string_view row) {
        cells.clear();
        for (;;) {
            const std::size_t comma = row.find(',');
            cells.push_back(row.substr(0, comma));
            if (comma == std::string_view::npos) break;
            row.remove_prefix(comma + 1);
        }
    };
    split(header);
    bool unitSeen = false;
    if (cells.size() != 8)
        return refuse("not the header of profiles.csv (angle_deg, mapping_rho...)");
    for (std::size_t c = 0; c < 8; ++c) {
        std::string_view cell = cells[c];
        const std::string_view name = names[c];
        // Each header cell must begin with its column's name in order. Only length columns may
        // carry a suffix, and that suffix must be "_" and a unit.
        if (cell.substr(0, name.size()) != name)
            return refuse("column " + std::to_string(c + 1) + " is not " + std::string(name));
        cell.remove_prefix(name.size());
        if (!length[c]) {
            if (!cell.empty()) return refuse("column " + std::string(names[c]) + " has a suffix");
            continue;
        }
        const std::string unit = cell.empty() ? "" : std::string(cell.substr(1));
        if (!cell.empty() && cell[0] != '_') return refuse("column " + std::string(names[c]));
        // Every length column must name the same unit. For example, "sub_x_in" beside a bare
        // "main_rho" is refused as two units.
        if (unitSeen && unit != table.unit)
            return refuse("the lengths are in two units, " + table.unit + " and " + unit);
        table.unit = unit;
        unitSeen = true;
    }
    while (!text.empty()) {
        ++line;
        const std::string_view row = takeLine(text);
        // Blank lines are skipped, including the one after the final line end.
        if (row.empty()) continue;
        split(row);
        if (cells.size() != 8)
            return refuse(std::to_string(cells.size()) + " values where 8 are needed");
        double v[8];
        for (std::size_t c = 0; c < 8; ++c)
            if (readDecimal(cells[c], v[c]) != DecimalRead::Number || !std::isfinite(v[c]))
                return refuse(std::string(names[c]) + " '" + std::string(cells[c]).substr(0, 24) +
                              "' is not a finite decimal number");
        ProfileRow r{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]};
        // The first row must be the axial ray. After it, angle, |sub_x| and main_rho must each
        // strictly increase.
        if (table.rows.empty() && r.angle != 0) return refuse("the first angle is not 0");
        if (!table.rows.empty()) {
            const ProfileRow& before = table.rows.back();
            if (!(r.angle > before.angle)) return refuse("angle_deg does not increase");
            if (!(std::fabs(r.subX) > std::fabs(before.subX)))
                return refuse("sub_x does not move away from the axis");
            if (!(r.mainRho > before.mainRho)) return refuse("main_rho does not increase");
        }
        if (!(r.mainRho >= 0) || !(r.angle < 90)) return refuse("a point outside the meridian");
        // The check comes before the push, so a table holds at most mostPoints rows.
        if (int(table.rows.size()) == mostPoints)
            return refuse("more than " + std::to_string(mostPoints) + " rows");
        table.rows.push_back(r);
    }
    if (table.rows.size() < std::size_t(leastPoints)) {
        error = "fewer than " + std::to_string(leastPoints) + " rows";
        return ProfileTable{};
    }
    const ProfileRow& rim = table.rows.back();
    // The side of the rim's sub_x decides the form. Rows exactly on the axis (sub_x 0) are allowed
    // on either side.
    table.form = rim.subX < 0 ? Form::Gregorian : Form::Cassegrain;
    for (const ProfileRow& r : table.rows)
        if (r.subX != 0 && (r.subX < 0) != (rim.subX < 0)) {
            error = "sub_x changes its side of the axis";
            return ProfileTable{};
        }
    table.diameter = 2 * rim.mainRho;
    table.subDiameter = 2 * std::fabs(rim.subX);
    // C is taken from the rim row: the feed to the subreflector, then on to the main reflector,
    // then -mainZ up to the plane z = 0.
    table.pathConstant = std::hypot(rim.subX, rim.subZ) +
                         std::hypot(rim.mainRho - rim.subX, rim.mainZ - rim.subZ) - rim.mainZ;
    return table;
}

// Axial values are measured from the classical paraboloid's vertex. Radial values are |x|, so
// Gregorian subreflector points come out positive.
std::vector<ProfilePoint> profileFilePoints(const ProfileTable& table, bool subreflector,
                                            const ClassicalPair& classical) {
    std::vector<ProfilePoint> points;
    for (const ProfileRow& r : table.rows) {
        if (subreflector)
            points.push_back({std::fabs(r.subX), r.subZ - classical.mainVertexZ});
        else
            points.push_back({r.mainRho, r.mainZ - classical.mainVertexZ});
    }
    return points;
}

double rimAngleOf(double focalRatio) {
    // The rim angle is 2 atan(1 / 4(F/D)). For example, F/D 0.25 gives 2 atan(1) = 90 degrees.
    return 2 * std::atan(1 / (4 * focalRatio)) * 180 / piDouble;
}

namespace {

// Fixed point in a field of `width`, as Fortran's Fw.d: the number right-justified.
std::string fixed(int width, int decimals, double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%*.*f", width, decimals, value);
    std::string out = text;
    // As in Fortran, a number too wide for its field is written as a field of asterisks. For
    // example, fixed(8, 3, 1234567) gives "********".
    return int(out.size()) > width ? std::string(std::size_t(width), '*') : out;
}

// E18.10 from a double: 0.1756496072E+01.
std::string exponentField(double value) {
    char text[48];
    std::snprintf(text, sizeof text, "%.9E", value);
    // d.dddddddddE+xx -> 0.ddddddddddE(xx+1)
    std::string s = text;
    const bool negative = s[0] == '-';
    if (negative) s.erase(0, 1);
    const std::size_t e = s.find('E');
    // "%.9E" gives d.dddddddddE+xx. Dropping the point leaves ten digits, and moving the point
    // before them raises the exponent by one. For example, 1.756496072E+00 becomes
    // 0.1756496072E+01.
    const std::string digits = s.substr(0, 1) + s.substr(2, e - 2);
    int exponent = std::atoi(s.c_str() + e + 1) + 1;
    // Zero keeps exponent 0 rather than the +01 the shift would give.
    if (value == 0) exponent = 0;
    char field[48];
    std::snprintf(field, sizeof field, "%s0.%sE%c%02d", negative ? "-" : "", digits.c_str(),
                  exponent < 0 ? '-' : '+', std::abs(exponent));
    std::string out = field;
    // Right-justified to 18 characters. For example, the 16-character 0.1756496072E+01 gets two
    // leading spaces.
    return std::string(out.size() < 18 ? 18 - out.size() : 0, ' ') + out;
}

}  // namespace

std::string profileFileText(const ProfileTable& table, bool subreflector,
                            const ClassicalPair& classical, double rimAngle) {
    const double f = classical.focalLength;
    std::string text = subreflector ? " Gen. Subr Dia:" : " Gen. Main Dia:";
    text += fixed(8, 3, table.diameter) + " THMAX:" + fixed(7, 2, rimAngle) +
            " k:" + fixed(6, 3, 1) +
            " n:" + fixed(6, 3, (classical.zFocus - table.rows.front().subZ) / f) +
            " f:" + fixed(6, 3, classical.zFocus / f) + "\n";
    char counts[32];
    // The row count, 1 and the surface's code (1 for the subreflector, 0 for the main), each in
    // four columns. For example, 401 rows of the subreflector give " 401   1   1".
    std::snprintf(counts, sizeof counts, "%4d%4d%4d\n", int(table.rows.size()), 1,
                  subreflector ? 1 : 0);
    text += counts;
    for (const ProfilePoint& p : profileFilePoints(table, subreflector, classical))
        text += exponentField(p.radial) + exponentField(p.axial) + "\n";
    return text;
}

}  // namespace biflect::shaping
