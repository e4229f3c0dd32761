/*
 * Builds the chart descriptions that the run draws. Each function returns a Chart of title,
 * subtitle, axis labels and curves; a curve is a name, x and y values and two integers, the first
 * a colour index, as maskColour shows. The per-frequency charts plot the same x against the GO,
 * E-plane and H-plane values with the same integers, so each plane looks the same in every chart.
 * addMask changes an existing pattern chart in place: it adds the mask curve, appends the verdict
 * and shades the runs where the pattern exceeds the mask.
 */
#include "biflect-diffraction/figures.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "support/format.h"

namespace biflect::tools::diffraction {
namespace {

constexpr int maskColour = 5;  // orange
// the defocus chart's levels: lines of many points, which no marks clutter
constexpr std::size_t levelPoints = 40;

}  // namespace

Chart apertureAmplitudeChart(const PlaneCurves& amplitude, const std::string& unit,
                             double frequency) {
    return {"Aperture amplitude at " + support::formatted("%g GHz", frequency),
            "relative to the largest geometric-optics amplitude",
            "Aperture radius (" + unit + ")",
            "Amplitude (dB)",
            {{"Geometric optics", amplitude.x, amplitude.go, 1, 2},
             {"Physical optics, E-plane", amplitude.x, amplitude.ePlane, 2, 1},
             {"Physical optics, H-plane", amplitude.x, amplitude.hPlane, 3, 1}}};
}

Chart aperturePhaseChart(const PlaneCurves& phase, const std::string& unit, double frequency) {
    return {"Aperture phase at " + support::formatted("%g GHz", frequency),
            "unwrapped along the radius; relative to the design's path from the feed to the "
            "plane of the focus",
            "Aperture radius (" + unit + ")",
            "Phase (deg)",
            {{"Geometric optics", phase.x, phase.go, 1, 2},
             {"Physical optics, E-plane", phase.x, phase.ePlane, 2, 1},
             {"Physical optics, H-plane", phase.x, phase.hPlane, 3, 1}}};
}

Chart patternChart(const PlaneCurves& levels, const std::vector<double>& crossPolar,
                   double frequency, double directivityGo, double directivityPo) {
    // The pattern's lower limit is 70 dB under the GO directivity, or under 0 dBi when that
    // directivity is negative or there is no GO curve. For example, 45 dBi gives -25, and -3 dBi
    // gives -70.
    const double peak = std::max(levels.go.empty() ? 0 : directivityGo, 0.0);
    return {"Far-field pattern at " + support::formatted("%g GHz", frequency),
            "GO " + support::formatted("%.2f", directivityGo) + " dBi, PO " +
                support::formatted("%.2f", directivityPo) + " dBi: diffraction loss " +
                support::formatted("%.3f", directivityPo - directivityGo) + " dB",
            "Angle from the axis (deg)",
            "Level (dBi)",
            {{"Geometric optics", levels.x, levels.go, 1, 2},
             {"Physical optics, E-plane", levels.x, levels.ePlane, 2, 1},
             {"Physical optics, H-plane", levels.x, levels.hPlane, 3, 1},
             {"Physical optics, cross-polar (45 deg)", levels.x, crossPolar, 4, 1}},
            peak - 70};
}

void addMask(Chart& chart, const std::string& name, const std::vector<double>& angles,
             const std::vector<double>& gain, const std::vector<double>& highest,
             const std::string& verdict) {
    chart.curves.push_back({name + " mask", angles, gain, maskColour, 1});
    chart.subtitle += "; " + name + " " + verdict;
    // each run of angles where the pattern passes the mask, from where it crosses it
    Shade run;
    // A run of a single angle is dropped, and run is reset either way.
    auto close = [&] {
        if (run.x.size() >= 2) chart.shades.push_back(run);
        run = {};
    };
    for (std::size_t i = 0; i < angles.size(); ++i) {
        // A NaN in the mask or in the pattern ends a run, just as a pattern at or under the mask
        // does.
        const bool over =
            std::isfinite(gain[i]) && std::isfinite(highest[i]) && highest[i] > gain[i];
        if (!over) {
            close();
            continue;
        }
        // On a run's first angle, the previous angle is added first when the mask is defined
        // there, with its top capped at the mask. Angles 10, 11 and 12 with a mask of -10 and a
        // pattern of -12, -8 and -9 give x from 10 to 12, low -10 at each, and high -12, -8 and
        // -9.
        if (run.x.empty() && i > 0 && std::isfinite(gain[i - 1])) {
            run.x.push_back(angles[i - 1]);  // the crossing's neighbour: the shade meets it
            run.low.push_back(gain[i - 1]);
            run.high.push_back(std::min(highest[i - 1], gain[i - 1]));
        }
        run.x.push_back(angles[i]);
        run.low.push_back(gain[i]);
        run.high.push_back(highest[i]);
    }
    // Closes a run that reaches the last angle.
    close();
}

Chart diffractionLossChart(const std::vector<double>& frequency, const std::vector<double>& loss) {
    return {"Diffraction loss against frequency",
            "PO directivity less GO directivity",
            "Frequency (GHz)",
            "Diffraction loss (dB)",
            {{"Diffraction loss", frequency, loss, 2, 1}}};
}

Chart defocusChart(const std::vector<double>& wavelengths, const std::vector<double>& feed,
                   const std::vector<double>& sub, double frequency) {
    // the levels as lines of many points, which no marks clutter
    std::vector<double> across, at01, at05;
    // With no displacements, the level lines span -1 to 1; otherwise they span the first to the
    // last displacement.
    const double low = wavelengths.empty() ? -1 : wavelengths.front();
    const double high = wavelengths.empty() ? 1 : wavelengths.back();
    // The lines have 2 * levelPoints + 1 = 81 evenly spaced points, both ends included.
    for (std::size_t i = 0; i <= 2 * levelPoints; ++i) {
        across.push_back(low + (high - low) * double(i) / double(2 * levelPoints));
        at01.push_back(-0.1);
        at05.push_back(-0.5);
    }
    return {"Defocus at " + support::formatted("%g GHz", frequency),
            "each moved alone along the axis: + the feed toward the subreflector, the "
            "subreflector away from the feed",
            "Displacement (wavelengths)",
            "Change of the PO directivity (dB)",
            {{"Feed moved", wavelengths, feed, 2, 1},
             {"Subreflector moved", wavelengths, sub, 3, 1},
             {"0.1 dB less", across, at01, 6, 2},
             {"0.5 dB less", across, at05, 5, 2}}};
}

}  // namespace biflect::tools::diffraction
