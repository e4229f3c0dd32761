/*
 * Gives the main reflector's profile, the distance from O as originToVertex times a factor of k
 * and angle, and solves diameter/2 = originToVertex * factor * sin(thetaMax) for originToVertex.
 */
#include "geometry/reflector.h"

#include <cmath>

namespace biflect {

float profileFactor(float k, float theta) {
    // k = 0 is the sphere, with a constant distance, and is handled without dividing by k.
    if (k == 0) return 1;
    return float(std::pow(std::cos(double(k) * double(theta) / 2), -2 / double(k)));
}

float profileDistance(const GeneralizedReflector& reflector, float theta) {
    return float(double(reflector.originToVertex) * double(profileFactor(reflector.k, theta)));
}

float originToVertexOf(float diameter, float thetaMax, float k) {
    const float theta = float(double(thetaMax) * double(degToRad));
    const float f = profileFactor(k, theta);
    const float rimRatio = float(std::sin(double(theta)) * double(f));
    return float(double(diameter) / 2 / double(rimRatio));
}

GeneralizedReflector makeReflector(float diameter, float thetaMax, float k) {
    return {diameter, thetaMax, k, originToVertexOf(diameter, thetaMax, k)};
}

}  // namespace biflect
