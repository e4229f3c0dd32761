#include "diffraction/physical_optics.h"

#include <math.h>  // j0, j1: the C library's, several times faster than std::cyl_bessel_j

#include <algorithm>
#include <cmath>

namespace biflect::diffraction {
namespace {

Field cross(const Point& a, const Field& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

}  // namespace

namespace {

// The field of a feed model at the direction u (unit, global) and distance r: in the
// feed's coordinates (x, -y, -z) E_theta = E cos(phi), E_phi = -H sin(phi).
void modelField(const Feed& feed, const Point& u, double r, Field& e) {
    const double ux = u.x, uy = -u.y, uz = -u.z;  // in the feed's coordinates
    const double rhoXY = std::sqrt(ux * ux + uy * uy);
    const double theta = std::atan2(rhoXY, uz);
    // on the axis any azimuth gives x: take 0
    const double cosPhi = rhoXY > 0 ? ux / rhoXY : 1, sinPhi = rhoXY > 0 ? uy / rhoXY : 0;
    const double cosTheta = uz, sinTheta = rhoXY;
    const FeedSample s = feedSample(*feed.model, theta);
    const Complex wave = std::exp(Complex(0, -feed.wavenumber * r)) / r;
    const Complex eTheta = s.e * std::exp(Complex(0, s.ePhase)) * cosPhi * wave;
    const Complex ePhi = -s.h * std::exp(Complex(0, s.hPhase)) * sinPhi * wave;
    // theta^ = (cos cos, cos sin, -sin), phi^ = (-sin, cos, 0); back to (x, y, z) by
    // negating y and z
    const Complex fx = eTheta * cosTheta * cosPhi - ePhi * sinPhi;
    const Complex fy = eTheta * cosTheta * sinPhi + ePhi * cosPhi;
    const Complex fz = -eTheta * sinTheta;
    e = {fx, -fy, -fz};
}

}  // namespace

void feedField(const Feed& feed, const Point& at, Field& e, Field& h) {
    const double dx = at.x, dy = at.y, dz = at.z - feed.position;
    const double r = std::sqrt(dx * dx + dy * dy + dz * dz);
    const Point u{dx / r, dy / r, dz / r};
    if (feed.model) {
        modelField(feed, u, r, e);
        const Field ue = cross(u, e);
        h = {ue.x / freeSpaceImpedance, ue.y / freeSpaceImpedance, ue.z / freeSpaceImpedance};
        return;
    }
    const double cosPsi = -u.z;  // the feed looks toward -z
    const double amplitude = std::pow(std::sqrt(0.5 * (1 + cosPsi)), feed.exponent);
    // Ludwig-3 co-polar direction for polarisation x and axis -z:
    // x - (u.x) (u + axis) / (1 + u.axis)
    const double s = u.x / (1 + cosPsi);
    const Point direction{1 - s * u.x, -s * u.y, -s * (u.z - 1)};
    const Complex wave = amplitude * std::exp(Complex(0, -feed.wavenumber * r)) / r;
    e = {wave * direction.x, wave * direction.y, wave * direction.z};
    const Field ue = cross(u, e);
    h = {ue.x / freeSpaceImpedance, ue.y / freeSpaceImpedance, ue.z / freeSpaceImpedance};
}

double feedPower(double exponent) {
    return 2 * pi / (freeSpaceImpedance * (exponent + 1));
}

double powerOutsideCone(double exponent, double psi) {
    return std::pow(std::cos(psi / 2), 2 * exponent + 2);
}

double feedPower(const FeedModel& model) {
    return pi / freeSpaceImpedance * powerWithin(model, feedReach(model));
}

double powerOutsideCone(const FeedModel& model, double psi) {
    return 1 - powerWithin(model, psi) / powerWithin(model, feedReach(model));
}

double rimShortfall(const Feed& feed, double rimRho, double rimZ) {
    Field e, h;
    // at azimuth 0 the azimuthal direction is y
    feedField(feed, {rimRho, 0, rimZ}, e, h);
    return pi * freeSpaceImpedance * rimRho * std::norm(h.y) / (2 * feed.wavenumber);
}

std::vector<RingCurrent> ringCurrents(const std::vector<SubRing>& rings, const Feed& feed) {
    std::vector<RingCurrent> currents;
    currents.reserve(rings.size());
    for (const SubRing& ring : rings) {
        Field e, h;
        RingCurrent c;
        c.ring = ring;
        // azimuth 0: the normal is (nRho, 0, nZ); J = 2 n x H gives jRho = J_x, jZ = J_z
        feedField(feed, {ring.rho, 0, ring.z}, e, h);
        Field j = cross({ring.normalRho, 0, ring.normalZ}, h);
        c.jRho = 2.0 * j.x;
        c.jZ = 2.0 * j.z;
        // azimuth 90 degrees: alpha^ = -x^, so jAlpha = -J_x
        feedField(feed, {0, ring.rho, ring.z}, e, h);
        j = cross({0, ring.normalRho, ring.normalZ}, h);
        c.jAlpha = -2.0 * j.x;
        currents.push_back(c);
    }
    return currents;
}

void elementField(double wavenumber, const Point& source, const Field& moment, const Point& at,
                  Field& e, Field& h) {
    const double rx = at.x - source.x, ry = at.y - source.y, rz = at.z - source.z;
    const double r = std::sqrt(rx * rx + ry * ry + rz * rz);
    const Point u{rx / r, ry / r, rz / r};
    const double q = 1 / (wavenumber * r);
    const Complex a(1 - q * q, -q), b(1 - 3 * q * q, -3 * q);
    const Complex green = std::exp(Complex(0, -wavenumber * r)) / (4 * pi * r);
    const Complex jr = moment.x * u.x + moment.y * u.y + moment.z * u.z;
    const Complex scale = Complex(0, -wavenumber * freeSpaceImpedance) * green;
    e = {scale * (a * moment.x - b * jr * u.x), scale * (a * moment.y - b * jr * u.y),
         scale * (a * moment.z - b * jr * u.z)};
    // H = (J x u) (1 + jkR) exp(-jkR) / (4 pi R^2)
    const Complex radial = Complex(1, wavenumber * r) * green / r;
    const Field ju{moment.y * u.z - moment.z * u.y, moment.z * u.x - moment.x * u.z,
                   moment.x * u.y - moment.y * u.x};
    h = {radial * ju.x, radial * ju.y, radial * ju.z};
}

int azimuthPoints(double azimuthFactor, double wavenumber, double rho) {
    return int(std::ceil((azimuthFactor * wavenumber * rho + 16) / 4)) * 4;
}

namespace {

// With AVX2 the near-field sum takes four sources a vector instead of two (1.7 times
// faster); the same operations in the same order give the same bits on every machine.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__linux__)
#define BIFLECT_WIDE_VECTORS __attribute__((target_clones("avx2", "default")))
#else
#define BIFLECT_WIDE_VECTORS
#endif

// Sources summed side by side, so that the compiler can keep one lane of partial sums
// each in a vector register; the lanes are added in a fixed order at the end.
constexpr std::size_t lanes = 4;

// The Taylor coefficients of sin or cos, (-1)^(n/2) / n! for n = start, start + 2, ...:
// factorials in double, whose rounding past 18! moves a coefficient by a part in 10^16.
template <int count>
struct Taylor {
    double c[count];
    constexpr explicit Taylor(int start) : c() {
        double factorial = 1;
        for (int n = 2; n <= start; ++n) factorial *= n;
        for (int i = 0; i < count; ++i) {
            const int n = start + 2 * i;
            c[i] = (n / 2 % 2 ? -1 : 1) / factorial;
            factorial *= double(n + 1) * double(n + 2);
        }
    }
};
constexpr Taylor<10> sinSeries(3);  // -1/3!, 1/5!, ... 1/21!
constexpr Taylor<11> cosSeries(0);  // 1, -1/2!, ... 1/20!

// sin and cos of x for 0 <= x < 2^20: x less the nearest multiple n of pi, taken off in
// three parts each of whose products with n is exact; the Taylor series on [-pi/2, pi/2]
// to the 21st power (error below 2e-18); the sign of odd n by arithmetic, with no
// branch, so that a loop over it vectorises. Within an ulp or two of the library's.
inline void sinCos(double x, double& s, double& c) {
    constexpr double inversePi = 0x1.45f306dc9c883p-2;
    constexpr double pi1 = 0x1.921fb544p+1;  // 32 bits of pi, then the next 32
    constexpr double pi2 = 0x1.0b4611a6p-33;
    constexpr double pi3 = 0x1.3198a2e037073p-68;
    constexpr double round = 0x1.8p52;  // adding and taking it off rounds to an integer
    const double n = (x * inversePi + round) - round;
    const double y = ((x - n * pi1) - n * pi2) - n * pi3;
    const double y2 = y * y;
    double sinSum = sinSeries.c[9], cosSum = cosSeries.c[10];
    // unrolled, so that a loop over sources around it vectorises at -O2 too
#pragma GCC unroll 9
    for (int i = 8; i >= 0; --i) sinSum = sinSeries.c[i] + y2 * sinSum;
#pragma GCC unroll 10
    for (int i = 9; i >= 0; --i) cosSum = cosSeries.c[i] + y2 * cosSum;
    // parity of n: n - 2 round(n/2) is 0 or +-1
    const double odd = n - 2 * ((n * 0.5 + round) - round);
    const double sign = 1 - 2 * odd * odd;
    s = sign * (y + y * y2 * sinSum);
    c = sign * cosSum;
}

}  // namespace

ScatteredNearField::ScatteredNearField(const std::vector<RingCurrent>& currents, double wavenumber,
                                       double azimuthFactor, const StopRequested& stop)
    : wavenumber_(wavenumber) {
    for (const RingCurrent& c : currents)
        count_ += std::size_t(azimuthPoints(azimuthFactor, wavenumber, c.ring.rho)) / 2 + 1;
    // reserved whole, so that the memory is what an estimate counts, never twice that
    const std::size_t padded = (count_ + lanes - 1) / lanes * lanes;
    for (std::vector<double>* column : {&x_, &y_, &z_}) column->reserve(padded);
    for (int i = 0; i < 6; ++i) {
        eMoment_[i].reserve(padded);
        hMoment_[i].reserve(padded);
    }
    auto moment = [](const RingCurrent& c, double a, double w, std::vector<double>* out) {
        const double ca = std::cos(a), sa = std::sin(a);
        const Complex jx = (c.jRho * ca * ca - c.jAlpha * sa * sa) * w;
        const Complex jy = (c.jRho + c.jAlpha) * sa * ca * w;
        const Complex jz = c.jZ * ca * w;
        for (double v : {jx.real(), jx.imag(), jy.real(), jy.imag(), jz.real(), jz.imag()})
            (out++)->push_back(v);
    };
    for (const RingCurrent& c : currents) {
        if (stop && stop()) throw Interrupted();
        const int n = azimuthPoints(azimuthFactor, wavenumber, c.ring.rho);
        const double step = 2 * pi / n;
        // mirror images across the plane of the observation point add up; both end
        // nodes lie on the mirror plane
        for (int j = 0; j <= n / 2; ++j) {
            const double a = j * step;
            const double w = c.ring.area * step * (j == 0 || j == n / 2 ? 1 : 2);
            x_.push_back(c.ring.rho * std::cos(a));
            y_.push_back(c.ring.rho * std::sin(a));
            z_.push_back(c.ring.z);
            moment(c, a, w, eMoment_);
            moment(c, (n / 4 - j) * step, w, hMoment_);
        }
    }
    while (x_.size() < padded) {
        x_.push_back(x_.back());
        y_.push_back(y_.back());
        z_.push_back(z_.back());
        for (int i = 0; i < 6; ++i) {
            eMoment_[i].push_back(0);
            hMoment_[i].push_back(0);
        }
    }
}

// Sums over the sources of (A J - B (J.u) u) exp(-jkR)/R for E and (J x u)(1 + jkR)
// exp(-jkR)/R^2 for H; the constant factors come after the sum. The H-plane's unit
// vector is the E-plane's with x and y exchanged.
BIFLECT_WIDE_VECTORS PlaneFields ScatteredNearField::at(double rho, double z) const {
    enum { eExRe, eExIm, eEzRe, eEzIm, eHyRe, eHyIm, hExRe, hExIm, hHyRe, hHyIm, hHzRe, hHzIm };
    double sum[12][lanes] = {};
    const double k = wavenumber_, inverseK = 1 / wavenumber_;
    const double *ejxRe = eMoment_[0].data(), *ejxIm = eMoment_[1].data(),
                 *ejyRe = eMoment_[2].data(), *ejyIm = eMoment_[3].data(),
                 *ejzRe = eMoment_[4].data(), *ejzIm = eMoment_[5].data();
    const double *hjxRe = hMoment_[0].data(), *hjxIm = hMoment_[1].data(),
                 *hjyRe = hMoment_[2].data(), *hjyIm = hMoment_[3].data(),
                 *hjzRe = hMoment_[4].data(), *hjzIm = hMoment_[5].data();
    const std::size_t size = x_.size();
    for (std::size_t block = 0; block < size; block += lanes) {
        for (std::size_t l = 0; l < lanes; ++l) {
            const std::size_t i = block + l;
            const double rx = rho - x_[i], ry = -y_[i], rz = z - z_[i];
            const double r = std::sqrt(rx * rx + ry * ry + rz * rz);
            const double inv = 1 / r;
            const double ux = rx * inv, uy = ry * inv, uz = rz * inv;
            const double kr = k * r, q = inv * inverseK, q2 = q * q;
            double sn, c;
            sinCos(kr, sn, c);
            // g = exp(-jkR)/R, ga = g A, gb = g B, p = (1 + jkR) exp(-jkR)/R^2
            const double gRe = c * inv, gIm = -sn * inv;
            const double aRe = 1 - q2, aIm = -q, bRe = 1 - 3 * q2, bIm = -3 * q;
            const double gaRe = gRe * aRe - gIm * aIm, gaIm = gRe * aIm + gIm * aRe;
            const double gbRe = gRe * bRe - gIm * bIm, gbIm = gRe * bIm + gIm * bRe;
            const double pRe = (c + kr * sn) * inv * inv, pIm = (kr * c - sn) * inv * inv;
            {
                const double jxRe = ejxRe[i], jxIm = ejxIm[i], jzRe = ejzRe[i], jzIm = ejzIm[i];
                const double jrRe = jxRe * ux + ejyRe[i] * uy + jzRe * uz;
                const double jrIm = jxIm * ux + ejyIm[i] * uy + jzIm * uz;
                const double tRe = gbRe * jrRe - gbIm * jrIm, tIm = gbRe * jrIm + gbIm * jrRe;
                sum[eExRe][l] += gaRe * jxRe - gaIm * jxIm - tRe * ux;
                sum[eExIm][l] += gaRe * jxIm + gaIm * jxRe - tIm * ux;
                sum[eEzRe][l] += gaRe * jzRe - gaIm * jzIm - tRe * uz;
                sum[eEzIm][l] += gaRe * jzIm + gaIm * jzRe - tIm * uz;
                const double cyRe = jzRe * ux - jxRe * uz, cyIm = jzIm * ux - jxIm * uz;
                sum[eHyRe][l] += cyRe * pRe - cyIm * pIm;
                sum[eHyIm][l] += cyRe * pIm + cyIm * pRe;
            }
            {
                const double jxRe = hjxRe[i], jxIm = hjxIm[i], jyRe = hjyRe[i], jyIm = hjyIm[i];
                const double jzRe = hjzRe[i], jzIm = hjzIm[i];
                const double jrRe = jxRe * uy + jyRe * ux + jzRe * uz;
                const double jrIm = jxIm * uy + jyIm * ux + jzIm * uz;
                const double tRe = gbRe * jrRe - gbIm * jrIm, tIm = gbRe * jrIm + gbIm * jrRe;
                sum[hExRe][l] += gaRe * jxRe - gaIm * jxIm - tRe * uy;
                sum[hExIm][l] += gaRe * jxIm + gaIm * jxRe - tIm * uy;
                const double cyRe = jzRe * uy - jxRe * uz, cyIm = jzIm * uy - jxIm * uz;
                const double czRe = jxRe * ux - jyRe * uy, czIm = jxIm * ux - jyIm * uy;
                sum[hHyRe][l] += cyRe * pRe - cyIm * pIm;
                sum[hHyIm][l] += cyRe * pIm + cyIm * pRe;
                sum[hHzRe][l] += czRe * pRe - czIm * pIm;
                sum[hHzIm][l] += czRe * pIm + czIm * pRe;
            }
        }
    }
    double total[12];
    for (int j = 0; j < 12; ++j) {
        total[j] = 0;
        for (std::size_t l = 0; l < lanes; ++l) total[j] += sum[j][l];
    }
    const Complex eScale(0, -k * freeSpaceImpedance / (4 * pi));
    const double hScale = 1 / (4 * pi);
    auto value = [&](int re) { return Complex(total[re], total[re + 1]); };
    PlaneFields f;
    f.ePlaneE = {eScale * value(eExRe), 0, eScale * value(eEzRe)};
    f.ePlaneH = {0, hScale * value(eHyRe), 0};
    f.hPlaneE = {eScale * value(hExRe), 0, 0};
    f.hPlaneH = {0, hScale * value(hHyRe), hScale * value(hHzRe)};
    return f;
}

namespace {

// cos and sin of a phase kR of any size: the inline series within its range.
inline void phaseOf(double x, double& c, double& s) {
    if (x >= 0 && x < 0x1p20) {
        sinCos(x, s, c);
    } else {
        c = std::cos(x);
        s = std::sin(x);
    }
}

// The moments (J_x, J_y, J_z, re and im, times `w`) of a ring's currents at azimuth a, for
// the E-plane's point, and at 90 degrees - a, for the H-plane's (its sine and cosine
// exchanged), as ScatteredNearField holds them.
inline void ringMoments(const Complex& jRho, const Complex& jAlpha, const Complex& jZ, double ca,
                        double sa, double w, double* em, double* hm) {
    auto put = [&](double c, double s, double* out) {
        const Complex jx = (jRho * (c * c) - jAlpha * (s * s)) * w;
        const Complex jy = (jRho + jAlpha) * (s * c * w);
        const Complex jz = jZ * (c * w);
        out[0] = jx.real(), out[1] = jx.imag(), out[2] = jy.real(), out[3] = jy.imag();
        out[4] = jz.real(), out[5] = jz.imag();
    };
    put(ca, sa, em);
    put(sa, ca, hm);
}

// One source's terms, in the order of ScatteredNearField::at's sums, added to `sum`: at
// distance (rx, ry, rz), r, from the E-plane's point with the moments `em`, and from the
// H-plane's with `hm`; (c, s) the cosine and sine of kR, or (1, 0) for the amplitude alone.
inline void addTerms(double k, double rx, double ry, double rz, double r, double c, double sn,
                     const double* em, const double* hm, double* sum) {
    const double inv = 1 / r;
    const double ux = rx * inv, uy = ry * inv, uz = rz * inv;
    const double kr = k * r, q = inv / k, q2 = q * q;
    const double gRe = c * inv, gIm = -sn * inv;
    const double aRe = 1 - q2, aIm = -q, bRe = 1 - 3 * q2, bIm = -3 * q;
    const double gaRe = gRe * aRe - gIm * aIm, gaIm = gRe * aIm + gIm * aRe;
    const double gbRe = gRe * bRe - gIm * bIm, gbIm = gRe * bIm + gIm * bRe;
    const double pRe = (c + kr * sn) * inv * inv, pIm = (kr * c - sn) * inv * inv;
    {
        const double jxRe = em[0], jxIm = em[1], jzRe = em[4], jzIm = em[5];
        const double jrRe = jxRe * ux + em[2] * uy + jzRe * uz;
        const double jrIm = jxIm * ux + em[3] * uy + jzIm * uz;
        const double tRe = gbRe * jrRe - gbIm * jrIm, tIm = gbRe * jrIm + gbIm * jrRe;
        sum[0] += gaRe * jxRe - gaIm * jxIm - tRe * ux;
        sum[1] += gaRe * jxIm + gaIm * jxRe - tIm * ux;
        sum[2] += gaRe * jzRe - gaIm * jzIm - tRe * uz;
        sum[3] += gaRe * jzIm + gaIm * jzRe - tIm * uz;
        const double cyRe = jzRe * ux - jxRe * uz, cyIm = jzIm * ux - jxIm * uz;
        sum[4] += cyRe * pRe - cyIm * pIm;
        sum[5] += cyRe * pIm + cyIm * pRe;
    }
    {
        const double jxRe = hm[0], jxIm = hm[1], jyRe = hm[2], jyIm = hm[3];
        const double jzRe = hm[4], jzIm = hm[5];
        const double jrRe = jxRe * uy + jyRe * ux + jzRe * uz;
        const double jrIm = jxIm * uy + jyIm * ux + jzIm * uz;
        const double tRe = gbRe * jrRe - gbIm * jrIm, tIm = gbRe * jrIm + gbIm * jrRe;
        sum[6] += gaRe * jxRe - gaIm * jxIm - tRe * uy;
        sum[7] += gaRe * jxIm + gaIm * jxRe - tIm * uy;
        const double cyRe = jzRe * uy - jxRe * uz, cyIm = jzIm * uy - jxIm * uz;
        const double czRe = jxRe * ux - jyRe * uy, czIm = jxIm * ux - jyIm * uy;
        sum[8] += cyRe * pRe - cyIm * pIm;
        sum[9] += cyRe * pIm + cyIm * pRe;
        sum[10] += czRe * pRe - czIm * pIm;
        sum[11] += czRe * pIm + czIm * pRe;
    }
}

// The fields of the twelve sums of ScatteredNearField::at, with its constant factors.
PlaneFields planeFields(double k, const double* total) {
    const Complex eScale(0, -k * freeSpaceImpedance / (4 * pi));
    const double hScale = 1 / (4 * pi);
    auto value = [&](int re) { return Complex(total[re], total[re + 1]); };
    PlaneFields f;
    f.ePlaneE = {eScale * value(0), 0, eScale * value(2)};
    f.ePlaneH = {0, hScale * value(4), 0};
    f.hPlaneE = {eScale * value(6), 0, 0};
    f.hPlaneH = {0, hScale * value(8), hScale * value(10)};
    return f;
}

// azimuthPoints' rule over a bandwidth: its factor times it, 16 more, a multiple of 4.
int pointsOverBandwidth(double azimuthFactor, double bandwidth) {
    return int(std::ceil((azimuthFactor * bandwidth + 16) / 4)) * 4;
}

// Rules up to this many points on a ring take their nodes from a table.
constexpr int mostTabulated = 512;

// Where a ring at (ringRho, ringZ) lies from the point (rho, z): the product of the radii
// and the distances to the ring's nearest and farthest points.
struct RingGeometry {
    double u, nearest, farthest;
    RingGeometry(double rho, double z, double ringRho, double ringZ) : u(rho * ringRho) {
        const double dz = z - ringZ, difference = rho - ringRho, total = rho + ringRho;
        nearest = std::sqrt(difference * difference + dz * dz);
        farthest = std::sqrt(total * total + dz * dz);
    }
    bool stationary(double k, double from) const {
        return u > 0 && k * u >= from * farthest && k * nearest >= from;
    }
    // The largest rate of change of kR with the azimuth, k u sin(a) / R, which is at
    // cos(a) = 2u / (D^2 + R0 R1), where R = sqrt(R0 R1).
    double bandwidth(double k) const {
        const double product = nearest * farthest;
        if (!(product > 0)) return 0;
        const double d2 = 0.5 * (nearest * nearest + farthest * farthest);
        const double c = 2 * u / (d2 + product);
        return k * u * std::sqrt(std::max(0.0, 1 - c * c)) / std::sqrt(product);
    }
};

}  // namespace

RingNearField::RingNearField(const std::vector<RingCurrent>& currents, double wavenumber,
                             double azimuthFactor, double stationaryPhaseFrom)
    : wavenumber_(wavenumber), azimuthFactor_(azimuthFactor), from_(stationaryPhaseFrom) {
    if (!currents.empty()) lowest_ = highest_ = currents.front().ring.z;
    for (const RingCurrent& c : currents) {
        rho_.push_back(c.ring.rho);
        z_.push_back(c.ring.z);
        area_.push_back(c.ring.area);
        jRho_[0].push_back(c.jRho.real()), jRho_[1].push_back(c.jRho.imag());
        jAlpha_[0].push_back(c.jAlpha.real()), jAlpha_[1].push_back(c.jAlpha.imag());
        jZ_[0].push_back(c.jZ.real()), jZ_[1].push_back(c.jZ.imag());
        widest_ = std::max(widest_, c.ring.rho);
        lowest_ = std::min(lowest_, c.ring.z);
        highest_ = std::max(highest_, c.ring.z);
    }
    count_ = rho_.size();
    // whole blocks of lanes, the last filled with rings of no area
    while (rho_.size() % lanes != 0) {
        rho_.push_back(count_ ? rho_.back() : 1);
        z_.push_back(count_ ? z_.back() : 0);
        area_.push_back(0);
        for (std::vector<double>* column : {jRho_, jAlpha_, jZ_}) {
            column[0].push_back(0);
            column[1].push_back(0);
        }
    }
    cosines_.resize(mostTabulated / 4 + 1);
    sines_.resize(mostTabulated / 4 + 1);
    weights_.resize(mostTabulated / 4 + 1);
    for (int n = 4; n <= mostTabulated; n += 4) {
        const std::size_t rule = std::size_t(n / 4);
        for (int j = 0; j <= n / 2; ++j) {
            cosines_[rule].push_back(std::cos(2 * pi * j / n));
            sines_[rule].push_back(std::sin(2 * pi * j / n));
            weights_[rule].push_back(2 * pi / n * (j == 0 || j == n / 2 ? 1 : 2));
        }
        // whole blocks of lanes, the last filled with points of no weight
        while (weights_[rule].size() % lanes != 0) {
            cosines_[rule].push_back(1);
            sines_[rule].push_back(0);
            weights_[rule].push_back(0);
        }
    }
}

int RingNearField::halfRingPoints(double wavenumber, double azimuthFactor,
                                  double stationaryPhaseFrom, double rho, double z, double ringRho,
                                  double ringZ) {
    const RingGeometry g(rho, z, ringRho, ringZ);
    if (g.stationary(wavenumber, stationaryPhaseFrom)) return 0;
    return pointsOverBandwidth(azimuthFactor, g.bandwidth(wavenumber)) / 2 + 1;
}

namespace {

// The twelve terms of ScatteredNearField::at's sums for a ring's point at azimuth (ca, sa)
// with the currents (jRho, jAlpha, jZ as re, im pairs in j) times w, as addTerms makes them:
// (c, s) the cosine and sine of kR, or (1, 0) for the amplitude without its phase.
__attribute__((always_inline)) inline void ringTerms(double k, double inverseK, double rho,
                                                     double rp, double dz, double ca, double sa,
                                                     const double* j, double w, double c, double s,
                                                     double* g) {
    const double c2 = ca * ca * w, s2 = sa * sa * w, sc = sa * ca * w;
    const double exRe = j[0] * c2 - j[2] * s2, exIm = j[1] * c2 - j[3] * s2;
    const double jyRe = (j[0] + j[2]) * sc, jyIm = (j[1] + j[3]) * sc;
    const double ezRe = j[4] * ca * w, ezIm = j[5] * ca * w;
    const double hxRe = j[0] * s2 - j[2] * c2, hxIm = j[1] * s2 - j[3] * c2;
    const double hzRe = j[4] * sa * w, hzIm = j[5] * sa * w;
    const double rx = rho - rp * ca, ry = -rp * sa;
    const double r = std::sqrt(rx * rx + ry * ry + dz * dz);
    const double inv = 1 / r;
    const double ux = rx * inv, uy = ry * inv, uz = dz * inv;
    const double q = inv * inverseK, q2 = q * q;
    // g A, g B with g = exp(-jkR)/R, and (1 + jkR) exp(-jkR) / R^2
    const double gRe = c * inv, gIm = -s * inv;
    const double aRe = 1 - q2, aIm = -q, bRe = 1 - 3 * q2, bIm = -3 * q;
    const double gaRe = gRe * aRe - gIm * aIm, gaIm = gRe * aIm + gIm * aRe;
    const double gbRe = gRe * bRe - gIm * bIm, gbIm = gRe * bIm + gIm * bRe;
    const double kr = k * r;
    const double pRe = (c + kr * s) * inv * inv, pIm = (kr * c - s) * inv * inv;
    {
        const double jrRe = exRe * ux + jyRe * uy + ezRe * uz;
        const double jrIm = exIm * ux + jyIm * uy + ezIm * uz;
        const double tRe = gbRe * jrRe - gbIm * jrIm, tIm = gbRe * jrIm + gbIm * jrRe;
        g[0] = gaRe * exRe - gaIm * exIm - tRe * ux;
        g[1] = gaRe * exIm + gaIm * exRe - tIm * ux;
        g[2] = gaRe * ezRe - gaIm * ezIm - tRe * uz;
        g[3] = gaRe * ezIm + gaIm * ezRe - tIm * uz;
        const double cyRe = ezRe * ux - exRe * uz, cyIm = ezIm * ux - exIm * uz;
        g[4] = cyRe * pRe - cyIm * pIm;
        g[5] = cyRe * pIm + cyIm * pRe;
    }
    {
        const double jrRe = hxRe * uy + jyRe * ux + hzRe * uz;
        const double jrIm = hxIm * uy + jyIm * ux + hzIm * uz;
        const double tRe = gbRe * jrRe - gbIm * jrIm, tIm = gbRe * jrIm + gbIm * jrRe;
        g[6] = gaRe * hxRe - gaIm * hxIm - tRe * uy;
        g[7] = gaRe * hxIm + gaIm * hxRe - tIm * uy;
        const double cyRe = hzRe * uy - hxRe * uz, cyIm = hzIm * uy - hxIm * uz;
        const double czRe = hxRe * ux - jyRe * uy, czIm = hxIm * ux - jyIm * uy;
        g[8] = cyRe * pRe - cyIm * pIm;
        g[9] = cyRe * pIm + cyIm * pRe;
        g[10] = czRe * pRe - czIm * pIm;
        g[11] = czRe * pIm + czIm * pRe;
    }
}

}  // namespace

// at()'s stationary rings, as at() takes them one by one, four rings side by side: a ring
// the rule takes at the point is weighted 0 (its geometry replaced by harmless numbers).
BIFLECT_WIDE_VECTORS void RingNearField::stationaryInLanes(double rho, double z, double* total,
                                                           double* __restrict taken) const {
    double sum[12][lanes] = {};
    const double k = wavenumber_, inverseK = 1 / wavenumber_, from = from_;
    constexpr double rootHalf = 0.70710678118654752440;
    const std::size_t size = rho_.size();
    // the columns through pointers of their own, which the stores to `taken` cannot move
    const double *ringRho = rho_.data(), *ringZ = z_.data(), *ringArea = area_.data();
    const double *jRhoRe = jRho_[0].data(), *jRhoIm = jRho_[1].data();
    const double *jAlphaRe = jAlpha_[0].data(), *jAlphaIm = jAlpha_[1].data();
    const double *jZRe = jZ_[0].data(), *jZIm = jZ_[1].data();
    for (std::size_t block = 0; block < size; block += lanes) {
        for (std::size_t l = 0; l < lanes; ++l) {
            const std::size_t i = block + l;
            const double rp = ringRho[i], dz = z - ringZ[i];
            const double u = rho * rp, d0 = rho - rp, d1 = rho + rp;
            const double r0 = std::sqrt(d0 * d0 + dz * dz), r1 = std::sqrt(d1 * d1 + dz * dz);
            const double on = (u > 0) & (k * u >= from * r1) & (k * r0 >= from) ? 1 : 0;
            const double w = ringArea[i] * on;
            taken[i] = on;
            const double us = on * u + (1 - on), n0 = on * r0 + (1 - on), n1 = on * r1 + (1 - on);
            const double h = 0.2 * std::min(1.0, n0 / std::sqrt(us)), h2 = h * h;
            // cos(h) and sin(h) for h of 0.2 at most, within 1e-16
            const double ch =
                1 - h2 / 2 * (1 - h2 / 12 * (1 - h2 / 30 * (1 - h2 / 56 * (1 - h2 / 90))));
            const double sh = h * (1 - h2 / 6 * (1 - h2 / 20 * (1 - h2 / 42 * (1 - h2 / 72))));
            const double j[6] = {jRhoRe[i], jRhoIm[i], jAlphaRe[i], jAlphaIm[i], jZRe[i], jZIm[i]};
            double g0[12], gh[12], gPi[12], gPiH[12];
            ringTerms(k, inverseK, rho, rp, dz, 1, 0, j, w, 1, 0, g0);
            ringTerms(k, inverseK, rho, rp, dz, ch, sh, j, w, 1, 0, gh);
            ringTerms(k, inverseK, rho, rp, dz, -1, 0, j, w, 1, 0, gPi);
            ringTerms(k, inverseK, rho, rp, dz, -ch, sh, j, w, 1, 0, gPiH);
            double c0, s0, c1, s1;
            sinCos(k * n0, s0, c0);
            sinCos(k * n1, s1, c1);
            // exp(-j(kR0 + pi/4)) and exp(-j(kR1 - pi/4)) with their sizes
            const double m0 = rootHalf * std::sqrt(2 * pi * n0 / (k * us));
            const double m1 = rootHalf * std::sqrt(2 * pi * n1 / (k * us));
            const double a0Re = m0 * (c0 - s0), a0Im = -m0 * (c0 + s0);
            const double a1Re = m1 * (c1 + s1), a1Im = m1 * (c1 - s1);
            const double t0 = n0 / (k * us), t1 = n1 / (k * us);
            const double curve0 = (1 + 3 * us / (n0 * n0)) / 8;
            const double curve1 = (1 - 3 * us / (n1 * n1)) / 8;
            const double inverseH2 = 1 / h2;
            // unrolled, so that the loop over the lanes vectorises
#pragma GCC unroll 6
            for (int c = 0; c < 12; c += 2) {
                // g plus -j t0 (g''/2 + g curve0) at the nearest point, +j t1 (...) at the
                // farthest
                const double x0Re = (gh[c] - g0[c]) * inverseH2 + g0[c] * curve0;
                const double x0Im = (gh[c + 1] - g0[c + 1]) * inverseH2 + g0[c + 1] * curve0;
                const double b0Re = g0[c] + t0 * x0Im, b0Im = g0[c + 1] - t0 * x0Re;
                const double x1Re = (gPiH[c] - gPi[c]) * inverseH2 + gPi[c] * curve1;
                const double x1Im = (gPiH[c + 1] - gPi[c + 1]) * inverseH2 + gPi[c + 1] * curve1;
                const double b1Re = gPi[c] - t1 * x1Im, b1Im = gPi[c + 1] + t1 * x1Re;
                sum[c][l] += a0Re * b0Re - a0Im * b0Im + a1Re * b1Re - a1Im * b1Im;
                sum[c + 1][l] += a0Re * b0Im + a0Im * b0Re + a1Re * b1Im + a1Im * b1Re;
            }
        }
    }
    for (int c = 0; c < 12; ++c)
        for (std::size_t l = 0; l < lanes; ++l) total[c] += sum[c][l];
}

// The trapezoid rule of n points (a tabulated rule) on ring i at the point, as at() takes
// it one point at a time, four points side by side; the sums added to total[12].
BIFLECT_WIDE_VECTORS void RingNearField::ruleInLanes(double rho, double z, std::size_t i, int n,
                                                     double* total) const {
    double sum[12][lanes] = {};
    const double k = wavenumber_, inverseK = 1 / wavenumber_;
    const std::size_t rule = std::size_t(n / 4);
    const double *cosine = cosines_[rule].data(), *sine = sines_[rule].data();
    const double* weight = weights_[rule].data();
    const std::size_t size = weights_[rule].size();
    const double rp = rho_[i], dz = z - z_[i], area = area_[i];
    const double j[6] = {jRho_[0][i],   jRho_[1][i], jAlpha_[0][i],
                         jAlpha_[1][i], jZ_[0][i],   jZ_[1][i]};
    for (std::size_t block = 0; block < size; block += lanes) {
        for (std::size_t l = 0; l < lanes; ++l) {
            const std::size_t node = block + l;
            const double ca = cosine[node], sa = sine[node];
            const double rx = rho - rp * ca, ry = -rp * sa;
            double c, s;
            sinCos(k * std::sqrt(rx * rx + ry * ry + dz * dz), s, c);
            double g[12];
            ringTerms(k, inverseK, rho, rp, dz, ca, sa, j, area * weight[node], c, s, g);
#pragma GCC unroll 12
            for (int m = 0; m < 12; ++m) sum[m][l] += g[m];
        }
    }
    for (int m = 0; m < 12; ++m)
        for (std::size_t l = 0; l < lanes; ++l) total[m] += sum[m][l];
}

// Stationary phase on a ring: the phase is -kR(a), R^2 = D^2 - 2u cos(a); R'' is u / R0 at
// the nearest point and -u / R1 at the farthest, the fourth derivative -(u + 3u^2/R0^2) / R0
// and (u - 3u^2/R1^2) / R1, and the amplitude g is even about both. Each point gives
// sqrt(2 pi / (k |R''|)) exp(-jkR -+ j pi/4) times g plus the first correction,
// -+ j / (k |R''|) (g''/2 + g (1 +- 3u/R^2) / 8); the next is smaller by 1/(k u / R)^2.
// g'' comes from g at h off the point.
PlaneFields RingNearField::at(double rho, double z) const {
    double sum[12] = {};
    const double k = wavenumber_;
    const double rootHalf = std::sqrt(0.5);
    // every phase within the inline sine's range: the stationary rings in lanes first
    const double reach = std::hypot(rho + widest_, std::max(z - lowest_, highest_ - z));
    const bool inLanes = k * reach < 0x1p20;
    std::vector<double> taken;
    if (inLanes) {
        taken.resize(rho_.size());
        stationaryInLanes(rho, z, sum, taken.data());
    }
    for (std::size_t i = 0; i < count_; ++i) {
        if (inLanes && taken[i] != 0) continue;
        const double rp = rho_[i], dz = z - z_[i];
        const RingGeometry ring(rho, z, rp, z_[i]);
        const Complex jRho(jRho_[0][i], jRho_[1][i]), jAlpha(jAlpha_[0][i], jAlpha_[1][i]),
            jZ(jZ_[0][i], jZ_[1][i]);
        double em[6], hm[6];
        // (the lanes have taken every stationary ring)
        if (!inLanes && ring.stationary(k, from_)) {
            const double u = ring.u, r0 = ring.nearest, r1 = ring.farthest;
            // the amplitude changes over an azimuth of R0 / sqrt(u), or of a radian
            const double h = 0.2 * std::min(1.0, r0 / std::sqrt(u));
            const double ch = std::cos(h), sh = std::sin(h);
            const double nodes[4][2] = {{1, 0}, {ch, sh}, {-1, 0}, {-ch, sh}};
            double g[4][12] = {};
            for (int m = 0; m < 4; ++m) {
                const double ca = nodes[m][0], sa = nodes[m][1];
                ringMoments(jRho, jAlpha, jZ, ca, sa, area_[i], em, hm);
                const double rx = rho - rp * ca, ry = -rp * sa;
                addTerms(k, rx, ry, dz, std::sqrt(rx * rx + ry * ry + dz * dz), 1, 0, em, hm, g[m]);
            }
            double c0, s0, c1, s1;
            phaseOf(k * r0, c0, s0);
            phaseOf(k * r1, c1, s1);
            // exp(-j(kR0 + pi/4)) and exp(-j(kR1 - pi/4)) with their sizes
            const Complex a0 =
                std::sqrt(2 * pi * r0 / (k * u)) * Complex(c0, -s0) * Complex(rootHalf, -rootHalf);
            const Complex a1 =
                std::sqrt(2 * pi * r1 / (k * u)) * Complex(c1, -s1) * Complex(rootHalf, rootHalf);
            const Complex step0(0, -r0 / (k * u)), step1(0, r1 / (k * u));
            const double curve0 = (1 + 3 * u / (r0 * r0)) / 8, curve1 = (1 - 3 * u / (r1 * r1)) / 8;
            const double inverseH2 = 1 / (h * h);
            for (int j = 0; j < 12; j += 2) {
                const Complex g0(g[0][j], g[0][j + 1]), gh(g[1][j], g[1][j + 1]);
                const Complex gPi(g[2][j], g[2][j + 1]), gPiH(g[3][j], g[3][j + 1]);
                const Complex near = a0 * (g0 + step0 * ((gh - g0) * inverseH2 + g0 * curve0));
                const Complex far = a1 * (gPi + step1 * ((gPiH - gPi) * inverseH2 + gPi * curve1));
                sum[j] += near.real() + far.real();
                sum[j + 1] += near.imag() + far.imag();
            }
            continue;
        }
        const int n = pointsOverBandwidth(azimuthFactor_, ring.bandwidth(k));
        const double step = 2 * pi / n;
        const bool tabulated = n <= mostTabulated;
        if (inLanes && tabulated) {
            ruleInLanes(rho, z, i, n, sum);
            continue;
        }
        for (int j = 0; j <= n / 2; ++j) {
            const std::size_t rule = std::size_t(n / 4), node = std::size_t(j);
            const double ca = tabulated ? cosines_[rule][node] : std::cos(j * step);
            const double sa = tabulated ? sines_[rule][node] : std::sin(j * step);
            const double w = area_[i] * step * (j == 0 || j == n / 2 ? 1 : 2);
            ringMoments(jRho, jAlpha, jZ, ca, sa, w, em, hm);
            const double rx = rho - rp * ca, ry = -rp * sa;
            const double r = std::sqrt(rx * rx + ry * ry + dz * dz);
            double c, sn;
            phaseOf(k * r, c, sn);
            addTerms(k, rx, ry, dz, r, c, sn, em, hm, sum);
        }
    }
    return planeFields(k, sum);
}

void besselJ012(double x, double& j0, double& j1, double& j2) {
    if (x < 1e-3) {
        const double x2 = x * x;
        j0 = 1 - x2 / 4;
        j1 = 0.5 * x * (1 - x2 / 8);
        j2 = x2 / 8 * (1 - x2 / 12);
        return;
    }
    j0 = ::j0(x);
    j1 = ::j1(x);
    j2 = 2 * j1 / x - j0;
}

namespace {

// One ring's terms of the far field's sums at theta (sin st, cos ct), by its Bessel functions.
void addRingFarField(const RingCurrent& c, double wavenumber, double st, double ct, Complex& nx0,
                     Complex& nz0, Complex& nx90) {
    double j0, j1, j2;
    besselJ012(wavenumber * c.ring.rho * st, j0, j1, j2);
    const Complex phase = std::exp(Complex(0, wavenumber * c.ring.z * ct)) * c.ring.area;
    nx0 += (c.jRho * (pi * (j0 - j2)) - c.jAlpha * (pi * (j0 + j2))) * phase;
    nz0 += c.jZ * Complex(0, 2 * pi * j1) * phase;
    nx90 += (c.jRho * (pi * (j0 + j2)) - c.jAlpha * (pi * (j0 - j2))) * phase;
}

}  // namespace

FarField scatteredFarField(const std::vector<RingCurrent>& currents, double wavenumber,
                           double theta) {
    const double st = std::sin(theta), ct = std::cos(theta);
    Complex nx0, nz0, nx90;
    for (const RingCurrent& c : currents) {
        addRingFarField(c, wavenumber, st, ct, nx0, nz0, nx90);
    }
    const Complex scale(0, -wavenumber * freeSpaceImpedance / (4 * pi));
    // theta^ = (cos, 0, -sin) at phi = 0; phi^ = -x^ at phi = 90 degrees
    return {scale * (nx0 * ct - nz0 * st), scale * -nx90};
}

// J0 and J1 of a large argument by the ring's two stationary points: sqrt(2 / (pi x)) times
// cos(chi) + sin(chi) / (8x) and sin(chi) + 3 cos(chi) / (8x), chi = x - pi/4; the next
// terms are 9/(128 x^2) and 15/(128 x^2) of the first.
FarField scatteredFarField(const std::vector<RingCurrent>& currents, double wavenumber,
                           double theta, double stationaryPhaseFrom) {
    const double st = std::sin(theta), ct = std::cos(theta);
    const double rootHalf = std::sqrt(0.5);
    Complex nx0, nz0, nx90;
    for (const RingCurrent& c : currents) {
        const double x = wavenumber * c.ring.rho * st;
        double j0, j1, j2;
        if (x > 0 && x >= stationaryPhaseFrom) {
            double cx, sx;
            phaseOf(x, cx, sx);
            const double cosChi = rootHalf * (cx + sx), sinChi = rootHalf * (sx - cx);
            const double size = std::sqrt(2 / (pi * x)), inverse = 1 / (8 * x);
            j0 = size * (cosChi + sinChi * inverse);
            j1 = size * (sinChi + 3 * cosChi * inverse);
            j2 = 2 * j1 / x - j0;
        } else {
            besselJ012(x, j0, j1, j2);
        }
        const double along = wavenumber * c.ring.z * ct;
        double cz, sz;
        phaseOf(std::fabs(along), cz, sz);
        const Complex phase = Complex(cz, along < 0 ? -sz : sz) * c.ring.area;
        nx0 += (c.jRho * (pi * (j0 - j2)) - c.jAlpha * (pi * (j0 + j2))) * phase;
        nz0 += c.jZ * Complex(0, 2 * pi * j1) * phase;
        nx90 += (c.jRho * (pi * (j0 + j2)) - c.jAlpha * (pi * (j0 - j2))) * phase;
    }
    const Complex scale(0, -wavenumber * freeSpaceImpedance / (4 * pi));
    return {scale * (nx0 * ct - nz0 * st), scale * -nx90};
}

RingFarField::RingFarField(const std::vector<RingCurrent>& currents, double wavenumber,
                           double stationaryPhaseFrom)
    : currents_(currents), wavenumber_(wavenumber), from_(stationaryPhaseFrom) {
    for (const RingCurrent& c : currents) {
        rho_.push_back(c.ring.rho);
        z_.push_back(c.ring.z);
        area_.push_back(c.ring.area);
        jRho_[0].push_back(c.jRho.real()), jRho_[1].push_back(c.jRho.imag());
        jAlpha_[0].push_back(c.jAlpha.real()), jAlpha_[1].push_back(c.jAlpha.imag());
        jZ_[0].push_back(c.jZ.real()), jZ_[1].push_back(c.jZ.imag());
        reach_ = std::max({reach_, c.ring.rho, std::fabs(c.ring.z)});
    }
    while (rho_.size() % lanes != 0) {
        rho_.push_back(0);
        z_.push_back(0);
        area_.push_back(0);
        for (std::vector<double>* column : {jRho_, jAlpha_, jZ_}) {
            column[0].push_back(0);
            column[1].push_back(0);
        }
    }
}

// The rings whose Bessel functions the asymptotic terms give, four side by side, as
// scatteredFarField takes them; the others weighted 0.
BIFLECT_WIDE_VECTORS void RingFarField::asymptoticInLanes(double st, double ct, double* total,
                                                          double* __restrict taken) const {
    double sum[6][lanes] = {};
    const double k = wavenumber_, from = from_;
    constexpr double rootHalf = 0.70710678118654752440;
    const double *ringRho = rho_.data(), *ringZ = z_.data(), *ringArea = area_.data();
    const double *jRhoRe = jRho_[0].data(), *jRhoIm = jRho_[1].data();
    const double *jAlphaRe = jAlpha_[0].data(), *jAlphaIm = jAlpha_[1].data();
    const double *jZRe = jZ_[0].data(), *jZIm = jZ_[1].data();
    const std::size_t size = rho_.size();
    for (std::size_t block = 0; block < size; block += lanes) {
        for (std::size_t l = 0; l < lanes; ++l) {
            const std::size_t i = block + l;
            const double x = k * ringRho[i] * st;
            const double on = (x > 0) & (x >= from) ? 1 : 0;
            taken[i] = on;
            const double xs = on * x + (1 - on), w = ringArea[i] * on;
            double cx, sx;
            sinCos(xs, sx, cx);
            const double cosChi = rootHalf * (cx + sx), sinChi = rootHalf * (sx - cx);
            const double size0 = std::sqrt(2 / (pi * xs)), inverse = 1 / (8 * xs);
            const double j0 = size0 * (cosChi + sinChi * inverse);
            const double j1 = size0 * (sinChi + 3 * cosChi * inverse);
            const double j2 = 2 * j1 / xs - j0;
            const double along = k * ringZ[i] * ct;
            double cz, sz;
            sinCos(std::fabs(along), sz, cz);
            const double pRe = cz * w, pIm = (along < 0 ? -sz : sz) * w;
            // jRho pi (j0 -+ j2) - jAlpha pi (j0 +- j2), and jZ 2 pi j1 j, times the phase
            const double minus = pi * (j0 - j2), plus = pi * (j0 + j2);
            const double aRe = jRhoRe[i] * minus - jAlphaRe[i] * plus;
            const double aIm = jRhoIm[i] * minus - jAlphaIm[i] * plus;
            const double bRe = -jZIm[i] * 2 * pi * j1, bIm = jZRe[i] * 2 * pi * j1;
            const double cRe = jRhoRe[i] * plus - jAlphaRe[i] * minus;
            const double cIm = jRhoIm[i] * plus - jAlphaIm[i] * minus;
            sum[0][l] += aRe * pRe - aIm * pIm;
            sum[1][l] += aRe * pIm + aIm * pRe;
            sum[2][l] += bRe * pRe - bIm * pIm;
            sum[3][l] += bRe * pIm + bIm * pRe;
            sum[4][l] += cRe * pRe - cIm * pIm;
            sum[5][l] += cRe * pIm + cIm * pRe;
        }
    }
    for (int c = 0; c < 6; ++c)
        for (std::size_t l = 0; l < lanes; ++l) total[c] += sum[c][l];
}

FarField RingFarField::at(double theta) const {
    // every phase within the inline sine's range: the lanes, then the rings below the switch
    if (!(wavenumber_ * reach_ < 0x1p20))
        return scatteredFarField(currents_, wavenumber_, theta, from_);
    const double st = std::sin(theta), ct = std::cos(theta);
    double n[6] = {};
    std::vector<double> taken(rho_.size());
    asymptoticInLanes(st, ct, n, taken.data());
    Complex nx0(n[0], n[1]), nz0(n[2], n[3]), nx90(n[4], n[5]);
    for (std::size_t i = 0; i < currents_.size(); ++i) {
        if (taken[i] != 0) continue;
        const RingCurrent& c = currents_[i];
        addRingFarField(c, wavenumber_, st, ct, nx0, nz0, nx90);
    }
    const Complex scale(0, -wavenumber_ * freeSpaceImpedance / (4 * pi));
    return {scale * (nx0 * ct - nz0 * st), scale * -nx90};
}

}  // namespace biflect::diffraction
