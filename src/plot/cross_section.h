// The antenna in cross-section from its two profile files: both reflectors with their
// mirrored halves, the feed on the axis and a few rays, in the files' frame (axial
// coordinate from the main vertex toward the focus, radial coordinate from the axis).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "plot/profile_reader.h"
#include "plot/report_reader.h"
#include "plot/table_analysis.h"

namespace biflect::plot {

// x is the axial coordinate, y the signed radial coordinate.
struct CrossSection {
    std::vector<XY> mainReflector;  // rim to rim through the vertex
    std::vector<XY> subreflector;
    XY feed;
    std::vector<std::vector<XY>> rays;  // each: aperture, main reflector, subreflector, feed
};

inline constexpr int crossSectionRays = 5;

// Row J of both profiles is one ray. The profile files keep only the size of the
// subreflector's radial coordinate; `subSides` gives its sign per row (+1 or -1, missing
// rows +1), so that a ray crossing the axis is drawn crossing it. Rays start at the plane
// beyond every point of the drawing; they are taken evenly from the rows whose aperture
// radius is not inside the subreflector's shadow, the rim ray always among them.
CrossSection buildCrossSection(const Profile& sub, const Profile& main, double feedAxial,
                               const std::vector<int>& subSides);

// The sign of each row's subreflector radius in the feed table of the design that wrote
// the feed-location line, when that table has one row per profile point; else empty.
std::vector<int> subreflectorSides(const Report& report, const FeedLocation& location,
                                   std::size_t points);

// Checks that the two profiles belong together; an empty text when they do.
std::string profileMismatch(const Profile& sub, const Profile& main);

}  // namespace biflect::plot
