// The typical design, built as a particular design builds it: a 100-inch paraboloid with
// a 60-degree rim angle, subreflector centre 10 and feed 30, and the 60-degree, -10 dB
// feed on its aperture grid.
#pragma once

#include <memory>

#include "geometry/feed_table.h"
#include "illumination/feed_model.h"

namespace biflect {

struct TypicalDesign {
    explicit TypicalDesign(float angleStep = 10, float subCentre = 10, float feedPosition = 30,
                           GeneralizedReflector main = makeReflector(100, 60, 1))
        : reflector(main), design(placeDesign(reflector, subCentre, feedPosition)) {
        verdict = buildFeedTable(reflector, design, angleStep, *table);
        if (verdict == Verdict::Realizable || verdict == Verdict::Unrealizable) {
            grid = buildApertureGrid(reflector.diameter, design.subRadius, *table);
            feed = illuminate(feedExponent(60, -10), design, *table, grid);
        }
    }
    GeneralizedReflector reflector;
    DualDesign design;
    std::unique_ptr<FeedTable> table = std::make_unique<FeedTable>();
    Verdict verdict;
    ApertureGrid grid;
    Illumination feed;
};

}  // namespace biflect
