// The maps of the design plane, drawn with PLplot's svg device.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "design/search.h"

namespace biflect::tools::explore {
using namespace biflect::design;

enum class Quantity { TotalLoss, SubDiameter, SubtendedAngle };

// One quantity over the plane: filled levels with contour lines, the unrealizable region
// hatched (and greyed where the quantity means nothing there), the boundary of the
// largest subreflector diameter, and the two best designs marked. Returns the SVG text
// of the file `name`, which diagnostics name when PLplot fails (support::FigureError).
std::string drawMap(const Problem& problem, const std::vector<DesignPoint>& grid, Quantity quantity,
                    const std::optional<DesignPoint>& gridBest,
                    const std::optional<DesignPoint>& refinedBest, const std::string& name);

}  // namespace biflect::tools::explore
