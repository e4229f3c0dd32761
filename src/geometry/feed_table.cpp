/*
 * Builds the aperture-to-feed table of one design and decides whether it can be realized.
 * apertureToFeedStage reads an angle step, lets fillFeedTable trace one ray per row through
 * rayToFeed, runs the ray-trace check, and refuses the fit unless aperture radius rises from row
 * to row. fitFeedSpline then fits feed angle over aperture radius into slope, c2 and c3, which
 * feedAngleAt reads back, so the fit must come before any evaluation. The sign of the spline
 * derivative over all rows gives the verdict.
 */
#include "geometry/feed_table.h"

#include <cmath>

#include "driver/dialogue.h"
#include "driver/format.h"
#include "driver/rows.h"
#include "geometry/ray_trace.h"
#include "numeric/numeric.h"

namespace biflect {

void fillFeedTable(const GeneralizedReflector& reflector, const DualDesign& design, float angleStep,
                   int rows, FeedTable& table) {
    const double rho0 = reflector.originToVertex;
    table.angleStep = angleStep;
    table.rowCount = rows;
    for (int j = 0; j < rows; ++j) {
        // Row j lies j steps from the axis, so row 0 is the axial ray; with a step of 0.5 degrees,
        // row 10 is at 5 degrees, converted here to radians.
        const float theta = float(double(j) * double(angleStep) * double(degToRad));
        const FeedRay ray = rayToFeed(reflector, design.pathConstant, design.feedPosition, theta);
        const double R = ray.mainDistance, phi = ray.feedAngle, Rf = ray.feedDistance;
        table.mainAngle[j] = theta;
        table.apertureRadius[j] = float(R * std::sin(double(theta)));
        // Measured as originToVertex minus the z of the main point, the same frame traceRay uses
        // for its mainZ.
        table.mainZ[j] = float(rho0 - R * std::cos(double(theta)));
        table.feedAngle[j] = ray.feedAngle;
        table.subrefRadius[j] = float(Rf * std::sin(phi));
        // Rf cos(phi) is measured from the feed, and adding rho0 - feedPosition moves it into the
        // mainZ frame, where the feed sits at rho0 - feedPosition.
        table.subrefZ[j] = float(Rf * std::cos(phi) + rho0 - double(design.feedPosition));
    }
}

// The spline takes aperture radius as its abscissa, so the rise must be strict: equal neighbours
// fail, and the negated comparison also fails on NaN. A table of fewer than two rows passes.
bool apertureRadiusIncreases(const FeedTable& table) {
    for (int j = 1; j < table.rowCount; ++j) {
        if (!(table.apertureRadius[j] > table.apertureRadius[j - 1])) return false;
    }
    return true;
}

void fitFeedSpline(const DualDesign& design, FeedTable& table) {
    SPLINP(table.apertureRadius.data(), table.feedAngle.data(), table.rowCount, table.slope.data(),
           table.c2.data(), table.c3.data());
    // ALINP's result at the subreflector's rim radius, kept as a magnitude, becomes the inner edge
    // of the feed cone used for spillover.
    table.innerFeedAngle = std::fabs(ALINP(design.subRadius, table.apertureRadius.data(),
                                           table.feedAngle.data(), table.rowCount, 3));
}

void feedAngleAt(const FeedTable& table, float r, float& angle, float& deriv) {
    SPEVP(table.apertureRadius.data(), table.feedAngle.data(), table.slope.data(), table.c2.data(),
          table.c3.data(), table.rowCount, r, angle, deriv);
}

namespace {

// Repeats until the step gives a representable row count within fewestTableRows..tableCapacity, so
// fillFeedTable never writes past the arrays.
int readAngleStep(Dialogue& io, const GeneralizedReflector& reflector, float& angleStep) {
    for (;;) {
        io.prompt({" Enter reflector angular increment "});
        io.read(angleStep);
        const RowCount count = countRows(0, reflector.thetaMax, angleStep, 1.2f);
        if (count.representable && count.rows >= fewestTableRows && count.rows <= tableCapacity)
            return count.rows;
        io.put(To::Screen, {" Angular increment refused: ",
                            rowsRefusal(count, fewestTableRows, tableCapacity)});
    }
}

}  // namespace

Verdict apertureToFeedStage(Dialogue& io, const GeneralizedReflector& reflector,
                            const DualDesign& design, FeedTable& table) {
    float angleStep = 0;
    const int rows = readAngleStep(io, reflector, angleStep);
    fillFeedTable(reflector, design, angleStep, rows, table);
    // The ray-trace report is written before the monotonic test, so it appears even when the fit
    // is refused.
    rayTraceCheck(io, reflector, design);
    if (!apertureRadiusIncreases(table)) {
        io.put(To::Both,
               {" Aperture radius does not grow with angle: no feed table can be fitted"});
        return Verdict::NotFitted;
    }
    fitFeedSpline(design, table);
    io.put(To::Both,
           {" Inner feed angle due to blockage: ", F(9, 2, degrees(table.innerFeedAngle))});
    io.put(To::Both, {slash, " Aperture to Feed angle Table", slash, slash,
                      "  Aperture   Feed     Feed    Subref  Subref    Main", slash,
                      "   Radius    Angle    Deriv   radius  Z-axis    Angle"});
    // Start values that the first row replaces unless its derivative lies beyond plus or minus
    // 5000.
    float maxDeriv = -5000, minDeriv = 5000;
    for (int j = 0; j < table.rowCount; ++j) {
        float angle = 0;
        // Evaluates the spline at its own nodes. The derivative is kept in feedDeriv, while the
        // angle is only printed.
        feedAngleAt(table, table.apertureRadius[j], angle, table.feedDeriv[j]);
        if (table.feedDeriv[j] > maxDeriv) maxDeriv = table.feedDeriv[j];
        if (table.feedDeriv[j] < minDeriv) minDeriv = table.feedDeriv[j];
        io.put(To::Both, {F(9, 3, table.apertureRadius[j]), F(9, 3, degrees(angle)),
                          F(9, 3, degrees(table.feedDeriv[j])), F(9, 4, table.subrefRadius[j]),
                          F(8, 3, table.subrefZ[j]), F(9, 3, degrees(table.mainAngle[j]))});
    }
    // A negative product means the derivative changes sign within the table: max 0.02 and min
    // -0.01 give -0.0002, so the design is refused. A derivative that only touches zero still
    // passes.
    if (double(maxDeriv) * double(minDeriv) < 0) {
        io.put(To::Both, {" Design un-realizable due to double value subreflector"});
        return Verdict::Unrealizable;
    }
    return Verdict::Realizable;
}

}  // namespace biflect
