/*
 * Formats physical-optics analyses into CSV files, a pattern-cut text file and screen text.
 * Results are first gathered into tables (apertureTable, patternTable, cutFields) and only then
 * written, so one table can feed both a file and a plot. Non-finite numbers never reach the output
 * as "nan" or "inf": CSV cells are left empty and the summary prints a dash. Aperture phases are
 * unwrapped along the radius and anchored at the peak of the GO aperture field, so that the three
 * phase curves share one reference.
 */
#include "design/diffraction_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "numeric/decimal.h"
#include "support/format.h"
#include "support/page.h"

namespace biflect::design {
using namespace biflect::diffraction;
using support::formatted;
namespace {

// A number of a CSV file: an empty cell when it is not finite, never "nan" or "-inf".
std::string cell(const char* format, double value) {
    return std::isfinite(value) ? formatted(format, value) : std::string();
}

double db(double value) {
    // An amplitude ratio in dB: a ratio of 0.5 gives about −6.02 dB, and a zero ratio gives −inf,
    // which cell() writes as an empty cell.
    return 20 * std::log10(value);
}

double phaseDegrees(Complex value) {
    // std::arg gives radians in [−π, π], so the result lies within ±180 degrees.
    return std::arg(value) * 180 / piDouble;
}

// Phases in degrees along the radius made continuous (no step beyond 180 between finite
// neighbours), then moved by whole turns so that the one at `anchor` lies within 180 of
// `near`: folded into +-180, a phase near 180 jumps a whole turn back and forth.
std::vector<double> unwrapped(std::vector<double> phase, std::size_t anchor, double near) {
    // NaN until the first finite phase, so the first one is kept as it is; a non-finite entry is
    // skipped and the next finite one is compared with the last finite one.
    double previous = std::nan("");
    for (double& p : phase) {
        if (!std::isfinite(p)) continue;
        // For example, 170 followed by −175 differs by −345, which rounds to −1 turn, so −175
        // becomes 185.
        if (std::isfinite(previous)) p -= 360 * std::round((p - previous) / 360);
        previous = p;
    }
    // When the anchor is out of range or either value is not finite, the unwrapped phases are left
    // without a shift; a shift of one turn, for example a phase of 370 near 0, moves every value
    // by −360.
    if (anchor < phase.size() && std::isfinite(phase[anchor]) && std::isfinite(near)) {
        const double turns = std::round((phase[anchor] - near) / 360);
        for (double& p : phase) p -= 360 * turns;
    }
    return phase;
}

}  // namespace

std::string summaryCsv(const std::vector<FrequencySummary>& rows, const std::string& feed) {
    std::string text;
    for (const SummaryColumn& column : summaryColumns) text += std::string(column.name) + ",";
    text += std::string(remarkColumn) + ",feed\n";
    for (const FrequencySummary& r : rows) {
        const auto values = summaryValues(r);
        for (std::size_t i = 0; i < values.size(); ++i)
            text += cell(summaryColumns[i].format, values[i]) + ",";
        text += support::csvText(summaryRemark(r)) + "," + support::csvText(feed) + "\n";
    }
    return text;
}

ApertureTable apertureTable(const Analysis& a) {
    double peak = 0;
    std::size_t atPeak = 0;
    for (std::size_t i = 0; i < a.aperture.size(); ++i)
        if (std::abs(a.aperture[i].go) > peak) peak = std::abs(a.aperture[i].go), atPeak = i;
    ApertureTable t;
    for (const AperturePoint& p : a.aperture) {
        t.radius.push_back(p.radius);
        // Every amplitude, including the PO planes and the cross-polar, is relative to the GO
        // peak, so the GO peak reads 0 dB.
        t.goDb.push_back(db(std::abs(p.go) / peak));
        t.goPhase.push_back(phaseDegrees(p.go));
        t.eDb.push_back(db(std::abs(p.ePlane) / peak));
        t.ePhase.push_back(phaseDegrees(p.ePlane));
        t.hDb.push_back(db(std::abs(p.hPlane) / peak));
        t.hPhase.push_back(phaseDegrees(p.hPlane));
        t.crossDb.push_back(db(std::abs(p.a2()) / peak));
    }
    // one reference for the three, so that curves close in phase are drawn close
    if (t.radius.empty()) return t;
    // A chain of references: GO is anchored near 0 at the peak, E near GO there, and H near E.
    t.goPhase = unwrapped(t.goPhase, atPeak, 0);
    t.ePhase = unwrapped(t.ePhase, atPeak, t.goPhase[atPeak]);
    t.hPhase = unwrapped(t.hPhase, atPeak, t.ePhase[atPeak]);
    return t;
}

std::string apertureCsv(const ApertureTable& t, const std::string& unit) {
    std::string text =
        "radius_" + unit +
        ",go_amplitude_db,go_phase_unwrapped_deg,po_e_plane_amplitude_db,"
        "po_e_plane_phase_unwrapped_deg,po_h_plane_amplitude_db,po_h_plane_phase_unwrapped_deg,"
        "po_cross_polar_amplitude_db\n";
    for (std::size_t i = 0; i < t.radius.size(); ++i) {
        // The cells follow the header's column order; the radius unit appears only in the first
        // column's name.
        text += cell("%.5f", t.radius[i]) + "," + cell("%.3f", t.goDb[i]) + "," +
                cell("%.2f", t.goPhase[i]) + "," + cell("%.3f", t.eDb[i]) + "," +
                cell("%.2f", t.ePhase[i]) + "," + cell("%.3f", t.hDb[i]) + "," +
                cell("%.2f", t.hPhase[i]) + "," + cell("%.3f", t.crossDb[i]) + "\n";
    }
    return text;
}

PatternTable patternTable(const Analysis& a, const std::vector<double>& angles) {
    PatternTable t;
    for (double angle : angles) {
        // One patternAt call per requested angle; the table keeps the angles in the caller's
        // order.
        PatternLevels l = patternAt(a, angle);
        t.angle.push_back(angle);
        t.go.push_back(l.go);
        t.ePlane.push_back(l.ePlane);
        t.hPlane.push_back(l.hPlane);
        t.diagonal.push_back(l.diagonal);
        t.cross.push_back(l.cross);
    }
    return t;
}

std::string patternCsv(const PatternTable& t) {
    std::string text =
        "angle_deg,go_dbi,po_e_plane_dbi,po_h_plane_dbi,po_diagonal_dbi,po_cross_polar_dbi\n";
    for (std::size_t i = 0; i < t.angle.size(); ++i) {
        text += cell("%.4f", t.angle[i]) + "," + cell("%.3f", t.go[i]) + "," +
                cell("%.3f", t.ePlane[i]) + "," + cell("%.3f", t.hPlane[i]) + "," +
                cell("%.3f", t.diagonal[i]) + "," + cell("%.3f", t.cross[i]) + "\n";
    }
    return text;
}

CutFields cutFields(const Analysis& a, const std::vector<double>& angles) {
    CutFields fields;
    fields.reserve(angles.size());
    // One far field per angle, each holding one field for every cut azimuth, indexed as
    // cutAzimuths is.
    for (double angle : angles) fields.push_back(farFieldAt(a, angle));
    return fields;
}

std::string patternCut(const CutFields& fields, const std::vector<double>& angles,
                       const std::string& title) {
    // The step is taken from the first two angles, so the angles are treated as evenly spaced;
    // with fewer than two angles the step is written as 1.
    const double step = angles.size() > 1 ? angles[1] - angles[0] : 1;
    std::string text;
    for (std::size_t c = 0; c < cutAzimuths.size(); ++c) {
        text += title + ", phi " + formatted("%g", cutAzimuths[c]) + " deg\n";
        // Each cut is a title line, then a line of the first angle, the step, the angle count and
        // the azimuth, then one line per angle with the co- and cross-polar real and imaginary
        // parts.
        text += formatted(" %.10E", angles.empty() ? 0 : angles[0]) + formatted(" %.10E", step) +
                " " + std::to_string(angles.size()) + formatted(" %.10E", cutAzimuths[c]) +
                " 3 1 2\n";
        for (const auto& at : fields) {
            const PolarField& f = at[c];
            text += formatted(" %.10E", f.co.real()) + formatted(" %.10E", f.co.imag()) +
                    formatted(" %.10E", f.cross.real()) + formatted(" %.10E\n", f.cross.imag());
        }
    }
    return text;
}

std::vector<std::vector<double>> cutLevels(const CutFields& fields) {
    std::vector<std::vector<double>> levels(cutAzimuths.size());
    for (const auto& at : fields)
        for (std::size_t c = 0; c < at.size(); ++c)
            levels[c].push_back(10 * std::log10(std::norm(at[c].co) + std::norm(at[c].cross)));
    return levels;
}

std::string maskCsv(const std::vector<double>& angles, const MaskMargins& m) {
    std::string text =
        "angle_deg,mask_dbi,e_plane_margin_db,diagonal_margin_db,"
        "h_plane_margin_db,remark\n";
    for (std::size_t i = 0; i < angles.size(); ++i) {
        text += cell("%.4f", angles[i]) + "," + cell("%.3f", m.mask[i]);
        // One margin column for each plane of m.margin, in its order, after the mask level.
        for (const auto& plane : m.margin) text += "," + cell("%.3f", plane[i]);
        // A NaN mask level at an angle adds the remark in the last column; otherwise the remark
        // cell is empty.
        text += std::isfinite(m.mask[i]) ? ",\n" : ",the mask says nothing at this angle\n";
    }
    return text;
}

std::string maskText(const SidelobeMask& mask, const MaskMargins& m) {
    // An unchecked mask had no angle within the pattern's range, so no met or unmet verdict is
    // printed.
    if (!m.checked) return mask.name + ": the mask says nothing within the pattern's angles\n";
    return mask.name + (m.met() ? " met" : " NOT met") + ": smallest margin " +
           formatted("%.2f", m.smallest) + " dB at " + formatted("%g", m.angle) + " deg in the " +
           cutPlaneNames[m.plane] + "\n";
}

std::string summaryTable(const std::vector<FrequencySummary>& rows) {
    std::string text =
        "   GHz  sub/wl  D GO dBi  D PO dBi  diffr. dB  past sub dB  past main dB"
        "  HPBW GO  HPBW PO  SL GO dB  SL PO dB  X-pol dB\n";
    std::string cautions;
    for (const FrequencySummary& r : rows) {
        if (!r.valid()) {
            // the size with the digits that keep it on its side of the method's least
            const std::string size = std::isfinite(r.subWavelengths)
                                         ? decimalBeside(r.subWavelengths, leastSubWavelengths, 3)
                                         : "-";
            // A row without an analysis prints only the frequency, the subreflector size
            // right-aligned to 7 characters and the row's remark.
            text += formatted("%6g", r.frequency) + " " +
                    std::string(std::size_t(std::max(0, 7 - int(size.size()))), ' ') + size + "  " +
                    r.remark + "\n";
            continue;
        }
        // a feature the pattern lacks (no sidelobe within ten beamwidths) is a dash
        const auto field = [](const char* format, int width, double value) {
            // A dash padded to the width the format would print, leading space included: " %9.3f"
            // takes 10, so nine spaces and a dash.
            return std::isfinite(value) ? formatted(format, value)
                                        : std::string(std::size_t(width - 1), ' ') + "-";
        };
        const Analysis& a = r.analysis;
        // The PO beamwidth is the mean of the E and H planes, and the PO sidelobe is the higher of
        // the two planes' first sidelobes.
        text +=
            formatted("%6g", r.frequency) + field(" %7.2f", 8, r.subWavelengths) +
            field(" %9.3f", 10, a.directivityGo) + field(" %9.3f", 10, a.directivityPo) +
            field(" %10.3f", 11, a.diffractionLoss()) +
            field(" %12.3f", 13, lossDb(a.power.pastSubreflector, a.power.feed)) +
            field(" %13.3f", 14, lossDb(a.power.pastMain, a.power.feed)) +
            field(" %8.4f", 9, r.go.halfPowerBeamwidth) +
            field(" %8.4f", 9, 0.5 * (r.ePlane.halfPowerBeamwidth + r.hPlane.halfPowerBeamwidth)) +
            field(" %9.2f", 10, r.go.firstSidelobeLevel) +
            field(" %9.2f", 10,
                  std::max(r.ePlane.firstSidelobeLevel, r.hPlane.firstSidelobeLevel)) +
            field(" %9.2f", 10, r.crossPolar);
        const std::string missing = missingValues(r);
        text += (missing.empty() ? "" : "  " + missing) + "\n";
        if (!r.caution.empty())
            cautions += "Caution at " + formatted("%g GHz", r.frequency) + ": " + r.caution + "\n";
    }
    // Cautions are collected while the rows are printed and added after the whole table.
    return text + cautions;
}

// The first-order numbers, the power balance and the sidelobes of the first frequency.
std::string firstFrequencyText(const FirstOrderDesign& printed, bool cosQ,
                               const FrequencySummary& first) {
    const std::string at = formatted("%g GHz", first.frequency);
    // Each power below is a percentage of the feed's power; accountedFor() gives their total.
    const PowerBalance& p = first.analysis.power;
    std::ostringstream screen;
    const Illumination& rays = printed.illumination;
    screen << "\nAt " << at << ": " << (cosQ ? "biflect prints " : "the first-order design gives ")
           << formatted("%.2f", printed.directivity) << " dB (spillover "
           << formatted("%.3f", rays.spilloverLoss) << " dB, taper "
           << formatted("%.3f", rays.taperLoss) << " dB); with the blocked area charged"
           << " once instead of twice, " << formatted("%.2f", printed.fullDiscDirectivity)
           << " dB, to compare with GO.\n";
    screen << "Spillover by rays: " << formatted("%.3f", rays.pastEdgeLoss)
           << " dB past the subreflector's edge, " << formatted("%.3f", rays.blockedConeLoss)
           << " dB into the cone it blocks, " << formatted("%.3f", rays.spilloverLoss)
           << " dB together.\n";
    screen << "Power: past the subreflector "
           << formatted("%.2f", 100 * p.pastSubreflector / p.feed)
           << " %, caught by the main reflector "
           << formatted("%.2f", 100 * p.caughtByMain / p.feed) << " %, past the main reflector "
           << formatted("%.2f", 100 * p.pastMain / p.feed)
           << " %, not radiated at the subreflector's rim "
           << formatted("%.2f", 100 * p.rimShortfall / p.feed)
           << " %: " << formatted("%.2f", 100 * p.accountedFor() / p.feed)
           << " % of the feed's power.\n";
    // a pattern without a null or a sidelobe within ten beamwidths has no level to print
    const double nulls[] = {first.ePlane.firstNullLevel, first.hPlane.firstNullLevel};
    // The worse PO sidelobe relative to GO: −17.5 dB against −18.0 gives +0.50; it is NaN if
    // either level is missing.
    const double sidelobe =
        std::max(first.ePlane.firstSidelobeLevel, first.hPlane.firstSidelobeLevel) -
        first.go.firstSidelobeLevel;
    auto null = [](double level) {
        return std::isfinite(level) ? formatted("%.1f", level) : std::string("-");
    };
    screen << "First null, PO E-/H-plane: " << null(nulls[0]) << " / " << null(nulls[1])
           << (std::isfinite(nulls[0]) && std::isfinite(nulls[1])
                   ? " dB; "
                   : " dB (-: none within ten beamwidths); ");
    screen << (std::isfinite(sidelobe)
                   ? "first sidelobe " + formatted("%+.2f", sidelobe) + " dB against GO.\n"
                   : std::string("first sidelobe against GO: none within ten beamwidths.\n"));
    return screen.str();
}

}  // namespace biflect::design
