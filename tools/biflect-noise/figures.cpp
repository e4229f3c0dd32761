/*
 * Builds the two support::Chart descriptions biflect-noise draws. The charts are data only;
 * run.cpp turns them into SVG files. temperatureChart stacks the receiver's temperature parts into
 * running sums, one curve per added part, with G/T on a right axis. sphereChart shows the E- and
 * H-plane pattern and the two spills, then adds vertical markers where the horizon falls for one
 * elevation.
 */
#include "biflect-noise/figures.h"

#include <string>

#include "support/format.h"

namespace biflect::tools::noise {
using support::Chart;
using support::Curve;
using support::formatted;

Chart temperatureChart(const ElevationCurves& c, double frequency, double feedLoss) {
    // each curve the one below it plus its own part
    std::vector<std::vector<double>> sums;
    // The order of parts must match the order of the add calls below, since each label takes the
    // next running sum. The loss part is pushed under the same feedLoss > 0 condition as its
    // label.
    std::vector<const std::vector<double>*> parts = {&c.mainBeam, &c.feedSpill, &c.subSpill};
    if (feedLoss > 0) parts.push_back(&c.loss);
    parts.push_back(&c.receiver);
    std::vector<double> running(c.elevation.size(), 0);
    for (const std::vector<double>* part : parts) {
        // Limited by both sizes, so a shorter part adds nothing past its end and the running total
        // just carries on there.
        for (std::size_t i = 0; i < running.size() && i < part->size(); ++i)
            running[i] += (*part)[i];
        // The running total is copied after each part. For example, parts of 10, 2 and 1 K plus a
        // 50 K receiver at one elevation give curves at 10, 12, 13 and 63 K.
        sums.push_back(running);
    }
    Chart chart{"System temperature against elevation at " + formatted("%g GHz", frequency),
                "its parts stacked, each curve adding one; G/T on the right scale",
                "Elevation (deg)",
                "Temperature (K)",
                {}};
    // Walks sums in the same order the parts were pushed.
    std::size_t next = 0;
    auto add = [&](const char* label, int colour) {
        chart.curves.push_back({label, c.elevation, sums[next++], colour, 1});
    };
    add("Main beam", 2);
    add("+ the feed's spill", 4);
    // With a loss the parts are divided by L before they get here, so the label says T_A / L.
    add(feedLoss > 0 ? "+ the subreflector's spill (T_A / L)" : "+ the subreflector's spill (T_A)",
        5);
    if (feedLoss > 0) add("+ the feed's loss", 7);
    add("+ the receiver (T_sys)", 1);
    chart.rightLabel = "G/T (dB/K)";
    chart.rightCurves.push_back({"G/T (right scale)", c.elevation, c.gOverT, 3, 2});
    return chart;
}

Chart sphereChart(const SphereCurves& c, double frequency, double horizonAt, double peak) {
    // The y axis runs 90 dB down from the peak; a peak of 45 dBi gives a floor of -45.
    const double floor = peak - 90;
    Chart chart{"Whole-sphere pattern at " + formatted("%g GHz", frequency),
                "angle from the beam; the horizon marked for an elevation of " +
                    formatted("%g", horizonAt) + " deg, the E-plane vertical",
                "Angle from the beam (deg)",
                "Level (dBi)",
                {{"E-plane", c.angle, c.ePlane, 2, 1},
                 {"H-plane", c.angle, c.hPlane, 3, 1},
                 {"The feed's spill", c.angle, c.feedSpill, 4, 2},
                 {"The subreflector's spill", c.angle, c.subSpill, 5, 2}},
                floor};
    // the horizon's lines, each its own dashes
    auto mark = [&](const std::string& label, double angle, int style) {
        // Each marker is a vertical segment at one angle, running from the floor to the peak.
        chart.curves.push_back({label, {angle, angle}, {floor, peak}, 6, style, false});
    };
    // In the vertical E-plane, the horizon lies horizonAt degrees below the beam and 180 less that
    // behind it. An elevation of 5 marks 5 and 175 degrees.
    mark("Horizon, E-plane, below the beam (" + formatted("%g", horizonAt) + " deg)", horizonAt, 3);
    mark("Horizon, E-plane, behind (" + formatted("%g", 180 - horizonAt) + " deg)", 180 - horizonAt,
         5);
    // In the H-plane the horizon is 90 degrees from the beam at any elevation.
    mark("Horizon, H-plane (90 deg)", 90, 1);
    return chart;
}

}  // namespace biflect::tools::noise
