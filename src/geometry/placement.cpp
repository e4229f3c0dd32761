/*
 * Places feed and subreflector on the axis and derives the subreflector edge from the equal-path
 * condition. computeEdge first fixes pathConstant from the two positions, then traces the rim ray
 * at thetaMax with rayToFeed to get edgeAngle, edgeRadius and subRadius, so both positions must be
 * set before it runs. placeDesign sets them once from two replies. positionSweep, behind
 * varyFeedPosition and varySubCentre, writes one position into the design through a reference and
 * recomputes the edge on each row, so the design keeps the last swept value.
 */
#include "geometry/placement.h"

#include <cmath>
#include <string_view>

#include "driver/dialogue.h"
#include "driver/format.h"
#include "driver/rows.h"

namespace biflect {

float pathConstantOf(const GeneralizedReflector& reflector, float subCentre, float feedPosition) {
    const double rho0 = reflector.originToVertex;
    // All terms are in units of originToVertex: rho0 10, subCentre 2 and feedPosition 3 give 2 -
    // 0.4 + 0.3 = 1.9.
    return float((2 - 2 * double(subCentre) / rho0) + double(feedPosition) / rho0);
}

FeedRay rayToFeed(const GeneralizedReflector& reflector, float pathConstant, float feedPosition,
                  float theta) {
    const double rho0 = reflector.originToVertex;
    const float mainDistance = profileDistance(reflector, theta);
    // beta is (2 - k) times theta, the same expression computeEdge stores as rimRayAngle; at k = 2
    // it is zero.
    const float beta = float((2 - double(reflector.k)) * double(theta));
    const double R = mainDistance, F = feedPosition, t = theta, b = beta;
    // x and y are in units of rho0. The feed angle is twice the polar angle of (x, y) less beta.
    const float x = float((double(pathConstant) - (std::cos(t) + std::cos(b - t)) * R / rho0) +
                          (F / rho0) * std::cos(b));
    const float y = float((F / rho0) * std::sin(b) - (R / rho0) * std::sin(b - t));
    const float feedAngle = float(2 * std::atan(double(y) / double(x)) - b);
    // (y*y/x + x)/2 equals (x*x + y*y)/(2x), scaled back by rho0, so the distance carries the sign
    // of x.
    const float feedDistance = float((double(y) * double(y) / double(x) + double(x)) * 0.5 * rho0);
    return {mainDistance, feedAngle, feedDistance};
}

void computeEdge(const GeneralizedReflector& reflector, DualDesign& design) {
    design.pathConstant = pathConstantOf(reflector, design.subCentre, design.feedPosition);
    const float theta = float(double(reflector.thetaMax) * double(degToRad));
    design.rimRayAngle = float((2 - double(reflector.k)) * double(theta));
    const FeedRay edge = rayToFeed(reflector, design.pathConstant, design.feedPosition, theta);
    design.edgeAngle = edge.feedAngle;
    design.edgeRadius = edge.feedDistance;
    // The rim radius is the radial offset of the edge from the axis, taken as a magnitude because
    // edgeAngle and edgeRadius are signed.
    design.subRadius =
        float(std::fabs(std::sin(double(design.edgeAngle)) * double(design.edgeRadius)));
}

namespace {

// What tells task 1 and task 2 apart: their texts, and whether the range is echoed.
struct SweepDialogue {
    std::string_view heldPrompt;
    std::string_view rangePrompt;
    // Passed to io.read for the start, stop, step reply; this is the one setting besides the texts
    // that differs between the two tasks.
    Echo rangeEcho;
    std::string_view heldLabel;
    std::string_view sweptHeading;
};

// Reads the held position and the range, then prints the table, storing each row's
// position in `swept`.
void positionSweep(Dialogue& io, const GeneralizedReflector& reflector, DualDesign& design,
                   const SweepDialogue& text, float& held, float& swept) {
    io.prompt({text.heldPrompt});
    io.read(held);
    io.prompt({text.rangePrompt});
    float start = 0, stop = 0, step = 0;
    io.read(start, stop, step, text.rangeEcho);
    // A zero step returns before the heading, so nothing is printed.
    if (step == 0) return;
    io.put(To::Both, {slash, text.heldLabel, F(9, 3, held), slash, slash, text.sweptHeading, slash,
                      "  Position    Angle    Radius  Diameter", slash});
    const RowCount count = sweepRows(start, stop, step);
    if (!count.representable) {
        io.put(To::Screen, {" Sweep not made: ", rowsRefusal(count, 0, 2147483647)});
        return;
    }
    // Row i is start + (i - 1)*step: start 1 and step 0.5 give 1, 1.5, 2. The value reaches the
    // design through `swept` before computeEdge, so each row reflects it.
    for (int i = 1; i <= count.rows; ++i) {
        swept = float(double(start) + double(i - 1) * double(step));
        computeEdge(reflector, design);
        // The angle printed is twice the signed edgeAngle, the full subtended angle, and the
        // diameter is twice subRadius.
        io.put(To::Both,
               {F(9, 4, swept), F(11, 3, degrees(2 * double(design.edgeAngle))),
                F(9, 4, design.edgeRadius), F(10, 4, float(2 * double(design.subRadius)))});
    }
}

}  // namespace

void varyFeedPosition(Dialogue& io, const GeneralizedReflector& reflector, DualDesign& design) {
    // subCentre is held and feedPosition is swept.
    positionSweep(
        io, reflector, design,
        {" Enter position of subrefl. relative origin (+ inside) ",
         " Enter feed relative origin start,stop,step ", Echo::Never,
         " Center of Subreflector relative Origin: ", "    Feed    Feed Subt.  Edge   Subrefl."},
        design.subCentre, design.feedPosition);
}

// The roles are reversed: feedPosition is held and subCentre is swept.
void varySubCentre(Dialogue& io, const GeneralizedReflector& reflector, DualDesign& design) {
    positionSweep(
        io, reflector, design,
        {" Enter feed relative origin ", " Enter subrefl center  start,stop,step ", Echo::Rule,
         " Feed position relative Origin: ", "    Subr    Feed Subt.  Edge   Subrefl."},
        design.feedPosition, design.subCentre);
}

void placeDesign(Dialogue& io, const GeneralizedReflector& reflector, DualDesign& design) {
    io.prompt({" Enter position of subrefl. relative origin (+ inside) "});
    io.read(design.subCentre);
    io.prompt({" Enter feed relative origin "});
    io.read(design.feedPosition);
    // The inputs are echoed only to the report, while the derived sizes below go to both outputs.
    io.put(To::Report, {" Subref Center to Origin: ", F(9, 4, design.subCentre), slash,
                        " Feed to Origin:          ", F(9, 4, design.feedPosition)});
    computeEdge(reflector, design);
    io.put(
        To::Both,
        {slash, " Subreflector diameter:   ", F(9, 4, float(2 * double(design.subRadius))), slash,
         " Feed subtended angle:    ", F(9, 3, degrees(2 * std::fabs(double(design.edgeAngle))))});
}

}  // namespace biflect
