#include "diffraction/diffraction.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

#include "diffraction/quadrature.h"
#include "numeric/decimal.h"
#include "numeric/parallel.h"
#include "pattern/directivity.h"
#include "pattern/far_field.h"

namespace biflect::diffraction {
namespace {

constexpr int apertureOrder = 6;
constexpr int subOrder = 8;  // sampleSubreflector's Gauss nodes a panel
constexpr int farOrder = 8;

double directivityOf(Complex onAxisIntegral, double wavenumber, double feedPower) {
    // D = 4 pi |r E|^2 / (2 eta P) with r E = (j k / 2 pi) * integral of E over the disc
    const double field = wavenumber / (2 * pi) * std::abs(onAxisIntegral);
    return 10 * std::log10(4 * pi * field * field / (2 * freeSpaceImpedance * feedPower));
}

}  // namespace

double lossDb(double lostPower, double feedPower) {
    return 10 * std::log10(1 - lostPower / feedPower);
}

namespace {

// Panels of the aperture-radius rule over [r0, r1], and of the far-field rule over the
// whole sphere: the same formulas for the analysis and for its estimate, in double so that
// an estimate of any size is a number.
double mainPanelCount(double r0, double r1, double wavelength, const Sampling& sampling) {
    return std::max(1.0, std::ceil((r1 - r0) / wavelength * sampling.apertureNodesPerWavelength /
                                   apertureOrder));
}

double farPanelCount(double wavenumber, double subRadius, const Sampling& sampling) {
    return std::max(
        2.0, std::ceil(pi * sampling.farNodesPerRadian * (wavenumber * subRadius + 10) / farOrder));
}

int mainPanels(double r0, double r1, double wavelength, const Sampling& sampling) {
    return int(mainPanelCount(r0, r1, wavelength, sampling));
}

int farPanels(double wavenumber, double subRadius, const Sampling& sampling) {
    return int(farPanelCount(wavenumber, subRadius, sampling));
}

// Rings beyond this many are counted from the meridian rather than made: the estimate of
// a map samples 441 designs, and must take well under a second.
constexpr double mostRingsCounted = 1024;

// The main reflector in two parts: inside the shadow (its power is caught, then blocked)
// and the annulus that forms the aperture. Returns the points; `shadowCount` of them first.
// A tabulated main reflector may start beyond the axis (a shaped pair sends nothing into
// the shadow): its points from its inner radius.
std::vector<MainPoint> sampleMain(const Construction& c, double wavelength, double subRadius,
                                  const Sampling& sampling, std::size_t& shadowCount) {
    auto panels = [&](double r0, double r1) { return mainPanels(r0, r1, wavelength, sampling); };
    const double rim = c.diameter / 2;
    const double inner = c.mainInner, outer = std::max(inner, subRadius);
    std::vector<MainPoint> main;
    if (inner < subRadius)
        main = sampleMainReflector(c, inner, outer, panels(inner, outer), apertureOrder);
    shadowCount = main.size();
    for (const MainPoint& m : sampleMainReflector(c, outer, rim, panels(outer, rim), apertureOrder))
        main.push_back(m);
    return main;
}

// The construction of the problem's design, or of its tables.
Construction constructionOfProblem(const Problem& problem) {
    return problem.pair ? constructionOf(*problem.pair)
                        : constructionOf(problem.reflector, problem.design);
}

// The subreflector's field on every main-reflector point (two principal planes) and its far
// field at every node, shared among the threads.
void scatteredFields(const std::function<PlaneFields(double, double)>& nearField,
                     const std::function<FarField(double)>& farField,
                     const std::vector<MainPoint>& main,
                     const std::vector<QuadratureNode>& farNodes, int threads,
                     const std::function<void(double)>& progress, const StopRequested& stop,
                     std::vector<PlaneFields>& onMain, std::vector<FarField>& far) {
    onMain.assign(main.size(), PlaneFields{});
    far.assign(farNodes.size(), FarField{});
    // a far-field angle costs about as much as a near-field point: one task each
    const std::size_t total = main.size() + farNodes.size();
    Progress report;
    if (progress)
        report = [&](std::size_t done, std::size_t) { progress(double(done) / double(total)); };
    forEachIndex(
        total, threads, 1,
        [&]() -> IndexWork {
            return [&](std::size_t i) {
                if (i < main.size())
                    onMain[i] = nearField(main[i].radius, main[i].z);
                else
                    far[i - main.size()] = farField(farNodes[i - main.size()].x);
            };
        },
        report, stop);
}

// Power through the main reflector's surface, from the fields on it.
double caughtPower(const std::vector<MainPoint>& main, const std::vector<PlaneFields>& onMain) {
    double caught = 0;
    for (std::size_t i = 0; i < main.size(); ++i) {
        const MainPoint& m = main[i];
        const PlaneFields& f = onMain[i];
        const Complex eRho = f.ePlaneE.x, eZ = f.ePlaneE.z, hAlpha = f.ePlaneH.y;
        const Complex eAlpha = -f.hPlaneE.x, hRho = f.hPlaneH.y, hZ = f.hPlaneH.z;
        // S.(-n) ds over the ring: the azimuthal means of cos^2 and sin^2 are 1/2
        const Complex sRho = eAlpha * std::conj(hZ) - eZ * std::conj(hAlpha);
        const Complex sZ = eRho * std::conj(hAlpha) - eAlpha * std::conj(hRho);
        caught += m.weight * pi * m.radius * 0.5 * (-m.slope * sRho + sZ).real();
    }
    return caught;
}

// Power of a far field over the whole sphere: E_theta goes as cos(phi), E_phi as sin(phi).
double radiatedPower(const std::vector<QuadratureNode>& farNodes,
                     const std::vector<FarField>& far) {
    double power = 0;
    for (std::size_t j = 0; j < farNodes.size(); ++j) {
        power += farNodes[j].weight * std::sin(farNodes[j].x) *
                 (std::norm(far[j].ePlaneTheta) + std::norm(far[j].hPlanePhi));
    }
    return power * pi / (2 * freeSpaceImpedance);
}

// The geometric-optics feed voltage of the ray through `m`: cos^Q, or a model's mean
// plane (E + H)/2 with its phases; a displaced phase centre or subreflector adds the change
// of the path from the feed over the ray's subreflector point, moved with the subreflector,
// to `m`: by Fermat the ray's own path changes by as much to first order.
Complex goVoltage(const Construction& c, const MainPoint& m, double k, double feedExponent,
                  const FeedModel* model, double phaseCentre, double subDisplacement) {
    const double psi = m.feedAngle;
    Complex voltage;
    if (model) {
        const FeedSample s = feedSample(*model, psi);
        voltage = 0.5 * (std::polar(s.e, s.ePhase) + std::polar(s.h, s.hPhase));
    } else {
        voltage = std::pow(std::cos(psi / 2), feedExponent);
    }
    if (phaseCentre == 0 && subDisplacement == 0) return voltage;
    const MeridianPoint sub = traceConstruction(c, m.theta).sub;
    const double movedZ = sub.z - subDisplacement;
    const double fromFeed = std::hypot(sub.rho, c.feedPosition - phaseCentre - movedZ) -
                            std::hypot(sub.rho, c.feedPosition - sub.z);
    const double toMain = subDisplacement == 0 ? 0
                                               : std::hypot(m.radius - sub.rho, m.z - movedZ) -
                                                     std::hypot(m.radius - sub.rho, m.z - sub.z);
    return voltage * std::exp(Complex(0, -k * (fromFeed + toMain)));
}

// The aperture field on the annulus: geometric-optics reflection at the main reflector,
// carried along the axis to the plane z = 0, beside the ray-tube (GO) amplitude.
void apertureField(const Construction& c, double k, double feedExponent, const FeedModel* model,
                   double phaseCentre, double subDisplacement, const std::vector<MainPoint>& main,
                   const std::vector<PlaneFields>& onMain, std::size_t shadowCount, Analysis& out) {
    const double axialPath = c.pathConstant * c.originToVertex;
    Complex goIntegral, poIntegral;
    for (std::size_t i = shadowCount; i < main.size(); ++i) {
        const MainPoint& m = main[i];
        const PlaneFields& f = onMain[i];
        const Complex toPlane = std::exp(Complex(0, -k * (m.z - axialPath)));
        AperturePoint a;
        a.radius = m.radius;
        a.weight = m.weight;
        const Field& e0 = f.ePlaneE;
        const Complex normal0 = m.normalRho * e0.x + m.normalZ * e0.z;
        a.ePlane = (2.0 * normal0 * m.normalRho - e0.x) * toPlane;
        a.hPlane = -f.hPlaneE.x * toPlane;
        // geometric optics: the feed's power in a ray tube spread over the annulus
        const double psi = m.feedAngle;
        const Complex voltage =
            goVoltage(c, m, k, feedExponent, model, phaseCentre, subDisplacement);
        a.go = voltage * std::sqrt(std::fabs(std::sin(psi) * m.feedAngleSlope / m.radius));
        goIntegral += a.weight * m.radius * a.go;
        poIntegral += a.weight * m.radius * a.a0();
        out.aperture.push_back(a);
    }
    out.directivityGo = directivityOf(2 * pi * goIntegral, k, out.power.feed);
    out.directivityPo = directivityOf(2 * pi * poIntegral, k, out.power.feed);
}

}  // namespace

Analysis analyse(const Problem& problem, const Sampling& sampling, int threads,
                 const std::function<void(double)>& progress, const StopRequested& stop) {
    if (stop && stop()) throw Interrupted();
    Analysis out;
    const Construction c = constructionOfProblem(problem);
    out.wavelength = problem.wavelength;
    out.wavenumber = 2 * pi / problem.wavelength;
    out.diameter = c.diameter;
    out.subRadius = subreflectorRadius(c);
    const double k = out.wavenumber;
    const FeedModel* model = problem.feed && !isCosQ(*problem.feed) ? &*problem.feed : nullptr;
    const Feed feed{c.feedPosition - problem.phaseCentre, problem.feedExponent, k, model};

    // a displaced subreflector: its rings moved, their normals and areas the same
    std::vector<SubRing> subRings =
        sampleSubreflector(c, problem.wavelength, sampling.subNodesPerWavelength);
    for (SubRing& ring : subRings) ring.z -= problem.subDisplacement;
    const std::vector<RingCurrent> currents = ringCurrents(subRings, feed);
    std::function<PlaneFields(double, double)> nearField;
    std::function<FarField(double)> farField;
    std::optional<ScatteredNearField> sources;
    std::optional<RingNearField> rings;
    std::optional<RingFarField> ringsFar;
    if (sampling.stationaryPhase()) {
        rings.emplace(currents, k, sampling.azimuthFactor, sampling.stationaryPhaseFrom);
        ringsFar.emplace(currents, k, sampling.stationaryPhaseFrom);
        out.subreflectorPoints = currents.size();
        nearField = [&](double rho, double z) { return rings->at(rho, z); };
        farField = [&](double theta) { return ringsFar->at(theta); };
    } else {
        sources.emplace(currents, k, sampling.azimuthFactor, stop);
        out.subreflectorPoints = sources->sourceCount();
        nearField = [&](double rho, double z) { return sources->at(rho, z); };
        farField = [&](double theta) { return scatteredFarField(currents, k, theta); };
    }

    std::size_t shadowCount = 0;
    const std::vector<MainPoint> main =
        sampleMain(c, problem.wavelength, out.subRadius, sampling, shadowCount);
    if (stop && stop()) throw Interrupted();
    // the subreflector's far field over the whole sphere, for the power it scatters
    const std::vector<QuadratureNode> farNodes =
        compositeRule(0, pi, farPanels(k, out.subRadius, sampling), farOrder);
    std::vector<PlaneFields> onMain;
    std::vector<FarField> far;
    scatteredFields(nearField, farField, main, farNodes, threads, progress, stop, onMain, far);

    out.power.feed = model ? feedPower(*model) : feedPower(problem.feedExponent);
    // the edge as the phase centre sees it, where the subreflector is
    const RayPath rim = traceConstruction(c, c.thetaMax);
    const double rimZ = rim.sub.z - problem.subDisplacement;
    const double edge = problem.phaseCentre == 0 && problem.subDisplacement == 0
                            ? std::fabs(rim.feedAngle)
                            : std::atan2(std::fabs(rim.sub.rho), feed.position - rimZ);
    out.power.pastSubreflector =
        out.power.feed *
        (model ? powerOutsideCone(*model, edge) : powerOutsideCone(problem.feedExponent, edge));
    out.power.caughtByMain = caughtPower(main, onMain);
    // the currents radiate the reflected field and, behind the subreflector, the field
    // that cancels the feed's there (its shadow), which carries what the subreflector
    // intercepts: the rest is reflected, and what the main reflector does not catch passes it
    out.power.pastMain =
        radiatedPower(farNodes, far) - out.power.intercepted() - out.power.caughtByMain;
    out.power.rimShortfall = rimShortfall(feed, std::fabs(rim.sub.rho), rimZ);

    apertureField(c, k, problem.feedExponent, model, problem.phaseCentre, problem.subDisplacement,
                  main, onMain, shadowCount, out);
    return out;
}

namespace {

// Rates of one core (docs/performance.md): a node of the aperture integral at one
// far-field angle (J0, J1 and J2); one trace of the construction.
constexpr double secondsPerApertureTerm = 130e-9;
constexpr double secondsPerTrace = 120e-9;
// estimateCost's table of arc length, in traces
constexpr double arcTableTraces = 2 * 257;

// A term of the near-field sum, whose sources every field point reads once: 38 ns while
// they take a quarter of a MiB or less, 47 ns from 1 MiB on, where they no longer stay in
// a core's own cache; between the two in proportion to the logarithm of their size.
double secondsPerTerm(double sourceBytes) {
    constexpr double inCache = 38e-9, beyond = 47e-9;
    constexpr double from = 0.25 * (1 << 20), to = 1.0 * (1 << 20);
    const double t = std::log(std::clamp(sourceBytes, from, to) / from) / std::log(to / from);
    return inCache + t * (beyond - inCache);
}

}  // namespace

double Cost::patternSeconds(double angles) const {
    return angles * aperturePoints * secondsPerApertureTerm;
}

// Rates of the analysis by stationary phase: a ring taken by it at a main-reflector point
// (four terms without their phase, two with); a point of a ring taken by the trapezoid
// rule, its moments made on the way; a ring's term of the far field by the asymptotic
// Bessel functions, or by the C library's below the switch.
constexpr double secondsPerStationaryRing = 50e-9;
constexpr double secondsPerRuleTerm = 40e-9;
constexpr double secondsPerFarAsymptotic = 15e-9;
constexpr double secondsPerFarBessel = 120e-9;
// The pairs of main-reflector points and rings, and the far-field directions, estimateCost
// samples to say how each is taken; the traces it makes of the main reflector's points.
constexpr int sampledRings = 32, sampledMainPanels = 8, sampledMainOrder = 4;
constexpr int sampledDirections = 32;
constexpr double tracesPerMainPoint = 66;
constexpr double secondsPerSampledPair = 20e-9;

double Cost::countingSeconds() const {
    return counting;
}

void Cost::add(const Cost& other) {
    sources += other.sources;
    sourceEvaluations += other.sourceEvaluations;
    aperturePoints += other.aperturePoints;
    rings += other.rings;
    oneCoreSeconds += other.oneCoreSeconds;
    counting += other.counting;
    bytes = std::max(bytes, other.bytes);
}

namespace {

// The analysis ring by ring: its near field costs each main-reflector point a ring as
// stationary phase or the trapezoid rule takes it there, which a sample of the pairs tells;
// its far field each direction a ring.
Cost estimateByRings(const Problem& problem, const Sampling& sampling, const Construction& c) {
    const double k = 2 * pi / problem.wavelength;
    const double subRadius = subreflectorRadius(c);
    const double rim = c.diameter / 2;
    const double from = sampling.stationaryPhaseFrom;
    const Meridian meridian = subreflectorMeridian(c, sampledRings);
    const double rings = subOrder * subreflectorPanels(meridian.length, problem.wavelength,
                                                       sampling.subNodesPerWavelength);
    const std::vector<MainPoint> mainSample =
        sampleMainReflector(c, c.mainInner, rim, sampledMainPanels, sampledMainOrder);
    double stationary = 0, rulePoints = 0;
    for (const MainPoint& m : mainSample) {
        for (const MeridianPoint& ring : meridian.points) {
            const int n = RingNearField::halfRingPoints(k, sampling.azimuthFactor, from, m.radius,
                                                        m.z, ring.rho, ring.z);
            (n == 0 ? stationary : rulePoints) += n == 0 ? 1 : n;
        }
    }
    const double pairs = double(mainSample.size() * meridian.points.size());
    double bessel = 0;
    for (int i = 0; i < sampledDirections; ++i) {
        const double sinTheta = std::sin(pi * (i + 0.5) / sampledDirections);
        for (const MeridianPoint& ring : meridian.points)
            if (!(k * ring.rho * sinTheta >= from)) ++bessel;
    }
    const double besselShare = bessel / (double(sampledDirections) * double(sampledRings));

    const double annulusPoints =
        apertureOrder * mainPanelCount(subRadius, rim, problem.wavelength, sampling);
    const double mainPoints =
        apertureOrder * mainPanelCount(0, subRadius, problem.wavelength, sampling) + annulusPoints;
    const double farNodes = farOrder * farPanelCount(k, subRadius, sampling);
    const double nearSeconds =
        mainPoints * rings *
        (stationary * secondsPerStationaryRing + rulePoints * secondsPerRuleTerm) / pairs;
    const double farSeconds =
        farNodes * rings *
        (besselShare * secondsPerFarBessel + (1 - besselShare) * secondsPerFarAsymptotic);
    Cost cost;
    cost.sources = rings;
    cost.rings = rings;
    cost.aperturePoints = annulusPoints;
    cost.oneCoreSeconds = nearSeconds + farSeconds;
    cost.sourceEvaluations = cost.oneCoreSeconds / secondsPerRuleTerm;
    // the rings in columns beside their currents, and the rule's table of nodes
    constexpr double ruleTable = 130 * 131 * 2 * sizeof(double);
    cost.bytes =
        rings * double(sizeof(RingCurrent) + sizeof(SubRing) + 9 * sizeof(double)) + ruleTable +
        mainPoints * double(sizeof(MainPoint) + sizeof(PlaneFields) + sizeof(AperturePoint)) +
        farNodes * double(sizeof(FarField) + sizeof(QuadratureNode));
    cost.counting =
        (arcTableTraces + sampledRings + tracesPerMainPoint * double(mainSample.size())) *
            secondsPerTrace +
        pairs * secondsPerSampledPair;
    return cost;
}

}  // namespace

Cost estimateCost(const Problem& problem, const Sampling& sampling) {
    const Construction c = constructionOfProblem(problem);
    const double k = 2 * pi / problem.wavelength;
    const double subRadius = subreflectorRadius(c);
    if (sampling.stationaryPhase()) return estimateByRings(problem, sampling, c);
    // the analysis's own rings where they are few enough to make quickly; beyond, their
    // number and the mean of their radii along the meridian, which they sample evenly
    const Meridian meridian = subreflectorMeridian(c);
    double rings = subOrder * subreflectorPanels(meridian.length, problem.wavelength,
                                                 sampling.subNodesPerWavelength);
    double sources = 0;
    if (rings <= mostRingsCounted) {
        const std::vector<SubRing> sampled =
            sampleSubreflector(c, problem.wavelength, sampling.subNodesPerWavelength);
        rings = double(sampled.size());
        for (const SubRing& ring : sampled)
            sources += azimuthPoints(sampling.azimuthFactor, k, ring.rho) / 2 + 1;
    } else {
        // azimuthPoints rounds up to a multiple of 4: 2 more on average
        const double meanRho = meridian.radiusIntegral / meridian.length;
        sources = rings * ((sampling.azimuthFactor * k * meanRho + 16 + 2) / 2 + 1);
    }
    const double rim = c.diameter / 2;
    const double annulusPoints =
        apertureOrder * mainPanelCount(subRadius, rim, problem.wavelength, sampling);
    const double mainPoints =
        apertureOrder * mainPanelCount(0, subRadius, problem.wavelength, sampling) + annulusPoints;
    const double farNodes = farOrder * farPanelCount(k, subRadius, sampling);
    Cost cost;
    cost.sources = sources;
    cost.rings = rings;
    cost.aperturePoints = annulusPoints;
    // each main point sums over the sources; each far node over the rings, a term there
    // (two Bessel functions and an exponential) costing about ten of the near field's
    constexpr double farTermWeight = 10;
    cost.sourceEvaluations = mainPoints * sources + farTermWeight * farNodes * rings;
    // the table, then a trace and the two of its slope at every ring made
    cost.counting =
        (arcTableTraces + (rings <= mostRingsCounted ? 3 * rings : 0)) * secondsPerTrace;
    cost.oneCoreSeconds =
        cost.sourceEvaluations * secondsPerTerm(sources * ScatteredNearField::bytesPerSource);
    cost.bytes =
        sources * double(ScatteredNearField::bytesPerSource) +
        rings * double(sizeof(RingCurrent) + sizeof(SubRing)) +
        mainPoints * double(sizeof(MainPoint) + sizeof(PlaneFields) + sizeof(AperturePoint)) +
        farNodes * double(sizeof(FarField) + sizeof(QuadratureNode));
    return cost;
}

PatternLevels patternAt(const Analysis& analysis, double angle) {
    const double theta = angle * pi / 180;
    const double u = analysis.wavenumber * std::fabs(std::sin(theta));
    Complex go, i0, i2;
    for (const AperturePoint& a : analysis.aperture) {
        double j0, j1, j2;
        besselJ012(u * a.radius, j0, j1, j2);
        const double w = a.weight * a.radius;
        go += w * j0 * a.go;
        i0 += w * j0 * a.a0();
        i2 += w * j2 * a.a2();
    }
    // Huygens aperture: Ludwig-3 co-polar (1 + cos)/2 F_x, cross-polar (1 + cos)/2 F_y,
    // with F_x = 2 pi (I0 - I2 cos 2phi) and F_y = -2 pi I2 sin 2phi
    const double k = analysis.wavenumber;
    const double scale = k / (2 * pi) * 0.5 * (1 + std::cos(theta)) * 2 * pi;
    auto dbi = [&](Complex integral) {
        const double field = scale * std::abs(integral);
        return 10 *
               std::log10(4 * pi * field * field / (2 * freeSpaceImpedance * analysis.power.feed));
    };
    return {dbi(go), dbi(i0 - i2), dbi(i0 + i2), dbi(i0), dbi(i2)};
}

std::array<PolarField, 3> farFieldAt(const Analysis& analysis, double angle) {
    const double theta = angle * pi / 180;
    const double u = analysis.wavenumber * std::fabs(std::sin(theta));
    Complex i0, i2;
    for (const AperturePoint& a : analysis.aperture) {
        double j0, j1, j2;
        besselJ012(u * a.radius, j0, j1, j2);
        const double w = a.weight * a.radius;
        i0 += w * j0 * a.a0();
        i2 += w * j2 * a.a2();
    }
    // patternAt's Huygens aperture with its phase: r E = (j k / 2 pi) (1 + cos)/2 F, and
    // 4 pi |r E|^2 / (2 eta P) the directivity
    const double k = analysis.wavenumber;
    const double toDirectivity = std::sqrt(4 * pi / (2 * freeSpaceImpedance * analysis.power.feed));
    const Complex scale =
        Complex(0, k / (2 * pi)) * 0.5 * (1 + std::cos(theta)) * 2.0 * pi * toDirectivity;
    std::array<PolarField, 3> out;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double twice = 2 * cutAzimuths[i] * pi / 180;
        out[i] = {scale * (i0 - i2 * std::cos(twice)), -scale * i2 * std::sin(twice)};
    }
    return out;
}

double levelOf(const PatternLevels& levels, Cut cut) {
    switch (cut) {
        case Cut::Go:
            return levels.go;
        case Cut::EPlane:
            return levels.ePlane;
        case Cut::HPlane:
            return levels.hPlane;
        case Cut::Diagonal:
            return levels.diagonal;
        case Cut::Cross:
            return levels.cross;
    }
    return 0;
}

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Golden-section search for an extremum of f in [a, b]; sign +1 for a maximum.
double extremum(const std::function<double(double)>& f, double a, double b, double sign) {
    const double g = 0.5 * (std::sqrt(5.0) - 1);
    double x1 = b - g * (b - a), x2 = a + g * (b - a);
    double f1 = sign * f(x1), f2 = sign * f(x2);
    for (int i = 0; i < 60 && b - a > 1e-9; ++i) {
        if (f1 > f2) {
            b = x2;
            x2 = x1;
            f2 = f1;
            x1 = b - g * (b - a);
            f1 = sign * f(x1);
        } else {
            a = x1;
            x1 = x2;
            f1 = f2;
            x2 = a + g * (b - a);
            f2 = sign * f(x2);
        }
    }
    return 0.5 * (a + b);
}

// The beamwidth in degrees that ten beamwidths and the search step are measured in.
double beamwidthScale(const Analysis& analysis) {
    return analysis.wavelength / analysis.diameter * 180 / pi;
}

}  // namespace

BeamFeatures beamFeatures(const Analysis& analysis, Cut cut) {
    auto level = [&](double angle) { return levelOf(patternAt(analysis, angle), cut); };
    const double axis = level(0);
    const double step = beamwidthScale(analysis) / 20;
    const int steps = 200;
    BeamFeatures out{nan, nan, nan, nan, nan};
    // down the main beam to the half-power point
    double previous = axis, angle = 0;
    int i = 1;
    for (; i <= steps; ++i) {
        angle = i * step;
        double now = level(angle);
        if (now < axis + halfPowerLevel) {
            double low = angle - step, high = angle;
            for (int j = 0; j < 50; ++j) {
                double mid = 0.5 * (low + high);
                (level(mid) < axis + halfPowerLevel ? high : low) = mid;
            }
            out.halfPowerBeamwidth = low + high;
            previous = now;
            break;
        }
        previous = now;
    }
    // on to the first minimum, then the first maximum
    for (++i; i <= steps; ++i) {
        double now = level(i * step);
        if (now > previous) {
            double at = extremum(level, (i - 2) * step, i * step, -1);
            out.firstNullAngle = at;
            out.firstNullLevel = level(at) - axis;
            previous = now;
            break;
        }
        previous = now;
    }
    for (++i; i <= steps; ++i) {
        double now = level(i * step);
        if (now < previous) {
            double at = extremum(level, (i - 2) * step, i * step, +1);
            out.firstSidelobeAngle = at;
            out.firstSidelobeLevel = level(at) - axis;
            break;
        }
        previous = now;
    }
    return out;
}

double peakCrossPolar(const Analysis& analysis) {
    const double step = beamwidthScale(analysis) / 20;
    auto cross = [&](double angle) { return patternAt(analysis, angle).cross; };
    double best = -std::numeric_limits<double>::infinity(), bestAngle = 0;
    for (int i = 1; i <= 200; ++i) {
        double now = cross(i * step);
        if (now > best) {
            best = now;
            bestAngle = i * step;
        }
    }
    double at = extremum(cross, std::max(0.0, bestAngle - step), bestAngle + step, +1);
    PatternLevels axis = patternAt(analysis, 0);
    double peak = std::max(axis.ePlane, axis.hPlane);
    return std::max(best, cross(at)) - peak;
}

double wavelengthsAcross(const Problem& problem) {
    if (problem.pair) return 2 * std::fabs(problem.pair->subRho.back()) / problem.wavelength;
    return 2 * problem.design.subRadius / problem.wavelength;
}

bool tooSmallForTheMethod(double subWavelengths) {
    return !(subWavelengths >= leastSubWavelengths);
}

namespace {

std::string printed(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// A power balance off by more than the tolerance, in percent, with the digits that show it
// off: "103.004", not the "103.00" that reads as within.
std::string balanceText(double percent) {
    const double limit = 100 * (percent > 100 ? 1 + balanceTolerance : 1 - balanceTolerance);
    const std::string text = printed("%.2f", percent);
    return text == printed("%.2f", limit) ? decimalBeside(percent, limit, 5) : text;
}

}  // namespace

RunCost estimateRun(Problem problem, const std::vector<double>& frequencies, int unit, int threads,
                    const PatternWork& patterns) {
    RunCost run;
    for (double frequency : frequencies) {
        problem.wavelength = wavelengthInDouble(frequency, unit);
        if (tooSmallForTheMethod(wavelengthsAcross(problem))) continue;
        const Cost cost = estimateCost(problem, Sampling{});
        const double angles = featureAngles + (patterns.at(frequency) ? patterns.angles : 0);
        run.seconds += cost.seconds(threads) + cost.patternSeconds(angles);
        if (cost.bytes > run.bytes) run.bytes = cost.bytes, run.worstFrequency = frequency;
    }
    return run;
}

std::string durationText(double seconds) {
    if (seconds < 120) return printed("%.0f s", seconds);
    if (seconds < 5400) return printed("%.0f minutes", seconds / 60);
    const double hours = std::round(seconds / 360) / 10;
    return printed(hours < 1e5 ? "%g" : "%.2g", hours) + (hours == 1 ? " hour" : " hours");
}

std::string memoryText(double bytes) {
    const double gibibytes = bytes / (1 << 30);
    return printed(gibibytes < 1000 ? "%.1f GiB" : "%.2g GiB", gibibytes);
}

std::string costRefusal(const RunCost& cost, int threads, const std::string& lift) {
    constexpr double gibibyte = 1 << 30;
    return "the analysis would take about " + durationText(cost.seconds) + " on " +
           std::to_string(threads) + (threads == 1 ? " thread" : " threads") + " and " +
           memoryText(cost.bytes) + " of memory (at " + printed("%g GHz", cost.worstFrequency) +
           "), beyond the limits of " + durationText(mostRunSeconds) + " and " +
           printed("%.0f GiB", mostRunBytes / gibibyte) + " (" + lift + " lifts them)";
}

FrequencySummary summariseFrequency(Problem problem, double frequency, int unit, int threads,
                                    const std::function<void(double)>& progress,
                                    const StopRequested& stop) {
    FrequencySummary s;
    s.frequency = frequency;
    problem.wavelength = wavelengthInDouble(frequency, unit);
    s.subWavelengths = wavelengthsAcross(problem);
    if (tooSmallForTheMethod(s.subWavelengths)) {
        s.remark = "subreflector " + decimalBeside(s.subWavelengths, leastSubWavelengths, 3) +
                   " wavelengths across: outside the method's range";
        return s;
    }
    s.analysis = analyse(problem, Sampling{}, threads, progress, stop);
    s.analysed = true;
    s.go = beamFeatures(s.analysis, Cut::Go);
    s.ePlane = beamFeatures(s.analysis, Cut::EPlane);
    s.hPlane = beamFeatures(s.analysis, Cut::HPlane);
    s.crossPolar = peakCrossPolar(s.analysis);
    const PowerBalance& p = s.analysis.power;
    const double balance = p.accountedFor() / p.feed;
    if (!(std::isfinite(s.analysis.directivityGo) && std::isfinite(s.analysis.directivityPo)))
        s.remark = "directivity not a number: outside the method's range";
    else if (!std::isfinite(balance))
        s.remark = "power balance not a number: outside the method's range";
    else if (!(std::fabs(balance - 1) <= balanceTolerance))
        s.remark = "power balance " + balanceText(100 * balance) + " %: outside the method's range";
    else if (s.subWavelengths < accurateSubWavelengths)
        s.caution = "subreflector " + decimalBeside(s.subWavelengths, accurateSubWavelengths, 3) +
                    " wavelengths across (under " + printed("%g", accurateSubWavelengths) +
                    "): physical optics with the feed's far field is less accurate";
    return s;
}

std::array<double, summaryColumns.size()> summaryValues(const FrequencySummary& s) {
    std::array<double, summaryColumns.size()> values;
    values.fill(nan);
    values[0] = s.frequency;
    values[1] = s.subWavelengths;
    if (!s.analysed) return values;
    const Analysis& a = s.analysis;
    const PowerBalance& p = a.power;
    values[2] = a.directivityGo;
    values[3] = a.directivityPo;
    values[4] = a.diffractionLoss();
    values[5] = lossDb(p.pastSubreflector, p.feed);
    values[6] = lossDb(p.pastMain, p.feed);
    values[7] = s.go.halfPowerBeamwidth;
    values[8] = 0.5 * (s.ePlane.halfPowerBeamwidth + s.hPlane.halfPowerBeamwidth);
    values[9] = s.go.firstSidelobeLevel;
    values[10] = std::max(s.ePlane.firstSidelobeLevel, s.hPlane.firstSidelobeLevel);
    values[11] = s.crossPolar;
    return values;
}

std::string summaryRemark(const FrequencySummary& s) {
    if (!s.valid()) return s.remark;
    const std::string missing = missingValues(s);
    return s.caution + (s.caution.empty() || missing.empty() ? "" : "; ") + missing;
}

std::string missingValues(const FrequencySummary& s) {
    if (!s.valid() || !s.analysed) return "";
    // the columns a pattern may lack (NaN from beamFeatures) or a power may leave without
    // a level, and why
    static constexpr std::pair<std::size_t, const char*> reasons[] = {
        {5, "spill past the subreflector not a level"},
        {6, "spill past the main reflector not a level"},
        {7, "no half-power point (GO) within ten beamwidths"},
        {8, "no half-power point (PO) within ten beamwidths"},
        {9, "no first sidelobe (GO) within ten beamwidths"},
        {10, "no first sidelobe (PO) within ten beamwidths"},
        {11, "no cross-polar level"},
    };
    const auto values = summaryValues(s);
    std::string remark;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (std::isfinite(values[i])) continue;
        std::string reason = std::string(summaryColumns[i].name) + " not a number";
        for (const auto& [column, text] : reasons)
            if (column == i) reason = text;
        remark += (remark.empty() ? "" : "; ") + reason;
    }
    return remark;
}

}  // namespace biflect::diffraction
