// Frequency, length unit, wavelength and the directivity of the aperture.
#pragma once

#include <array>
#include <string_view>

#include "illumination/feed_model.h"

namespace biflect {

// The length units of the programs: the code biflect's dialogue reads, the name the
// other programs take and write, the label of biflect's directivity block, and the exact
// length in metres (the single-precision model rounds it to float).
struct LengthUnit {
    int code;
    std::string_view name;
    std::string_view label;  // four characters
    double metres;
};

inline constexpr std::array<LengthUnit, 4> lengthUnits{{{1, "in", " in.", 0.0254},
                                                        {2, "ft", " ft.", 0.3048},
                                                        {3, "cm", " cm ", 0.01},
                                                        {4, "m", " m. ", 1.0}}};

inline constexpr float wavelengthAt1GHz = 0.2997925f;  // metres
inline constexpr double speedOfLight = 299792458.0;    // metres per second, exact

inline bool isLengthUnit(int unit) {
    return unit >= 1 && unit <= int(lengthUnits.size());
}

// The unit of a code 1 to 4.
inline const LengthUnit& lengthUnit(int unit) {
    return lengthUnits[std::size_t(unit - 1)];
}

// The code of the unit of this name ("in", "ft", "cm", "m"), or 0 for none.
int lengthUnitNamed(std::string_view name);

// Free-space wavelength in the user's unit, in single precision as biflect prints it;
// unit is a code 1 to 4.
float wavelength(float frequency, int unit);

// The same in double from the exact speed of light and unit, for computations of their
// own beside the first-order design (10 GHz: 1.18028527 in).
double wavelengthInDouble(double frequency, int unit);

// Directivity in dB of the annulus from the subreflector's shadow to the rim under
// uniform illumination, 10 log10(4 pi A / lambda^2), plus the two losses; no diffraction.
float directivity(float diameter, float subRadius, float wavelength, float spilloverLoss,
                  float taperLoss);

// The blocked area as a loss in dB, 10 log10(1 - (2 subRadius/diameter)^2): the hole the
// taper loss holds already (it integrates against the full disc), so that `directivity`
// charges it twice; `directivity` less this is the full disc's 10 log10((pi D/lambda)^2)
// plus the two losses. Not finite for a subreflector as wide as the rim or wider.
float blockageLoss(float diameter, float subRadius);

}  // namespace biflect
