// The two profile files of a design for TICRA's reflector-analysis software: a
// description line, three integers, and one (radial, axial) pair per table row.
#pragma once

#include <iosfwd>

#include "geometry/feed_table.h"

namespace biflect {

enum class Surface { Subreflector, Main };

void writeProfile(std::ostream& out, Surface surface, const GeneralizedReflector& reflector,
                  const DualDesign& design, const FeedTable& table);

// Asks " Output TICRA files? "; on yes writes both files and the feed-location line.
void profileExportStage(Dialogue& io, const GeneralizedReflector& reflector,
                        const DualDesign& design, const FeedTable& table);

}  // namespace biflect
