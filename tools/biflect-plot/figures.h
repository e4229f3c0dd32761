// The figures of a report, drawn with PLplot's svg device.
#pragma once

#include <optional>
#include <string>

#include "biflect-plot/cross_section.h"
#include "biflect-plot/report_reader.h"
#include "biflect-plot/table_analysis.h"
#include "biflect-plot/table_text.h"

namespace biflect::tools::plot {

// Each returns the SVG text of the file `name`, which diagnostics name when PLplot fails
// (support::FigureError).

// One table's figure, with its title; lengths are labelled with `unit` when it is known.
// A position sweep marks the rows outside the model when the main reflector's diameter is
// known. A pattern held against a mask (`mask`) draws it and shades where it is passed.
std::string drawTableFigure(const Table& table, const Title& title, const std::string& unit,
                            std::optional<double> mainDiameter, const std::string& name,
                            const PatternMaskCheck* mask = nullptr);

// The cross-section, to scale.
std::string drawCrossSectionFigure(const CrossSection& section, const Title& title,
                                   const std::string& unit, const std::string& name);

}  // namespace biflect::tools::plot
