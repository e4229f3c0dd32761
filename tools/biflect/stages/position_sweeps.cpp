/*
 * Sweeps one position of the dual-reflector design while holding the other. At each step it
 * re-places the design and prints a row with the angle, edge radius and subreflector diameter.
 * Both sweep tasks share positionSweep and differ only in their texts, their echo mode and which
 * run.design field is held or swept. A single design can also be placed from two entered
 * positions.
 */
#include <string_view>

#include "biflect/refusal.h"
#include "biflect/stages/stages.h"
#include "support/format.h"

namespace biflect {
using namespace biflect::support;
namespace {

// What tells task 1 and task 2 apart: their texts, and whether the range is echoed.
struct SweepDialogue {
    std::string_view heldPrompt;
    std::string_view rangePrompt;
    Echo rangeEcho;
    std::string_view heldLabel;
    std::string_view sweptHeading;
};

// held and swept are references into run.design, so writing them changes the positions that
// placeDesign reads.
void positionSweep(Run& run, const SweepDialogue& text, float& held, float& swept) {
    Dialogue& io = run.io;
    io.prompt({text.heldPrompt});
    io.read(held);
    io.prompt({text.rangePrompt});
    float start = 0, stop = 0, step = 0;
    io.read(start, stop, step, text.rangeEcho);
    // A zero step ends the task silently, before any heading is written.
    if (step == 0) return;
    io.put(To::Both, {slash, text.heldLabel, F(9, 3, held), slash, slash, text.sweptHeading, slash,
                      "  Position    Angle    Radius  Diameter", slash});
    const RowCount count = sweepRows(start, stop, step);
    if (!count.representable || count.rows > positionSweepCapacity) {
        refuseTable(io, "Sweep", rowsRefusal(count, 0, positionSweepCapacity));
        return;
    }
    for (int i = 1; i <= count.rows; ++i) {
        // Rows are numbered from 1, so start 2 and step 0.5 give 2, 2.5 and 3.
        swept = float(double(start) + double(i - 1) * double(step));
        // The result replaces run.design, and d refers to it for the values in this row.
        const DualDesign& d = run.design =
            placeDesign(run.reflector, run.design.subCentre, run.design.feedPosition);
        io.put(To::Both, {F(9, 4, swept), F(11, 3, subtendedAngle(d)), F(9, 4, d.edgeRadius),
                          F(10, 4, subDiameter(d))});
    }
}

}  // namespace

void varyFeedPosition(Run& run) {
    positionSweep(
        run,
        {" Enter position of subrefl. relative origin (+ inside) ",
         " Enter feed relative origin start,stop,step ", Echo::Never,
         " Center of Subreflector relative Origin: ", "    Feed    Feed Subt.  Edge   Subrefl."},
        run.design.subCentre, run.design.feedPosition);
}

void varySubCentre(Run& run) {
    positionSweep(
        run,
        {" Enter feed relative origin ", " Enter subrefl center  start,stop,step ", Echo::Rule,
         " Feed position relative Origin: ", "    Subr    Feed Subt.  Edge   Subrefl."},
        run.design.feedPosition, run.design.subCentre);
}

// Unlike the sweeps, this stage reads both positions into locals and echoes them to the report
// before placing the design.
void placeDesignStage(Run& run) {
    Dialogue& io = run.io;
    float subCentre = 0, feedPosition = 0;
    io.prompt({" Enter position of subrefl. relative origin (+ inside) "});
    io.read(subCentre);
    io.prompt({" Enter feed relative origin "});
    io.read(feedPosition);
    io.put(To::Report, {" Subref Center to Origin: ", F(9, 4, subCentre), slash,
                        " Feed to Origin:          ", F(9, 4, feedPosition)});
    const DualDesign& d = run.design = placeDesign(run.reflector, subCentre, feedPosition);
    io.put(To::Both, {slash, " Subreflector diameter:   ", F(9, 4, subDiameter(d)), slash,
                      " Feed subtended angle:    ", F(9, 3, feedSubtendedAngle(d))});
}

}  // namespace biflect
