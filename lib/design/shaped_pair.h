// A shaped pair's tables (profiles.csv, lib/shaping) as the tables physical optics takes
// (lib/diffraction): the same rays, the frame turned over so that the feed looks toward -z.
#pragma once

#include <cmath>

#include "diffraction/surfaces.h"
#include "numeric/angles.h"
#include "shaping/shaping.h"

namespace biflect::design {

// z toward the subreflector becomes z toward the main reflector: every z and slope
// changes sign; the plane z = 0 and the path constant stay.
inline diffraction::PairTable pairTableOf(const shaping::ProfileTable& table) {
    diffraction::PairTable pair;
    for (const shaping::ProfileRow& row : table.rows) {
        pair.feedAngle.push_back(row.angle * piDouble / 180);
        pair.subRho.push_back(row.subX);
        pair.subZ.push_back(-row.subZ);
        pair.mainRho.push_back(row.mainRho);
        pair.mainZ.push_back(-row.mainZ);
        pair.mainSlope.push_back(-row.mainSlope);
    }
    pair.pathConstant = table.pathConstant;
    return pair;
}

}  // namespace biflect::design
