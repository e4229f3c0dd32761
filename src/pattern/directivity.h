// Frequency, length unit, wavelength and directivity of the aperture, and the loop that
// offers far-field patterns.
#pragma once

#include <array>
#include <string_view>

#include "illumination/feed_model.h"

namespace biflect {

struct LengthUnit {
    float metres;            // metres per unit
    std::string_view label;  // four characters
};

inline constexpr std::array<LengthUnit, 4> lengthUnits{
    {{0.0254f, " in."}, {0.3048f, " ft."}, {0.01f, " cm "}, {1.0f, " m. "}}};

inline constexpr float wavelengthAt1GHz = 0.2997925f;  // metres

// Free-space wavelength in the user's unit; unit is a code 1 to 4.
float wavelengthOf(float frequency, int unit);

// Directivity in dB of the annulus from the subreflector's shadow to the rim under
// uniform illumination, plus the two losses; no diffraction loss.
float directivityOf(float diameter, float subRadius, float wavelength, float spilloverLoss,
                    float taperLoss);

struct PatternTables;

// Asks " Find pattern? " until the reply is not yes; each yes prints the directivity
// block and one far-field pattern.
void patternLoop(Dialogue& io, const GeneralizedReflector& reflector, const DualDesign& design,
                 const ApertureGrid& grid, const Illumination& feed, PatternTables& pattern);

}  // namespace biflect
