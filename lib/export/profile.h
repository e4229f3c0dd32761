// lib/export: the values of the profile files of a design. Uses geometry and numeric.
//
// The two profile files of a design for TICRA's reflector-analysis software: a
// description line, three integers, and one (radial, axial) pair per table row. This
// gives the values of each line; the front end writes them in its layout.
#pragma once

#include "geometry/feed_table.h"

namespace biflect {

enum class Surface { Subreflector, Main };

// The description line and the integer line of one file.
struct ProfileHeader {
    float diameter, thetaMax, k;  // of the main reflector, as entered
    float n;                      // subCentre / originToVertex
    float f;                      // feedPosition / originToVertex
    int pointCount;               // the table's rowCount
    int code;                     // 1 in the subreflector file, 0 in the main one
};

struct ProfilePoint {
    float radial;  // distance from the axis
    float axial;   // from the main vertex toward O
};

ProfileHeader profileHeader(Surface surface, const GeneralizedReflector& reflector,
                            const DualDesign& design, const FeedTable& table);

// Row j (0-based) of the table as a point of the surface; the subreflector's radial
// coordinate is made positive.
ProfilePoint profilePoint(Surface surface, const FeedTable& table, int j);

// The feed's axial coordinate in the frame of the files: originToVertex - feedPosition.
float feedLocation(const GeneralizedReflector& reflector, const DualDesign& design);

}  // namespace biflect
