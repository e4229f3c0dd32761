// The figures of biflect-noise, drawn with PLplot's svg device.
#pragma once

#include <vector>

#include "support/chart.h"

namespace biflect::tools::noise {

// Against elevation (degrees): the parts of the system temperature at the receiver, K,
// and G/T, dB/K.
struct ElevationCurves {
    std::vector<double> elevation;
    std::vector<double> mainBeam, feedSpill, subSpill;  // T_A's parts over the loss
    std::vector<double> loss, receiver;
    std::vector<double> gOverT;
};

// The parts stacked, each curve the sum of those below it and its own, the last the
// system temperature; G/T on the right. `feedLoss` dB: without one its curve is left out.
support::Chart temperatureChart(const ElevationCurves& curves, double frequency, double feedLoss);

// Over the whole sphere, angles from the beam in degrees: the pattern in dBi in the E-
// and H-plane, and each spill on its own (the mean of its planes).
struct SphereCurves {
    std::vector<double> angle, ePlane, hPlane, feedSpill, subSpill;
};

// The pattern with the horizon of the beam at `horizonAt` degrees of elevation: in the
// E-plane (vertical) at that angle below the beam and at 180 less it behind, in the
// H-plane at 90 degrees. Drawn down to 90 dB below `peak` dBi.
support::Chart sphereChart(const SphereCurves& curves, double frequency, double horizonAt,
                           double peak);

}  // namespace biflect::tools::noise
