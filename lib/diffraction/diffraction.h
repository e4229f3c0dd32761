// Diffraction by the subreflector of one design, by physical optics: the feed's field
// induces currents on the subreflector; their near field, reflected at the main reflector
// as geometric optics, is the aperture field; its radiation integral is the far field.
// The same radiation integral of the geometric-optics aperture field gives the pattern
// and directivity without diffraction, so that the two differ by diffraction alone.
//
// Double precision throughout: a computation of its own beside the first-order design.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "diffraction/physical_optics.h"
#include "geometry/placement.h"
#include "numeric/parallel.h"

namespace biflect::diffraction {

// How finely each integral is sampled; doubled() doubles every density. The defaults
// keep the directivity within 0.0001 dB of the doubled densities on subreflectors of 10
// wavelengths and more (0.0005 dB below that). The azimuthal rule aliases below about
// 0.9 k rho points a ring (0.03 dB at 0.8): 1.2 keeps a third above that.
// A ring's azimuthal integral is taken by stationary phase where k rho rho' / R is at least
// stationaryPhaseFrom (RingNearField; in the far field, where k rho' sin(theta) is), which
// keeps the directivity within 0.001 dB of the exact sum; exact() sums every ring point by
// point, at a cost that grows as the cube of the frequency instead of its square.
struct Sampling {
    double subNodesPerWavelength = 6;       // Gauss nodes along the subreflector meridian
    double azimuthFactor = 1.2;             // azimuth points per radian of k rho, plus 16
    double apertureNodesPerWavelength = 2;  // Gauss nodes along the aperture radius
    double farNodesPerRadian = 1;           // per (k subRadius + 10), subreflector far field
    double stationaryPhaseFrom = 20;

    Sampling doubled() const {
        return {2 * subNodesPerWavelength, 2 * azimuthFactor, 2 * apertureNodesPerWavelength,
                2 * farNodesPerRadian, stationaryPhaseFrom};
    }
    Sampling exact() const {
        Sampling s = *this;
        s.stationaryPhaseFrom = std::numeric_limits<double>::infinity();
        return s;
    }
    bool stationaryPhase() const { return std::isfinite(stationaryPhaseFrom); }
};

// One design, one feed, one wavelength (in the unit of the reflector's diameter). The
// feed is cos(psi/2)^feedExponent unless `feed` holds a Gaussian or tabulated model; its
// phase centre lies `phaseCentre` from the design's feed point toward the subreflector.
// With `pair` the reflectors are its tables (a shaped pair), and `reflector` and `design`
// are not used. `subDisplacement` moves the subreflector rigidly along the axis, away from
// the feed positive (the direction in which phaseCentre moves the feed), the feed and the
// main reflector where they are: defocus by the subreflector.
struct Problem {
    GeneralizedReflector reflector;
    DualDesign design;
    double feedExponent = 0;
    double wavelength = 0;
    std::optional<FeedModel> feed = std::nullopt;
    double phaseCentre = 0;
    std::shared_ptr<const PairTable> pair = nullptr;
    double subDisplacement = 0;
};

// The aperture field at one node of the radial quadrature, x-polarised part at azimuth 0
// (E-plane) and 90 degrees (H-plane), in volts per unit length for the feed's peak of
// 1 volt, phase relative to the design's path from the feed to the plane z = 0.
struct AperturePoint {
    double radius = 0;
    double weight = 0;  // quadrature weight in radius
    // geometric optics: the feed's mean plane (E + H)/2 with its phase and that of a
    // displaced phase centre's paths, the same at every azimuth
    Complex go;
    Complex ePlane;  // physical optics, azimuth 0
    Complex hPlane;  // physical optics, azimuth 90 degrees
    // Over the aperture, co-polar = a0 + a2 cos(2 azimuth), cross-polar = a2 sin(2 azimuth).
    Complex a0() const { return 0.5 * (ePlane + hPlane); }
    Complex a2() const { return 0.5 * (ePlane - hPlane); }
};

// Powers in watts for the feed's peak of 1 volt.
struct PowerBalance {
    double feed = 0;              // everything the feed radiates
    double pastSubreflector = 0;  // the feed's power outside the subreflector's cone
    double caughtByMain = 0;      // flux of the scattered field into the main reflector
    // reflected power in any direction that misses the main reflector: the power the
    // currents radiate over the whole sphere, less their shadow (as much as they
    // intercept) and less the caught
    double pastMain = 0;
    // what the currents do not radiate because they stop short at the subreflector's rim:
    // missing from their far field, hence from pastMain; the rim's true currents radiate
    // it, into the main reflector or past it, which physical optics cannot say
    double rimShortfall = 0;
    double intercepted() const { return feed - pastSubreflector; }
    double accountedFor() const {
        return pastSubreflector + caughtByMain + pastMain + rimShortfall;
    }
};

struct Analysis {
    double wavelength = 0;
    double wavenumber = 0;
    double diameter = 0;
    double subRadius = 0;
    std::vector<AperturePoint> aperture;  // from subRadius to the rim
    PowerBalance power;
    double directivityGo = 0;  // dBi, aperture integral over the disc, power from the feed
    double directivityPo = 0;
    // sources of the near-field integral: points of the rings, or the rings themselves with
    // stationary phase
    std::size_t subreflectorPoints = 0;
    double diffractionLoss() const { return directivityPo - directivityGo; }
};

// The analysis on `threads` threads (at least 1; fewer when the system starts fewer); the
// results do not depend on the count. `progress`, when given, is called on the calling
// thread with the fraction done. `stop` is asked between the field points, as
// forEachIndex asks it: true throws Interrupted, every thread joined.
Analysis analyse(const Problem& problem, const Sampling& sampling, int threads,
                 const std::function<void(double)>& progress = {}, const StopRequested& stop = {});

// What an analysis will take, counted from the same sampling before any of it is made.
struct Cost {
    double sources = 0;            // current elements of the near-field sum
    double bytes = 0;              // memory of the sources, fields and aperture
    double sourceEvaluations = 0;  // terms of the near- and far-field sums, in near-field terms
    double aperturePoints = 0;     // nodes of the aperture integral, which a pattern angle sums
    double rings = 0;              // nodes of the subreflector's meridian
    double counting = 0;           // seconds estimateCost took to count this
    // the sums on one core, at the rates measured on a current machine (docs/performance.md)
    double oneCoreSeconds = 0;
    // Seconds of the analysis on `threads` cores.
    double seconds(int threads) const { return oneCoreSeconds / std::max(1, threads); }
    // Seconds of `angles` far-field angles of the analysis (patternAt), on one core.
    double patternSeconds(double angles) const;
    // Seconds estimateCost takes to count this: a map counts every design of it.
    double countingSeconds() const;
    // Adds the work of `other`; the memory is the larger of the two.
    void add(const Cost& other);
};

Cost estimateCost(const Problem& problem, const Sampling& sampling);

// What the analyses of one run may take unless the user lifts the limits.
inline constexpr double mostRunSeconds = 3600;  // said "60 minutes"
inline constexpr double mostRunBytes = 4.0 * (1 << 30);

// The most frequencies one run analyses, and the most angles of a pattern it gives.
inline constexpr int mostFrequencies = 100;
inline constexpr int mostAngles = 20001;

// The far-field angles a frequency's summary evaluates for its beams' features
// (beamFeatures of three cuts and peakCrossPolar): 440 to 460 on the typical design.
inline constexpr double featureAngles = 450;

// The pattern a run tabulates beside the summaries: `angles` far-field angles at every
// frequency, or at `only` alone (GHz) when it is above 0.
struct PatternWork {
    double angles = 0;
    double only = 0;
    bool at(double frequency) const { return only <= 0 || float(frequency) == float(only); }
};

// The summaries (summariseFrequency) of `problem` at each frequency (GHz, lengths in the
// unit of code `unit`) on `threads` threads, with the default sampling, and `patterns`:
// their seconds in all and the memory of the largest analysis, at `worstFrequency`. A
// frequency too small for the method costs nothing.
struct RunCost {
    double seconds = 0;
    double bytes = 0;
    double worstFrequency = 0;
    bool withinLimits() const { return seconds <= mostRunSeconds && bytes <= mostRunBytes; }
};
RunCost estimateRun(Problem problem, const std::vector<double>& frequencies, int unit, int threads,
                    const PatternWork& patterns = {});

// A time as the programs say it: "20 s", "12 minutes", "1.9 hours".
std::string durationText(double seconds);

// Memory as the programs say it: "1.8 GiB", "2.4e+03 GiB".
std::string memoryText(double bytes);

// The refusal of a run beyond the limits, ending "(LIFT lifts them)".
std::string costRefusal(const RunCost& cost, int threads, const std::string& lift);

// The far field at `angle` degrees from the axis, in dBi (Ludwig-3 components).
struct PatternLevels {
    double go = 0;        // geometric optics, every plane
    double ePlane = 0;    // physical optics, co-polar, azimuth 0
    double hPlane = 0;    // co-polar, azimuth 90 degrees
    double diagonal = 0;  // co-polar, azimuth 45 degrees
    double cross = 0;     // cross-polar, azimuth 45 degrees, where it is largest
};

PatternLevels patternAt(const Analysis& analysis, double angle);

// The physical-optics far field at `angle` degrees from the axis in the azimuths of
// cutAzimuths: Ludwig-3 co- and cross-polar parts (x co-polar), scaled so that |co|^2 +
// |cross|^2 is the directivity as a power ratio; phases exp(+j omega t), about the
// vertex plane's centre.
struct PolarField {
    Complex co, cross;
};
inline constexpr std::array<double, 3> cutAzimuths{0, 45, 90};  // degrees
std::array<PolarField, 3> farFieldAt(const Analysis& analysis, double angle);

enum class Cut { Go, EPlane, HPlane, Diagonal, Cross };

double levelOf(const PatternLevels& levels, Cut cut);

// The main beam of one cut, levels relative to its axial level, angles in degrees; NaN
// when the pattern has no such feature within ten beamwidths.
struct BeamFeatures {
    double halfPowerBeamwidth = 0;  // full width at halfPowerLevel, -3.0103 dB
    double firstNullAngle = 0;
    double firstNullLevel = 0;
    double firstSidelobeAngle = 0;
    double firstSidelobeLevel = 0;
};

BeamFeatures beamFeatures(const Analysis& analysis, Cut cut);

// The largest cross-polar level within ten beamwidths, relative to the co-polar peak.
double peakCrossPolar(const Analysis& analysis);

// 10 log10 of the part of the feed's power that is not lost this way (zero or negative).
double lossDb(double lostPower, double feedPower);

// A subreflector a wavelength across or less is outside the method's range, as is an
// analysis whose powers do not add up to the feed's within a few percent. Below about ten
// wavelengths it is analysed with a caution: the feed's far field and currents that end
// sharply at the rim describe it less well, and geometric optics not at all.
inline constexpr double leastSubWavelengths = 1;
inline constexpr double accurateSubWavelengths = 10;
inline constexpr double balanceTolerance = 0.03;

// The subreflector's diameter in wavelengths.
double wavelengthsAcross(const Problem& problem);

// Whether the subreflector is too small (or its size not a number) for the method.
bool tooSmallForTheMethod(double subWavelengths);

// One frequency of a run: the analysis and its beams, or why its results are outside the
// method's range (`remark`, empty when within; a subreflector too small is not analysed).
// `caution`: within the range but below accurateSubWavelengths, why to trust it less.
struct FrequencySummary {
    double frequency = 0;  // GHz
    double subWavelengths = 0;
    Analysis analysis;
    BeamFeatures go, ePlane, hPlane;
    double crossPolar = 0;
    std::string remark;
    std::string caution;
    bool analysed = false;
    bool valid() const { return remark.empty(); }
};

// `problem` at `frequency` GHz, its lengths in the unit of code `unit` (1 to 4); its
// wavelength is set here. Threads, progress and stop as for analyse.
FrequencySummary summariseFrequency(Problem problem, double frequency, int unit, int threads,
                                    const std::function<void(double)>& progress = {},
                                    const StopRequested& stop = {});

// The numeric columns of a summary row, with the printf format of their printed digits;
// the remark follows them.
struct SummaryColumn {
    const char* name;
    const char* format;
};
inline constexpr std::array<SummaryColumn, 12> summaryColumns{{
    {"frequency_ghz", "%g"},
    {"sub_diameter_wavelengths", "%.3f"},
    {"go_directivity_dbi", "%.3f"},
    {"po_directivity_dbi", "%.3f"},
    {"diffraction_loss_db", "%.3f"},
    {"spill_past_subreflector_db", "%.3f"},
    {"spill_past_main_db", "%.3f"},
    {"go_hpbw_deg", "%.4f"},
    {"po_hpbw_deg", "%.4f"},  // the mean of the E- and H-plane
    {"go_first_sidelobe_db", "%.2f"},
    {"po_first_sidelobe_db", "%.2f"},  // the higher of the E- and H-plane
    {"peak_cross_polar_db", "%.2f"},
}};
inline constexpr const char* remarkColumn = "remark";

// The values of summaryColumns for one frequency; NaN where it has none (not analysed).
std::array<double, summaryColumns.size()> summaryValues(const FrequencySummary& summary);

// Each value a row within the method's range lacks, and why ("no first sidelobe (PO)
// within ten beamwidths"), "; " between them: an empty cell or a dash is never left
// unexplained. Empty for a row that has them all, or one outside the range.
std::string missingValues(const FrequencySummary& summary);

// The remark summary.csv prints: why a row is outside the method's range, or its caution
// and its missingValues.
std::string summaryRemark(const FrequencySummary& summary);

}  // namespace biflect::diffraction
