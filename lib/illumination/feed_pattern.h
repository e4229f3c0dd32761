// Feed models beside the program's cos(theta/2)^Q: a Gaussian given by its taper at an
// angle, and a pattern tabulated in its E- and H-planes, with the quadratures of their
// power that spillover and the physical-optics feed power need.
//
// A feed is x-polarised: E_theta = E(theta) cos(phi), E_phi = -H(theta) sin(phi), so its
// power at theta, averaged over azimuth, is (E^2 + H^2)/2. Angles in radians from the
// feed's axis, voltages relative to the pattern's peak of 1. Double precision: the
// first-order design rounds what it stores to float once.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <variant>

namespace biflect {

// cos(theta/2)^Q with Q = PATEXP(beamwidth, level): beamwidth degrees, level dB (its sign
// ignored: PATEXP takes its size).
struct CosQFeed {
    float beamwidth = 0;
    float level = 0;
};

// Voltage 10^(-|taperDb|/20 (theta/angle)^2): taperDb at angleDeg degrees (0 to 180, not
// included) off the axis, its sign ignored as a level's; equal planes, no phase.
struct GaussianFeed {
    float taperDb = 0;
    float angleDeg = 0;
};

// Rows of a tabulated pattern, as many as the aperture-to-feed table holds: 0.05-degree
// steps from 0 to 180.
inline constexpr int feedPatternCapacity = 3610;

// A pattern tabulated at increasing angles from 0, interpolated linearly in dB and in
// unwrapped phase; beyond its last angle the feed radiates nothing.
struct FeedPatternTable {
    int rows = 0;
    std::array<double, feedPatternCapacity> angle{};   // radians, angle[0] = 0, increasing
    std::array<double, feedPatternCapacity> eDb{};     // E-plane, dB below the peak
    std::array<double, feedPatternCapacity> hDb{};     // H-plane
    std::array<double, feedPatternCapacity> ePhase{};  // radians, unwrapped; 0 when not given
    std::array<double, feedPatternCapacity> hPhase{};
    // The power within angle[i], the integral of (E^2 + H^2)/2 sin(t) dt from 0, exact for
    // the interpolated pattern; filled by completeFeedPattern.
    std::array<double, feedPatternCapacity> power{};
    int lastLine = 0;         // the line of the last row in the file it was read from, if any
    double frequencyGhz = 0;  // the pattern's, when its file or its reader gave one
    // The phases as the file gave them, exp(+j omega t), or conjugated from a file in
    // exp(-i omega t); a file of another program's format names its convention with the
    // feed, which its content does not tell.
    bool conjugated = false;
    bool namesConvention = false;
};

// Normalises the two planes to their common peak (0 dB), unwraps each phase column (no
// step beyond pi between rows) and fills the power column. The rows must hold angles
// increasing from 0, finite values; the caller checks them.
void completeFeedPattern(FeedPatternTable& table);

// A completed table and the name of where it came from (a file name, for outputs).
struct TabulatedFeed {
    std::shared_ptr<const FeedPatternTable> table;
    std::string source;
};

// The feed of a design. cos^Q keeps the closed forms of its spillover and its pattern.
using FeedModel = std::variant<CosQFeed, GaussianFeed, TabulatedFeed>;

inline bool isCosQ(const FeedModel& feed) {
    return std::holds_alternative<CosQFeed>(feed);
}

// The feed's field at theta (radians, its sign ignored): voltages relative to the peak
// and phases in radians, exp(+j omega t) (a phase centre d in front of the reference
// point shows as the phase k d cos(theta)). Zero beyond a table's last angle.
struct FeedSample {
    double e = 0, h = 0;
    double ePhase = 0, hPhase = 0;
};
FeedSample feedSample(const FeedModel& feed, double theta);

// The azimuthal mean of the power, (E^2 + H^2)/2 at theta, square-rooted: the voltage of
// the scalar (first-order) aperture distribution.
double meanVoltage(const FeedModel& feed, double theta);

// The power within the cone of half-angle theta (radians, sign ignored), the integral of
// (E^2 + H^2)/2 sin(t) dt from 0: closed form for cos^Q (2 (1 - cos(theta/2)^(2Q+2)) /
// (Q + 1)), Gauss-Legendre for the Gaussian, exact for the interpolated table.
double powerWithin(const FeedModel& feed, double theta);

// The largest angle at which the feed radiates: pi, or a table's last angle.
double feedReach(const FeedModel& feed);

// Where on its axis the feed's phase centre lies, in wavelengths from the point its
// phases are given about, positive in front of it (toward where the feed looks): a phase
// centre d wavelengths in front shows as the phase 2 pi d cos(theta). Fitted over the cone
// of half-angle `edge` (radians), the subreflector's, by least squares of the unwrapped
// phase against 2 pi d cos(theta) plus a constant, each angle weighted by its amplitude
// and by sin(theta), the solid angle it stands for: in each plane, and in both together
// with one constant. Zero for a feed without phases (cos^Q, Gaussian) and for an edge
// of 0, where no angle tells a displacement from the constant.
struct PhaseCentreFit {
    double ePlane = 0, hPlane = 0, both = 0;  // wavelengths
};
PhaseCentreFit fitPhaseCentre(const FeedModel& feed, double edge);

// A table's phases about the point `wavelengths` in front of the one they were given
// about, the fitted phase centre: 2 pi d cos(theta) taken from each angle's, so that the
// feed placed there radiates the same field. Other feeds, without phases, as they are.
FeedModel phasesAbout(const FeedModel& feed, double wavelengths);

// The feed in words for summaries and CSV cells: "cos^Q 60 deg at -10 dB (Q
// 33.21)", "Gaussian -12 dB at 35 deg", "tabulated horn.txt", "tabulated horn.cut
// (phases exp(+jwt))".
std::string feedName(const FeedModel& feed);

}  // namespace biflect
