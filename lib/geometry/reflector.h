// lib/geometry: the reflector, the placement of feed and subreflector, the ray trace and
// the aperture-to-feed table. Uses numeric only.
//
// The generalized main reflector: diameter, rim angle and shape factor k (0 spherical,
// 1 parabolic, 2 plane), with its profile about the focus O.
//
// Precision, here and in every computation of the program: each named quantity is a
// float; the formula that produces it is evaluated in double from the stored floats,
// math functions included, and rounded to float once, where it is stored. Printed
// digits depend on this: all-float arithmetic differs in the last printed place.
#pragma once

#include "numeric/angles.h"

namespace biflect {

struct GeneralizedReflector {
    float diameter = 0;        // rim diameter, in the user's length unit
    float thetaMax = 0;        // rim angle seen from O, degrees as entered
    float k = 0;               // shape factor
    float originToVertex = 0;  // distance from O to the vertex, derived at entry
};

// cos(k*theta/2)^(-2/k), theta in radians; exactly 1 for k = 0.
float profileFactor(float k, float theta);

// Distance from O to the reflector point seen at theta (radians) from the axis.
float profileDistance(const GeneralizedReflector& reflector, float theta);

// The distance from O to the vertex that puts the rim at diameter/2.
float originToVertexOf(float diameter, float thetaMax, float k);

// The reflector of the three numbers the user gives, with its derived originToVertex.
GeneralizedReflector makeReflector(float diameter, float thetaMax, float k);

}  // namespace biflect
