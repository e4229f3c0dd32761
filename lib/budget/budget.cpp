#include "budget/budget.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "diffraction/quadrature.h"

namespace biflect::budget {
namespace {

using diffraction::Complex;
using diffraction::Construction;
using diffraction::MeridianPoint;
using diffraction::pi;
using diffraction::RayPath;
using diffraction::traceConstruction;

// The angle from O of the main reflector's point at `radius` from the axis (the radius
// grows with the angle over the reflector), or of the subreflector's when `sub`.
double angleAtRadius(const Construction& c, double radius, bool sub) {
    double low = 0, high = c.thetaMax;
    for (int i = 0; i < 64; ++i) {
        const double mid = 0.5 * (low + high);
        const RayPath path = traceConstruction(c, mid);
        const double rho = sub ? std::fabs(path.sub.rho) : path.main.rho;
        (rho < radius ? low : high) = mid;
    }
    return 0.5 * (low + high);
}

// Whether the segment comes within `radius` of the axis between heights z0 < z1.
bool nearAxis(MeridianPoint a, MeridianPoint b, double z0, double z1, double radius) {
    double t0 = 0, t1 = 1;
    const double dz = b.z - a.z;
    if (dz == 0) {
        if (a.z < z0 || a.z > z1) return false;
    } else {
        double ta = (z0 - a.z) / dz, tb = (z1 - a.z) / dz;
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) return false;
    }
    const double r0 = a.rho + t0 * (b.rho - a.rho), r1 = a.rho + t1 * (b.rho - a.rho);
    if ((r0 < 0) != (r1 < 0)) return true;  // through the axis
    return std::min(std::fabs(r0), std::fabs(r1)) < radius;
}

struct Arc {
    double centre, half;
};

// The measure of a union of arcs of the circle, in radians.
double unionMeasure(const std::vector<Arc>& arcs) {
    std::vector<std::pair<double, double>> spans;
    for (const Arc& a : arcs) {
        if (a.half >= pi) return 2 * pi;
        double from = std::fmod(a.centre - a.half, 2 * pi);
        if (from < 0) from += 2 * pi;
        const double to = from + 2 * a.half;
        if (to <= 2 * pi) {
            spans.push_back({from, to});
        } else {
            spans.push_back({from, 2 * pi});
            spans.push_back({0, to - 2 * pi});
        }
    }
    std::sort(spans.begin(), spans.end());
    double total = 0, start = 0, end = -1;
    for (const auto& s : spans) {
        if (s.first > end) {
            if (end > start) total += end - start;
            start = s.first;
            end = s.second;
        } else {
            end = std::max(end, s.second);
        }
    }
    if (end > start) total += end - start;
    return std::min(total, 2 * pi);
}

// The strut in the meridian plane of its azimuth: from the subreflector to the main
// reflector.
struct StrutLine {
    MeridianPoint sub, main;
};

StrutLine strutLine(const Construction& c, const Struts& struts) {
    const double rim = diffraction::subreflectorRadius(c);
    const double atSub = struts.subRadius > 0 ? std::min(struts.subRadius, rim) : rim;
    const RayPath s = traceConstruction(c, angleAtRadius(c, atSub, true));
    const RayPath m = traceConstruction(c, angleAtRadius(c, struts.mainRadius, false));
    return {{atSub, s.sub.z}, {struts.mainRadius, m.main.z}};
}

struct Point3 {
    double x, y, z;
};

double dot(Point3 a, Point3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The distance between the segments p0 p1 and q0 q1 of space.
double segmentDistance(Point3 p0, Point3 p1, Point3 q0, Point3 q1) {
    const Point3 u{p1.x - p0.x, p1.y - p0.y, p1.z - p0.z};
    const Point3 v{q1.x - q0.x, q1.y - q0.y, q1.z - q0.z};
    const Point3 w{p0.x - q0.x, p0.y - q0.y, p0.z - q0.z};
    const double a = dot(u, u), b = dot(u, v), c = dot(v, v), d = dot(u, w), e = dot(v, w);
    // the nearest points of the two lines, then each clamped to its segment in turn
    const double det = a * c - b * b;
    double s = det > 1e-14 * a * c ? std::clamp((b * e - c * d) / det, 0.0, 1.0) : 0;
    double t = c > 0 ? std::clamp((b * s + e) / c, 0.0, 1.0) : 0;
    s = a > 0 ? std::clamp((b * t - d) / a, 0.0, 1.0) : 0;
    const Point3 gap{w.x + s * u.x - t * v.x, w.y + s * u.y - t * v.y, w.z + s * u.z - t * v.z};
    return std::sqrt(dot(gap, gap));
}

// A segment of a meridian (radii signed: negative across the axis) turned to azimuth `turn`.
Point3 turned(MeridianPoint p, double turn) {
    return {p.rho * std::cos(turn), p.rho * std::sin(turn), p.z};
}

// The half-angle of azimuth about the strut (at azimuth 0) over which the meridian segment
// a b, turned, passes within half a width of the strut's axis; about `base` (0, or pi for the
// part of the segment across the axis). The distance grows as the segment turns away.
double passingHalfAngle(MeridianPoint a, MeridianPoint b, const StrutLine& line, double width,
                        double base) {
    const Point3 s0 = turned(line.sub, 0), s1 = turned(line.main, 0);
    auto distance = [&](double turn) {
        return segmentDistance(turned(a, base + turn), turned(b, base + turn), s0, s1);
    };
    if (!(distance(0) < width / 2)) return 0;
    double low = 0, high = pi / 2;
    if (distance(high) < width / 2) return high;
    for (int i = 0; i < 40; ++i) {
        const double mid = 0.5 * (low + high);
        (distance(mid) < width / 2 ? low : high) = mid;
    }
    return 0.5 * (low + high);
}

// The strut's shadow at the ray `ray`: each segment of its path (the plane wave's, between
// the reflectors, to the feed) against each strut as a cylinder with round ends.
double strutShadowFraction(const Construction& c, const Struts& struts, const StrutLine& line,
                           const RayPath& ray) {
    if (struts.count <= 0 || struts.width <= 0) return 0;
    const MeridianPoint feed{0, c.feedPosition};
    const MeridianPoint far{ray.main.rho, ray.main.z - 10 * c.diameter};
    const std::pair<MeridianPoint, MeridianPoint> segments[] = {
        {far, ray.main}, {ray.main, ray.sub}, {ray.sub, feed}};
    double direct = 0, opposite = 0;
    for (const auto& [a, b] : segments) {
        direct = std::max(direct, passingHalfAngle(a, b, line, struts.width, 0));
        opposite = std::max(opposite, passingHalfAngle(a, b, line, struts.width, pi));
    }
    std::vector<Arc> arcs;
    for (int i = 0; i < struts.count; ++i) {
        const double azimuth = pi / 4 + 2 * pi * i / struts.count;
        if (direct > 0) arcs.push_back({azimuth, direct});
        if (opposite > 0) arcs.push_back({azimuth + pi, opposite});
    }
    return unionMeasure(arcs) / (2 * pi);
}

Shadow shadowOf(const Construction& c, const Mechanics& mechanics, const StrutLine& line,
                double radius) {
    Shadow shadow;
    const RayPath ray = traceConstruction(c, angleAtRadius(c, radius, false));
    const double cylinder = mechanics.feedDiameter / 2;
    if (cylinder > 0 && c.feedPosition < c.originToVertex) {
        shadow.feed = radius < cylinder ||
                      nearAxis(ray.main, ray.sub, c.feedPosition, c.originToVertex, cylinder);
    }
    shadow.struts = strutShadowFraction(c, mechanics.struts, line, ray);
    return shadow;
}

// Squared cosines of the angles of incidence on the two reflectors of the ray of `ray`:
// a reflection turns the ray by twice the angle, cos^2 = (1 + cos(turn)) / 2.
std::pair<double, double> incidence(const Construction& c, const RayPath& ray) {
    const double mRho = ray.sub.rho - ray.main.rho, mZ = ray.sub.z - ray.main.z;
    const double mLength = std::hypot(mRho, mZ);
    // in: +z, out: main -> sub
    const double mainCos2 = (1 - mZ / mLength) / 2;
    const double fRho = -ray.sub.rho, fZ = c.feedPosition - ray.sub.z;
    const double fLength = std::hypot(fRho, fZ);
    const double turn = -(mRho * fRho + mZ * fZ) / (mLength * fLength);
    return {mainCos2, (1 + turn) / 2};
}

// The co-polar fraction of the feed's power between the angles `from` and `to` from its
// axis: its mean plane (E + H)/2 over the mean of E^2 and H^2 (Ludwig's third definition).
double copolarFraction(const diffraction::Problem& problem, double from, double to) {
    if (!problem.feed || isCosQ(*problem.feed)) return 1;
    double co = 0, all = 0;
    for (const diffraction::QuadratureNode& n : diffraction::compositeRule(from, to, 64, 8)) {
        const FeedSample s = feedSample(*problem.feed, n.x);
        const Complex e = std::polar(s.e, s.ePhase), h = std::polar(s.h, s.hPhase);
        const double w = n.weight * std::sin(n.x);
        co += w * std::norm(0.5 * (e + h));
        all += w * 0.5 * (s.e * s.e + s.h * s.h);
    }
    return all > 0 ? co / all : 1;
}

}  // namespace

double Factor::db() const {
    return 10 * std::log10(linear);
}

double ruzeEfficiency(double rms, double wavelength, double cosIncidence) {
    const double phase = 4 * pi * rms * cosIncidence / wavelength;
    return std::exp(-phase * phase);
}

Shadow shadowAt(const Construction& c, const Mechanics& mechanics, double radius) {
    const StrutLine line =
        mechanics.struts.count > 0 ? strutLine(c, mechanics.struts) : StrutLine{};
    return shadowOf(c, mechanics, line, radius);
}

double strutShadowArea(const Construction& c, const Struts& struts, int steps) {
    Mechanics only;
    only.struts = struts;
    const StrutLine line = strutLine(c, struts);
    const double r0 = diffraction::subreflectorRadius(c), r1 = c.diameter / 2;
    const double step = (r1 - r0) / steps;
    double area = 0;
    for (int i = 0; i < steps; ++i) {
        const double r = r0 + (i + 0.5) * step;
        area += shadowOf(c, only, line, r).struts * 2 * pi * r * step;
    }
    return area;
}

double subreflectorClearance(const Construction& c) {
    constexpr int points = 64;
    double least = std::numeric_limits<double>::infinity();
    for (int i = 0; i <= points; ++i) {
        const MeridianPoint sub = traceConstruction(c, c.thetaMax * i / points).sub;
        const double mainZ =
            traceConstruction(c, angleAtRadius(c, std::fabs(sub.rho), false)).main.z;
        least = std::min(least, mainZ - sub.z);
    }
    return least;
}

std::string mechanicsRefusal(const Construction& c, const Mechanics& mechanics) {
    const double rim = c.diameter / 2, subRim = diffraction::subreflectorRadius(c);
    const Struts& s = mechanics.struts;
    if (s.count > 0) {
        if (!(s.mainRadius > subRim && s.mainRadius <= rim))
            return "the struts must meet the main reflector between the subreflector's rim and "
                   "its own";
        if (s.subRadius > subRim) return "the struts must meet the subreflector within its rim";
        if (!(s.width > 0 && s.width < subRim))
            return "a strut must be narrower than the subreflector's radius";
    }
    if (mechanics.feedDiameter > 0) {
        Mechanics feedOnly;
        feedOnly.feedDiameter = mechanics.feedDiameter;
        if (shadowAt(c, feedOnly, rim * (1 - 1e-9)).feed)
            return "a feed cylinder that wide shadows the whole aperture";
    }
    return {};
}

Budget efficiencyBudget(const diffraction::Problem& problem, const diffraction::Analysis& analysis,
                        const Mechanics& mechanics) {
    const Construction c = diffraction::constructionOf(problem.reflector, problem.design);
    const double lambda = analysis.wavelength;
    Budget b;
    b.wavelength = lambda;
    const double area = pi * analysis.diameter * analysis.diameter / 4;
    b.idealDbi = 10 * std::log10(4 * pi * area / (lambda * lambda));
    b.goDirectivityDbi = analysis.directivityGo;
    b.poDirectivityDbi = analysis.directivityPo;

    // the geometric-optics aperture field over the annulus, as the analysis integrates it
    const StrutLine line =
        mechanics.struts.count > 0 ? strutLine(c, mechanics.struts) : StrutLine{};
    Complex field, fieldFeedless, fieldUnshadowed, fieldMain, fieldBoth;
    double magnitude = 0, power = 0, annulus = 0;
    const double kSquare = std::pow(4 * pi / lambda, 2);
    for (const diffraction::AperturePoint& a : analysis.aperture) {
        const double w = 2 * pi * a.weight * a.radius;
        const RayPath ray = traceConstruction(c, angleAtRadius(c, a.radius, false));
        const Shadow shadow = shadowOf(c, mechanics, line, a.radius);
        const auto [mainCos2, subCos2] = incidence(c, ray);
        const double phaseMain = kSquare * mechanics.rmsMain * mechanics.rmsMain * mainCos2;
        const double phaseSub = kSquare * mechanics.rmsSub * mechanics.rmsSub * subCos2;
        field += w * a.go;
        magnitude += w * std::abs(a.go);
        power += w * std::norm(a.go);
        annulus += w;
        const Complex open = w * a.go * (shadow.feed ? 0.0 : 1.0);
        fieldFeedless += open;
        const Complex unshadowed = w * a.go * (1 - shadow.fraction());
        fieldUnshadowed += unshadowed;
        // the coherent part of a field of random phase of variance sigma^2: exp(-sigma^2 / 2)
        fieldMain += unshadowed * std::exp(-phaseMain / 2);
        fieldBoth += unshadowed * std::exp(-(phaseMain + phaseSub) / 2);
    }
    const diffraction::PowerBalance& p = analysis.power;
    const double feedSpill = 1 - p.pastSubreflector / p.feed;
    // the mean plane's power on the annulus, in watts: |E|^2 / (2 eta) over its area
    const double onAnnulus = power / (2 * diffraction::freeSpaceImpedance);
    const RayPath edge = traceConstruction(c, c.thetaMax);
    const RayPath inner = traceConstruction(c, angleAtRadius(c, analysis.subRadius, false));
    const double polarisation =
        copolarFraction(problem, std::fabs(inner.feedAngle), std::fabs(edge.feedAngle));
    const double cone = onAnnulus / p.intercepted() / polarisation;
    const double illumination = magnitude * magnitude / (annulus * power);
    const double phase = std::norm(field) / (magnitude * magnitude);
    const double subBlockage = annulus / area;
    const double subSpill = 1 - p.pastMain / p.intercepted();
    const double diffraction =
        std::pow(10, (analysis.directivityPo - analysis.directivityGo) / 10) / subSpill;
    const double feedBlockage = std::norm(fieldFeedless) / std::norm(field);
    const double strutBlockage =
        std::norm(fieldFeedless) > 0 ? std::norm(fieldUnshadowed) / std::norm(fieldFeedless) : 0;
    const double ruzeMain =
        std::norm(fieldUnshadowed) > 0 ? std::norm(fieldMain) / std::norm(fieldUnshadowed) : 1;
    const double ruzeSub =
        std::norm(fieldMain) > 0 ? std::norm(fieldBoth) / std::norm(fieldMain) : 1;

    b.factors = {
        {"feed_spillover", "Feed spillover past the subreflector", feedSpill,
         "feed pattern, subtended angle"},
        {"blocked_cone", "Feed power into the blocked cone", cone,
         "feed pattern, subreflector size, ray mapping"},
        {"polarisation", "Polarisation (Ludwig 3 cross-polar)", polarisation,
         "feed E- and H-plane patterns"},
        {"illumination", "Illumination over the unblocked aperture", illumination,
         "feed taper, ray mapping"},
        {"phase", "Phase", phase, "feed phase pattern, phase centre"},
        {"subreflector_blockage", "Subreflector blockage", subBlockage, "subreflector diameter"},
        {"subreflector_spillover", "Subreflector spillover past the main rim (PO)", subSpill,
         "subreflector size in wavelengths, edge taper"},
        {"diffraction", "Diffraction, the rest of PO against GO", diffraction,
         "subreflector size in wavelengths, frequency"},
        {"feed_blockage", "Feed cylinder blockage", feedBlockage,
         "feed cylinder diameter, ray paths"},
        {"strut_blockage", "Strut blockage", strutBlockage,
         "strut count, width, attachment radii, ray paths"},
        {"surface_main", "Main reflector surface error (Ruze)", ruzeMain,
         "rms error of the main reflector, frequency, incidence"},
        {"surface_sub", "Subreflector surface error (Ruze)", ruzeSub,
         "rms error of the subreflector, frequency, incidence"},
    };
    b.gainDbi = b.idealDbi;
    for (const Factor& f : b.factors) b.gainDbi += f.db();
    return b;
}

double lossReached(const DefocusSweep& sweep, double loss, int side) {
    const std::size_t n = sweep.displacement.size();
    if (n < 3) return std::numeric_limits<double>::quiet_NaN();
    const std::size_t middle = n / 2;
    double lastLoss = 0, lastAt = 0;
    for (std::size_t step = 1; step <= middle; ++step) {
        const std::size_t i = side > 0 ? middle + step : middle - step;
        const double now = sweep.reference - sweep.directivity[i];
        if (now >= loss) {
            // near focus the loss grows as the square of the displacement: its root, linear
            // in the displacement, is what interpolates between the sweep's points
            const double root = std::sqrt(std::max(lastLoss, 0.0));
            const double t = (std::sqrt(loss) - root) / (std::sqrt(now) - root);
            return lastAt + t * (sweep.displacement[i] - lastAt);
        }
        lastLoss = now;
        lastAt = sweep.displacement[i];
    }
    return std::numeric_limits<double>::quiet_NaN();
}

namespace {

// The PO directivity with `move(problem, d)` at `points` displacements d evenly over
// -range to +range, and where it has lost 0.1 and 0.5 dB.
template <typename Move>
DefocusSweep defocusSweep(const diffraction::Problem& problem, double range, int points,
                          int threads, const StopRequested& stop, Move move) {
    DefocusSweep sweep;
    // an odd count, so that the middle one is the design's own
    const int count = std::max(3, points | 1);
    for (int i = 0; i < count; ++i) {
        // the middle exactly 0, so that it is the undisplaced analysis to the bit
        const double d = i == count / 2 ? 0 : range * (2.0 * i / (count - 1) - 1);
        diffraction::Problem moved = problem;
        move(moved, d);
        const diffraction::Analysis a =
            diffraction::analyse(moved, diffraction::Sampling{}, threads, {}, stop);
        sweep.displacement.push_back(d);
        sweep.directivity.push_back(a.directivityPo);
    }
    sweep.reference = sweep.directivity[std::size_t(count / 2)];
    sweep.toward01 = lossReached(sweep, 0.1, 1);
    sweep.away01 = lossReached(sweep, 0.1, -1);
    sweep.toward05 = lossReached(sweep, 0.5, 1);
    sweep.away05 = lossReached(sweep, 0.5, -1);
    return sweep;
}

}  // namespace

DefocusSweep feedDefocus(const diffraction::Problem& problem, double range, int points, int threads,
                         const StopRequested& stop) {
    return defocusSweep(
        problem, range, points, threads, stop,
        [&](diffraction::Problem& p, double d) { p.phaseCentre = problem.phaseCentre + d; });
}

DefocusSweep subreflectorDefocus(const diffraction::Problem& problem, double range, int points,
                                 int threads, const StopRequested& stop) {
    return defocusSweep(problem, range, points, threads, stop,
                        [&](diffraction::Problem& p, double d) {
                            p.subDisplacement = problem.subDisplacement + d;
                        });
}

}  // namespace biflect::budget
