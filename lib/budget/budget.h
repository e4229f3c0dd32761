// The efficiency budget of one design at one frequency: the aperture efficiency, the
// directivity over that of the uniformly lit full aperture 4 pi A / lambda^2, as a product of
// named factors in the split Kildal's textbook uses (spillover, illumination, phase,
// polarisation, blockage), with what the mechanics cost (struts, a feed cylinder, surface
// errors by Ruze's formula) and what diffraction changes (physical optics against
// geometric optics). The factors multiply to the gain exactly: the geometric-optics ones
// to the analysis's GO directivity, the diffraction ones to its PO directivity, and the
// mechanics' ones take the PO directivity to the gain.
//
// Double precision; lengths in the diameter's unit.
#pragma once

#include <string>
#include <vector>

#include "diffraction/diffraction.h"
#include "diffraction/surfaces.h"

namespace biflect::budget {

// Struts in meridian planes, the first at 45 degrees from the feed's E-plane, the others
// evenly around; each a cylinder of diameter `width` (a flat strut of that width seen
// edge-on casts the same shadow) from the subreflector to the main reflector.
struct Struts {
    int count = 0;
    double width = 0;
    double mainRadius = 0;  // where they meet the main reflector, from the axis
    double subRadius = 0;   // where they meet the subreflector, from the axis; 0: its rim
};

// What the mechanics add to the design; every default is "none".
struct Mechanics {
    Struts struts;
    // a cylinder on the axis from the feed to the main reflector's vertex
    double feedDiameter = 0;
    double rmsMain = 0;  // rms surface error of each reflector, normal to it
    double rmsSub = 0;
};

struct Factor {
    const char* name;       // "feed_spillover", as budget.csv names it
    const char* title;      // "Feed spillover past the subreflector"
    double linear = 1;      // efficiency, 0 to 1 (diffraction may exceed 1)
    const char* dependsOn;  // what changes it
    double db() const;
};

struct Budget {
    double wavelength = 0;
    double idealDbi = 0;  // 4 pi A / lambda^2 of the main reflector's full aperture
    std::vector<Factor> factors;
    double goDirectivityDbi = 0;  // the analysis's
    double poDirectivityDbi = 0;
    double gainDbi = 0;  // idealDbi and every factor: poDirectivityDbi less the mechanics
};

// The budget of `analysis`, the analysis of `problem` (lib/diffraction's analyse), a
// design of the equal-path construction (not a shaped pair's tables).
Budget efficiencyBudget(const diffraction::Problem& problem, const diffraction::Analysis& analysis,
                        const Mechanics& mechanics);

// Ruze's surface-error efficiency: exp(-(4 pi rms cos(incidence) / wavelength)^2), the rms
// phase error of a reflection 2 rms cos(incidence) deep.
double ruzeEfficiency(double rms, double wavelength, double cosIncidence = 1);

// The shadow of the struts and of the feed cylinder on the aperture: at aperture radius
// `radius`, the fraction of the ring whose rays meet one of them on their way in (the
// plane wave), between the reflectors or from the subreflector to the feed.
struct Shadow {
    double struts = 0;  // 0 to 1
    bool feed = false;  // the whole ring, by the feed cylinder
    double fraction() const { return feed ? 1 : struts; }
};
Shadow shadowAt(const diffraction::Construction& c, const Mechanics& mechanics, double radius);

// The area the struts shadow between the subreflector's and the main reflector's rims,
// shadowAt integrated over radius in `steps` equal steps.
double strutShadowArea(const diffraction::Construction& c, const Struts& struts, int steps);

// Why the mechanics make no antenna with this design, as a clause, or empty: struts that
// do not reach from the subreflector to the main reflector or are as wide as its radius,
// a feed cylinder that shadows the whole aperture.
std::string mechanicsRefusal(const diffraction::Construction& c, const Mechanics& mechanics);

// The PO directivity against an axial displacement of the feed (its phase centre moved
// toward the subreflector, positive, or away), over `points` displacements evenly from
// -range to +range (in the diameter's unit) on `threads` threads; the problem's own phase
// centre is the zero, analysed as the problem itself. `stop` as for diffraction::analyse.
struct DefocusSweep {
    std::vector<double> displacement;
    std::vector<double> directivity;  // dBi
    double reference = 0;             // at no displacement
    // The displacement each way (positive, and negative "away") at which the loss first
    // reaches 0.1 and 0.5 dB, interpolated; NaN where it does not within the range.
    double toward01 = 0, away01 = 0, toward05 = 0, away05 = 0;
};
// How far the subreflector may move toward the feed before it meets the main reflector: the
// least axial gap between them over the subreflector's meridian, the main reflector taken
// at each point's distance from the axis. (The feed's own gap to the subreflector is
// --phase-centre's range.)
double subreflectorClearance(const diffraction::Construction& c);

// The displacements of a sweep as the programs make it.
inline constexpr int defocusPoints = 21;

DefocusSweep feedDefocus(const diffraction::Problem& problem, double range, int points, int threads,
                         const StopRequested& stop = {});

// The same with the subreflector moved (Problem::subDisplacement), the feed where the
// problem puts it: positive away from the feed, the direction in which the feed's
// displacement is positive.
DefocusSweep subreflectorDefocus(const diffraction::Problem& problem, double range, int points,
                                 int threads, const StopRequested& stop = {});

// The displacement at which `loss` dB (positive) is first reached going out from the
// middle of the sweep to one side (+1 the positive, -1 the negative), interpolated as the
// root of the loss; NaN where it is not reached.
double lossReached(const DefocusSweep& sweep, double loss, int side);

}  // namespace biflect::budget
