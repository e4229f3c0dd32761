// The figures of a report, drawn with PLplot's svg device.
#pragma once

#include <string>

#include "biflect-plot/cross_section.h"
#include "biflect-plot/report_reader.h"
#include "biflect-plot/table_text.h"

namespace biflect::tools::plot {

// One table's figure, with its title; lengths are labelled with `unit` when it is known.
void drawTableFigure(const Table& table, const Title& title, const std::string& unit,
                     const std::string& path);

// The cross-section, to scale.
void drawCrossSectionFigure(const CrossSection& section, const Title& title,
                            const std::string& unit, const std::string& path);

}  // namespace biflect::tools::plot
