/*
 * Turns a reflector pair into double-precision geometry for the diffraction integrals. A
 * Construction is built either from the analytic generalized reflector with its dual design or
 * from a tabulated pair held in natural cubic splines, and traceConstruction traces it ray by ray;
 * every sampler here goes through that trace. The subreflector's meridian is cut into panels of
 * equal arc from a 256-interval arc table, and Gauss nodes in the feed angle inside each panel
 * give rings with their normal and their area per radian of azimuth. The main reflector is sampled
 * by a composite rule in radius, and each node's angle is found by bisection and then Newton.
 */
#include "diffraction/surfaces.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "diffraction/quadrature.h"

namespace biflect::diffraction {

// The natural cubic spline through (x_i, y_i): its second derivatives at the rows. Not in
// an anonymous namespace: PairSplines, declared in the header, holds it.
class TableSpline {
  public:
    TableSpline() = default;
    // The constructor solves the tridiagonal system by forward elimination over the interior rows,
    // then back substitution. Both end second derivatives stay 0. The x values must strictly
    // increase or an h is zero, and at() needs at least 2 rows.
    TableSpline(const std::vector<double>& x, const std::vector<double>& y)
        : x_(x), y_(y), m_(x.size(), 0.0) {
        const std::size_t n = x.size();
        // the tridiagonal system of the continuous first derivative, m_0 = m_{n-1} = 0
        std::vector<double> diagonal(n, 1.0), right(n, 0.0);
        for (std::size_t i = 1; i + 1 < n; ++i) {
            const double h0 = x[i] - x[i - 1], h1 = x[i + 1] - x[i];
            diagonal[i] = 2 * (h0 + h1);
            right[i] = 6 * ((y[i + 1] - y[i]) / h1 - (y[i] - y[i - 1]) / h0);
            if (i > 1) {
                // The superdiagonal of row i-1 equals the subdiagonal of row i, both x[i] - x[i-1]
                // = h0, so elimination takes factor * h0 off the diagonal.
                const double factor = h0 / diagonal[i - 1];
                diagonal[i] -= factor * h0;
                right[i] -= factor * right[i - 1];
            }
        }
        for (std::size_t i = n - 1; i-- > 1;) {
            const double h1 = x[i + 1] - x[i];
            // Row n-2 has no m_{n-1} term, because m_{n-1} is held at zero.
            m_[i] = (right[i] - (i + 2 < n ? h1 * m_[i + 1] : 0.0)) / diagonal[i];
        }
    }

    // The value and the derivative at t, the end pieces extended beyond the rows.
    void at(double t, double& value, double& slope) const {
        const auto found = std::upper_bound(x_.begin(), x_.end(), t);
        // i is the row at or below t, clamped to [0, n-2]. A t before the first row or past the
        // last therefore extrapolates with the cubic of the end piece.
        std::size_t i = found == x_.begin() ? 0 : std::size_t(found - x_.begin()) - 1;
        i = std::min(i, x_.size() - 2);
        const double h = x_[i + 1] - x_[i], a = (x_[i + 1] - t) / h, b = (t - x_[i]) / h;
        // a and b are the linear weights of the two rows, with a + b = 1. The cubic terms vanish
        // at both rows, so the value meets y exactly there.
        value = a * y_[i] + b * y_[i + 1] +
                ((a * a * a - a) * m_[i] + (b * b * b - b) * m_[i + 1]) * h * h / 6;
        slope = (y_[i + 1] - y_[i]) / h +
                (-(3 * a * a - 1) * m_[i] + (3 * b * b - 1) * m_[i + 1]) * h / 6;
    }
    double operator()(double t) const {
        double value, slope;
        at(t, value, slope);
        return value;
    }

  private:
    std::vector<double> x_, y_, m_;
};

class PairSplines {
  public:
    explicit PairSplines(const PairTable& t)
        : subRho(t.feedAngle, t.subRho),
          subZ(t.feedAngle, t.subZ),
          mainRho(t.feedAngle, t.mainRho),
          mainZ(t.feedAngle, t.mainZ),
          mainSlope(t.feedAngle, t.mainSlope),
          side(t.subRho.back() < 0 ? -1 : 1) {}

    TableSpline subRho, subZ, mainRho, mainZ, mainSlope;
    double side;  // -1 where the rays cross the axis
};

namespace {

double mainDistance(const Construction& c, double theta) {
    // This is the k -> 0 limit of the formula below, which would divide by zero there: cos(k
    // theta/2)^(-2/k) tends to 1. For k = 1 the result is originToVertex / cos^2(theta/2), which
    // at theta = 90 degrees is 2 originToVertex.
    if (c.k == 0) return c.originToVertex;
    return c.originToVertex * std::pow(std::cos(c.k * theta / 2), -2 / c.k);
}

// d(rho, z)/d(theta) of the main reflector's meridian (rho = R sin, z = R cos).
MeridianPoint mainTangent(const Construction& c, double theta) {
    const double r = mainDistance(c, theta);
    // dr/dtheta = r tan(k theta/2), from differentiating the log of mainDistance. At k = 0 this is
    // 0, which matches the constant distance.
    const double dr = r * std::tan(c.k * theta / 2);
    return {dr * std::sin(theta) + r * std::cos(theta), dr * std::cos(theta) - r * std::sin(theta)};
}

constexpr double derivativeStep = 1e-6;  // radians, for central differences

// It uses only traceConstruction, so it serves tabulated pairs as well as analytic ones.
MeridianPoint subTangent(const Construction& c, double theta) {
    const MeridianPoint a = traceConstruction(c, theta - derivativeStep).sub;
    const MeridianPoint b = traceConstruction(c, theta + derivativeStep).sub;
    return {(b.rho - a.rho) / (2 * derivativeStep), (b.z - a.z) / (2 * derivativeStep)};
}

}  // namespace

Construction constructionOf(const PairTable& t) {
    const std::size_t n = t.feedAngle.size();
    if (n < 3) throw std::invalid_argument("a tabulated pair needs 3 rows at least");
    for (const std::vector<double>* column :
         {&t.subRho, &t.subZ, &t.mainRho, &t.mainZ, &t.mainSlope})
        if (column->size() != n)
            throw std::invalid_argument("the columns of a tabulated pair differ in length");
    // Every column is splined against feedAngle, and sampleMainReflector bisects on mainRho, so
    // both must strictly increase. The negated comparisons also reject NaN.
    for (std::size_t i = 1; i < n; ++i)
        if (!(t.feedAngle[i] > t.feedAngle[i - 1]) || !(t.mainRho[i] > t.mainRho[i - 1]))
            throw std::invalid_argument(
                "the angles and main radii of a tabulated pair must increase");
    Construction c;
    // With tables set, traceConstruction takes its points from the splines alone, so these values
    // do not shape the surfaces. The feed of sampleSubreflector's normals then sits at z = 0.
    c.originToVertex = 1;
    c.k = 1;
    c.thetaMax = t.feedAngle.back();
    c.diameter = 2 * t.mainRho.back();
    c.feedPosition = 0;
    c.pathConstant = t.pathConstant;
    c.tables = std::make_shared<const PairSplines>(t);
    c.mainInner = t.mainRho.front();
    return c;
}

Construction constructionOf(const GeneralizedReflector& reflector, const DualDesign& design) {
    Construction c;
    c.originToVertex = reflector.originToVertex;
    c.k = reflector.k;
    // thetaMax arrives in degrees. pathConstant is taken in units of originToVertex, like x and y
    // in traceConstruction.
    c.thetaMax = double(reflector.thetaMax) * piDouble / 180;
    c.diameter = reflector.diameter;
    c.feedPosition = design.feedPosition;
    c.pathConstant = 2 - 2 * double(design.subCentre) / c.originToVertex +
                     double(design.feedPosition) / c.originToVertex;
    return c;
}

// The same construction as the first-order design's, kept in double.
RayPath traceConstruction(const Construction& c, double theta) {
    if (c.tables) {
        const PairSplines& t = *c.tables;
        RayPath path;
        path.main = {t.mainRho(theta), t.mainZ(theta)};
        path.sub = {t.subRho(theta), t.subZ(theta)};
        // A tabulated pair whose rays cross the axis has a negative side, so its feed angle runs
        // opposite to theta.
        path.feedAngle = t.side * theta;
        return path;
    }
    const double rho0 = c.originToVertex;
    const double r = mainDistance(c, theta);
    const double beta = (2 - c.k) * theta;
    const double f = c.feedPosition;
    // x and y are in units of rho0. rf = rho0 (x^2 + y^2) / (2x) is the distance from the feed at
    // (0, f) to the subreflector, and phi is its angle from -z, so the point is (rf sin phi, f -
    // rf cos phi).
    const double x = (c.pathConstant - (std::cos(theta) + std::cos(beta - theta)) * r / rho0) +
                     (f / rho0) * std::cos(beta);
    const double y = (f / rho0) * std::sin(beta) - (r / rho0) * std::sin(beta - theta);
    const double phi = 2 * std::atan(y / x) - beta;
    const double rf = (y * y / x + x) * 0.5 * rho0;
    RayPath path;
    path.main = {r * std::sin(theta), r * std::cos(theta)};
    path.sub = {rf * std::sin(phi), f - rf * std::cos(phi)};
    path.feedAngle = phi;
    return path;
}

double subreflectorRadius(const Construction& c) {
    // The fabs keeps the radius positive where the rays cross the axis and sub.rho is negative.
    return std::fabs(traceConstruction(c, c.thetaMax).sub.rho);
}

namespace {

// Cumulative arc length over a table of theta, to cut panels of equal arc: the nodes are
// exact whatever the cut, so a coarse table does.
struct ArcTable {
    // The trapezoid sum of |d sub / d theta| is taken over 256 equal steps of theta from 0 to
    // thetaMax. rho holds |sub.rho| at each row for the radius integral of subreflectorMeridian.
    static constexpr int intervals = 256;
    std::vector<double> theta, arc, rho;

    explicit ArcTable(const Construction& c)
        : theta(intervals + 1), arc(intervals + 1, 0), rho(intervals + 1, 0) {
        double previous = speed(c, 0);
        for (int i = 0; i <= intervals; ++i) {
            theta[i] = c.thetaMax * i / intervals;
            rho[i] = std::fabs(traceConstruction(c, theta[i]).sub.rho);
            if (i == 0) continue;
            double now = speed(c, theta[i]);
            arc[i] = arc[i - 1] + 0.5 * (previous + now) * (theta[i] - theta[i - 1]);
            previous = now;
        }
    }

    static double speed(const Construction& c, double t) {
        MeridianPoint d = subTangent(c, t);
        return std::hypot(d.rho, d.z);
    }
};

}  // namespace

double subreflectorPanels(double length, double wavelength, double nodesPerWavelength, int order) {
    // a meridian of a few wavelengths is sampled as one of 8: its currents change over
    // the feed's angles as much as over the wavelengths (a 4-wavelength meridian fed from
    // close by needs twice the nodes a wavelength of a long one does)
    const double wavelengths = std::max(length / wavelength, 8.0);
    // For example, 20 wavelengths at 10 nodes a wavelength and order 8 give ceil(200/8) = 25
    // panels. A 3-wavelength meridian counts as 8 wavelengths and gets 10 panels.
    return std::max(1.0, std::ceil(wavelengths * nodesPerWavelength / order));
}

Meridian subreflectorMeridian(const Construction& c, int samples) {
    const ArcTable table(c);
    Meridian m;
    m.length = table.arc.back();
    // This is the trapezoid sum of rho ds, the meridian's first moment about the axis, or the
    // surface area per radian of azimuth.
    for (int i = 1; i <= ArcTable::intervals; ++i)
        m.radiusIntegral +=
            0.5 * (table.rho[i] + table.rho[i - 1]) * (table.arc[i] - table.arc[i - 1]);
    for (int i = 0; i < samples; ++i) {
        // Points fall at the midpoints of equal-arc cells. Theta is interpolated linearly between
        // table rows, and then the point is traced exactly. A samples value of 0 or below gives no
        // points.
        const double s = m.length * (i + 0.5) / samples;
        const auto it = std::lower_bound(table.arc.begin(), table.arc.end(), s);
        const std::size_t j = std::max<std::size_t>(1, std::size_t(it - table.arc.begin()));
        const double t = (s - table.arc[j - 1]) / (table.arc[j] - table.arc[j - 1]);
        const MeridianPoint p =
            traceConstruction(c, table.theta[j - 1] + t * (table.theta[j] - table.theta[j - 1]))
                .sub;
        m.points.push_back({std::fabs(p.rho), p.z});
    }
    return m;
}

std::vector<SubRing> sampleSubreflector(const Construction& c, double wavelength,
                                        double nodesPerWavelength, int order) {
    const ArcTable table(c);
    const std::vector<double>& theta = table.theta;
    const std::vector<double>& arc = table.arc;
    auto speed = [&](double t) { return ArcTable::speed(c, t); };
    const double length = arc.back();
    const int panels = int(subreflectorPanels(length, wavelength, nodesPerWavelength, order));
    auto thetaAtArc = [&](double s) {
        auto it = std::lower_bound(arc.begin(), arc.end(), s);
        // An s at or before the first row maps to 0, and one past the last maps to thetaMax.
        if (it == arc.begin()) return 0.0;
        if (it == arc.end()) return c.thetaMax;
        std::size_t i = std::size_t(it - arc.begin());
        double t = (s - arc[i - 1]) / (arc[i] - arc[i - 1]);
        return theta[i - 1] + t * (theta[i] - theta[i - 1]);
    };

    const std::vector<QuadratureNode> rule = gaussLegendre(order);
    std::vector<SubRing> rings;
    rings.reserve(std::size_t(panels * order));
    const MeridianPoint feed{0, c.feedPosition};
    for (int p = 0; p < panels; ++p) {
        // The outer ends are pinned to 0 and thetaMax rather than inverted, so rounding in the arc
        // sum cannot move the vertex or the rim.
        const double a = p == 0 ? 0 : thetaAtArc(length * p / panels);
        const double b = p + 1 == panels ? c.thetaMax : thetaAtArc(length * (p + 1) / panels);
        for (const QuadratureNode& node : rule) {
            // The Gauss nodes are placed in theta within the panel, not in arc. speed(t) turns the
            // weight into arc length below.
            const double t = 0.5 * (a + b) + 0.5 * (b - a) * node.x;
            const RayPath path = traceConstruction(c, t);
            const MeridianPoint& s = path.sub;
            // unit vectors feed -> subreflector and subreflector -> main reflector
            double inRho = s.rho - feed.rho, inZ = s.z - feed.z;
            double inLength = std::hypot(inRho, inZ);
            double outRho = path.main.rho - s.rho, outZ = path.main.z - s.z;
            double outLength = std::hypot(outRho, outZ);
            // By the law of reflection the normal lies along the reflected unit vector minus the
            // incident one. For example, a ray coming in along -z and reflected straight back
            // gives a normal along +z.
            double nRho = outRho / outLength - inRho / inLength;
            double nZ = outZ / outLength - inZ / inLength;
            double nLength = std::hypot(nRho, nZ);
            SubRing ring;
            ring.rho = std::fabs(s.rho);
            ring.z = s.z;
            // Where the rays cross the axis the point is mirrored to rho >= 0, so the rho part of
            // the normal flips with it.
            ring.normalRho = (s.rho < 0 ? -nRho : nRho) / nLength;
            ring.normalZ = nZ / nLength;
            // This is the area per radian of azimuth, rho ds, with ds = speed * (b - a)/2 *
            // weight. The weights of one panel sum to b - a.
            ring.area = ring.rho * speed(t) * 0.5 * (b - a) * node.weight;
            rings.push_back(ring);
        }
    }
    return rings;
}

std::vector<MainPoint> sampleMainReflector(const Construction& c, double r0, double r1, int panels,
                                           int order) {
    std::vector<MainPoint> points;
    if (c.tables) {
        const PairSplines& t = *c.tables;
        for (const QuadratureNode& node : compositeRule(r0, r1, panels, order)) {
            // the feed's angle of the ray to this radius: bisection, then Newton
            double low = 0, high = c.thetaMax;
            // Sixty halvings shrink the bracket to about thetaMax / 2^60. This relies on mainRho
            // increasing, which constructionOf checks at the rows.
            for (int i = 0; i < 60; ++i) {
                const double mid = 0.5 * (low + high);
                (t.mainRho(mid) < node.x ? low : high) = mid;
            }
            double psi = 0.5 * (low + high), rho = 0, dRho = 0;
            for (int i = 0; i < 3; ++i) {
                t.mainRho.at(psi, rho, dRho);
                // Newton is clamped to the final bracket and skipped where the spline's slope is
                // not positive.
                if (dRho > 0) psi = std::clamp(psi - (rho - node.x) / dRho, low, high);
            }
            t.mainRho.at(psi, rho, dRho);
            // mainSlope is dz/drho, and (slope, -1)/norm is the unit normal with a negative z
            // part, the same as the analytic branch's (t.z, -t.rho)/|t|.
            const double slope = t.mainSlope(psi), norm = std::hypot(1.0, slope);
            MainPoint m;
            m.radius = node.x;
            m.z = t.mainZ(psi);
            m.theta = psi;
            m.normalRho = slope / norm;
            m.normalZ = -1 / norm;
            m.slope = slope;
            m.weight = node.weight;
            m.feedAngle = t.side * psi;
            // Since feedAngle = side * psi, d feedAngle / d rho = side / (d rho / d psi).
            m.feedAngleSlope = t.side / dRho;
            points.push_back(m);
        }
        return points;
    }
    for (const QuadratureNode& node : compositeRule(r0, r1, panels, order)) {
        // the radius grows with theta: bisection, then Newton to full precision
        double low = 0, high = c.thetaMax;
        for (int i = 0; i < 60; ++i) {
            double mid = 0.5 * (low + high);
            (mainDistance(c, mid) * std::sin(mid) < node.x ? low : high) = mid;
        }
        double theta = 0.5 * (low + high);
        for (int i = 0; i < 3; ++i) {
            // Newton uses d rho / d theta from mainTangent to reach full precision.
            theta -=
                (mainDistance(c, theta) * std::sin(theta) - node.x) / mainTangent(c, theta).rho;
        }
        const RayPath path = traceConstruction(c, theta);
        const MeridianPoint t = mainTangent(c, theta);
        const double tLength = std::hypot(t.rho, t.z);
        MainPoint m;
        m.radius = node.x;
        m.z = path.main.z;
        m.theta = theta;
        m.normalRho = t.z / tLength;
        m.normalZ = -t.rho / tLength;
        // The slope is dz/drho, the ratio of the two theta derivatives.
        m.slope = t.z / t.rho;
        m.weight = node.weight;
        m.feedAngle = path.feedAngle;
        // d phi / d theta comes by central difference and is divided by d rho / d theta to give d
        // phi / d rho, as in the tabulated branch.
        const double dPhi = (traceConstruction(c, theta + derivativeStep).feedAngle -
                             traceConstruction(c, theta - derivativeStep).feedAngle) /
                            (2 * derivativeStep);
        m.feedAngleSlope = dPhi / t.rho;
        points.push_back(m);
    }
    return points;
}

}  // namespace biflect::diffraction
