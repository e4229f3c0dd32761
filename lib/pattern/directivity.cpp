#include "pattern/directivity.h"

#include <cmath>

namespace biflect {

float wavelength(float frequency, int unit) {
    return float(double(wavelengthAt1GHz) /
                 (double(frequency) * double(lengthUnits[unit - 1].metres)));
}

float directivity(float diameter, float subRadius, float wavelength, float spilloverLoss,
                  float taperLoss) {
    // 4 pi A / lambda^2 with A = pi (D^2 - d^2)/4 is (pi/lambda)^2 (D^2 - d^2).
    const double ratio = double(pi) / double(wavelength);
    const double subDiameter = 2 * double(subRadius);
    const double area = double(diameter) * double(diameter) - subDiameter * subDiameter;
    return float(10 * std::log10(ratio * ratio * area) + double(spilloverLoss) + double(taperLoss));
}

}  // namespace biflect
