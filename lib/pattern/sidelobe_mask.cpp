/*
 * Gives the gain a sidelobe mask allows at an angle, builds masks from the two ITU names or from a
 * parsed table file, and measures a pattern's margin below a mask angle by angle. readMask picks
 * the kind, and maskGain serves maskMargins, which keeps the smallest margin (the first on ties)
 * with its angle and plane.
 */
#include "pattern/sidelobe_mask.h"

#include <algorithm>
#include <cmath>

#include "illumination/feed_file.h"
#include "numeric/decimal.h"

namespace biflect {

double ituFirstAngle(double diameterWavelengths) {
    // At 60 wavelengths the first angle is 100/60, about 1.67 degrees; from 100 wavelengths on it
    // stays at 1.
    if (diameterWavelengths >= 50) return std::max(1.0, 100 / diameterWavelengths);
    return std::max(2.0, 114 * std::pow(diameterWavelengths, -1.09));
}

double maskGain(const SidelobeMask& mask, double angle, double diameterWavelengths) {
    const double phi = std::fabs(angle);
    if (mask.kind == MaskKind::Table) {
        const std::vector<double>& a = mask.angle;
        // A table is interpolated only from its first to its last angle, and a table of fewer than
        // two rows says nothing anywhere.
        if (a.size() < 2 || phi < a.front() || phi > a.back()) return NAN;
        // upper_bound finds the first angle above phi, so i is at least 1 because phi is not below
        // the first angle. Clamping to the last index sends a phi equal to the last angle into the
        // last interval with x = 1.
        const std::size_t i = std::min(
            std::size_t(std::upper_bound(a.begin(), a.end(), phi) - a.begin()), a.size() - 1);
        const double x = (phi - a[i - 1]) / (a[i] - a[i - 1]);
        return mask.gain[i - 1] + x * (mask.gain[i] - mask.gain[i - 1]);
    }
    if (phi < ituFirstAngle(diameterWavelengths) || phi > 180) return NAN;
    if (mask.kind == MaskKind::S580) {
        // The S.580 pieces meet near -3.5 dBi: 29 - 25 log10(20) is about -3.53, and 32 - 25
        // log10(26.3) is about -3.5. From 26.3 degrees on, both masks share S.465's remainder.
        if (phi < 20) return 29 - 25 * std::log10(phi);
        if (phi < 26.3) return -3.5;
    }
    return phi < 48 ? 32 - 25 * std::log10(phi) : -10;
}

MaskResult parseMaskTable(std::string_view text, const std::string& name) {
    MaskResult result;
    result.mask.kind = MaskKind::Table;
    result.mask.name = name;
    auto refuse = [&](int line, std::string what) {
        result.line = line;
        result.error = std::move(what);
        return result;
    };
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::vector<std::string_view> fields;
    int lineNumber = 0;
    std::vector<double>& angles = result.mask.angle;
    while (!text.empty()) {
        std::string_view line = takeLine(text);
        // Every line counts, blank and comment lines too, so a refusal's number is the line in the
        // file.
        ++lineNumber;
        line = line.substr(0, line.find('#'));
        if (!splitFields(line, fields)) return refuse(lineNumber, "an empty field");
        if (fields.empty()) continue;
        if (fields.size() != 2)
            return refuse(lineNumber, std::to_string(fields.size()) +
                                          " values where a row is an angle and a gain");
        double value[2];
        const char* names[] = {"angle", "gain"};
        for (int i = 0; i < 2; ++i) {
            const DecimalRead read = readDecimal(fields[std::size_t(i)], value[i]);
            // A TooSmall read is kept as 0 rather than refused.
            if (read == DecimalRead::TooSmall)
                value[i] = 0;
            else if (read != DecimalRead::Number)
                return refuse(lineNumber, std::string(names[i]) + " '" +
                                              shownField(fields[std::size_t(i)]) +
                                              "' is not a finite number");
        }
        if (value[0] < 0 || value[0] > 180)
            return refuse(lineNumber, "angle " + shownNumber(value[0]) + " is not from 0 to 180");
        // Angles must rise strictly: a repeated angle would give an interval of zero width for
        // maskGain's division.
        if (!angles.empty() && !(value[0] > angles.back()))
            return refuse(lineNumber, "angle " + shownNumber(value[0]) +
                                          " is not above the angle before it, " +
                                          shownNumber(angles.back()));
        if (std::fabs(value[1]) > 1000)
            return refuse(lineNumber, "gain " + shownNumber(value[1]) + " is beyond 1000 in size");
        angles.push_back(value[0]);
        result.mask.gain.push_back(value[1]);
    }
    if (angles.size() < 2) return refuse(0, "fewer than two rows");
    result.ok = true;
    return result;
}

MaskResult readMask(const std::string& nameOrPath) {
    MaskResult result;
    if (nameOrPath == "s465" || nameOrPath == "s580") {
        result.mask.kind = nameOrPath == "s465" ? MaskKind::S465 : MaskKind::S580;
        result.mask.name = nameOrPath == "s465" ? "ITU-R S.465" : "ITU-R S.580";
        result.ok = true;
        return result;
    }
    std::string text;
    if (!readBoundedFile(nameOrPath, maskFileMostBytes, text, result.error)) return result;
    return parseMaskTable(text, nameOrPath);
}

MaskMargins maskMargins(const SidelobeMask& mask, double diameterWavelengths,
                        const std::vector<double>& angles,
                        const std::vector<std::vector<double>>& planes) {
    MaskMargins out;
    // Every margin starts as NaN, so angles where the mask says nothing keep NaN in each plane.
    out.margin.assign(planes.size(), std::vector<double>(angles.size(), NAN));
    for (std::size_t i = 0; i < angles.size(); ++i) {
        const double gain = maskGain(mask, angles[i], diameterWavelengths);
        out.mask.push_back(gain);
        if (std::isnan(gain)) continue;
        for (std::size_t p = 0; p < planes.size(); ++p) {
            // Each plane must hold at least as many levels as there are angles, since it is
            // indexed by the angle's position.
            const double margin = gain - planes[p][i];
            out.margin[p][i] = margin;
            if (!out.checked || margin < out.smallest) {
                out.checked = true;
                out.smallest = margin;
                out.angle = angles[i];
                out.plane = p;
            }
        }
    }
    return out;
}

}  // namespace biflect
