// The figures of biflect-shape: charts of the support layer.
#pragma once

#include <string>

#include "shaping/shaping.h"
#include "support/chart.h"

namespace biflect::tools::shape {

using support::Chart;
using support::drawChart;

// Both profiles in the meridian plane beside the classical pair's, the ray mapping from
// the feed's angle to the aperture radius, and the aperture's power density along the
// radius, each of the shaped design against the classical pair; lengths in `unit` (empty:
// none named).
Chart profilesChart(const shaping::ShapedDesign& design, const std::string& unit);
Chart mappingChart(const shaping::ShapedDesign& design, const std::string& unit);
Chart apertureChart(const shaping::ShapedDesign& design, const std::string& unit);

}  // namespace biflect::tools::shape
