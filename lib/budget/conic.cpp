/*
 * Turns a design into the conics a workshop is given. tracedProfiles traces rays at equal steps of
 * angle to sample the main and subreflector meridians. For k == 1 workshopGeometry computes the
 * exact paraboloid and hyperboloid or ellipsoid from the feed and vertex positions; otherwise
 * fitConic fits a conic through each vertex by least squares. Either way measureDeviation then
 * measures the sampled points against the chosen conic through conicSag.
 */
#include "budget/conic.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "diffraction/surfaces.h"

namespace biflect::budget {
namespace {

using diffraction::Construction;
using diffraction::traceConstruction;

// Marks values that have no meaning: the named pair values when k != 1, and a sag beyond where a
// conic has one.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr int profilePoints = 400;

// The conic through the vertex nearest the points in the least-squares sense of its
// equation, rho^2 = 2 R s - (1 + K) s^2, linear in R and 1 + K.
void fitConic(const std::vector<ProfilePoint>& points, ReflectorConic& conic) {
    // The sums have no constant term, so the fit has no offset and keeps the conic through the
    // vertex (s = 0, rho = 0). With no points every sum is zero, det is zero, and R and q come out
    // NaN.
    double s2 = 0, s3 = 0, s4 = 0, r2s = 0, r2s2 = 0;
    for (const ProfilePoint& p : points) {
        const double s = p.sag, r2 = p.rho * p.rho;
        s2 += s * s;
        s3 += s * s * s;
        s4 += s * s * s * s;
        r2s += r2 * s;
        r2s2 += r2 * s * s;
    }
    // normal equations of 2R s - q s^2 = rho^2 in (R, q)
    const double a11 = 4 * s2, a12 = -2 * s3, a22 = s4, b1 = 2 * r2s, b2 = -r2s2;
    // Cramer's rule on the 2x2 system. Points on a sphere of R = 1 satisfy rho^2 = 2s - s^2, so
    // the system gives R = 1 and q = 1, that is K = 0.
    const double det = a11 * a22 - a12 * a12;
    const double radius = (b1 * a22 - a12 * b2) / det;
    const double q = (a11 * b2 - a12 * b1) / det;
    conic.vertexRadius = radius;
    // q stands for 1 + K, so q = 0 gives K = -1, a paraboloid.
    conic.conicConstant = q - 1;
}

void measureDeviation(const std::vector<ProfilePoint>& points, ReflectorConic& conic) {
    // The absolute value keeps the root defined for K > 0, where K = -e^2 has no real e.
    conic.eccentricity = std::sqrt(std::fabs(conic.conicConstant));
    double largest = 0, squares = 0;
    for (const ProfilePoint& p : points) {
        const double d =
            std::fabs(p.sag - conicSag(conic.vertexRadius, conic.conicConstant, p.rho));
        // The negated test lets a NaN d replace largest. Once largest is NaN, d <= NaN is false
        // for every later d, so the NaN is kept.
        if (!(d <= largest)) largest = d;  // a NaN stays
        squares += d * d;
    }
    conic.maxDeviation = largest;
    conic.rmsDeviation = std::sqrt(squares / double(points.size()));
}

}  // namespace

double conicSag(double vertexRadius, double conicConstant, double rho) {
    // This form, rho^2 / (R(1 + sqrt(root))), avoids cancellation near the axis. For a paraboloid
    // (K = -1), root = 1 and the sag is rho^2/(2R).
    const double root = 1 - (1 + conicConstant) * rho * rho / (vertexRadius * vertexRadius);
    // A negative root means rho lies outside a closed conic such as an ellipsoid or a sphere.
    if (root < 0) return notANumber;
    return rho * rho / (vertexRadius * (1 + std::sqrt(root)));
}

void tracedProfiles(const GeneralizedReflector& reflector, const DualDesign& design, int points,
                    std::vector<ProfilePoint>& main, std::vector<ProfilePoint>& sub) {
    const Construction c = diffraction::constructionOf(reflector, design);
    // The axis ray (theta 0) locates the subreflector's vertex, from which its sags are measured.
    const double subVertexZ = traceConstruction(c, 0).sub.z;
    main.clear();
    sub.clear();
    // i starts at 1, so the vertex itself is not a point, and i = points lands on thetaMax, the
    // rim. For example, 400 points step by thetaMax/400.
    for (int i = 1; i <= points; ++i) {
        const diffraction::RayPath path = traceConstruction(c, c.thetaMax * i / points);
        main.push_back({path.main.rho, c.originToVertex - path.main.z});
        // Absolute values drop the sign of the subreflector's radius and offset, so the fit sees
        // magnitudes only.
        sub.push_back({std::fabs(path.sub.rho), std::fabs(path.sub.z - subVertexZ)});
    }
}

WorkshopGeometry workshopGeometry(const GeneralizedReflector& reflector, const DualDesign& design) {
    WorkshopGeometry g;
    const Construction c = diffraction::constructionOf(reflector, design);
    const double rho0 = c.originToVertex;
    const diffraction::RayPath axis = traceConstruction(c, 0);
    const diffraction::RayPath rim = traceConstruction(c, c.thetaMax);
    g.diameter = c.diameter;
    // Axial z from the origin becomes a distance from the main reflector's vertex: rho0 - z.
    g.subVertex = rho0 - axis.sub.z;
    g.subRimRadius = std::fabs(rim.sub.rho);
    g.subRimAxial = rho0 - rim.sub.z;
    g.sub.concaveTowardMain = g.subRimAxial < g.subVertex;
    g.exact = reflector.k == 1;

    std::vector<ProfilePoint> mainPoints, subPoints;
    tracedProfiles(reflector, design, profilePoints, mainPoints, subPoints);
    if (g.exact) {
        // the paraboloid of focal length rho0; the subreflector's foci are the main
        // reflector's focus O (z = 0) and the feed (z = F): the difference of the vertex's
        // distances from them is 2a where the vertex lies between them (hyperboloid), their
        // sum where it lies outside (ellipsoid)
        const double f = rho0, feed = c.feedPosition, s = axis.sub.z;
        // The vertex is "between" when s lies strictly between the focus at 0 and the feed, in
        // either order.
        const bool between = std::min(0.0, feed) < s && s < std::max(0.0, feed);
        const double twoA = between ? std::fabs(std::fabs(feed - s) - std::fabs(s))
                                    : std::fabs(s) + std::fabs(feed - s);
        const double e = std::fabs(feed) / twoA;
        g.main.vertexRadius = 2 * f;
        g.main.conicConstant = -1;
        g.sub.vertexRadius = twoA / 2 * std::fabs(1 - e * e);
        g.sub.conicConstant = -e * e;
        g.focalLength = f;
        g.focalRatio = f / c.diameter;
        g.interfocalDistance = std::fabs(feed);
        g.magnification = (e + 1) / std::fabs(e - 1);
        g.equivalentFocalLength = g.magnification * f;
        g.equivalentFocalRatio = g.equivalentFocalLength / c.diameter;
    } else {
        // The fitted conics leave the classical pair's named values without meaning, so they are
        // set to NaN.
        fitConic(mainPoints, g.main);
        fitConic(subPoints, g.sub);
        g.focalLength = g.focalRatio = g.interfocalDistance = g.magnification = notANumber;
        g.equivalentFocalLength = g.equivalentFocalRatio = notANumber;
    }
    // This runs for the exact conics too, where the deviations come out near zero.
    measureDeviation(mainPoints, g.main);
    measureDeviation(subPoints, g.sub);
    return g;
}

}  // namespace biflect::budget
