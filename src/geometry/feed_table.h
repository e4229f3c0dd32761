// The aperture-to-feed table of a particular design: for main-reflector angles in even
// steps, where each ray meets the aperture, the subreflector and the feed; the spline of
// feed angle over aperture radius, the inner feed angle, and the realizability verdict.
#pragma once

#include <array>

#include "geometry/placement.h"

namespace biflect {

inline constexpr int tableCapacity = 3610;
inline constexpr int fewestTableRows = 3;  // the spline and the three-point window need them

struct FeedTable {
    int rowCount = 0;
    float angleStep = 0;                                // degrees
    std::array<float, tableCapacity> mainAngle{};       // radians
    std::array<float, tableCapacity> apertureRadius{};  // radial coordinate of the main point
    std::array<float, tableCapacity> mainZ{};           // originToVertex - z of the main point
    std::array<float, tableCapacity> feedAngle{};       // radians, signed
    std::array<float, tableCapacity> subrefRadius{};    // signed
    std::array<float, tableCapacity> subrefZ{};
    std::array<float, tableCapacity> feedDeriv{};  // radians per length unit
    // feedSpline: slope form of the feed angle over aperture radius
    std::array<float, tableCapacity> slope{};
    std::array<float, tableCapacity> c2{};
    std::array<float, tableCapacity> c3{};
    float innerFeedAngle = 0;  // radians, not negative
};

enum class Verdict { Realizable, Unrealizable, NotFitted };

// Rows 1..rows (rows within 1..tableCapacity) of the geometric columns.
void fillFeedTable(const GeneralizedReflector& reflector, const DualDesign& design, float angleStep,
                   int rows, FeedTable& table);

bool apertureRadiusIncreases(const FeedTable& table);

// Fits feedSpline over the filled rows and finds innerFeedAngle at subRadius.
void fitFeedSpline(const DualDesign& design, FeedTable& table);

// The spline's feed angle and derivative at aperture radius r.
void feedAngleAt(const FeedTable& table, float r, float& angle, float& deriv);

// The whole stage: increment, table, ray trace, spline, printed table and verdict.
Verdict apertureToFeedStage(Dialogue& io, const GeneralizedReflector& reflector,
                            const DualDesign& design, FeedTable& table);

}  // namespace biflect
