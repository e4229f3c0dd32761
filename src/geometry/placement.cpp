#include "geometry/placement.h"

#include <cmath>

#include "driver/dialogue.h"
#include "driver/format.h"
#include "driver/rows.h"

namespace biflect {

float pathConstantOf(const GeneralizedReflector& reflector, float subCentre, float feedPosition) {
    const double rho0 = reflector.originToVertex;
    return float((2 - 2 * double(subCentre) / rho0) + double(feedPosition) / rho0);
}

FeedRay rayToFeed(const GeneralizedReflector& reflector, float pathConstant, float feedPosition,
                  float theta) {
    const double rho0 = reflector.originToVertex;
    const float mainDistance = profileDistance(reflector, theta);
    const float beta = float((2 - double(reflector.k)) * double(theta));
    const double R = mainDistance, F = feedPosition, t = theta, b = beta;
    const float x = float((double(pathConstant) - (std::cos(t) + std::cos(b - t)) * R / rho0) +
                          (F / rho0) * std::cos(b));
    const float y = float((F / rho0) * std::sin(b) - (R / rho0) * std::sin(b - t));
    const float feedAngle = float(2 * std::atan(double(y) / double(x)) - b);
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
    design.subRadius =
        float(std::fabs(std::sin(double(design.edgeAngle)) * double(design.edgeRadius)));
}

namespace {

// The rows of one position sweep; `position` is the swept field of the design.
void sweepRowsOut(Dialogue& io, const GeneralizedReflector& reflector, DualDesign& design,
                  float& position, float start, float stop, float step) {
    const RowCount count = sweepRows(start, stop, step);
    if (!count.representable) {
        io.put(To::Screen, {" Sweep not made: ", rowsRefusal(count, 0, 2147483647)});
        return;
    }
    for (int i = 1; i <= count.rows; ++i) {
        position = float(double(start) + double(i - 1) * double(step));
        computeEdge(reflector, design);
        io.put(To::Both,
               {F(9, 4, position), F(11, 3, degrees(2 * double(design.edgeAngle))),
                F(9, 4, design.edgeRadius), F(10, 4, float(2 * double(design.subRadius)))});
    }
}

}  // namespace

void varyFeedPosition(Dialogue& io, const GeneralizedReflector& reflector, DualDesign& design) {
    io.prompt({" Enter position of subrefl. relative origin (+ inside) "});
    io.read(design.subCentre);
    io.prompt({" Enter feed relative origin start,stop,step "});
    float start = 0, stop = 0, step = 0;
    io.read(start, stop, step, Echo::Never);
    if (step == 0) return;
    io.put(To::Both, {slash, " Center of Subreflector relative Origin: ", F(9, 3, design.subCentre),
                      slash, slash, "    Feed    Feed Subt.  Edge   Subrefl.", slash,
                      "  Position    Angle    Radius  Diameter", slash});
    sweepRowsOut(io, reflector, design, design.feedPosition, start, stop, step);
}

void varySubCentre(Dialogue& io, const GeneralizedReflector& reflector, DualDesign& design) {
    io.prompt({" Enter feed relative origin "});
    io.read(design.feedPosition);
    io.prompt({" Enter subrefl center  start,stop,step "});
    float start = 0, stop = 0, step = 0;
    io.read(start, stop, step);
    if (step == 0) return;
    io.put(To::Both, {slash, " Feed position relative Origin: ", F(9, 3, design.feedPosition),
                      slash, slash, "    Subr    Feed Subt.  Edge   Subrefl.", slash,
                      "  Position    Angle    Radius  Diameter", slash});
    sweepRowsOut(io, reflector, design, design.subCentre, start, stop, step);
}

void placeDesign(Dialogue& io, const GeneralizedReflector& reflector, DualDesign& design) {
    io.prompt({" Enter position of subrefl. relative origin (+ inside) "});
    io.read(design.subCentre);
    io.prompt({" Enter feed relative origin "});
    io.read(design.feedPosition);
    io.put(To::Report, {" Subref Center to Origin: ", F(9, 4, design.subCentre), slash,
                        " Feed to Origin:          ", F(9, 4, design.feedPosition)});
    computeEdge(reflector, design);
    io.put(
        To::Both,
        {slash, " Subreflector diameter:   ", F(9, 4, float(2 * double(design.subRadius))), slash,
         " Feed subtended angle:    ", F(9, 3, degrees(2 * std::fabs(double(design.edgeAngle))))});
}

}  // namespace biflect
