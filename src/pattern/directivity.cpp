/*
 * Derives wavelength and directivity and drives repeated far-field patterns. patternLoop asks for
 * a frequency and a length unit each time, computes the wavelength in that unit and the
 * directivity from the annular aperture and the stored losses, then hands both to farFieldPattern
 * with the grid and feed. The losses are read from the Illumination, so they are whatever the last
 * distribution or sweep row left.
 */
#include "pattern/directivity.h"

#include <cmath>

#include "driver/dialogue.h"
#include "driver/format.h"
#include "pattern/far_field.h"

namespace biflect {

float wavelengthOf(float frequency, int unit) {
    // The unit code is 1-based, so it indexes lengthUnits[unit - 1]; readLengthUnit keeps it in
    // range.
    return float(double(wavelengthAt1GHz) /
                 (double(frequency) * double(lengthUnits[unit - 1].metres)));
}

float directivityOf(float diameter, float subRadius, float wavelength, float spilloverLoss,
                    float taperLoss) {
    const double ratio = double(pi) / double(wavelength);
    const double subDiameter = 2 * double(subRadius);
    const double area = double(diameter) * double(diameter) - subDiameter * subDiameter;
    // (pi/lambda)^2 (D^2 - d^2) is 4 pi A / lambda^2 for the annulus. D = 10, d = 0 and lambda =
    // 0.1 give about 49.9 dB, and the losses in dB are added to that.
    return float(10 * std::log10(ratio * ratio * area) + double(spilloverLoss) + double(taperLoss));
}

namespace {

int readLengthUnit(Dialogue& io) {
    for (;;) {
        io.prompt({" Enter length units: 1 in., 2 ft., 3 cm, 4 m "});
        int unit = 0;
        io.read(unit);
        // Loops until a code that indexes lengthUnits is given, so an out-of-range reply is asked
        // again instead of being used.
        if (unit >= 1 && unit <= static_cast<int>(lengthUnits.size())) return unit;
        io.put(To::Screen, {" Length unit refused: the codes are 1 in., 2 ft., 3 cm, 4 m"});
    }
}

}  // namespace

void patternLoop(Dialogue& io, const GeneralizedReflector& reflector, const DualDesign& design,
                 const ApertureGrid& grid, const Illumination& feed, PatternTables& pattern) {
    for (;;) {
        io.prompt({" Find pattern? "});
        if (!io.yes()) return;
        io.prompt({" Enter frequency (GHz) "});
        float frequency = 0;
        io.read(frequency);
        const int unit = readLengthUnit(io);
        const float wavelength = wavelengthOf(frequency, unit);
        const float directivity = directivityOf(reflector.diameter, design.subRadius, wavelength,
                                                feed.spilloverLoss, feed.taperLoss);
        io.put(To::Both, {slash, " Main diameter:       ", F(9, 3, reflector.diameter),
                          lengthUnits[unit - 1].label, slash, " Frequency (GHz):     ",
                          F(9, 4, frequency), slash, " Directivity:         ", F(9, 2, directivity),
                          " dB without diffraction loss"});
        farFieldPattern(io, reflector, grid, feed, wavelength, directivity, pattern);
    }
}

}  // namespace biflect
