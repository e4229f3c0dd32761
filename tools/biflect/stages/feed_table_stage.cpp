/*
 * Asks for the reflector angular increment until the feed table it gives has an allowed number of
 * rows, then offers a ray-trace check and prints the table. The Verdict from buildFeedTable is
 * returned so that the caller knows whether a table exists and whether profiles can be exported.
 */
#include <string>

#include "biflect/refusal.h"
#include "biflect/stages/stages.h"
#include "geometry/ray_trace.h"
#include "support/format.h"

namespace biflect {
using namespace biflect::support;
namespace {

// The ray-trace check: the number of rays, then their path lengths to the report file.
void rayTraceCheck(Run& run) {
    Dialogue& io = run.io;
    io.put(To::Screen, {" Ray trace check"});
    io.prompt({" Enter number of rays to aperture plane in upper half "});
    int rayCount = 0;
    io.read(rayCount);
    // A zero or negative count skips the check.
    if (rayCount <= 0) return;
    io.put(To::Report, {slash, " Ray trace from aperture to feed", slash, "  Angle   Distance"});
    // The heading is already in the report when a count is refused, so it stands there with no
    // rows.
    if (rayCount > rayCapacity) {
        const RowCount count{float(rayCount), rayCount, true};
        refuseTable(io, "Ray trace", rowsRefusal(count, 0, rayCapacity, "rays"));
        return;
    }
    for (int j = 1; j <= rayCount; ++j) {
        const float angle = rayAngle(run.reflector, rayCount, j);
        const TracedRay ray = traceRay(run.reflector, run.design, angle);
        // Blocked rays leave no line, so the report can list fewer rays than were asked for.
        if (!ray.blocked) io.put(To::Report, {F(7, 2, angle), F(11, 4, ray.pathLength)});
    }
}

}  // namespace

Verdict feedTableStage(Run& run) {
    Dialogue& io = run.io;
    FeedTable& table = run.table;
    Verdict verdict;
    for (;;) {
        io.prompt({" Enter reflector angular increment "});
        float angleStep = 0;
        io.read(angleStep);
        verdict = buildFeedTable(run.reflector, run.design, angleStep, table);
        if (verdict != Verdict::RowsOutOfRange) break;
        const std::string why = rowsRefusal(feedTableRows(run.reflector.thetaMax, angleStep),
                                            fewestTableRows, tableCapacity);
        // If no increment at all can fit, asking again cannot help: the table is refused and
        // RowsOutOfRange sends the caller back to the menu.
        if (!someIncrementFits(run.reflector.thetaMax)) {
            refuseTable(io, "Feed table",
                        why + ", and no increment gives them for a maximum angle of " +
                            freeForm(run.reflector.thetaMax));
            return verdict;
        }
        // Typed, the loop asks again; from an answer file, refuseReply ends the run.
        refuseReply(io, "Angular increment", why);
    }
    // The ray trace is offered even when no table could be fitted.
    rayTraceCheck(run);
    if (verdict == Verdict::NotFitted) {
        io.put(To::Both,
               {" Aperture radius does not grow with angle: no feed table can be fitted"});
        return verdict;
    }
    io.put(To::Both,
           {" Inner feed angle due to blockage: ", F(9, 2, degrees(table.innerFeedAngle))});
    io.put(To::Both, {slash, " Aperture to Feed angle Table", slash, slash,
                      "  Aperture   Feed     Feed    Subref  Subref    Main", slash,
                      "   Radius    Angle    Deriv   radius  Z-axis    Angle"});
    for (int j = 0; j < table.rowCount; ++j) {
        float angle = 0, deriv = 0;
        // The feed angle column is evaluated from the table at each row's aperture radius; the
        // derivative column is printed as stored.
        feedAngleAt(table, table.apertureRadius[j], angle, deriv);
        io.put(To::Both, {F(9, 3, table.apertureRadius[j]), F(9, 3, degrees(angle)),
                          F(9, 3, degrees(table.feedDeriv[j])), F(9, 4, table.subrefRadius[j]),
                          F(8, 3, table.subrefZ[j]), F(9, 3, degrees(table.mainAngle[j]))});
    }
    if (verdict == Verdict::Unrealizable)
        io.put(To::Both, {" Design un-realizable due to double value subreflector"});
    return verdict;
}

}  // namespace biflect
