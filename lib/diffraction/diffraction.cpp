#include "diffraction/diffraction.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

#include "diffraction/quadrature.h"

namespace biflect::diffraction {
namespace {

// in double: the float biflect::pi is the single-precision model's
constexpr double pi = piDouble;
constexpr int apertureOrder = 6;
constexpr int farOrder = 8;

// Runs body(i) for i in [0, count) on `threads` threads, thread t taking i = t, t + T, ...;
// thread 0 is the caller's, which reports progress.
void parallelFor(std::size_t count, int threads, const std::function<void(std::size_t)>& body,
                 const std::function<void(std::size_t)>& done) {
    threads = std::max(1, std::min<int>(threads, int(std::max<std::size_t>(count, 1))));
    std::atomic<std::size_t> finished{0};
    auto work = [&](int t) {
        for (std::size_t i = std::size_t(t); i < count; i += std::size_t(threads)) {
            body(i);
            ++finished;
            if (t == 0 && done) done(finished.load());
        }
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t) pool.emplace_back(work, t);
    work(0);
    for (std::thread& thread : pool) thread.join();
    if (done) done(finished.load());
}

struct Cuts {
    Field e0, h0, e90, h90;  // field at azimuth 0 and 90 degrees
};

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

// The main reflector in two parts: inside the shadow (its power is caught, then blocked)
// and the annulus that forms the aperture. Returns the points; `shadowCount` of them first.
std::vector<MainPoint> sampleMain(const Construction& c, double wavelength, double subRadius,
                                  const Sampling& sampling, std::size_t& shadowCount) {
    auto panels = [&](double r0, double r1) {
        return std::max(1, int(std::ceil((r1 - r0) / wavelength *
                                         sampling.apertureNodesPerWavelength / apertureOrder)));
    };
    const double rim = c.diameter / 2;
    std::vector<MainPoint> main =
        sampleMainReflector(c, 0, subRadius, panels(0, subRadius), apertureOrder);
    shadowCount = main.size();
    for (const MainPoint& m :
         sampleMainReflector(c, subRadius, rim, panels(subRadius, rim), apertureOrder))
        main.push_back(m);
    return main;
}

// The subreflector's field on every main-reflector point (two principal planes) and its far
// field at every node, shared among the threads.
void scatteredFields(const std::vector<RingCurrent>& currents, const ScatteredNearField& nearField,
                     double k, const std::vector<MainPoint>& main,
                     const std::vector<QuadratureNode>& farNodes, int threads,
                     const std::function<void(double)>& progress, std::vector<Cuts>& onMain,
                     std::vector<FarField>& far) {
    onMain.assign(main.size(), Cuts{});
    far.assign(farNodes.size(), FarField{});
    const std::size_t nearTasks = 2 * main.size();
    // a far-field angle costs about as much as a few near-field points: weight progress
    const std::size_t total = nearTasks + farNodes.size();
    auto report = [&](std::size_t done) {
        if (progress) progress(double(done) / double(total));
    };
    parallelFor(
        total, threads,
        [&](std::size_t i) {
            if (i < nearTasks) {
                const MainPoint& m = main[i / 2];
                Cuts& f = onMain[i / 2];
                if (i % 2 == 0)
                    nearField.ePlane(m.radius, m.z, f.e0, f.h0);
                else
                    nearField.hPlane(m.radius, m.z, f.e90, f.h90);
            } else {
                const std::size_t j = i - nearTasks;
                far[j] = scatteredFarField(currents, k, farNodes[j].x);
            }
        },
        report);
}

// Power through the main reflector's surface, from the fields on it.
double caughtPower(const std::vector<MainPoint>& main, const std::vector<Cuts>& onMain) {
    double caught = 0;
    for (std::size_t i = 0; i < main.size(); ++i) {
        const MainPoint& m = main[i];
        const Cuts& f = onMain[i];
        const Complex eRho = f.e0.x, eZ = f.e0.z, hAlpha = f.h0.y;
        const Complex eAlpha = -f.e90.x, hRho = f.h90.y, hZ = f.h90.z;
        // S.(-n) ds over the ring: the azimuthal means of cos^2 and sin^2 are 1/2
        const Complex sRho = eAlpha * std::conj(hZ) - eZ * std::conj(hAlpha);
        const Complex sZ = eRho * std::conj(hAlpha) - eAlpha * std::conj(hRho);
        caught += m.weight * pi * m.radius * 0.5 * (-m.slope * sRho + sZ).real();
    }
    return caught;
}

// Power the subreflector scatters into the forward hemisphere.
double forwardPower(const std::vector<QuadratureNode>& farNodes, const std::vector<FarField>& far) {
    double forward = 0;
    for (std::size_t j = 0; j < farNodes.size(); ++j) {
        forward += farNodes[j].weight * std::sin(farNodes[j].x) *
                   (std::norm(far[j].ePlaneTheta) + std::norm(far[j].hPlanePhi));
    }
    return forward * pi / (2 * freeSpaceImpedance);
}

// The aperture field on the annulus: geometric-optics reflection at the main reflector,
// carried along the axis to the plane z = 0, beside the ray-tube (GO) amplitude.
void apertureField(const Construction& c, double k, double feedExponent,
                   const std::vector<MainPoint>& main, const std::vector<Cuts>& onMain,
                   std::size_t shadowCount, Analysis& out) {
    const double axialPath = c.pathConstant * c.originToVertex;
    const double q = feedExponent;
    Complex goIntegral, poIntegral;
    for (std::size_t i = shadowCount; i < main.size(); ++i) {
        const MainPoint& m = main[i];
        const Cuts& f = onMain[i];
        const Complex toPlane = std::exp(Complex(0, -k * (m.z - axialPath)));
        AperturePoint a;
        a.radius = m.radius;
        a.weight = m.weight;
        const Complex normal0 = m.normalRho * f.e0.x + m.normalZ * f.e0.z;
        a.ePlane = (2.0 * normal0 * m.normalRho - f.e0.x) * toPlane;
        a.hPlane = -f.e90.x * toPlane;
        // geometric optics: the feed's power in a ray tube spread over the annulus
        const double psi = m.feedAngle;
        const double voltage = std::pow(std::cos(psi / 2), q);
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
                 const std::function<void(double)>& progress) {
    Analysis out;
    const Construction c = constructionOf(problem.reflector, problem.design);
    out.wavelength = problem.wavelength;
    out.wavenumber = 2 * pi / problem.wavelength;
    out.diameter = c.diameter;
    out.subRadius = subreflectorRadius(c);
    const double k = out.wavenumber;
    const Feed feed{c.feedPosition, problem.feedExponent, k};

    const std::vector<RingCurrent> currents = ringCurrents(
        sampleSubreflector(c, problem.wavelength, sampling.subNodesPerWavelength), feed);
    const ScatteredNearField nearField(currents, k, sampling.azimuthFactor);
    out.subreflectorPoints = nearField.sourceCount();

    std::size_t shadowCount = 0;
    const std::vector<MainPoint> main =
        sampleMain(c, problem.wavelength, out.subRadius, sampling, shadowCount);
    // the subreflector's far field over the forward hemisphere, for the scattered power
    const double farSpan = pi / 2;
    const int farPanels = std::max(2, int(std::ceil(farSpan * sampling.farNodesPerRadian *
                                                    (k * out.subRadius + 10) / farOrder)));
    const std::vector<QuadratureNode> farNodes = compositeRule(0, farSpan, farPanels, farOrder);
    std::vector<Cuts> onMain;
    std::vector<FarField> far;
    scatteredFields(currents, nearField, k, main, farNodes, threads, progress, onMain, far);

    out.power.feed = feedPower(problem.feedExponent);
    out.power.pastSubreflector =
        out.power.feed * powerOutsideCone(problem.feedExponent,
                                          std::fabs(traceConstruction(c, c.thetaMax).feedAngle));
    out.power.caughtByMain = caughtPower(main, onMain);
    out.power.pastMain = forwardPower(farNodes, far) - out.power.caughtByMain;

    apertureField(c, k, problem.feedExponent, main, onMain, shadowCount, out);
    return out;
}

double Cost::seconds(int threads) const {
    // a term of the sums (a complex exponential and the dyadic kernel) takes about 60 ns
    // on one idle core and 120 ns on a loaded one (the typical design at 10 GHz: a
    // million terms in 0.06 to 0.12 s); the estimate takes the slower
    constexpr double secondsPerTerm = 1.2e-7;
    return sourceEvaluations * secondsPerTerm / std::max(1, threads);
}

Cost estimateCost(const Problem& problem, const Sampling& sampling) {
    const Construction c = constructionOf(problem.reflector, problem.design);
    const double k = 2 * pi / problem.wavelength;
    const double subRadius = subreflectorRadius(c);
    const std::vector<SubRing> rings =
        sampleSubreflector(c, problem.wavelength, sampling.subNodesPerWavelength);
    double sources = 0;
    for (const SubRing& ring : rings) {
        const double n = azimuthPoints(sampling.azimuthFactor, k, ring.rho);
        sources += n / 2 + 1 + n / 2 + 1;  // both half-plane sets
    }
    auto panels = [&](double r0, double r1) {
        return std::max(1.0, std::ceil((r1 - r0) / problem.wavelength *
                                       sampling.apertureNodesPerWavelength / apertureOrder));
    };
    const double rim = c.diameter / 2;
    const double mainPoints = apertureOrder * (panels(0, subRadius) + panels(subRadius, rim));
    const double farNodes = farOrder * std::max(2.0, std::ceil(pi / 2 * sampling.farNodesPerRadian *
                                                               (k * subRadius + 10) / farOrder));
    Cost cost;
    cost.sources = sources;
    // each main point sums over one half-plane set; each far node over the rings
    cost.sourceEvaluations = mainPoints * sources + farNodes * double(rings.size());
    cost.bytes =
        sources * double(ScatteredNearField::bytesPerSource) +
        double(rings.size()) * double(sizeof(RingCurrent) + sizeof(SubRing)) +
        mainPoints * double(sizeof(MainPoint) + 4 * 2 * sizeof(Field) + sizeof(AperturePoint)) +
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
        if (now < axis - 3) {
            double low = angle - step, high = angle;
            for (int j = 0; j < 50; ++j) {
                double mid = 0.5 * (low + high);
                (level(mid) < axis - 3 ? high : low) = mid;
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

}  // namespace biflect::diffraction
