// The two reflectors of one design as bodies of revolution about the axis, from the
// design's own construction (equal path lengths for rays parallel to the axis).
//
// Double precision throughout, unlike the first-order design: the phase of a path some
// hundreds of wavelengths long has to be right to a small fraction of a radian, and the
// surface normals come from differences of nearby points.
#pragma once

#include <vector>

#include "geometry/placement.h"

namespace biflect::diffraction {

// The numbers of the construction, from the design's stored values.
struct Construction {
    double originToVertex = 0;  // rho0
    double k = 0;               // shape factor of the main reflector
    double thetaMax = 0;        // rim angle from O, radians
    double diameter = 0;        // main reflector
    double feedPosition = 0;    // F, z of the feed
    double pathConstant = 0;    // a: path from the plane z = 0 to the feed over rho0
};

Construction constructionOf(const GeneralizedReflector& reflector, const DualDesign& design);

struct MeridianPoint {
    double rho = 0;  // distance from the axis
    double z = 0;
};

// The ray that arrives parallel to the axis and meets the main reflector at angle theta
// (radians) from O: where it meets the main reflector and the subreflector, and the
// angle at the feed (from the direction -z, signed like the design's edgeAngle).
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
// the same table of arc length sampleSubreflector cuts its panels by.
struct Meridian {
    double length = 0;
    double radiusIntegral = 0;
};
Meridian subreflectorMeridian(const Construction& c);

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
