// The first-order design of one point, as biflect's task 0 computes it: placement, the
// aperture-to-feed table, the aperture grid, the feed's distribution and losses, and the
// directivity; with a verdict that also says when the model cannot represent the design.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "geometry/feed_table.h"
#include "illumination/feed_model.h"

namespace biflect::design {

// The table's verdicts, then three for a fitted table whose design the model cannot
// represent; a design without a table keeps NotFitted or RowsOutOfRange.
enum class DesignVerdict {
    Realizable,      // every derivative of one sign
    Unrealizable,    // double-valued subreflector
    NotFitted,       // the aperture radius does not grow with the angle
    RowsOutOfRange,  // the angle step gives fewer than 3 or more than tableCapacity rows
    // Outside the model: the numbers are what the formulas give, but no antenna.
    SubreflectorTooWide,     // not narrower than the main reflector
    FeedBeyondSubreflector,  // subtended angle beyond 180 degrees
    EdgeBehindFeed,          // the edge lies on the far side of the feed's plane
};

// Whether the model represents the design at all (the table's verdicts).
bool representable(DesignVerdict verdict);

// A short name for tables ("realizable", "feed beyond subreflector"), no commas.
std::string_view verdictName(DesignVerdict verdict);

// Why a design that is not realizable is not, as a clause ("the subreflector of this
// design would be double-valued"); empty for a realizable design.
std::string verdictReason(DesignVerdict verdict);

// What one design needs: the reflector, the two positions, the feed, the angle step of
// the table, and the wavelength in the diameter's unit when a directivity is wanted. The
// feed is cos^Q of beamwidth and level unless `feed` holds another model.
struct FirstOrderInput {
    GeneralizedReflector reflector;
    float subCentre = 0;
    float feedPosition = 0;
    float beamwidth = 0;  // full beamwidth, degrees
    float level = 0;      // dB at which the beamwidth is measured
    float angleStep = 0;  // degrees
    std::optional<float> wavelength;
    std::optional<FeedModel> feed = std::nullopt;  // in place of beamwidth and level
};

// Everything task 0 prints for the design. A value the design does not have (no fitted
// table, no wavelength) is NaN; a design outside the model keeps the values the formulas
// give, as biflect prints them.
struct FirstOrderDesign {
    DesignVerdict verdict = DesignVerdict::NotFitted;
    Verdict tableVerdict = Verdict::NotFitted;  // what buildFeedTable said
    DualDesign design;
    float subDiameter = 0;
    float subtendedAngle = 0;  // degrees, 2 abs(edgeAngle)
    float innerFeedAngle = 0;  // degrees
    float feedExponent = 0;    // NaN for a feed that is not cos^Q
    // A tabulated feed whose last angle falls short of the subreflector's edge leaves the
    // losses and the directivity NaN.
    bool feedReachesEdge = true;
    ApertureGrid grid;
    Illumination illumination;
    float totalLoss = 0;            // dB, spillover + taper
    float directivity = 0;          // dB, as biflect prints it: the hole charged twice
    float blockageLoss = 0;         // dB, the hole charged once
    float fullDiscDirectivity = 0;  // dB, directivity less blockageLoss: the physical one

    bool realizable() const { return verdict == DesignVerdict::Realizable; }
};

// The design in the order task 0 makes it (placeDesign, buildFeedTable,
// buildApertureGrid, illuminate with feedExponent(beamwidth, level) or the feed model,
// directivity), so that every float is the one biflect prints. `table` is the caller's,
// reused from design to design; it holds the aperture-to-feed table afterwards. Allocates
// nothing.
FirstOrderDesign designFirstOrder(const FirstOrderInput& input, FeedTable& table);

// Why physical optics cannot analyse the design, as a clause, or empty: it needs a main
// reflector, a subreflector with a size, a table within its rows (refused as
// "ANGLESTEPNAME gives fewer than 3 ..."), a realizable design and a feed pattern that
// reaches the subreflector's edge and gives finite losses.
std::string analysisRefusal(const FirstOrderInput& input, const FirstOrderDesign& design,
                            std::string_view angleStepName);

// Why the feed of a design with a fitted table gives no losses, and so no directivity or
// pattern, as a clause (analysisRefusal's last), or empty: a table short of the
// subreflector's edge, a beamwidth and level that give no cos^Q, a feed too narrow to light
// the subreflector.
std::string illuminationRefusal(const FirstOrderInput& input, const FirstOrderDesign& design);

// Whether a phase centre `phaseCentre` from the feed toward the subreflector stays on the
// feed's side of the subreflector's vertex. PhaseCentreRange also keeps it off the far side
// of the main reflector's vertex.
bool phaseCentreFits(float subCentre, float feedPosition, float phaseCentre);

// Where physical optics can place the feed's phase centre, as offsets from the feed
// position toward the subreflector: from `lowest`, at the main reflector's vertex (0 for a
// feed already behind it), up to `beyond`, at the subreflector's vertex, not included.
// Beyond either end the feed would shine from behind the main reflector or from the
// subreflector's far side, and the numbers (-547.7 dBi for -1e30) would be no antenna's.
struct PhaseCentreRange {
    float lowest = 0;
    float beyond = 0;

    // A NaN end (a rim angle and k that give no main reflector) holds nothing.
    bool holds(float offset) const { return offset >= lowest && offset < beyond; }
};
PhaseCentreRange phaseCentreRange(const GeneralizedReflector& reflector, float subCentre,
                                  float feedPosition);

// The refusal of an offset outside `range` ("NAME: -1e+30 puts the phase centre behind the
// main reflector's vertex: give one from -13.301266 to 20, 20 not included"), or empty
// within it; `grid` for the widest range of a grid of designs, which no design holds. For
// one design an offset at or beyond the subreflector is said without the range, as the
// Python module says it.
std::string phaseCentreRefusal(std::string_view name, float offset, const PhaseCentreRange& range,
                               bool grid = false);

}  // namespace biflect::design
