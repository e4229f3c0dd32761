// lib/shaping: a dual reflector shaped by geometrical optics so that the feed's power lands
// on the aperture as a chosen law. Uses illumination, geometry and numeric.
//
// Rotational symmetry, the feed's phase centre at the origin of the meridian plane, z
// toward the subreflector, lengths in one unit, double precision. The energy balance fixes
// the ray mapping rho(theta) from the feed angle to the aperture radius; equal path and the
// reflection law at the subreflector give one ordinary differential equation for its
// distance from the feed, r(theta); the main reflector follows point by point. The pair
// shares the feed, the subreflector's edge and the main reflector's rim with the classical
// pair (paraboloid and hyperboloid or ellipsoid) of the same sizes. docs/shaping.md has the
// equations.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "illumination/feed_pattern.h"

namespace biflect::shaping {

enum class Form { Cassegrain, Gregorian };

// "cassegrain", "gregorian".
std::string_view formName(Form form);

// The aperture laws, in field: uniform; a pedestal c + (1 - c)(1 - rho^2/R^2)^p with c the
// field at the rim, 10^(-|edgeDb|/20); a table of field levels (dB, normalised to their
// peak) at radii given as fractions of the rim's, 0 to 1, interpolated linearly in dB.
struct UniformLaw {};
struct PedestalLaw {
    double edgeDb = 0;
    double power = 1;
};
struct TabulatedLaw {
    std::vector<double> radius;  // fractions of the rim radius, 0 first, increasing, 1 last
    std::vector<double> fieldDb;
    std::string source;  // where it came from, for summaries
};
using ApertureLaw = std::variant<UniformLaw, PedestalLaw, TabulatedLaw>;

// "uniform", "pedestal -10 dB (p 1)", "tabulated law.txt".
std::string lawName(const ApertureLaw& law);

// The law's field at `fraction` of the rim radius (0 to 1), its peak 1 for the table.
double lawField(const ApertureLaw& law, double fraction);

// The law's power inside `fraction` of the rim radius: the integral of field^2 x dx from 0,
// closed forms for the uniform law and the pedestal, exact for the table's pieces.
double lawPower(const ApertureLaw& law, double fraction);

// The most rows of a tabulated law and the largest file read.
inline constexpr int lawCapacity = 3610;
inline constexpr std::size_t lawFileMostBytes = std::size_t(4) << 20;

// A law's table from its text: one row a line, radius fraction and field in dB, separated
// by blanks, tabs or a comma, numbers decimal (numeric/decimal.h), '#' starting a comment,
// LF, CR LF or CR line ends. The first radius 0, each next one larger, the last 1.
// `error` is "LINE: what is wrong" (or what is wrong for the text as a whole); the law is
// then empty.
TabulatedLaw parseApertureLaw(std::string_view text, std::string& error);

// The law of the file at `path`, at most lawFileMostBytes, as parseApertureLaw reads its
// text; `error` "LINE: what is wrong", or the system's reason for a file that cannot be
// read.
TabulatedLaw readApertureLaw(const std::string& path, std::string& error);

// What the synthesis starts from. The main reflector's rim is that of the classical
// paraboloid of focal ratio `focalRatio` whose rim ray passes the subreflector's edge.
struct ShapingInput {
    double diameter = 0;     // D, the main reflector's rim
    double subDiameter = 0;  // Ds, the subreflector's rim
    double subAngle = 0;     // degrees from the feed's axis to the subreflector's edge
    double focalRatio = 0;   // F/D of the classical paraboloid
    Form form = Form::Cassegrain;
    FeedModel feed = CosQFeed{};
    ApertureLaw law = UniformLaw{};
    double rho0 = 0;   // aperture radius of the axial ray: 0 a smooth vertex
    int points = 401;  // rows of the table, 3 to tableCapacity
};

inline constexpr int leastPoints = 3;
inline constexpr int mostPoints = 20001;
// Below this many decibels at the rim a law is taken to vanish there.
inline constexpr double faintestRimDb = -40;

// The classical pair of the same sizes: paraboloid of focal length f with its focus on the
// axis at zFocus, its vertex and rim; the subreflector (hyperboloid for Cassegrain,
// ellipsoid for Gregorian) with foci at the feed and the paraboloid's focus through the
// subreflector's edge: r = (4a^2 - zFocus^2) / (4a - 2 zFocus cos(theta)).
struct ClassicalPair {
    double focalLength = 0;
    double zFocus = 0;
    double magnification = 0;  // M of rho = 2 f M tan(theta/2)
    double semiAxis = 0;       // a
    double pathConstant = 0;   // C of the classical pair, the same as the shaped one's
    double subVertexZ = 0;     // r(0)
    double mainVertexZ = 0;    // zFocus - f
    double rimZ = 0;           // the main reflector's rim
    double edgeZ = 0;          // the subreflector's edge, at radius Ds/2
    double subDistance(double theta) const;  // r(theta), theta in radians
    double mainZ(double radius) const;       // the paraboloid at `radius`
    double mapping(double theta) const;      // 2 f M tan(theta/2)
};

// The classical pair of the input's sizes, or `refusal` when there is none.
ClassicalPair classicalPair(const ShapingInput& input, std::string& refusal);

// One row of the table: a ray of the feed at `angle` from the axis, where it meets the
// subreflector and the main reflector. In the meridian half-plane where the main
// reflector's radius is positive: the subreflector's x is negative for the Gregorian form,
// whose rays cross the axis. Slopes are dz/dx and dz/drho.
struct ProfileRow {
    double angle = 0;    // degrees
    double mapping = 0;  // the aperture radius the law assigns to the ray
    double subX = 0, subZ = 0, subSlope = 0;
    double mainRho = 0, mainZ = 0, mainSlope = 0;
};

// The design's tables and constants: what profiles.csv holds.
struct ProfileTable {
    Form form = Form::Cassegrain;
    std::string unit;  // of the lengths, "in", or empty when none is named
    double diameter = 0;
    double subDiameter = 0;
    double pathConstant = 0;  // C: from the feed over both reflectors to the plane z = 0
    std::vector<ProfileRow> rows;
};

// Efficiencies by geometrical optics: spillover (the feed's power within the
// subreflector's edge), illumination (the aperture field against a uniform one over the
// whole disc) and blockage (the field within Ds/2 left out); their product the aperture
// efficiency.
struct Efficiencies {
    double spillover = 0;
    double illumination = 0;
    double blockage = 0;
    double aperture() const { return spillover * illumination * blockage; }
};

// 10 log10(efficiency (pi D / wavelength)^2), dBi.
double directivityDbi(double apertureEfficiency, double diameter, double wavelength);

// The shaped pair.
struct ShapedDesign {
    std::string refusal;  // why there is none, a clause; empty for a design
    ShapingInput input;
    ClassicalPair classical;
    ProfileTable table;
    Efficiencies shaped, classicalEfficiencies;
    double subVertexZ = 0;            // the subreflector on the axis
    double innerRho = 0, innerZ = 0;  // the main reflector's point of the axial ray
    double rimZ = 0;                  // the main reflector's rim (the classical one's)
    double edgeZ = 0;                 // the subreflector's edge
    double classicalPower = 0;        // the integral of classicalField^2 rho drho over the disc
    bool ok() const { return refusal.empty(); }
};

// The design of `input`: refused, with the reason, for input that makes no pair (a ray
// that would graze the subreflector or never reach a main reflector, a law that vanishes
// at the rim, a feed that is zero within the subreflector's edge).
ShapedDesign shapeDesign(const ShapingInput& input);

// The classical pair's aperture field at `radius` on the design's feed: the feed's voltage
// times cos^2(theta/2), the root of the ray tube's spreading, at theta = 2 atan(rho / 2fM).
double classicalField(const ShapedDesign& design, double radius);

// The aperture's power density at `radius` over the uniform density of the same power on
// the whole disc: the shaped design's (the law, nothing inside rho0) and the classical
// pair's.
double shapedDensity(const ShapedDesign& design, double radius);
double classicalDensity(const ShapedDesign& design, double radius);

// The synthesis for a given ray mapping (feed angle in radians to aperture radius, from
// rho0 at 0 to D/2 at the edge, increasing): the table of `input.points` rows, or
// `refusal`. What shapeDesign does once the law has given the mapping; the classical
// mapping gives back the classical pair.
ProfileTable synthesise(const ShapingInput& input, const std::function<double(double)>& mapping,
                        std::string& refusal);

// The feed angles (radians, increasing from 0 to `edge`) of `points` rows: even steps, and
// with rho0 above 0 closer steps near the axis, where the mapping turns from rho0 to its
// slope within an angle of about rho0 over that slope.
std::vector<double> rowAngles(double edge, int points, double rho0, double rim);

// The exported tables traced anew: splines through the table's points only, rays at the
// angles halfway between rows, from the feed over both surfaces to the plane z = 0.
struct Verification {
    double pathError = 0;     // largest |path - C|, in the unit of the lengths
    double densityError = 0;  // largest relative deviation of the traced aperture density
    int rays = 0;
    std::string failure;  // a ray the tables could not trace; empty when every one traced
};
// `feedShare` is the feed's power within an angle (radians) as a share of the
// subreflector's, `apertureShare` the law's power from the axial ray's radius to a radius
// as a share of the whole: the traced density is the ratio of their steps between
// neighbouring rays.
Verification verifyTable(const ProfileTable& table, const std::function<double(double)>& feedShare,
                         const std::function<double(double)>& apertureShare);

// The verification of a design's exported table, with the design's feed and law.
Verification verifyDesign(const ShapedDesign& design, const ProfileTable& exported);

// The named values of a design's summary, as summary.csv and the Python module name
// them: `length` values get the unit's suffix in the file (diameter_in). NaN where there
// is none: the directivities and the path error in wavelengths without a frequency (0),
// the verification's numbers when a ray could not be traced.
struct NamedValue {
    const char* name;
    double value;
    bool length;
};
std::vector<NamedValue> summaryValues(const ShapedDesign& design, const Verification& check,
                                      double frequency, double wavelength);

// A ray of the feed traced over the splines of a table.
struct TracedRay {
    bool traced = false;
    double subX = 0, subZ = 0;  // where it meets the subreflector (x signed as in rows)
    double mainRho = 0, mainZ = 0;
    double apertureRho = 0;  // where it crosses the plane z = 0
    double path = 0;         // feed to the plane z = 0
};

// The surfaces of a table as splines: each reflector's z cubic between its points with the
// table's slopes there (Hermite), so that only the table is used. The subreflector's over
// its radius; the main reflector's over s = sqrt(rho^2 - rho0^2), rho0 its inner radius:
// with rho0 above 0 the mapping leaves rho0 as theta^2, so the slope over rho grows as the
// root of rho - rho0 there, which no cubic in rho follows, while over s it is smooth.
class SplinePair {
  public:
    explicit SplinePair(const ProfileTable& table);
    // The ray at `angle` radians from the feed's axis, 0 to the edge's angle.
    TracedRay trace(double angle) const;
    double subZ(double x) const;  // x as in the rows
    double mainZ(double rho) const;
    double mainSlope(double rho) const;
    double edgeAngle() const { return edge_; }
    const ProfileTable& table() const { return table_; }

  private:
    ProfileTable table_;
    double stretched(double rho) const;  // s of a radius
    double edge_ = 0;
    double inner_ = 0;  // rho0, the main reflector's inner radius
    double side_ = 1;   // the sign of the subreflector's x
    // the columns as the splines take them: the subreflector over |x|
    std::vector<double> subU_, subZ_, subM_, mainU_, mainZ_, mainM_, angle_;
};

// profiles.csv: its header, then one row a table row, every number in the digits that
// read back as the same double. `unit` names the lengths ("in"), or is empty.
std::string profilesCsv(const ProfileTable& table, const std::string& unit);

// A table read back from profiles.csv's text, or `error` ("LINE: what is wrong"). The
// header names the unit, whichever it is.
ProfileTable parseProfilesCsv(std::string_view text, std::string& error);

// The largest profiles.csv read: 20001 rows of 8 shortest doubles take under 4 MiB.
inline constexpr std::size_t profilesFileMostBytes = std::size_t(8) << 20;

// profiles.csv at `path`, as parseProfilesCsv reads its text, or `error` as
// readApertureLaw says it.
ProfileTable readProfilesCsv(const std::string& path, std::string& error);

// The points of the profile files biflect writes (radial, axial from the main vertex
// toward the feed's side): the subreflector's and the main reflector's, from the axis out.
struct ProfilePoint {
    double radial = 0;
    double axial = 0;
};
std::vector<ProfilePoint> profileFilePoints(const ProfileTable& table, bool subreflector,
                                            const ClassicalPair& classical);

// A profile file as biflect writes one: " Gen. Subr Dia:" (or " Gen. Main Dia:") with the
// diameter, the classical paraboloid's rim angle, k 1, and the subreflector's vertex and
// the feed from its focus over its focal length; the point count, 1 and the surface's
// code; the points in E18.10, from double.
std::string profileFileText(const ProfileTable& table, bool subreflector,
                            const ClassicalPair& classical, double rimAngle);

// The classical paraboloid's rim angle seen from its focus, degrees.
double rimAngleOf(double focalRatio);

}  // namespace biflect::shaping
