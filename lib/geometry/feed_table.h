// The aperture-to-feed table of a particular design: for main-reflector angles in even
// steps, where each ray meets the aperture, the subreflector and the feed; the spline of
// feed angle over aperture radius, the inner feed angle, and the realizability verdict.
#pragma once

#include <array>

#include "geometry/placement.h"
#include "numeric/rows.h"

namespace biflect {

inline constexpr int tableCapacity = 3610;
inline constexpr int fewestTableRows = 3;  // the spline and the three-point window need them
// The table counts its rows with 1.2: the last row may pass thetaMax by a fifth of a step.
inline constexpr float tableRowConstant = 1.2f;

struct FeedTable {
    int rowCount = 0;
    float angleStep = 0;                                // degrees
    std::array<float, tableCapacity> mainAngle{};       // radians
    std::array<float, tableCapacity> apertureRadius{};  // radial coordinate of the main point
    std::array<float, tableCapacity> mainZ{};           // originToVertex - z of the main point
    std::array<float, tableCapacity> feedAngle{};       // radians, signed
    std::array<float, tableCapacity> subrefRadius{};    // signed
    std::array<float, tableCapacity> subrefZ{};
    std::array<float, tableCapacity> feedDeriv{};  // spline derivative, radians per length unit
    // feedSpline: slope form of the feed angle over aperture radius
    std::array<float, tableCapacity> slope{};
    std::array<float, tableCapacity> c2{};
    std::array<float, tableCapacity> c3{};
    float innerFeedAngle = 0;  // radians, not negative
};

enum class Verdict {
    Realizable,      // every derivative of one sign
    Unrealizable,    // the subreflector would be double-valued
    NotFitted,       // the aperture radius does not grow with the angle: no spline
    RowsOutOfRange,  // the increment gives fewer than 3 or more than tableCapacity rows
};

// The number of rows an angular increment gives: trunc(thetaMax/angleStep + 1.2).
inline RowCount feedTableRows(float thetaMax, float angleStep) {
    return countRows(0, thetaMax, angleStep, tableRowConstant);
}

// Whether any increment gives a table: not for a thetaMax of 0 (one row whatever the
// increment) nor for one that is not finite.
bool someIncrementFits(float thetaMax);

// Builds the whole table of the design at `angleStep` degrees: the geometric columns,
// and unless the verdict is RowsOutOfRange or NotFitted, the spline, innerFeedAngle and
// feedDeriv. Allocates nothing.
Verdict buildFeedTable(const GeneralizedReflector& reflector, const DualDesign& design,
                       float angleStep, FeedTable& table);

// The spline's feed angle and derivative at aperture radius r.
void feedAngleAt(const FeedTable& table, float r, float& angle, float& deriv);

}  // namespace biflect
