// The two reflectors of one design as bodies of revolution about the axis, from the
// design's own construction (equal path lengths for rays parallel to the axis).
//
// Double precision throughout, unlike the first-order design: the phase of a path some
// hundreds of wavelengths long has to be right to a small fraction of a radian, and the
// surface normals come from differences of nearby points.
#pragma once

#include <memory>
#include <vector>

#include "geometry/placement.h"

namespace biflect::diffraction {

// A pair given by tables of its meridians rather than by a construction (a shaped pair):
// one row a ray from the feed, at the feed's angle, from the axis to the subreflector's
// edge. In the frame of the analysis: the feed on the axis at z = 0 looking toward -z, the
// aperture plane z = 0, the main reflector at positive z.
struct PairTable {
    std::vector<double> feedAngle;  // radians, 0 first, increasing
    std::vector<double> subRho;     // signed: negative where the rays cross the axis
    std::vector<double> subZ;
    std::vector<double> mainRho;  // increasing
    std::vector<double> mainZ;
    std::vector<double> mainSlope;  // dz/d(rho)
    double pathConstant = 0;        // from the feed over both reflectors to the plane z = 0
};

// The table's columns as cubic splines over the feed's angle: natural ones through every
// row, so that the surfaces, their normals and the rays between the rows come from the
// table's points alone.
class PairSplines;

// The numbers of the construction, from the design's stored values.
struct Construction {
    double originToVertex = 0;  // rho0
    double k = 0;               // shape factor of the main reflector
    double thetaMax = 0;        // rim angle from O, radians
    double diameter = 0;        // main reflector
    double feedPosition = 0;    // F, z of the feed
    double pathConstant = 0;    // a: path from the plane z = 0 to the feed over rho0
    // A pair given by tables: thetaMax is then the feed's angle to the subreflector's edge,
    // the angle of traceConstruction the feed's, rho0 1, F 0, a the path constant.
    std::shared_ptr<const PairSplines> tables;
    double mainInner = 0;  // the main reflector's inner radius: 0 unless tabulated
};

Construction constructionOf(const GeneralizedReflector& reflector, const DualDesign& design);

// The construction of a tabulated pair. Throws std::invalid_argument for fewer than 3 rows,
// columns of unequal length, or angles or main radii that do not increase.
Construction constructionOf(const PairTable& table);

struct MeridianPoint {
    double rho = 0;  // distance from the axis
    double z = 0;
};

// The ray that arrives parallel to the axis and meets the main reflector at angle theta
// (radians) from O (for tables: leaves the feed at theta): where it meets the main reflector and
// the subreflector, and the angle at the feed (from the direction -z, signed like the design's
// edgeAngle).
struct RayPath {
    MeridianPoint main;
    MeridianPoint sub;
    double feedAngle = 0;
};

RayPath traceConstruction(const Construction& c, double theta);

// The rim radius of the subreflector: the ray of the main reflector's rim.
double subreflectorRadius(const Construction& c);

// One ring of the subreflector: a node of the quadrature over its meridian.
struct SubRing {
    double rho = 0, z = 0;
    double normalRho = 0, normalZ = 0;  // unit normal on the side the feed sees
    double area = 0;                    // surface area of the ring per radian of azimuth
};

// The subreflector meridian from the axis to the rim, in panels of equal arc length with
// `order` Gauss nodes each, `nodesPerWavelength` nodes per wavelength of arc on average.
// The normal bisects the ray from the feed and the ray to the main reflector, which the
// equal-path construction makes exact.
std::vector<SubRing> sampleSubreflector(const Construction& c, double wavelength,
                                        double nodesPerWavelength, int order = 8);

// The meridian's arc length and the integral of the distance from the axis along it, from
// the same table of arc length sampleSubreflector cuts its panels by; with `samples`, that
// many points at the middles of equal lengths of arc, for estimates.
struct Meridian {
    double length = 0;
    double radiusIntegral = 0;
    std::vector<MeridianPoint> points;  // rho as the distance from the axis
};
Meridian subreflectorMeridian(const Construction& c, int samples = 0);

// The panels sampleSubreflector cuts a meridian of `length` into (in double, so that no
// count overflows).
double subreflectorPanels(double length, double wavelength, double nodesPerWavelength,
                          int order = 8);

// A point of the main reflector at a node of the quadrature over aperture radius.
struct MainPoint {
    double radius = 0;  // aperture radius (distance from the axis)
    double z = 0;
    double theta = 0;                   // angle from O, radians
    double normalRho = 0, normalZ = 0;  // unit normal on the reflecting side (toward -z)
    double slope = 0;                   // dz/d(radius) along the meridian
    double weight = 0;                  // quadrature weight in radius
    double feedAngle = 0;               // angle at the feed of the ray through this point
    double feedAngleSlope = 0;          // d(feedAngle)/d(radius)
};

// The main reflector at Gauss nodes over aperture radius from r0 to r1 (within the rim).
std::vector<MainPoint> sampleMainReflector(const Construction& c, double r0, double r1, int panels,
                                           int order = 6);

}  // namespace biflect::diffraction
