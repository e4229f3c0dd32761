// Frequency, length unit, wavelength and the directivity of the aperture.
#pragma once

#include <array>
#include <string_view>

#include "illumination/feed_model.h"

namespace biflect {

struct LengthUnit {
    float metres;            // metres per unit
    std::string_view label;  // four characters, as the directivity block prints it
};

inline constexpr std::array<LengthUnit, 4> lengthUnits{
    {{0.0254f, " in."}, {0.3048f, " ft."}, {0.01f, " cm "}, {1.0f, " m. "}}};

inline constexpr float wavelengthAt1GHz = 0.2997925f;  // metres

inline bool isLengthUnit(int unit) {
    return unit >= 1 && unit <= int(lengthUnits.size());
}

// Free-space wavelength in the user's unit; unit is a code 1 to 4.
float wavelength(float frequency, int unit);

// Directivity in dB of the annulus from the subreflector's shadow to the rim under
// uniform illumination, 10 log10(4 pi A / lambda^2), plus the two losses; no diffraction.
float directivity(float diameter, float subRadius, float wavelength, float spilloverLoss,
                  float taperLoss);

}  // namespace biflect
