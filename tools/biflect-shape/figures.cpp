/*
 * Builds three charts that set a shaped dual-reflector design beside its classical pair: the two
 * profiles, the ray mapping from feed angle to aperture radius, and the aperture power density.
 * The profile and mapping charts walk the design's profile table in row order, taking the shaped
 * curve from each row and evaluating the classical surfaces at the same angle. The density chart
 * samples both designs on one even grid of radii. All three share the subtitle built from the
 * form, the feed and the aperture law.
 */
#include "biflect-shape/figures.h"

#include <cmath>

#include "numeric/angles.h"

namespace biflect::tools::shape {
using support::Curve;
namespace {

// Colour and line-style codes in the form the support layer's Curve takes them.
constexpr int blue = 2, red = 3, grey = 6;
constexpr int solid = 1, dashed = 2;

std::string lengthLabel(const std::string& what, const std::string& unit) {
    return unit.empty() ? what : what + " (" + unit + ")";
}

std::string subtitleOf(const shaping::ShapedDesign& d) {
    return std::string(d.input.form == shaping::Form::Cassegrain ? "Cassegrain" : "Gregorian") +
           "; feed " + feedName(d.input.feed) + "; aperture " + shaping::lawName(d.input.law);
}

}  // namespace

Chart profilesChart(const shaping::ShapedDesign& d, const std::string& unit) {
    Chart chart;
    chart.title = "Shaped profiles beside the classical pair";
    chart.subtitle = subtitleOf(d);
    chart.xLabel = lengthLabel("distance from the axis", unit);
    chart.yLabel = lengthLabel("z from the feed", unit);
    Curve sub{"shaped subreflector", {}, {}, blue, solid};
    Curve main{"shaped main reflector", {}, {}, red, solid};
    Curve classicalSub{"classical subreflector", {}, {}, grey, dashed};
    Curve classicalMain{"classical main reflector", {}, {}, grey, dashed};
    // Gregorian points of the classical subreflector go on the negative side of the axis, by a
    // factor of -1 on x.
    const double side = d.input.form == shaping::Form::Cassegrain ? 1 : -1;
    for (const shaping::ProfileRow& r : d.table.rows) {
        // Rows hold the angle in degrees; the classical functions take radians.
        const double theta = r.angle * piDouble / 180;
        sub.x.push_back(r.subX);
        sub.y.push_back(r.subZ);
        main.x.push_back(r.mainRho);
        main.y.push_back(r.mainZ);
        // The classical subreflector in polar form about the feed: the distance along the ray at
        // theta, so x = side·r·sin(theta) and z = r·cos(theta).
        const double distance = d.classical.subDistance(theta);
        classicalSub.x.push_back(side * distance * std::sin(theta));
        classicalSub.y.push_back(distance * std::cos(theta));
        // the paraboloid from its vertex, so that the blocked centre shows
        const double rho = d.input.diameter / 2 * r.angle / d.table.rows.back().angle;
        classicalMain.x.push_back(rho);
        classicalMain.y.push_back(d.classical.mainZ(rho));
    }
    chart.curves = {sub, main, classicalSub, classicalMain};
    return chart;
}

Chart mappingChart(const shaping::ShapedDesign& d, const std::string& unit) {
    Chart chart;
    chart.title = "Ray mapping: feed angle to aperture radius";
    chart.subtitle = subtitleOf(d);
    chart.xLabel = "angle from the feed's axis (deg)";
    chart.yLabel = lengthLabel("aperture radius", unit);
    Curve shaped{"shaped", {}, {}, blue, solid};
    Curve classical{"classical", {}, {}, grey, dashed};
    for (const shaping::ProfileRow& r : d.table.rows) {
        shaped.x.push_back(r.angle);
        shaped.y.push_back(r.mapping);
        classical.x.push_back(r.angle);
        classical.y.push_back(d.classical.mapping(r.angle * piDouble / 180));
    }
    chart.curves = {shaped, classical};
    return chart;
}

Chart apertureChart(const shaping::ShapedDesign& d, const std::string& unit) {
    Chart chart;
    chart.title = "Aperture power density against radius";
    chart.subtitle = subtitleOf(d);
    chart.xLabel = lengthLabel("aperture radius", unit);
    chart.yLabel = "power density over uniform (dB)";
    chart.yFloor = -40;
    Curve shaped{"shaped", {}, {}, blue, solid};
    Curve classical{"classical", {}, {}, grey, dashed};
    // Both curves are in dB against uniform illumination, 10·log10 of the density ratio.
    const double rim = d.input.diameter / 2;
    constexpr int steps = 400;
    // The shaped curve starts exactly at rho0, because no ray lands inside it; grid points are
    // then taken only beyond rho0, so with rim 5 and rho0 0.5 the grid point at 0.5 (i = 40) is
    // not added a second time.
    shaped.x.push_back(d.input.rho0);
    shaped.y.push_back(10 * std::log10(shaping::shapedDensity(d, d.input.rho0)));
    for (int i = 0; i <= steps; ++i) {
        const double rho = rim * i / steps;
        if (rho > d.input.rho0) {
            shaped.x.push_back(rho);
            shaped.y.push_back(10 * std::log10(shaping::shapedDensity(d, rho)));
        }
        classical.x.push_back(rho);
        classical.y.push_back(10 * std::log10(shaping::classicalDensity(d, rho)));
    }
    chart.curves = {shaped, classical};
    return chart;
}

}  // namespace biflect::tools::shape
