// The geometry handed to the workshop: each reflector as a conic of revolution, its vertex
// radius of curvature R and conic constant K (sag s at radius rho: rho^2 = 2 R s - (1 + K)
// s^2), with the named parameters of a classical pair. A main reflector of k = 1 is a
// paraboloid and its subreflector a hyperboloid or an ellipsoid exactly; for any other k
// each is given by its best-fitting conic through its vertex and how far it departs from it.
//
// Double precision, from the design's stored floats. Lengths in the diameter's unit, axial
// positions measured from the main reflector's vertex toward the subreflector.
#pragma once

#include <vector>

#include "geometry/placement.h"

namespace biflect::budget {

struct ReflectorConic {
    double vertexRadius = 0;        // R, radius of curvature at the vertex
    double conicConstant = 0;       // K = -e^2: -1 paraboloid, below -1 hyperboloid
    double eccentricity = 0;        // e
    bool concaveTowardMain = true;  // the rim nearer the main reflector's vertex than the vertex
    // axial distance between the reflector and its conic, largest and rms over equal steps of
    // radius; zero for a reflector that is the conic
    double maxDeviation = 0;
    double rmsDeviation = 0;
};

struct WorkshopGeometry {
    bool exact = false;  // k = 1: the conics are the reflectors, the named values hold
    ReflectorConic main, sub;
    // The classical pair's values; NaN where the reflectors are not conics (k != 1).
    double focalLength = 0;         // main reflector
    double focalRatio = 0;          // F/D
    double interfocalDistance = 0;  // 2c, between the subreflector's two foci
    double magnification = 0;       // of the subreflector, (e + 1)/|e - 1|
    double equivalentFocalLength = 0;
    double equivalentFocalRatio = 0;
    // every design
    double subVertex = 0;     // axial position of the subreflector's vertex
    double subRimRadius = 0;  // radius of its rim
    double subRimAxial = 0;   // axial position of its rim
    double diameter = 0;      // of the main reflector
};

// The conics of one design. A design whose profiles are no numbers gives NaN values.
WorkshopGeometry workshopGeometry(const GeneralizedReflector& reflector, const DualDesign& design);

// The sag of a conic at radius `rho` (NaN beyond where it has one).
double conicSag(double vertexRadius, double conicConstant, double rho);

// The points the deviations are measured at: the main reflector's and the subreflector's
// meridians as (radius, sag from their vertex), rays at equal steps of the main reflector's
// angle from the axis to the rim.
struct ProfilePoint {
    double rho = 0;
    double sag = 0;
};
void tracedProfiles(const GeneralizedReflector& reflector, const DualDesign& design, int points,
                    std::vector<ProfilePoint>& main, std::vector<ProfilePoint>& sub);

}  // namespace biflect::budget
