/*
 * Describes the main reflector by its k shape factor. profileFactor gives the distance from O to
 * the surface at angle theta as a multiple of originToVertex, and originToVertexOf scales it so
 * that the rim at thetaMax lies at half the diameter. enterReflector reads the three inputs and
 * derives originToVertex once, and every later distance depends on it.
 */
#include "geometry/reflector.h"

#include <cmath>

#include "driver/dialogue.h"
#include "driver/format.h"

namespace biflect {

float profileFactor(float k, float theta) {
    // k = 0 would divide by zero in -2/k, so it takes the constant factor 1. For k = 1 the factor
    // is cos(theta/2)^-2, which is 1 on the axis.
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
    // The rim radius is rho0 * f * sin(thetaMax), solved here for rho0: k = 0 and thetaMax 30 give
    // a ratio of 0.5, so diameter 10 gives rho0 10.
    return float(double(diameter) / 2 / double(rimRatio));
}

void enterReflector(Dialogue& io, GeneralizedReflector& reflector) {
    io.prompt({" Enter reflector diameter, maximum angle "});
    io.read(reflector.diameter, reflector.thetaMax);
    io.prompt({" Enter reflector k (0 - 2) coefficient "});
    io.read(reflector.k);
    reflector.originToVertex =
        originToVertexOf(reflector.diameter, reflector.thetaMax, reflector.k);
    io.put(To::Report, {slash, " Generalized Reflector using k factor: ", slash,
                        " 0 spherical, 1 parabolic, 2 plane ", slash,
                        " Reflector diameter:      ", F(9, 4, reflector.diameter), slash,
                        " Maximum angle from axis: ", F(9, 3, reflector.thetaMax), slash,
                        " k shape factor:          ", F(9, 4, reflector.k), slash,
                        " Origin to Vertex:        ", F(9, 4, reflector.originToVertex)});
}

}  // namespace biflect
