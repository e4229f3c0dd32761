/*
 * Turns one design point's input into the verdict and numbers that task 0 prints, and words why
 * physical optics, or a given phase-centre offset, cannot be used. designFirstOrder places the
 * design and fills the caller's feed table. It goes on to the aperture grid and illumination only
 * when the table fitted and the feed reaches the edge, and leaves NaN in every value it skips. The
 * verdict joins the table's own verdict with geometryVerdict's model checks, and the geometry
 * wins. analysisRefusal checks its conditions in a fixed order and hands its last check to
 * illuminationRefusal, so the first condition that fails gives the clause.
 */
#include "design/first_order.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "pattern/directivity.h"
#include "support/format.h"

namespace biflect::design {
namespace {

// NaN marks a value the design does not have; every comparison with it is false, which the negated
// tests in analysisRefusal rely on.
constexpr float missing = std::numeric_limits<float>::quiet_NaN();

// Maps the table's verdict one to one. RowsOutOfRange, and any value outside the four named, fall
// through to the return after the switch.
DesignVerdict fromTable(Verdict verdict) {
    switch (verdict) {
        case Verdict::Realizable:
            return DesignVerdict::Realizable;
        case Verdict::Unrealizable:
            return DesignVerdict::Unrealizable;
        case Verdict::NotFitted:
            return DesignVerdict::NotFitted;
        case Verdict::RowsOutOfRange:
            break;
    }
    return DesignVerdict::RowsOutOfRange;
}

// Realizable for a design inside the model's antenna; NaN leaves an undefined edge to the
// table's verdict.
DesignVerdict geometryVerdict(const FirstOrderInput& input, const FirstOrderDesign& d) {
    switch (outsideModel(input.reflector.diameter, d.subDiameter, d.design.edgeAngle,
                         d.design.edgeRadius)) {
        case OutsideModel::None:
            break;
        case OutsideModel::SubreflectorTooWide:
            return DesignVerdict::SubreflectorTooWide;
        case OutsideModel::FeedBeyondSubreflector:
            return DesignVerdict::FeedBeyondSubreflector;
        case OutsideModel::EdgeBehindFeed:
            return DesignVerdict::EdgeBehindFeed;
    }
    return DesignVerdict::Realizable;
}

}  // namespace

// Only the four verdicts that the table itself gives count as representable; the three
// outside-the-model verdicts fall through to false.
bool representable(DesignVerdict verdict) {
    switch (verdict) {
        case DesignVerdict::Realizable:
        case DesignVerdict::Unrealizable:
        case DesignVerdict::NotFitted:
        case DesignVerdict::RowsOutOfRange:
            return true;
        case DesignVerdict::SubreflectorTooWide:
        case DesignVerdict::FeedBeyondSubreflector:
        case DesignVerdict::EdgeBehindFeed:
            break;
    }
    return false;
}

std::string_view verdictName(DesignVerdict verdict) {
    switch (verdict) {
        case DesignVerdict::Realizable:
            return "realizable";
        case DesignVerdict::Unrealizable:
            return "unrealizable";
        case DesignVerdict::NotFitted:
        // NotFitted and RowsOutOfRange share one name, so a table cannot tell them apart;
        // verdictReason can.
        case DesignVerdict::RowsOutOfRange:
            return "not fitted";
        case DesignVerdict::SubreflectorTooWide:
            return "subreflector too wide";
        case DesignVerdict::FeedBeyondSubreflector:
            return "feed beyond subreflector";
        case DesignVerdict::EdgeBehindFeed:
            break;
    }
    return "edge behind feed";
}

std::string verdictReason(DesignVerdict verdict) {
    switch (verdict) {
        case DesignVerdict::Realizable:
            return "";
        case DesignVerdict::Unrealizable:
            return "the subreflector of this design would be double-valued";
        case DesignVerdict::NotFitted:
            return "the aperture radius of this design does not grow with the angle";
        case DesignVerdict::RowsOutOfRange:
            return "the angle step gives fewer than " + std::to_string(fewestTableRows) +
                   " or more than " + std::to_string(tableCapacity) + " rows";
        case DesignVerdict::SubreflectorTooWide:
            return "the subreflector of this design is not narrower than the main reflector";
        case DesignVerdict::FeedBeyondSubreflector:
            return "the feed of this design lies beyond the subreflector: it would see it "
                   "over more than 180 degrees";
        case DesignVerdict::EdgeBehindFeed:
            break;
    }
    return "the subreflector edge of this design lies behind the feed";
}

FirstOrderDesign designFirstOrder(const FirstOrderInput& input, FeedTable& table) {
    const GeneralizedReflector& reflector = input.reflector;
    FirstOrderDesign d;
    d.design = placeDesign(reflector, input.subCentre, input.feedPosition);
    d.subDiameter = subDiameter(d.design);
    d.subtendedAngle = feedSubtendedAngle(d.design);
    // model is non-null only for a feed model other than cos^Q, and then the exponent stays NaN. A
    // cos^Q feed given through `feed` takes its exponent from its own beamwidth and level; with no
    // feed at all, the input's beamwidth and level are used.
    const FeedModel* model = input.feed && !isCosQ(*input.feed) ? &*input.feed : nullptr;
    if (model) {
        d.feedExponent = missing;
    } else if (input.feed) {
        const CosQFeed& cosQ = std::get<CosQFeed>(*input.feed);
        d.feedExponent = feedExponent(cosQ.beamwidth, cosQ.level);
    } else {
        d.feedExponent = feedExponent(input.beamwidth, input.level);
    }
    d.tableVerdict = buildFeedTable(reflector, d.design, input.angleStep, table);
    // without a table there is nothing to represent; with one, the geometry comes first
    const bool fitted =
        d.tableVerdict == Verdict::Realizable || d.tableVerdict == Verdict::Unrealizable;
    // Only a fitted table (Realizable or Unrealizable) gets the geometry checks, and any geometry
    // verdict replaces the table's: an Unrealizable design whose subreflector is too wide reports
    // SubreflectorTooWide.
    const DesignVerdict geometry = fitted ? geometryVerdict(input, d) : DesignVerdict::Realizable;
    d.verdict = geometry != DesignVerdict::Realizable ? geometry : fromTable(d.tableVerdict);
    // Only a model feed can fall short of the edge: its reach is compared with the edge angle's
    // magnitude, so a reach of 0.7 against an edge angle of -0.73 clears feedReachesEdge. A cos^Q
    // feed keeps the default true.
    if (model) d.feedReachesEdge = feedReach(*model) >= std::fabs(double(d.design.edgeAngle));
    // Without a fitted table, or with a feed short of the edge, every loss and both directivities
    // are NaN; a fitted table still yields its inner feed angle.
    if (!fitted || !d.feedReachesEdge) {
        d.innerFeedAngle = d.totalLoss = d.directivity = d.blockageLoss = d.fullDiscDirectivity =
            missing;
        d.illumination.spilloverLoss = d.illumination.taperLoss = missing;
        d.illumination.pastEdgeLoss = d.illumination.blockedConeLoss = missing;
        if (fitted) d.innerFeedAngle = degrees(table.innerFeedAngle);
        return d;
    }
    d.innerFeedAngle = degrees(table.innerFeedAngle);
    // Unrealizable and outside-model designs reach this point too and get the formulas' numbers.
    d.grid = buildApertureGrid(reflector.diameter, d.design.subRadius, table);
    d.illumination = model ? illuminate(*model, d.design, table, d.grid)
                           : illuminate(d.feedExponent, d.design, table, d.grid);
    d.totalLoss = totalLoss(d.illumination);
    d.blockageLoss = blockageLoss(reflector.diameter, d.design.subRadius);
    // Without a wavelength both directivities are NaN while the losses stay. With one, a
    // directivity of 40.00 and a blockage loss of 0.30 give a full-disc directivity of 39.70,
    // subtracted in double and then rounded to float.
    if (input.wavelength) {
        const float lambda = *input.wavelength;
        const Illumination& feed = d.illumination;
        d.directivity = directivity(reflector.diameter, d.design.subRadius, lambda,
                                    feed.spilloverLoss, feed.taperLoss);
        d.fullDiscDirectivity = float(double(d.directivity) - double(d.blockageLoss));
    } else {
        d.directivity = d.fullDiscDirectivity = missing;
    }
    return d;
}

std::string analysisRefusal(const FirstOrderInput& input, const FirstOrderDesign& d,
                            std::string_view angleStepName) {
    const float originToVertex = input.reflector.originToVertex;
    // The negated tests reject NaN as well as zero and negative values. The order fixes which
    // clause wins when several apply: main reflector, subreflector size, row count, verdict, and
    // then illumination.
    if (!(std::isfinite(originToVertex) && originToVertex > 0))
        return "the rim angle and k give no main reflector";
    if (!(std::isfinite(d.design.subRadius) && d.design.subRadius > 0))
        return "the subreflector of this design has no size";
    if (d.verdict == DesignVerdict::RowsOutOfRange)
        return std::string(angleStepName) + " gives fewer than " + std::to_string(fewestTableRows) +
               " or more than " + std::to_string(tableCapacity) + " rows";
    if (!d.realizable()) return verdictReason(d.verdict);
    return illuminationRefusal(input, d);
}

std::string illuminationRefusal(const FirstOrderInput& input, const FirstOrderDesign& d) {
    if (!d.feedReachesEdge) return "the feed's table ends short of the subreflector's edge";
    // With no feed model at all the feed is cos^Q of the input's beamwidth and level, so that case
    // gets the same exponent check as a cos^Q model.
    const bool cosQ = !input.feed || isCosQ(*input.feed);
    if (cosQ && !(std::isfinite(d.feedExponent) && d.feedExponent > 0))
        return "the beamwidth and level give no feed pattern";
    // a feed so narrow that its power underflows before the subreflector's cone
    if (!std::isfinite(d.totalLoss))
        return "the feed lights no part of this subreflector: its spillover and taper are not "
               "numbers";
    return "";
}

bool phaseCentreFits(float subCentre, float feedPosition, float phaseCentre) {
    // Only the upper end is checked, in double. With a feed at 10 and a sub-centre at 30, an
    // offset of 19.9 fits because 19.9 < |10 - 30| = 20.
    return double(phaseCentre) < std::fabs(double(feedPosition) - double(subCentre));
}

PhaseCentreRange phaseCentreRange(const GeneralizedReflector& reflector, float subCentre,
                                  float feedPosition) {
    // the feed looks toward decreasing z, the main vertex at z = originToVertex behind it
    const float toVertex = float(double(feedPosition) - double(reflector.originToVertex));
    // lowest is NaN unless originToVertex is positive and the difference is finite, and then holds
    // rejects every offset. For example, originToVertex 23.301266, feed 10 and sub-centre 30 give
    // lowest = min(0, -13.301266) = -13.301266 and beyond = 20. A feed at 25, already behind the
    // vertex, gives lowest 0.
    const bool mainReflector = std::isfinite(toVertex) && reflector.originToVertex > 0;
    return {mainReflector ? std::min(0.0f, toVertex) : missing,
            float(std::fabs(double(feedPosition) - double(subCentre)))};
}

std::string phaseCentreRefusal(std::string_view name, float offset, const PhaseCentreRange& range,
                               bool grid) {
    // Each clause names the first reason in this order: no main reflector (NaN lowest), an empty
    // range, an offset at or past beyond, and otherwise an offset below lowest. For a grid, the
    // range is the widest over all its designs.
    if (range.holds(offset)) return "";
    const std::string shown = std::string(name) + ": " + support::freeForm(offset);
    const std::string give = ": give one from " + support::freeForm(range.lowest) + " to " +
                             support::freeForm(range.beyond) + ", " +
                             support::freeForm(range.beyond) + " not included";
    if (!std::isfinite(range.lowest))
        return shown + " has no main reflector to lie before: the rim angle and k give none";
    if (!(range.lowest < range.beyond))
        return shown + " has no room: the feed lies at the subreflector's vertex";
    if (offset >= range.beyond)
        return shown + " puts the phase centre at or beyond the subreflector" +
               (grid ? " of every design" + give : "");
    return shown + " puts the phase centre behind the main reflector's vertex" +
           (grid ? " for every feed position" : "") + give;
}

}  // namespace biflect::design
