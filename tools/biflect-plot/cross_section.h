// The antenna in cross-section from its two profile files: both reflectors with their
// mirrored halves, the feed on the axis and a few rays, in the files' frame (axial
// coordinate from the main vertex toward the focus, radial coordinate from the axis).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "biflect-plot/profile_reader.h"
#include "biflect-plot/report_reader.h"
#include "biflect-plot/table_analysis.h"

namespace biflect::tools::plot {

// The main reflector as a header block of the report gives it.
struct MainReflectorShape {
    double diameter = 0;
    double thetaMax = 0;  // degrees, the rim seen from the focus
    double k = 0;
    double originToVertex = 0;
};

// The four values of a header block; no value when one is missing or not a number.
std::optional<MainReflectorShape> mainReflectorShape(const Reflector& reflector);

// x is the axial coordinate, y the signed radial coordinate.
struct CrossSection {
    std::vector<XY> mainReflector;  // the profile points, rim to rim through the vertex
    std::vector<XY> subreflector;
    std::vector<XY> mainCurve;  // the surface drawn: from its equation, or through the points
    std::vector<XY> subCurve;   // a smooth line through the subreflector's points
    XY feed;
    std::optional<XY> focus;            // the main reflector's focus, the origin of the design
    std::vector<std::vector<XY>> rays;  // each: aperture, main reflector, subreflector, feed
};

inline constexpr int crossSectionRays = 5;

// Row J of both profiles is one ray. The profile files keep only the size of the
// subreflector's radial coordinate; `subSides` gives its sign per row (+1 or -1, missing
// rows +1), so that a ray crossing the axis is drawn crossing it. Rays start at the plane
// beyond every point of the drawing; they are taken evenly from the rows whose aperture
// radius is not inside the subreflector's shadow, the rim ray always among them.
// With the header block's `shape` the main reflector is drawn from its equation, from rim
// to rim, and the focus is marked; without it, smoothly through the profile points.
CrossSection buildCrossSection(const Profile& sub, const Profile& main, double feedAxial,
                               const std::vector<int>& subSides,
                               const std::optional<MainReflectorShape>& shape = std::nullopt);

// The meridian of the generalized reflector from rim to rim, `perHalf` + 1 points a side,
// in the files' frame: seen at angle theta from the focus, the surface lies at the distance
// r = rho0 * cos(k*theta/2)^(-2/k) (rho0 for k = 0), at radius r sin(theta) and axial
// coordinate rho0 - r cos(theta).
std::vector<XY> mainReflectorCurve(const MainReflectorShape& shape, int perHalf);

// A smooth line through the points in their order: natural cubic splines of both
// coordinates over the chord length, `perInterval` segments between neighbours. Fewer than
// three distinct points are joined by straight lines.
std::vector<XY> smoothThrough(const std::vector<XY>& points, int perInterval);

// The sign of each row's subreflector radius in the feed table of the design that wrote
// the feed-location line, when that table has one row per profile point; else empty.
std::vector<int> subreflectorSides(const Report& report, const FeedLocation& location,
                                   std::size_t points);

// Checks that the two profiles belong together; an empty text when they do.
std::string profileMismatch(const Profile& sub, const Profile& main);

}  // namespace biflect::tools::plot
