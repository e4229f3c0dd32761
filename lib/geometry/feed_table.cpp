#include "geometry/feed_table.h"

#include <cmath>

#include "numeric/numeric.h"

namespace biflect {
namespace {

// The derivative extremes start outside any plausible slope, so that the first row
// replaces both; a table whose every derivative lies beyond them keeps the start value.
constexpr float noMaxDeriv = -5000;
constexpr float noMinDeriv = 5000;

void fillRows(const GeneralizedReflector& reflector, const DualDesign& design, FeedTable& table) {
    const double rho0 = reflector.originToVertex;
    for (int j = 0; j < table.rowCount; ++j) {
        const float theta = float(double(j) * double(table.angleStep) * double(degToRad));
        const FeedRay ray = rayToFeed(reflector, design.pathConstant, design.feedPosition, theta);
        const double R = ray.mainDistance, phi = ray.feedAngle, Rf = ray.feedDistance;
        table.mainAngle[j] = theta;
        table.apertureRadius[j] = float(R * std::sin(double(theta)));
        table.mainZ[j] = float(rho0 - R * std::cos(double(theta)));
        table.feedAngle[j] = ray.feedAngle;
        table.subrefRadius[j] = float(Rf * std::sin(phi));
        table.subrefZ[j] = float(Rf * std::cos(phi) + rho0 - double(design.feedPosition));
    }
}

bool apertureRadiusIncreases(const FeedTable& table) {
    for (int j = 1; j < table.rowCount; ++j) {
        if (!(table.apertureRadius[j] > table.apertureRadius[j - 1])) return false;
    }
    return true;
}

}  // namespace

bool someIncrementFits(float thetaMax) {
    return std::isfinite(thetaMax) && thetaMax != 0;
}

Verdict buildFeedTable(const GeneralizedReflector& reflector, const DualDesign& design,
                       float angleStep, FeedTable& table) {
    const RowCount count = feedTableRows(reflector.thetaMax, angleStep);
    if (!rowsWithin(count, fewestTableRows, tableCapacity)) return Verdict::RowsOutOfRange;
    table.angleStep = angleStep;
    table.rowCount = count.rows;
    fillRows(reflector, design, table);
    if (!apertureRadiusIncreases(table)) return Verdict::NotFitted;

    SPLINP(table.apertureRadius.data(), table.feedAngle.data(), table.rowCount, table.slope.data(),
           table.c2.data(), table.c3.data());
    table.innerFeedAngle = std::fabs(ALINP(design.subRadius, table.apertureRadius.data(),
                                           table.feedAngle.data(), table.rowCount, 3));
    float maxDeriv = noMaxDeriv, minDeriv = noMinDeriv;
    for (int j = 0; j < table.rowCount; ++j) {
        float angle = 0;
        feedAngleAt(table, table.apertureRadius[j], angle, table.feedDeriv[j]);
        if (table.feedDeriv[j] > maxDeriv) maxDeriv = table.feedDeriv[j];
        if (table.feedDeriv[j] < minDeriv) minDeriv = table.feedDeriv[j];
    }
    // A derivative that changes sign: the feed angle rises with aperture radius over one
    // part and falls over another, so two rays would meet the subreflector at one point.
    if (double(maxDeriv) * double(minDeriv) < 0) return Verdict::Unrealizable;
    return Verdict::Realizable;
}

void feedAngleAt(const FeedTable& table, float r, float& angle, float& deriv) {
    SPEVP(table.apertureRadius.data(), table.feedAngle.data(), table.slope.data(), table.c2.data(),
          table.c3.data(), table.rowCount, r, angle, deriv);
}

}  // namespace biflect
