// Angle constants in single precision, shared by every part of the library.
#pragma once

namespace biflect {

inline constexpr float degToRad = 0.0174532924f;  // pi/180 rounded to float
inline constexpr float pi = 3.14159274f;
// For the computations in double beside the single-precision model.
inline constexpr double piDouble = 3.14159265358979323846;

// An angle in radians as it is printed, in degrees, rounded to float once.
inline float degrees(double radians) {
    return float(radians / double(degToRad));
}

}  // namespace biflect
