// The typical design, built by the first-order design call as task 0 builds it: a
// 100-inch paraboloid with a 60-degree rim angle, subreflector centre 10 and feed 30, and
// the 60-degree, -10 dB feed on its aperture grid, at 10 GHz.
#pragma once

#include <memory>

#include "design/first_order.h"
#include "pattern/directivity.h"

namespace biflect {

struct TypicalDesign {
    explicit TypicalDesign(float angleStep = 10, float subCentre = 10, float feedPosition = 30,
                           GeneralizedReflector main = makeReflector(100, 60, 1))
        : reflector(main),
          result(design::designFirstOrder(
              {main, subCentre, feedPosition, 60, -10, angleStep, wavelength(10, 1)}, *table)) {}
    GeneralizedReflector reflector;
    std::unique_ptr<FeedTable> table = std::make_unique<FeedTable>();
    design::FirstOrderDesign result;
    const DualDesign& design = result.design;
    const Verdict& verdict = result.tableVerdict;
    const ApertureGrid& grid = result.grid;
    const Illumination& feed = result.illumination;
};

}  // namespace biflect
