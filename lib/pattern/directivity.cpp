/*
 * Looks up length units by name, turns a frequency in GHz into a wavelength in the user's unit,
 * and gives the annulus directivity and blockage loss in dB. The wavelength comes either in float,
 * as biflect prints it, or in double from the exact speed of light.
 */
#include "pattern/directivity.h"

#include <cmath>

namespace biflect {

int lengthUnitNamed(std::string_view name) {
    for (const LengthUnit& unit : lengthUnits)
        if (unit.name == name) return unit.code;
    return 0;
}

float wavelength(float frequency, int unit) {
    const float metres = float(lengthUnit(unit).metres);
    return float(double(wavelengthAt1GHz) / (double(frequency) * double(metres)));
}

double wavelengthInDouble(double frequency, int unit) {
    return speedOfLight / (frequency * 1e9 * lengthUnit(unit).metres);
}

float directivity(float diameter, float subRadius, float wavelength, float spilloverLoss,
                  float taperLoss) {
    // 4 pi A / lambda^2 with A = pi (D^2 - d^2)/4 is (pi/lambda)^2 (D^2 - d^2).
    const double ratio = double(pi) / double(wavelength);
    const double subDiameter = 2 * double(subRadius);
    const double area = double(diameter) * double(diameter) - subDiameter * subDiameter;
    return float(10 * std::log10(ratio * ratio * area) + double(spilloverLoss) + double(taperLoss));
}

float blockageLoss(float diameter, float subRadius) {
    const double ratio = 2 * double(subRadius) / double(diameter);
    // For subRadius 0.1 on a diameter of 2 the ratio is 0.1 and the loss is 10 log10(0.99), about
    // -0.044 dB.
    return float(10 * std::log10(1 - ratio * ratio));
}

}  // namespace biflect
