// The budget and the workshop's conics as biflect-diffraction prints and writes them.
#pragma once

#include <string>

#include "budget/budget.h"
#include "budget/conic.h"

namespace biflect::tools::diffraction {

// The budget at `frequency` GHz as a table for the screen: factor, linear, dB, what it
// depends on, between the ideal directivity and the gain.
std::string budgetTable(const budget::Budget& b, double frequency);

// budget.csv: name,linear,db,depends_on,remark; the ideal directivity first and the gain
// last (db in dBi for those two), the aperture efficiency before the gain.
std::string budgetCsv(const budget::Budget& b);

// The conics for the workshop, lengths in `unit`; deviations also in wavelengths when
// `wavelength` is above 0 (at `frequency` GHz).
std::string conicsText(const budget::WorkshopGeometry& g, const std::string& unit,
                       double wavelength, double frequency);

}  // namespace biflect::tools::diffraction
