#include "noise/noise.h"

#include <algorithm>
#include <cmath>
#include <complex>

#include "diffraction/physical_optics.h"
#include "diffraction/quadrature.h"
#include "diffraction/surfaces.h"
#include "pattern/directivity.h"

namespace biflect::noise {
using namespace biflect::diffraction;
namespace {

constexpr double pi = piDouble;
constexpr double boltzmann = 1.380649e-23;  // J/K
constexpr double jansky = 1e-26;            // W m^-2 Hz^-1
constexpr double lightSpeed = 299792458;    // m/s

double skyBrightness(const Environment& env, double elevation) {
    const double transmission = std::exp(-env.zenithOpacity * airMass(elevation));
    return env.cosmicTemperature * transmission + env.atmosphereTemperature * (1 - transmission);
}

}  // namespace

double airMass(double elevation) {
    const double s = std::sin(std::max(0.0, elevation));
    if (elevation >= curvedEarthBelow) return 1 / s;
    // the path through a shell of height H over a sphere of radius R, in units of H
    const double r = earthRadius / atmosphereHeight;
    return std::sqrt(r * s * r * s + 2 * r + 1) - r * s;
}

double brightness(const Environment& environment, double elevation) {
    if (elevation >= 0) return skyBrightness(environment, elevation);
    const double e = environment.groundEmissivity;
    return e * environment.groundTemperature + (1 - e) * skyBrightness(environment, -elevation);
}

namespace {

// The weight of angle i of n in the integral of f(theta) sin(theta) over [0, pi]: the
// trapezoid rule, and at the ends, where sin is zero, Euler-Maclaurin's correction
// h^2/12 f: without it a beam a few steps wide on the axis is off by a percent.
double angleWeight(std::size_t i, std::size_t n, double step, double angle) {
    if (i == 0 || i + 1 == n) return step * step / 12;
    return step * std::sin(angle);
}

}  // namespace

double SpherePattern::power(int part) const {
    const std::size_t n = angle.size();
    if (n < 2) return 0;
    const double step = angle[1] - angle[0];
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i)
        sum += angleWeight(i, n, step, angle[i]) * (ePlane[part][i] + hPlane[part][i]);
    // the azimuthal means of cos^2 and sin^2 are 1/2
    return pi * sum;
}

double SpherePattern::power() const {
    double sum = 0;
    for (int part = 0; part < partCount; ++part) sum += power(part);
    return sum;
}

namespace {

// The feed seen from far, as analyse sets it up.
struct FeedSetup {
    Construction construction;
    const FeedModel* model = nullptr;
    Feed feed;
    double edge = 0;  // the subreflector's edge from the feed's axis, radians
};

FeedSetup feedSetup(const Problem& problem) {
    FeedSetup s;
    s.construction = constructionOf(problem.reflector, problem.design);
    const Construction& c = s.construction;
    s.model = problem.feed && !isCosQ(*problem.feed) ? &*problem.feed : nullptr;
    s.feed = Feed{c.feedPosition - problem.phaseCentre, problem.feedExponent,
                  2 * pi / problem.wavelength, s.model};
    const RayPath rim = traceConstruction(c, c.thetaMax);
    s.edge = problem.phaseCentre == 0
                 ? std::fabs(rim.feedAngle)
                 : std::atan2(std::fabs(rim.sub.rho), s.feed.position - rim.sub.z);
    return s;
}

// The largest distance from the focus of what radiates: the aperture's rim, the feed, the
// subreflector's rim and vertex.
double largestReach(const Construction& c, double feedPosition) {
    const MeridianPoint rim = traceConstruction(c, c.thetaMax).sub;
    const MeridianPoint vertex = traceConstruction(c, 0).sub;
    return std::max({c.diameter / 2, std::fabs(feedPosition), std::hypot(rim.rho, rim.z),
                     std::hypot(vertex.rho, vertex.z)});
}

// The feed's far field r E exp(jkr) toward `angle` from the beam (the feed's own angle
// psi), with the phase of its place on the axis: the theta component in the E-plane and
// the phi component in the H-plane, in the frame of scatteredFarField (theta from +z).
FarField feedFarField(const FeedSetup& s, double angle) {
    Complex e, h;
    if (s.model) {
        const FeedSample sample = feedSample(*s.model, angle);
        e = std::polar(sample.e, sample.ePhase);
        h = std::polar(sample.h, sample.hPhase);
    } else {
        e = h = std::pow(std::cos(angle / 2), s.feed.exponent);
    }
    // toward +z's theta = pi - angle the feed's E-plane field lies along -theta^ and its
    // H-plane field along -phi^
    const Complex phase =
        std::exp(Complex(0, -s.feed.wavenumber * s.feed.position * std::cos(angle)));
    return {-e * phase, -h * phase};
}

}  // namespace

std::size_t sphereSteps(const Problem& problem, const SphereSampling& sampling) {
    const Construction c = constructionOf(problem.reflector, problem.design);
    const double k = 2 * pi / problem.wavelength;
    const double reach = largestReach(c, c.feedPosition - problem.phaseCentre);
    const double steps = std::max(360.0, std::ceil(sampling.anglesPerRadian * k * reach));
    return std::size_t(std::ceil(steps / 4)) * 4;
}

namespace {

// The main reflector as an obstacle: the field the subreflector sends at it, on its
// surface, as equivalent currents J = n x H and M = E x n (n toward its back), whose
// radiation is the field that the main reflector's own currents cancel behind it (its
// shadow-forming field). Both sets in the ring form of scatteredFarField: J goes as the
// subreflector's currents (rho and z as cos, alpha as sin), M as them turned by 90 degrees,
// kept here turned back (see shadowFarField).
struct ShadowSources {
    std::vector<RingCurrent> electric, magnetic;
};

ShadowSources shadowSources(const Construction& c, const std::vector<RingCurrent>& currents,
                            double k, double wavelength, double nodesPerWavelength, int threads,
                            const StopRequested& stop) {
    constexpr int order = 6;
    const double inner = c.mainInner, rim = c.diameter / 2;
    const int panels = int(
        std::max(1.0, std::ceil((rim - inner) / wavelength * nodesPerWavelength / double(order))));
    const std::vector<MainPoint> main = sampleMainReflector(c, inner, rim, panels, order);
    const Sampling near;
    const RingNearField field(currents, k, near.azimuthFactor, near.stationaryPhaseFrom);
    ShadowSources s;
    s.electric.resize(main.size());
    s.magnetic.resize(main.size());
    forEachIndex(
        main.size(), threads, 4,
        [&]() -> IndexWork {
            return [&](std::size_t i) {
                const MainPoint& m = main[i];
                const PlaneFields f = field.at(m.radius, m.z);
                // amplitudes of the cos and sin forms, as caughtPower reads them
                const Complex eRho = f.ePlaneE.x, eZ = f.ePlaneE.z, hAlpha = f.ePlaneH.y;
                const Complex eAlpha = -f.hPlaneE.x, hRho = f.hPlaneH.y, hZ = f.hPlaneH.z;
                const double nRho = -m.normalRho, nZ = -m.normalZ;  // toward the back
                SubRing ring;
                ring.rho = m.radius;
                ring.z = m.z;
                ring.normalRho = nRho;
                ring.normalZ = nZ;
                ring.area = m.radius * m.weight * std::sqrt(1 + m.slope * m.slope);
                // n x H: rho -nZ H_alpha, alpha nZ H_rho - nRho H_z, z nRho H_alpha
                s.electric[i] = {ring, -nZ * hAlpha, nZ * hRho - nRho * hZ, nRho * hAlpha};
                // E x n = -(n x E): rho nZ E_alpha (sin), alpha nRho E_z - nZ E_rho (cos),
                // z -nRho E_alpha (sin); turned back by 90 degrees the alpha part changes sign
                s.magnetic[i] = {ring, nZ * eAlpha, nZ * eRho - nRho * eZ, -nRho * eAlpha};
            };
        },
        {}, stop);
    return s;
}

// The shadow-forming field toward theta (from +z). The magnetic set M, turned back to the
// cos form, radiates as an electric one would (T) in its turned frame, so that as an
// electric current its field is T_theta sin(phi), -T_phi cos(phi); by duality a magnetic
// current's field is -(1/eta) r^ x that: E_theta = -T_phi cos(phi) / eta, E_phi = -T_theta
// sin(phi) / eta.
FarField shadowFarField(const RingFarField& electric, const RingFarField& magnetic, double theta) {
    const FarField j = electric.at(theta), m = magnetic.at(theta);
    return {j.ePlaneTheta - m.hPlanePhi / freeSpaceImpedance,
            j.hPlanePhi - m.ePlaneTheta / freeSpaceImpedance};
}

// What the aperture does not radiate for stepping to zero at its edges, W. Its flux is
// |E|^2/2 eta a unit of area, the integral of |E~(k_t)|^2 over the whole spectrum; its
// Huygens radiation into both half-spaces counts the visible part, |k_t| = k sin(theta) < k,
// weighted (1 + cos^2 theta) / (2 cos theta). A step of E across a long edge has the
// spectrum E / k_x: the two differ by |E|^2/2 eta / (2 pi k) times the integral of
// (1 - w(s)) / s^2 over s = k_x / k, which is pi/2 (2 beyond the visible, pi/2 - 2 within),
// so |E|^2 / (8 eta k) a unit of edge, about the rim and the shadow's edge: the azimuthal
// mean of |E|^2 is |a0|^2 + |a2|^2, taken at the nodes next to them.
double apertureEdgeShortfall(const Analysis& analysis) {
    if (analysis.aperture.empty()) return 0;
    auto edge = [&](const AperturePoint& a) {
        return 2 * pi * a.radius * (std::norm(a.a0()) + std::norm(a.a2()));
    };
    return (edge(analysis.aperture.front()) + edge(analysis.aperture.back())) /
           (8 * freeSpaceImpedance * analysis.wavenumber);
}

}  // namespace

SpherePattern spherePattern(const Problem& problem, const Analysis& analysis,
                            const SphereSampling& sampling, int threads,
                            const std::function<void(double)>& progress, const StopRequested& stop,
                            const Switches& switches) {
    const FeedSetup s = feedSetup(problem);
    const Construction& c = s.construction;
    const double k = s.feed.wavenumber;
    const Sampling near;
    const std::vector<RingCurrent> currents =
        ringCurrents(sampleSubreflector(c, problem.wavelength, near.subNodesPerWavelength), s.feed);
    const ShadowSources shadow = shadowSources(c, currents, k, problem.wavelength,
                                               sampling.mainNodesPerWavelength, threads, stop);
    const RingFarField subFar(currents, k, near.stationaryPhaseFrom);
    const RingFarField shadowElectric(shadow.electric, k, near.stationaryPhaseFrom);
    const RingFarField shadowMagnetic(shadow.magnetic, k, near.stationaryPhaseFrom);

    const std::size_t steps = sphereSteps(problem, sampling);
    SpherePattern out;
    out.feedPower = analysis.power.feed;
    double aperture = 0;
    for (const AperturePoint& a : analysis.aperture)
        aperture += a.weight * a.radius * 2 * pi * (std::norm(a.a0()) + std::norm(a.a2()));
    out.blocked = std::max(0.0, analysis.power.caughtByMain - aperture / (2 * freeSpaceImpedance));
    out.rimShortfall = analysis.power.rimShortfall;
    out.apertureEdges = apertureEdgeShortfall(analysis);
    out.radiated = out.feedPower - out.blocked - out.rimShortfall - out.apertureEdges;
    out.angle.resize(steps + 1);
    for (std::size_t i = 0; i <= steps; ++i) out.angle[i] = pi * double(i) / double(steps);
    for (int part = 0; part < partCount; ++part) {
        out.ePlane[part].assign(steps + 1, 0);
        out.hPlane[part].assign(steps + 1, 0);
    }
    std::vector<FarField> feedField(steps + 1), subField(steps + 1), shadowField(steps + 1);
    // the main reflector's cone from the focus, about +z: behind it its shadow
    const double caughtFrom = pi - c.thetaMax;
    const double toWatts = analysis.power.feed / (4 * pi);
    Progress report;
    if (progress)
        report = [&](std::size_t done, std::size_t total) {
            progress(double(done) / double(total));
        };
    forEachIndex(
        steps + 1, threads, 8,
        [&]() -> IndexWork {
            return [&](std::size_t i) {
                const double angle = out.angle[i];
                const PatternLevels levels = patternAt(analysis, angle * 180 / pi);
                out.ePlane[MainBeam][i] = toWatts * std::pow(10.0, levels.ePlane / 10);
                out.hPlane[MainBeam][i] = toWatts * std::pow(10.0, levels.hPlane / 10);
                feedField[i] = feedFarField(s, angle);
                subField[i] = subFar.at(pi - angle);
                shadowField[i] = shadowFarField(shadowElectric, shadowMagnetic, pi - angle);
            };
        },
        report, stop);

    auto strength = [](const FarField& f) {
        return std::norm(f.ePlaneTheta) + std::norm(f.hPlanePhi);
    };
    // the feed's spill up to where the subreflector's field first outdoes the feed's
    // beyond its edge
    std::size_t split = 0;
    while (split <= steps && out.angle[split] < std::min(s.edge, caughtFrom)) ++split;
    while (split <= steps && out.angle[split] < caughtFrom &&
           strength(subField[split]) <= strength(feedField[split]))
        ++split;
    out.caughtFrom = caughtFrom;
    out.spillSplit = split <= steps ? out.angle[split] : pi;
    for (std::size_t i = 0; i <= steps; ++i) {
        const Part part = i < split ? FeedSpill : SubSpill;
        // the field of feed and subreflector less what the main reflector takes of it
        const Complex e =
            feedField[i].ePlaneTheta + subField[i].ePlaneTheta - shadowField[i].ePlaneTheta;
        const Complex h = feedField[i].hPlanePhi + subField[i].hPlanePhi - shadowField[i].hPlanePhi;
        out.ePlane[part][i] = std::norm(e) / (2 * freeSpaceImpedance);
        out.hPlane[part][i] = std::norm(h) / (2 * freeSpaceImpedance);
    }
    if (!switches.subSpill) {
        // as if the main reflector caught it and sent it nowhere
        out.radiated -= out.power(SubSpill);
        out.ePlane[SubSpill].assign(steps + 1, 0);
        out.hPlane[SubSpill].assign(steps + 1, 0);
    }
    return out;
}

Temperatures antennaTemperature(const SpherePattern& pattern, const Environment& environment,
                                double elevation, int azimuthNodes) {
    Temperatures t;
    t.elevation = elevation;
    const std::size_t n = pattern.angle.size();
    if (n < 2) return t;
    const double e = elevation * pi / 180;
    const double sinE = std::sin(e), cosE = std::cos(e);
    const std::vector<QuadratureNode> nodes = gaussLegendre(std::max(1, azimuthNodes));
    // integrals over phi in [0, pi] (the other half mirrors it) of cos^2 and sin^2 times
    // the brightness, on [a, b], split into sky and ground
    struct Sums {
        double cosSky = 0, sinSky = 0, cosGround = 0, sinGround = 0;
    };
    auto arc = [&](double sinA, double cosA, double a, double b, Sums& sums) {
        const double half = 0.5 * (b - a), middle = 0.5 * (a + b);
        for (const QuadratureNode& node : nodes) {
            const double phi = middle + half * node.x;
            const double c = std::cos(phi);
            const double up = std::clamp(sinE * cosA + cosE * sinA * c, -1.0, 1.0);
            const double elevationHere = std::asin(up);
            const double w = half * node.weight * brightness(environment, elevationHere);
            const double c2 = c * c, s2 = 1 - c2;
            if (up >= 0) {
                sums.cosSky += w * c2;
                sums.sinSky += w * s2;
            } else {
                sums.cosGround += w * c2;
                sums.sinGround += w * s2;
            }
        }
    };
    // the sums over the cone of half-angle theta about the beam, times `scale`: the
    // horizon cuts it where cos(phi) = -sin(e) cos(theta) / (cos(e) sin(theta)), above it
    // toward phi = 0
    auto cone = [&](double theta, double scale, Sums& sums) {
        Sums here;
        const double sinA = std::sin(theta), cosA = std::cos(theta);
        const double across = cosE * sinA, level = -sinE * cosA;
        if (across <= std::fabs(level)) {
            arc(sinA, cosA, 0, pi, here);
        } else {
            const double horizon = std::acos(level / across);
            arc(sinA, cosA, 0, horizon, here);
            arc(sinA, cosA, horizon, pi, here);
        }
        sums.cosSky += scale * here.cosSky;
        sums.sinSky += scale * here.sinSky;
        sums.cosGround += scale * here.cosGround;
        sums.sinGround += scale * here.sinGround;
    };
    // the cones from theta = e to pi - e cross the horizon; at its ends the brightness
    // the cone sees changes as a square root, at the zenith at once: the steps about them
    // are cut into finer ones
    constexpr int finer = 16;
    std::array<double, partCount> parts{};
    double ground = 0, sky = 0;
    const double step = pattern.angle[1] - pattern.angle[0];
    for (std::size_t i = 0; i < n; ++i) {
        const double theta = pattern.angle[i];
        Sums sums;
        const bool end = i == 0 || i + 1 == n;
        if (end) {
            // the beam's axis, or its back, as the cones about it tend to it
            cone(theta + (i == 0 ? 1e-9 : -1e-9), 2 * angleWeight(i, n, step, theta), sums);
        } else if (std::fabs(theta - e) < step || std::fabs(theta - (pi - e)) < step) {
            for (int j = 0; j < finer; ++j) {
                const double at = theta + step * ((j + 0.5) / finer - 0.5);
                cone(at, 2 * step * std::sin(at) / finer, sums);
            }
        } else {
            cone(theta, 2 * angleWeight(i, n, step, theta), sums);
        }
        for (int part = 0; part < partCount; ++part) {
            const double pe = pattern.ePlane[part][i], ph = pattern.hPlane[part][i];
            const double groundHere = pe * sums.cosGround + ph * sums.sinGround;
            const double skyHere = pe * sums.cosSky + ph * sums.sinSky;
            parts[part] += groundHere + skyHere;
            ground += groundHere;
            sky += skyHere;
        }
    }
    // what the antenna radiates, known apart from the pattern: a pattern that does not
    // hold it shows here, as a uniform brightness seen hotter or colder than it is
    const double total = pattern.radiated;
    if (!(total > 0)) return t;
    for (int part = 0; part < partCount; ++part) t.parts[part] = parts[part] / total;
    t.ground = ground / total;
    t.sky = sky / total;
    t.antenna = (ground + sky) / total;
    return t;
}

System systemOf(double antennaTemperature, const Receiver& receiver, double directivity,
                double frequency) {
    System s;
    const double loss = std::pow(10.0, receiver.feedLoss / 10);
    s.temperature = antennaTemperature / loss + receiver.lossTemperature * (1 - 1 / loss) +
                    receiver.temperature;
    s.gain = directivity - receiver.feedLoss;
    s.gOverT = s.gain - 10 * std::log10(s.temperature);
    const double wavelength = lightSpeed / (frequency * 1e9);
    const double area = std::pow(10.0, s.gain / 10) * wavelength * wavelength / (4 * pi);
    s.sefd = 2 * boltzmann * s.temperature / area / jansky;
    return s;
}

NoiseRun computeNoise(const Problem& problem, double frequency, int unit,
                      const std::vector<double>& elevations, const Environment& environment,
                      const Receiver& receiver, int threads,
                      const std::function<void(double)>& progress, const StopRequested& stop,
                      const SphereSampling& sampling, const Switches& switches) {
    NoiseRun run;
    auto share = [&](double from, double to) -> std::function<void(double)> {
        if (!progress) return {};
        return [&progress, from, to](double done) { progress(from + (to - from) * done); };
    };
    run.summary = summariseFrequency(problem, frequency, unit, threads, share(0, 0.85), stop);
    if (!run.summary.analysed || !run.summary.valid()) return run;
    Problem at = problem;
    at.wavelength = run.summary.analysis.wavelength;
    run.pattern = spherePattern(at, run.summary.analysis, sampling, threads, share(0.85, 0.95),
                                stop, switches);
    for (std::size_t i = 0; i < elevations.size(); ++i) {
        if (stop && stop()) throw Interrupted();
        run.temperatures.push_back(
            antennaTemperature(run.pattern, environment, elevations[i], sampling.azimuthNodes));
        run.systems.push_back(systemOf(run.temperatures.back().antenna, receiver,
                                       run.summary.analysis.directivityPo, frequency));
        if (progress) progress(0.95 + 0.05 * double(i + 1) / double(elevations.size()));
    }
    return run;
}

namespace {

// Rates of one core: a ring's term of the subreflector's far field (J0, J1, an
// exponential), ten of the near field's as diffraction's estimate counts it; a brightness
// of the azimuthal integrals (an arcsine and an exponential), 17 ns measured on the 3.7 m
// design of docs/noise.md, with room for a slower machine.
constexpr double secondsPerFarTerm = 400e-9;
constexpr double secondsPerBrightness = 30e-9;

}  // namespace

RunCost estimateNoise(const Problem& problem, double frequency, int unit, std::size_t elevations,
                      int threads, const SphereSampling& sampling) {
    RunCost run = estimateRun(problem, {frequency}, unit, threads);
    Problem at = problem;
    at.wavelength = wavelengthInDouble(frequency, unit);
    if (tooSmallForTheMethod(wavelengthsAcross(at))) return run;
    const Cost cost = estimateCost(at, Sampling{});
    const double angles = double(sphereSteps(at, sampling) + 1);
    // the main reflector's surface at mainNodesPerWavelength against the analysis's 2 a
    // wavelength of the annulus: its near field as the analysis's (counted whole, so
    // more than it is) times that, then its two sets in the far field
    const double denser = sampling.mainNodesPerWavelength / Sampling{}.apertureNodesPerWavelength;
    const double mainRings = denser * cost.aperturePoints;
    const double sphere = cost.patternSeconds(angles) + denser * cost.oneCoreSeconds +
                          angles * (cost.rings + 2 * mainRings) * secondsPerFarTerm;
    const double sky =
        double(elevations) * angles * 4 * sampling.azimuthNodes * secondsPerBrightness;
    run.seconds += (sphere + sky) / std::max(1, threads);
    run.bytes = std::max(
        run.bytes, angles * 20 * sizeof(double) + 2 * mainRings * sizeof(RingCurrent) + cost.bytes);
    return run;
}

}  // namespace biflect::noise
