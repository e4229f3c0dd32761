/*
 * Turns a computed budget into a fixed-column screen table and a CSV file, and turns a workshop
 * geometry into lines that describe each reflector as a conic. Both budget formats run from the
 * ideal directivity through each factor to the aperture efficiency and the gain. They share
 * efficiency(), which converts the gain less the ideal directivity, in dB, back to a linear ratio.
 * A factor whose dB value is not finite prints a dash in the table; in the CSV its db field is
 * empty and a remark is added.
 */
#include "biflect-diffraction/budget_text.h"

#include <cmath>

#include "support/format.h"
#include "support/page.h"

namespace biflect::tools::diffraction {
namespace {

using support::formatted;

// A number of the conics: nine significant digits, enough to rebuild the profiles to a
// millionth of the diameter.
std::string length(double value) {
    return formatted("%.9g", value);
}

std::string padded(std::string text, std::size_t width) {
    // This only pads: a title longer than the width is kept whole and shifts the row's later
    // columns.
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

std::string csvValue(const char* format, double value) {
    // NaN or an infinity becomes an empty field.
    return std::isfinite(value) ? formatted(format, value) : "";
}

double efficiency(const budget::Budget& b) {
    // For example, a gain 3.0103 dB under the ideal directivity gives 10^-0.30103, an efficiency
    // of 0.5.
    return std::pow(10, (b.gainDbi - b.idealDbi) / 10);
}

}  // namespace

std::string budgetTable(const budget::Budget& b, double frequency) {
    std::string text = "Efficiency budget at " + formatted("%g GHz", frequency) + "\n";
    text += "  " + padded("Factor", 48) + "  Linear       dB  Depends on\n";
    // The ideal row and the gain row have no linear column, so eight spaces fill its %8.4f width
    // and keep the dB figures in line.
    text += "  " + padded("Ideal directivity 4 pi A / lambda^2", 48) + "        " +
            formatted("%9.3f", b.idealDbi) + "  dBi\n";
    for (const budget::Factor& f : b.factors) {
        const bool finite = std::isfinite(f.db());
        text += "  " + padded(f.title, 48) + formatted("%8.4f", f.linear) +
                (finite ? formatted("%9.3f", f.db()) : std::string("        -")) + "  " +
                f.dependsOn + "\n";
    }
    text += "  " + padded("Aperture efficiency", 48) + formatted("%8.4f", efficiency(b)) +
            formatted("%9.3f", b.gainDbi - b.idealDbi) + "\n";
    text += "  " + padded("Gain", 48) + "        " + formatted("%9.3f", b.gainDbi) +
            "  dBi (PO directivity " + formatted("%.3f", b.poDirectivityDbi) + " dBi)\n";
    return text;
}

std::string budgetCsv(const budget::Budget& b) {
    std::string text = "name,linear,db,depends_on,remark\n";
    // Converts the ideal directivity from dBi to linear: 40 dBi gives 10^4.
    const double ideal = std::pow(10, b.idealDbi / 10);
    text += "ideal_directivity," + csvValue("%.6g", ideal) + "," + csvValue("%.4f", b.idealDbi) +
            ",diameter and frequency,\n";
    for (const budget::Factor& f : b.factors) {
        const bool finite = std::isfinite(f.db());
        // The CSV uses the factor's short name, not its title; only dependsOn goes through
        // csvText.
        text += std::string(f.name) + "," + csvValue("%.6f", f.linear) + "," +
                csvValue("%.4f", f.db()) + "," + support::csvText(f.dependsOn) + "," +
                (finite ? "" : "the whole aperture is shadowed") + "\n";
    }
    text += "aperture_efficiency," + csvValue("%.6f", efficiency(b)) + "," +
            csvValue("%.4f", b.gainDbi - b.idealDbi) + ",every factor above,\n";
    text += "gain," + csvValue("%.6g", std::pow(10, b.gainDbi / 10)) + "," +
            csvValue("%.4f", b.gainDbi) + ",every factor above,\n";
    return text;
}

std::string conicsText(const budget::WorkshopGeometry& g, const std::string& unit,
                       double wavelength, double frequency) {
    std::string text = "Conics for the workshop (" + unit +
                       "; axial positions from the main reflector's vertex toward the "
                       "subreflector; sag s at radius r: r^2 = 2 R s - (1 + K) s^2)\n";
    // The lambda captures wavelength, frequency and unit. With a wavelength of 0 or less, the
    // deviations are given in the unit only.
    auto deviation = [&](const budget::ReflectorConic& c) {
        std::string d = "; departs from it by at most " + length(c.maxDeviation) + " " + unit +
                        ", rms " + length(c.rmsDeviation);
        if (wavelength > 0)
            d += " (" + formatted("%.4f", c.maxDeviation / wavelength) + " and " +
                 formatted("%.4f", c.rmsDeviation / wavelength) + " wavelengths at " +
                 formatted("%g GHz", frequency) + ")";
        return d;
    };
    auto kind = [](const budget::ReflectorConic& c) {
        // A conic constant within 1e-9 of -1 is a paraboloid, below -1 a hyperboloid, and anything
        // else an ellipsoid, the sphere K = 0 included. K = -1.2 prints hyperboloid and K = -0.8
        // prints ellipsoid.
        if (std::fabs(c.conicConstant + 1) < 1e-9) return "paraboloid";
        return c.conicConstant < -1 ? "hyperboloid" : "ellipsoid";
    };
    // An exact pair prints the main reflector with a fixed K of -1, plus the subreflector's
    // eccentricity, interfocal distance and magnification. Otherwise both reflectors are printed
    // as best-fitting conics through their vertices, with their deviations.
    if (g.exact) {
        text += "  Main reflector: paraboloid, focal length " + length(g.focalLength) + ", F/D " +
                formatted("%.4f", g.focalRatio) + ", vertex radius R " +
                length(g.main.vertexRadius) + ", conic constant K -1\n";
        text += "  Subreflector: " + std::string(kind(g.sub)) + ", eccentricity " +
                length(g.sub.eccentricity) + ", interfocal distance " +
                length(g.interfocalDistance) + ", magnification " + length(g.magnification) +
                ", vertex radius R " + length(g.sub.vertexRadius) + ", conic constant K " +
                length(g.sub.conicConstant) + "\n";
        text += "  Equivalent paraboloid: focal length " + length(g.equivalentFocalLength) +
                ", F/D " + formatted("%.4f", g.equivalentFocalRatio) + "\n";
    } else {
        text += "  Main reflector: not a conic (k is not 1); best-fitting " +
                std::string(kind(g.main)) + " through its vertex, R " +
                length(g.main.vertexRadius) + ", K " + length(g.main.conicConstant) +
                deviation(g.main) + "\n";
        text += "  Subreflector: not a conic; best-fitting " + std::string(kind(g.sub)) +
                " through its vertex, R " + length(g.sub.vertexRadius) + ", K " +
                length(g.sub.conicConstant) + deviation(g.sub) + "\n";
    }
    // These lines are printed for both kinds of geometry.
    text += "  Subreflector vertex at " + length(g.subVertex) + ", rim radius " +
            length(g.subRimRadius) + " at " + length(g.subRimAxial) + ", " +
            (g.sub.concaveTowardMain ? "concave" : "convex") + " toward the main reflector\n";
    return text;
}

}  // namespace biflect::tools::diffraction
