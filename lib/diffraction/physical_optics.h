// The feed's field at the subreflector, the physical-optics currents it induces there and
// the field those currents radiate: near field with the exact free-space kernel, far
// field with the azimuthal integrals reduced to Bessel functions.
//
// Time dependence exp(+j omega t), waves exp(-j k r). Double precision throughout (a
// computation of its own, beside the first-order design). Lengths in any one unit.
#pragma once

#include <complex>
#include <vector>

#include "diffraction/surfaces.h"
#include "illumination/feed_pattern.h"
#include "numeric/angles.h"
#include "numeric/parallel.h"

namespace biflect::diffraction {

using Complex = std::complex<double>;

inline constexpr double freeSpaceImpedance = 376.730313668;  // ohms
// in double: the float biflect::pi is the single-precision model's
inline constexpr double pi = piDouble;

struct Point {
    double x = 0, y = 0, z = 0;
};

struct Field {
    Complex x, y, z;
};

// The feed: on the axis at z = `position` (its phase centre), looking toward -z, linearly
// polarised along x, in its far-field form (a spherical wave). With `model` null its E-
// and H-plane voltage patterns are both cos(psi/2)^exponent (peak 1 volt) and its
// polarisation is Ludwig's third definition, so that it has no cross-polar part. With a
// model, in the feed's own spherical coordinates (x, -y, -z): E_theta = E(theta) cos(phi),
// E_phi = -H(theta) sin(phi), each with its phase, so that unequal planes radiate a
// cross-polar part (E - H)/2 sin(2 phi) in Ludwig's third definition.
struct Feed {
    double position = 0;
    double exponent = 0;
    double wavenumber = 0;             // 2 pi / wavelength
    const FeedModel* model = nullptr;  // the caller's, outliving the feed
};

// Electric and magnetic field of the feed at a point.
void feedField(const Feed& feed, const Point& at, Field& e, Field& h);

// Total power the feed radiates, 2 pi / (eta (Q + 1)) for the peak voltage of 1.
double feedPower(double exponent);

// The same of any feed model: pi / eta times the integral of (E^2 + H^2) / 2 sin(theta).
double feedPower(const FeedModel& model);

// Fraction of the feed's power outside the cone of half-angle psi about its axis:
// cos(psi/2)^(2Q + 2).
double powerOutsideCone(double exponent, double psi);

// The same of any feed model.
double powerOutsideCone(const FeedModel& model, double psi);

// Power the currents J = 2 n x H do not radiate because they stop short at the rim of a
// subreflector whose rim circle has radius rimRho at height rimZ. The current across the
// rim, 2 H_alpha, steps to zero there; the part of a step's spectrum beyond k does not
// radiate, and for a current across an edge that is eta |J|^2 / (8 k) a unit of edge,
// whatever the angle of incidence (along the edge it is nothing). Around the rim:
// pi eta rimRho |H_alpha(azimuth 0)|^2 / (2 k). It is of order 1 / (k rimRho) of the
// intercepted power: 0.4 % at 13 wavelengths across with the rim lit at -10 dB.
double rimShortfall(const Feed& feed, double rimRho, double rimZ);

// The currents J = 2 n x H of one ring, in the form the rotational symmetry gives them:
// J = jRho cos(a) rho^ + jAlpha sin(a) alpha^ + jZ cos(a) z^ at azimuth a from the x axis.
struct RingCurrent {
    SubRing ring;
    Complex jRho, jAlpha, jZ;
};

std::vector<RingCurrent> ringCurrents(const std::vector<SubRing>& rings, const Feed& feed);

// The field at `at` of a current element J dS (ampere metres) at `source`, with every
// term of the free-space dyadic Green's function (1/R, 1/R^2, 1/R^3).
void elementField(double wavenumber, const Point& source, const Field& moment, const Point& at,
                  Field& e, Field& h);

// Azimuth points of the trapezoid rule on a ring of radius rho: `azimuthFactor` per
// radian of k rho, plus 16, rounded up to a multiple of 4 so that both half-circles start
// and end on a node.
int azimuthPoints(double azimuthFactor, double wavenumber, double rho);

// The near field of the currents in the two principal half-planes, on the side of
// positive x (azimuth 0, the E-plane) and of positive y (azimuth 90 degrees, the H-plane).
// By the symmetry these give the field everywhere: (E_rho, E_z, H_alpha) go as cos(a),
// (E_alpha, H_rho, H_z) as sin(a). The azimuthal integral is the trapezoid rule over
// azimuthPoints() nodes a ring, exact for the periodic integrand once the number of
// points exceeds its bandwidth (k rho at most).
struct PlaneFields {
    Field ePlaneE, ePlaneH;  // at (rho, 0, z): E_x, E_z and H_y; the rest vanish there
    Field hPlaneE, hPlaneH;  // at (0, rho, z): E_x, H_y and H_z; the rest vanish there
};

class ScatteredNearField {
  public:
    // Memory that one source takes, for estimating a run before it starts.
    static constexpr std::size_t bytesPerSource = 15 * sizeof(double);

    // `stop` is asked once a ring (Interrupted): at a high frequency the sources take
    // seconds to lay out.
    ScatteredNearField(const std::vector<RingCurrent>& currents, double wavenumber,
                       double azimuthFactor, const StopRequested& stop = {});

    // Both half-planes at distance rho from the axis and height z.
    PlaneFields at(double rho, double z) const;

    // Points of the half-rings, each serving both half-planes.
    std::size_t sourceCount() const { return count_; }

  private:
    // A source at azimuth a in [0, pi] from the E-plane's point lies at azimuth 90 - a
    // from the H-plane's, at the same distance: one distance and one phase serve both.
    // Columns of equal length, padded to a whole block with sources of no current.
    double wavenumber_;
    std::size_t count_ = 0;
    std::vector<double> x_, y_, z_;
    std::vector<double> eMoment_[6];  // E-plane set: J_x, J_y, J_z (re, im) times area
    std::vector<double> hMoment_[6];  // H-plane set, at azimuth 90 - a
};

// The same near field with each ring's azimuthal integral taken as its size at the point
// asks: by stationary phase where k rho rho' / R1 (R1 the distance to the ring's farthest
// point) and k R0 (R0 to its nearest) are both at least `stationaryPhaseFrom`, from the
// ring's two points nearest and farthest from the observation point with the first
// correction term; elsewhere by the trapezoid rule over as many points as that ring's
// integrand needs there (azimuthFactor times its bandwidth, plus 16). A point's work grows
// with the rings, not with their sources, and nothing but the rings is kept.
class RingNearField {
  public:
    RingNearField(const std::vector<RingCurrent>& currents, double wavenumber, double azimuthFactor,
                  double stationaryPhaseFrom);

    PlaneFields at(double rho, double z) const;

    // How the ring at (ringRho, ringZ) is taken at (rho, z): 0 by stationary phase, else
    // the points of the trapezoid rule on its half-ring.
    static int halfRingPoints(double wavenumber, double azimuthFactor, double stationaryPhaseFrom,
                              double rho, double z, double ringRho, double ringZ);

  private:
    // adds the stationary rings' terms to total[12]; taken[i] 1 for each, else 0
    void stationaryInLanes(double rho, double z, double* total, double* taken) const;
    // adds ring i's terms by its tabulated rule of n points to total[12]
    void ruleInLanes(double rho, double z, std::size_t i, int n, double* total) const;

    double wavenumber_, azimuthFactor_, from_;
    // columns of the rings: position, area a radian, currents (re, im); padded to whole
    // blocks of lanes with rings of no area after the first count_
    std::vector<double> rho_, z_, area_, jRho_[2], jAlpha_[2], jZ_[2];
    std::size_t count_ = 0;
    double widest_ = 0, lowest_ = 0, highest_ = 0;  // the rings' extent
    // cos and sin of the trapezoid rule's nodes on a half-ring, for each count of points on
    // the ring (a multiple of 4) up to mostTabulated: the rule of n points from index n / 4
    // (the nodes' weights beside them, padded to whole blocks of lanes with nodes of none)
    std::vector<std::vector<double>> cosines_, sines_, weights_;
};

// The far field r E exp(jkr) of the currents in the direction theta from +z: the theta
// component in the E-plane (phi = 0) and the phi component in the H-plane (phi = 90
// degrees); elsewhere E_theta goes as cos(phi) and E_phi as sin(phi).
struct FarField {
    Complex ePlaneTheta;
    Complex hPlanePhi;
};

FarField scatteredFarField(const std::vector<RingCurrent>& currents, double wavenumber,
                           double theta);

// The same with each ring's Bessel functions, where their argument k rho sin(theta) is at
// least `stationaryPhaseFrom`, from their first two asymptotic terms: the ring's
// stationary-phase integral in the far field.
FarField scatteredFarField(const std::vector<RingCurrent>& currents, double wavenumber,
                           double theta, double stationaryPhaseFrom);

// The same, its rings in columns so that four are summed side by side; its results agree
// with the function's to rounding.
class RingFarField {
  public:
    RingFarField(const std::vector<RingCurrent>& currents, double wavenumber,
                 double stationaryPhaseFrom);

    FarField at(double theta) const;

  private:
    // adds the asymptotic rings' sums (nx0, nz0, nx90 as re, im) to total[6]; taken[i] 1
    // for each, else 0
    void asymptoticInLanes(double st, double ct, double* total, double* taken) const;

    std::vector<RingCurrent> currents_;
    double wavenumber_, from_;
    double reach_ = 0;  // the largest distance of a ring from the axis or from z = 0
    // columns of the rings, padded with rings of no area to whole blocks of lanes
    std::vector<double> rho_, z_, area_, jRho_[2], jAlpha_[2], jZ_[2];
};

// J0, J1 and J2 of x >= 0.
void besselJ012(double x, double& j0, double& j1, double& j2);

}  // namespace biflect::diffraction
