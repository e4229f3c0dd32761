#include "diffraction/physical_optics.h"

#include <cmath>

namespace biflect::diffraction {
namespace {

// in double: the float biflect::pi is the single-precision model's
constexpr double pi = piDouble;

Field cross(const Point& a, const Field& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

}  // namespace

void feedField(const Feed& feed, const Point& at, Field& e, Field& h) {
    const double dx = at.x, dy = at.y, dz = at.z - feed.position;
    const double r = std::sqrt(dx * dx + dy * dy + dz * dz);
    const Point u{dx / r, dy / r, dz / r};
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

ScatteredNearField::ScatteredNearField(const std::vector<RingCurrent>& currents, double wavenumber,
                                       double azimuthFactor)
    : wavenumber_(wavenumber) {
    // reserved whole, so that the memory is what an estimate counts, never twice that
    std::size_t count = 0;
    for (const RingCurrent& c : currents)
        count += std::size_t(azimuthPoints(azimuthFactor, wavenumber, c.ring.rho)) / 2 + 1;
    ePlaneSources_.reserve(count);
    hPlaneSources_.reserve(count);
    for (const RingCurrent& c : currents) {
        const int n = azimuthPoints(azimuthFactor, wavenumber, c.ring.rho);
        const double step = 2 * pi / n;
        auto source = [&](int j, double fold) {
            const double a = j * step;
            const double ca = std::cos(a), sa = std::sin(a);
            const double w = c.ring.area * step * fold;
            const Complex jx = (c.jRho * ca * ca - c.jAlpha * sa * sa) * w;
            const Complex jy = (c.jRho + c.jAlpha) * sa * ca * w;
            const Complex jz = c.jZ * ca * w;
            return Source{c.ring.rho * ca, c.ring.rho * sa, c.ring.z,  jx.real(), jx.imag(),
                          jy.real(),       jy.imag(),       jz.real(), jz.imag()};
        };
        // mirror images across the plane of the observation point add up; both end
        // nodes lie on the mirror plane
        for (int j = 0; j <= n / 2; ++j)
            ePlaneSources_.push_back(source(j, j == 0 || j == n / 2 ? 1 : 2));
        for (int j = -n / 4; j <= n / 4; ++j)
            hPlaneSources_.push_back(source(j, j == -n / 4 || j == n / 4 ? 1 : 2));
    }
}

// Sums over the sources of (A J - B (J.u) u) exp(-jkR)/R for E and (J x u)(1 + jkR)
// exp(-jkR)/R^2 for H; the constant factors come after the sum.
void ScatteredNearField::ePlane(double rho, double z, Field& e, Field& h) const {
    double exRe = 0, exIm = 0, ezRe = 0, ezIm = 0, hyRe = 0, hyIm = 0;
    const double k = wavenumber_;
    for (const Source& s : ePlaneSources_) {
        const double rx = rho - s.x, ry = -s.y, rz = z - s.z;
        const double r = std::sqrt(rx * rx + ry * ry + rz * rz);
        const double inv = 1 / r;
        const double ux = rx * inv, uy = ry * inv, uz = rz * inv;
        const double kr = k * r, q = 1 / kr;
        const double c = std::cos(kr), sn = std::sin(kr);
        const double aRe = 1 - q * q, aIm = -q;
        const double bRe = 1 - 3 * q * q, bIm = -3 * q;
        const double jrRe = s.jxRe * ux + s.jyRe * uy + s.jzRe * uz;
        const double jrIm = s.jxIm * ux + s.jyIm * uy + s.jzIm * uz;
        const double bjRe = bRe * jrRe - bIm * jrIm, bjIm = bRe * jrIm + bIm * jrRe;
        const double vxRe = aRe * s.jxRe - aIm * s.jxIm - bjRe * ux;
        const double vxIm = aRe * s.jxIm + aIm * s.jxRe - bjIm * ux;
        const double vzRe = aRe * s.jzRe - aIm * s.jzIm - bjRe * uz;
        const double vzIm = aRe * s.jzIm + aIm * s.jzRe - bjIm * uz;
        const double gRe = c * inv, gIm = -sn * inv;  // exp(-jkR)/R
        exRe += vxRe * gRe - vxIm * gIm;
        exIm += vxRe * gIm + vxIm * gRe;
        ezRe += vzRe * gRe - vzIm * gIm;
        ezIm += vzRe * gIm + vzIm * gRe;
        const double pRe = (c + kr * sn) * inv * inv, pIm = (kr * c - sn) * inv * inv;
        const double cyRe = s.jzRe * ux - s.jxRe * uz, cyIm = s.jzIm * ux - s.jxIm * uz;
        hyRe += cyRe * pRe - cyIm * pIm;
        hyIm += cyRe * pIm + cyIm * pRe;
    }
    const Complex eScale(0, -k * freeSpaceImpedance / (4 * pi));
    e = {eScale * Complex(exRe, exIm), 0, eScale * Complex(ezRe, ezIm)};
    h = {0, Complex(hyRe, hyIm) / (4 * pi), 0};
}

void ScatteredNearField::hPlane(double rho, double z, Field& e, Field& h) const {
    double exRe = 0, exIm = 0, hyRe = 0, hyIm = 0, hzRe = 0, hzIm = 0;
    const double k = wavenumber_;
    for (const Source& s : hPlaneSources_) {
        const double rx = -s.x, ry = rho - s.y, rz = z - s.z;
        const double r = std::sqrt(rx * rx + ry * ry + rz * rz);
        const double inv = 1 / r;
        const double ux = rx * inv, uy = ry * inv, uz = rz * inv;
        const double kr = k * r, q = 1 / kr;
        const double c = std::cos(kr), sn = std::sin(kr);
        const double aRe = 1 - q * q, aIm = -q;
        const double bRe = 1 - 3 * q * q, bIm = -3 * q;
        const double jrRe = s.jxRe * ux + s.jyRe * uy + s.jzRe * uz;
        const double jrIm = s.jxIm * ux + s.jyIm * uy + s.jzIm * uz;
        const double bjRe = bRe * jrRe - bIm * jrIm, bjIm = bRe * jrIm + bIm * jrRe;
        const double vxRe = aRe * s.jxRe - aIm * s.jxIm - bjRe * ux;
        const double vxIm = aRe * s.jxIm + aIm * s.jxRe - bjIm * ux;
        const double gRe = c * inv, gIm = -sn * inv;
        exRe += vxRe * gRe - vxIm * gIm;
        exIm += vxRe * gIm + vxIm * gRe;
        const double pRe = (c + kr * sn) * inv * inv, pIm = (kr * c - sn) * inv * inv;
        const double cyRe = s.jzRe * ux - s.jxRe * uz, cyIm = s.jzIm * ux - s.jxIm * uz;
        const double czRe = s.jxRe * uy - s.jyRe * ux, czIm = s.jxIm * uy - s.jyIm * ux;
        hyRe += cyRe * pRe - cyIm * pIm;
        hyIm += cyRe * pIm + cyIm * pRe;
        hzRe += czRe * pRe - czIm * pIm;
        hzIm += czRe * pIm + czIm * pRe;
    }
    const Complex eScale(0, -k * freeSpaceImpedance / (4 * pi));
    e = {eScale * Complex(exRe, exIm), 0, 0};
    h = {0, Complex(hyRe, hyIm) / (4 * pi), Complex(hzRe, hzIm) / (4 * pi)};
}

void besselJ012(double x, double& j0, double& j1, double& j2) {
    if (x < 1e-3) {
        const double x2 = x * x;
        j0 = 1 - x2 / 4;
        j1 = 0.5 * x * (1 - x2 / 8);
        j2 = x2 / 8 * (1 - x2 / 12);
        return;
    }
    j0 = std::cyl_bessel_j(0.0, x);
    j1 = std::cyl_bessel_j(1.0, x);
    j2 = 2 * j1 / x - j0;
}

FarField scatteredFarField(const std::vector<RingCurrent>& currents, double wavenumber,
                           double theta) {
    const double st = std::sin(theta), ct = std::cos(theta);
    Complex nx0, nz0, nx90;
    for (const RingCurrent& c : currents) {
        double j0, j1, j2;
        besselJ012(wavenumber * c.ring.rho * st, j0, j1, j2);
        const Complex phase = std::exp(Complex(0, wavenumber * c.ring.z * ct)) * c.ring.area;
        nx0 += (c.jRho * (pi * (j0 - j2)) - c.jAlpha * (pi * (j0 + j2))) * phase;
        nz0 += c.jZ * Complex(0, 2 * pi * j1) * phase;
        nx90 += (c.jRho * (pi * (j0 + j2)) - c.jAlpha * (pi * (j0 - j2))) * phase;
    }
    const Complex scale(0, -wavenumber * freeSpaceImpedance / (4 * pi));
    // theta^ = (cos, 0, -sin) at phi = 0; phi^ = -x^ at phi = 90 degrees
    return {scale * (nx0 * ct - nz0 * st), scale * -nx90};
}

}  // namespace biflect::diffraction
