// The noise an antenna picks up from where its pattern looks, and what a station is judged
// by: the whole-sphere pattern of one design from its physical-optics analysis, the
// brightness of a clear sky and of the ground, the antenna temperature against elevation
// with its parts, the system temperature, G/T and the SEFD.
//
// Double precision throughout, like the analysis it starts from.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <vector>

#include "diffraction/diffraction.h"
#include "numeric/parallel.h"

namespace biflect::noise {

// The sky and the ground around the antenna (docs/noise.md gives the sources).
struct Environment {
    double zenithOpacity = 0.013;        // nepers: a clear mid-latitude sky at 10 to 12 GHz
    double atmosphereTemperature = 275;  // K, the atmosphere's mean radiating temperature
    double groundTemperature = 290;      // K
    double groundEmissivity = 0.9;       // dry ground; the rest of its brightness is sky
    double cosmicTemperature = 2.725;    // K, the cosmic background
};

// The air mass toward `elevation` (radians, 0 the horizon to pi/2 the zenith): 1/sin above
// curvedEarthBelow, below it the path through a uniform shell of atmosphereHeight over a
// round earth, finite at the horizon (39.9 air masses).
inline constexpr double curvedEarthBelow = 10 * 3.14159265358979323846 / 180;
inline constexpr double earthRadius = 6371;    // km
inline constexpr double atmosphereHeight = 8;  // km, the scale height of the dry air
double airMass(double elevation);

// The brightness in K toward `elevation` (radians, -pi/2 to pi/2): above the horizon the
// sky, T_cmb exp(-tau m) + T_atm (1 - exp(-tau m)); below it the ground, its emissivity
// times its temperature and the rest the sky reflected at the mirror elevation.
double brightness(const Environment& environment, double elevation);

// Whether the sky is opaque to rounding: the cosmic background lost in the last digit.
inline constexpr double mostOpacity = 36;  // nepers: exp(-36) is 2e-16

// The three parts of the pattern, each on its own: the main reflector's aperture
// radiation, the feed's field that passes the subreflector, and the subreflector's field
// that passes the main reflector's rim.
enum Part { MainBeam, FeedSpill, SubSpill };
inline constexpr int partCount = 3;

// A power pattern over the whole sphere, symmetric as this feed on a body of revolution
// makes it: the power per steradian toward (theta, phi) is E(theta) cos^2 phi +
// H(theta) sin^2 phi, phi from the E-plane. Watts per steradian for the feed's peak of
// 1 volt, at angles from the beam axis from 0 to pi in equal steps.
struct SpherePattern {
    std::vector<double> angle;  // radians
    std::array<std::vector<double>, partCount> ePlane, hPlane;
    double feedPower = 0;  // W, what the feed radiates
    // What the main reflector's centre sends back at the subreflector (caught within its
    // shadow), in W: in no part, since physical optics here does not follow it.
    double blocked = 0;
    double rimShortfall = 0;  // W: what the subreflector's currents do not radiate
    // W: what the aperture does not radiate for its sharp edges (rim and shadow), in no
    // part: like the rim's shortfall, the true fields at the edges radiate it
    double apertureEdges = 0;
    // W: what the antenna radiates, known apart from the pattern: the feed's power less
    // the blocked and the two shortfalls; T_A is normalised by it
    double radiated = 0;
    double spillSplit = 0;  // radians: the subreflector's spill from here on
    double caughtFrom = 0;  // radians: the main reflector's cone from the focus from here on
    // The power of a part, or of all, over the sphere (the trapezoid rule in angle).
    double power(int part) const;
    double power() const;
};

// How finely the sphere is sampled. Angles: anglesPerRadian × k R steps from 0 to 180
// degrees (a step of π / (4 k R) by default), R the largest distance of a source (aperture
// rim, feed, subreflector) from the focus, at least 360: four samples of the power's
// fastest ripple, whose period is π / (k R). Azimuth: Gauss-Legendre nodes
// on each arc of a cone above and below the horizon.
struct SphereSampling {
    double anglesPerRadian = 4;
    int azimuthNodes = 24;
    double mainNodesPerWavelength = 4;  // the main reflector's surface, its shadow-forming field
    SphereSampling doubled() const {
        return {2 * anglesPerRadian, 2 * azimuthNodes, 2 * mainNodesPerWavelength};
    }
};

// For tests only: the subreflector's spill left out, as if the main reflector caught it
// and sent it nowhere (out of the power radiated too).
struct Switches {
    bool subSpill = true;
};

// The steps of the whole sphere spherePattern takes for `problem` (its wavelength set).
std::size_t sphereSteps(const diffraction::Problem& problem, const SphereSampling& sampling);

// The whole-sphere pattern of `problem` from its `analysis`. The main beam is the
// aperture's Huygens radiation (patternAt) over the sphere. The spill is the field sum of
// the feed, the subreflector's currents and the main reflector's shadow-forming field (the
// radiation of the subreflector's field on the main reflector's surface, which the main
// reflector's currents cancel behind it): physical optics of the three without the main
// reflector's reflection. It is the feed's spill up to the first angle past the
// subreflector's edge where the subreflector's field is the stronger, and the
// subreflector's beyond (behind the main reflector, what diffracts past its rim). Threads,
// progress and stop as for diffraction::analyse.
SpherePattern spherePattern(const diffraction::Problem& problem,
                            const diffraction::Analysis& analysis, const SphereSampling& sampling,
                            int threads, const std::function<void(double)>& progress = {},
                            const StopRequested& stop = {}, const Switches& switches = {});

// The antenna temperature at one elevation and its parts, in K. The parts by the pattern
// (parts) and by where they look (ground, sky) each add up to the whole.
struct Temperatures {
    double elevation = 0;  // degrees
    double antenna = 0;    // T_A = integral of P T_B over the power radiated
    std::array<double, partCount> parts{};
    double ground = 0, sky = 0;
};

// T_A with the beam at `elevation` degrees (0 to 90) and the E-plane vertical: the
// azimuthal integrals of cos^2 and sin^2 times the brightness done on each arc of a cone
// above and below the horizon, so that the horizon's step is integrated exactly.
Temperatures antennaTemperature(const SpherePattern& pattern, const Environment& environment,
                                double elevation, int azimuthNodes = SphereSampling{}.azimuthNodes);

// What lies between the feed and the receiver.
struct Receiver {
    double temperature = 50;       // K, the receiver's noise temperature
    double feedLoss = 0;           // dB, between the feed and the receiver
    double lossTemperature = 290;  // K, the physical temperature of that loss
};

// The system at the receiver's input.
struct System {
    double temperature = 0;  // T_sys = T_A / L + T_phys (1 - 1/L) + T_rx, K
    double gain = 0;         // dBi, the directivity less the feed's loss
    double gOverT = 0;       // dB/K
    double sefd = 0;         // Jy, 2 k T_sys / A_eff
};

// `directivity` dBi (the feed's power counted), `frequency` GHz.
System systemOf(double antennaTemperature, const Receiver& receiver, double directivity,
                double frequency);

// A whole computation: the analysis of `problem` at `frequency` GHz (lengths in the unit
// of code `unit`), its sphere and the temperatures at each elevation (degrees).
struct NoiseRun {
    diffraction::FrequencySummary summary;  // not analysed, or outside the method's range:
                                            // nothing below
    SpherePattern pattern;
    std::vector<Temperatures> temperatures;
    std::vector<System> systems;
};

NoiseRun computeNoise(const diffraction::Problem& problem, double frequency, int unit,
                      const std::vector<double>& elevations, const Environment& environment,
                      const Receiver& receiver, int threads,
                      const std::function<void(double)>& progress = {},
                      const StopRequested& stop = {}, const SphereSampling& sampling = {},
                      const Switches& switches = {});

// What computeNoise will take, as diffraction::estimateRun counts an analysis, with the
// sphere and the elevations.
diffraction::RunCost estimateNoise(const diffraction::Problem& problem, double frequency, int unit,
                                   std::size_t elevations, int threads,
                                   const SphereSampling& sampling = {});

}  // namespace biflect::noise
