// The stages of the dialogue, one file each: a stage asks its questions, calls the
// physics library and writes the records. Every stage works on the run state.
#pragma once

#include "biflect/run.h"

namespace biflect {

// Reads diameter, rim angle and k, and writes the header block to the report file.
void enterReflector(Run& run);

// Task 1 and task 2: one position held, the other swept; a table to both destinations.
void varyFeedPosition(Run& run);
void varySubCentre(Run& run);

// Task 0's geometry: both positions, the report block, the diameter and subtended angle.
void placeDesignStage(Run& run);

// The angular increment, the table, the ray trace inside it, the printed table and the
// verdict. NotFitted and RowsOutOfRange end the particular design.
Verdict feedTableStage(Run& run);

// " Output TICRA files? ": on yes both files and the feed-location line.
void profileExportStage(Run& run);

// Builds the aperture grid, then offers loss sweeps until the reply is not yes.
void lossSweepStage(Run& run);

// " Aperture distribution with feed? ": on yes one distribution with its losses, true.
bool distributionStage(Run& run);

// " Find pattern? " until the reply is not yes: directivity block and one pattern each.
void patternStage(Run& run);

}  // namespace biflect
