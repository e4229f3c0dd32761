#include "biflect-plot/cross_section.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/reflector.h"
#include "numeric/numeric.h"

namespace biflect::tools::plot {
namespace {

// The typical design's profile files and feed location (13.3013 from the main vertex).
const std::string sectionSub =
    " Gen. Subr Dia: 100.000 THMAX:  60.00 k: 1.000 n: 0.231 f: 0.693\n"
    "   7   1   1\n"
    "  0.0000000000E+00  0.3330126190E+02\n"
    "  0.1756496072E+01  0.3333968353E+02\n"
    "  0.3582228422E+01  0.3345917511E+02\n"
    "  0.5558526516E+01  0.3367361450E+02\n"
    "  0.7795773506E+01  0.3401062393E+02\n"
    "  0.1046379089E+02  0.3452109909E+02\n"
    "  0.1385641193E+02  0.3530126572E+02\n";

const std::string sectionMain =
    " Gen. Main Dia: 100.000 THMAX:  60.00 k: 1.000 n: 0.231 f: 0.693\n"
    "   7   1   0\n"
    "  0.0000000000E+00  0.0000000000E+00\n"
    "  0.7576739788E+01  0.3314388394E+00\n"
    "  0.1527036285E+02  0.1346286416E+01\n"
    "  0.2320507813E+02  0.3108891726E+01\n"
    "  0.3152074242E+02  0.5736306190E+01\n"
    "  0.4038342285E+02  0.9415550232E+01\n"
    "  0.4999999619E+02  0.1443375587E+02\n";

Profile profile(const std::string& text) {
    std::istringstream in(text);
    ProfileError error;
    return readProfile(in, error).value();
}

TEST(CrossSection, TypicalDesign) {
    CrossSection s = buildCrossSection(profile(sectionSub), profile(sectionMain), 13.3013, {});
    // both halves: the lower rim, the vertex, the upper rim
    ASSERT_EQ(13u, s.mainReflector.size());
    EXPECT_DOUBLE_EQ(14.43375587, s.mainReflector.front().x);
    EXPECT_DOUBLE_EQ(-49.99999619, s.mainReflector.front().y);
    EXPECT_DOUBLE_EQ(0, s.mainReflector[6].x);
    EXPECT_DOUBLE_EQ(49.99999619, s.mainReflector.back().y);
    ASSERT_EQ(13u, s.subreflector.size());
    EXPECT_DOUBLE_EQ(33.30126190, s.subreflector[6].x);
    EXPECT_DOUBLE_EQ(-13.85641193, s.subreflector.front().y);
    EXPECT_DOUBLE_EQ(13.3013, s.feed.x);
    EXPECT_DOUBLE_EQ(0, s.feed.y);

    // the rows outside the subreflector's shadow (radius 13.856): rows 3 to 7, five rays
    ASSERT_EQ(5u, s.rays.size());
    // from the plane 15% of the depth beyond the farthest point, the subreflector's rim
    const double start = 35.30126572 * 1.15;
    const std::vector<XY> rim = {
        {start, 49.99999619}, {14.43375587, 49.99999619}, {35.30126572, 13.85641193}, {13.3013, 0}};
    ASSERT_EQ(4u, s.rays.back().size());
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_DOUBLE_EQ(rim[k].x, s.rays.back()[k].x);
        EXPECT_DOUBLE_EQ(rim[k].y, s.rays.back()[k].y);
    }
    EXPECT_DOUBLE_EQ(15.27036285, s.rays.front()[1].y);
    EXPECT_DOUBLE_EQ(3.582228422, s.rays.front()[2].y);
}

Reflector header(const std::string& diameter, const std::string& thetaMax, const std::string& k,
                 const std::string& originToVertex) {
    return {{{"Reflector diameter", diameter},
             {"Maximum angle from axis", thetaMax},
             {"k shape factor", k},
             {"Origin to Vertex", originToVertex}},
            {}};
}

TEST(MainReflectorShape, FromTheHeaderBlock) {
    auto shape = mainReflectorShape(header("100.0000", "60.000", "1.0000", "43.3013"));
    ASSERT_TRUE(shape);
    EXPECT_DOUBLE_EQ(100, shape->diameter);
    EXPECT_DOUBLE_EQ(60, shape->thetaMax);
    EXPECT_DOUBLE_EQ(1, shape->k);
    EXPECT_DOUBLE_EQ(43.3013, shape->originToVertex);
    EXPECT_FALSE(mainReflectorShape(header("100.0000", "60.000", "1.0000", "")));  // NaN printed
    EXPECT_FALSE(mainReflectorShape(header("*********", "60.000", "1.0000", "43.3013")));
    EXPECT_FALSE(mainReflectorShape(Reflector{}));
}

// Closed forms of the three named shapes (focus at axial coordinate rho0 in the files'
// frame): the paraboloid k = 1 has axial = radial^2 / (4 rho0), the plane k = 2 axial = 0,
// the sphere k = 0 lies at rho0 from the focus. The rims are at the diameter's half.
TEST(MainReflectorCurve, NamedShapesFollowTheirClosedForms) {
    struct Case {
        const char* name;
        MainReflectorShape shape;
        double rimAxial;  // the rim's axial coordinate
    };
    const Case cases[] = {
        // D 100, rim 60 degrees: rho0 = 50 / (sin 60 / cos^2 30) = 43.30127, rim at 50^2/(4 rho0)
        {"paraboloid", {100, 60, 1, 43.30127018922193}, 2500 / (4 * 43.30127018922193)},
        // D 100, rim 45 degrees: rho0 = 50 / tan 45 = 50, the plane z = rho0
        {"plane", {100, 45, 2, 50}, 0},
        // D 100, rim 30 degrees: rho0 = 50 / sin 30 = 100, rim at 100 - 100 cos 30
        {"sphere", {100, 30, 0, 100}, 100 - 100 * std::cos(piDouble / 6)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double rho0 = c.shape.originToVertex;
        std::vector<XY> line = mainReflectorCurve(c.shape, 50);
        ASSERT_EQ(101u, line.size());  // 51 a side, the vertex once
        EXPECT_NEAR(-50, line.front().y, 1e-9);
        EXPECT_NEAR(50, line.back().y, 1e-9);
        EXPECT_NEAR(c.rimAxial, line.back().x, 1e-9);
        EXPECT_NEAR(0, line[50].x, 1e-12);
        EXPECT_NEAR(0, line[50].y, 1e-12);
        for (const XY& p : line) {
            if (c.shape.k == 1) {
                EXPECT_NEAR(p.y * p.y / (4 * rho0), p.x, 1e-9);
            } else if (c.shape.k == 2) {
                EXPECT_NEAR(0, p.x, 1e-9);
            } else {
                EXPECT_NEAR(rho0, std::hypot(rho0 - p.x, p.y), 1e-9);
            }
        }
    }
}

TEST(SmoothThrough, PassesThroughEveryPointAndKeepsStraightLinesStraight) {
    const std::vector<XY> points = {
        {35.3, -13.86}, {33.67, -5.56}, {33.30, 0}, {33.67, 5.56}, {35.3, 13.86}};
    std::vector<XY> line = smoothThrough(points, 8);
    ASSERT_EQ(4u * 8 + 1, line.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_NEAR(points[i].x, line[8 * i].x, 1e-12);
        EXPECT_NEAR(points[i].y, line[8 * i].y, 1e-12);
    }
    // symmetric points give a symmetric line, so it crosses the axis square to it
    for (std::size_t i = 0; i < line.size(); ++i) {
        EXPECT_NEAR(line[i].x, line[line.size() - 1 - i].x, 1e-9);
        EXPECT_NEAR(line[i].y, -line[line.size() - 1 - i].y, 1e-9);
    }
    // points on a line, unevenly spaced: every point of the curve is on it
    for (const XY& p : smoothThrough({{0, 1}, {1, 3}, {4, 9}, {4.5, 10}}, 5))
        EXPECT_NEAR(2 * p.x + 1, p.y, 1e-9);
    // repeated points are dropped; two points are a straight line
    EXPECT_EQ(2u, smoothThrough({{0, 0}, {0, 0}, {1, 1}}, 5).size());
}

// The drawing's double-precision twins against the single-precision model they copy: the
// reflector profile of lib/geometry and the natural spline of lib/numeric.
TEST(Twins, MainReflectorCurveIsTheGeometryLibrarysProfile) {
    const struct {
        float diameter, thetaMax, k;
    } shapes[] = {{100, 60, 1}, {100, 30, 0}, {100, 90, 0.5f}, {100, 45, 2}, {3, 100, 1.5f}};
    for (const auto& c : shapes) {
        const GeneralizedReflector reflector = makeReflector(c.diameter, c.thetaMax, c.k);
        const MainReflectorShape shape{c.diameter, c.thetaMax, c.k, reflector.originToVertex};
        const int perHalf = 6;
        const std::vector<XY> line = mainReflectorCurve(shape, perHalf);
        ASSERT_EQ(std::size_t(2 * perHalf + 1), line.size()) << c.k << " " << c.thetaMax;
        for (int i = 0; i <= perHalf; ++i) {
            const XY& p = line[std::size_t(perHalf + i)];
            const float theta = float(double(c.thetaMax) * degToRad * i / perHalf);
            const double r = std::hypot(reflector.originToVertex - p.x, p.y);
            EXPECT_NEAR(1, r / profileDistance(reflector, theta), 1e-6)
                << c.k << " " << c.thetaMax << " at " << i;
        }
    }
}

TEST(Twins, SmoothThroughIsTheNumericLibrarysSpline) {
    // the typical subreflector's profile points, upper half, over their chord length
    const std::vector<XY> points = {
        {33.30126, 0},        {33.33968, 1.756496}, {33.45918, 3.582228}, {33.67361, 5.558527},
        {34.01062, 7.795774}, {34.52110, 10.46379}, {35.30127, 13.85641}};
    const int n = int(points.size()), perInterval = 4;
    std::vector<float> t{0}, x, y;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i > 0)
            t.push_back(float(t.back() + std::hypot(points[i].x - points[i - 1].x,
                                                    points[i].y - points[i - 1].y)));
        x.push_back(float(points[i].x));
        y.push_back(float(points[i].y));
    }
    std::vector<float> sx(n), cx2(n), cx3(n), sy(n), cy2(n), cy3(n);
    SPLINP(t.data(), x.data(), n, sx.data(), cx2.data(), cx3.data());
    SPLINP(t.data(), y.data(), n, sy.data(), cy2.data(), cy3.data());
    const std::vector<XY> line = smoothThrough(points, perInterval);
    ASSERT_EQ(std::size_t((n - 1) * perInterval + 1), line.size());
    for (int i = 0; i + 1 < n; ++i) {
        for (int s = 0; s < perInterval; ++s) {
            const float at = float(t[i] + double(t[i + 1] - t[i]) * s / perInterval);
            float vx = 0, vy = 0, derivative = 0;
            SPEVP(t.data(), x.data(), sx.data(), cx2.data(), cx3.data(), n, at, vx, derivative);
            SPEVP(t.data(), y.data(), sy.data(), cy2.data(), cy3.data(), n, at, vy, derivative);
            const XY& p = line[std::size_t(i * perInterval + s)];
            EXPECT_NEAR(vx, p.x, 1e-4) << i << " " << s;
            EXPECT_NEAR(vy, p.y, 1e-4) << i << " " << s;
        }
    }
}

TEST(CrossSection, MainReflectorFromItsEquationWithTheFocus) {
    const MainReflectorShape shape{100, 60, 1, 43.3013};
    CrossSection s =
        buildCrossSection(profile(sectionSub), profile(sectionMain), 13.3013, {}, shape);
    ASSERT_TRUE(s.focus);
    EXPECT_DOUBLE_EQ(43.3013, s.focus->x);
    EXPECT_DOUBLE_EQ(0, s.focus->y);
    ASSERT_FALSE(s.mainCurve.empty());
    EXPECT_NEAR(50, s.mainCurve.back().y, 1e-3);
    EXPECT_NEAR(14.43375587, s.mainCurve.back().x, 1e-4);  // the profile's rim point
    // the subreflector's line runs from rim to rim through its points
    EXPECT_DOUBLE_EQ(-13.85641193, s.subCurve.front().y);
    EXPECT_DOUBLE_EQ(13.85641193, s.subCurve.back().y);
    // without the header, no focus and the main reflector through its points
    CrossSection plain = buildCrossSection(profile(sectionSub), profile(sectionMain), 13.3013, {});
    EXPECT_FALSE(plain.focus);
    EXPECT_DOUBLE_EQ(-49.99999619, plain.mainCurve.front().y);
}

TEST(CrossSection, RaysCrossTheAxisWhereTheTableSaysSo) {
    std::vector<int> sides(7, -1);
    CrossSection s = buildCrossSection(profile(sectionSub), profile(sectionMain), 13.3013, sides);
    for (const auto& ray : s.rays) {
        EXPECT_GT(ray[1].y, 0);
        EXPECT_LT(ray[2].y, 0);
    }
}

TEST(CrossSection, SidesFromTheDesignsFeedTable) {
    const std::string report =
        "\n Generalized Reflector using k factor: \n"
        " Subref Center to Origin:  -20.0000\n"
        " Feed to Origin:            30.0000\n"
        "\n Aperture to Feed angle Table\n\n"
        "  Aperture   Feed     Feed    Subref  Subref    Main\n"
        "   Radius    Angle    Deriv   radius  Z-axis    Angle\n"
        "    0.000    0.000   -0.529   0.0000  63.301    0.000\n"
        "   31.521  -16.567   -0.518 -13.8262  59.779   40.000\n"
        "   50.000  -26.008   -0.505 -20.3771  55.066   60.000\n"
        " Location of Feed in TIRA analysis:   13.3013\n";
    std::istringstream in(report);
    Report r = readReport(in).value();
    const FeedLocation& location = r.feedLocations.at(0);
    EXPECT_EQ((std::vector<int>{1, -1, -1}), subreflectorSides(r, location, 3));
    EXPECT_TRUE(subreflectorSides(r, location, 7).empty());  // not this table's design
}

TEST(CrossSection, ProfilesThatDoNotBelongTogether) {
    Profile sub = profile(sectionSub), main = profile(sectionMain);
    EXPECT_EQ("", profileMismatch(sub, main));
    EXPECT_EQ("the first profile file is not a subreflector profile", profileMismatch(main, main));
    EXPECT_EQ("the second profile file is not a main reflector profile", profileMismatch(sub, sub));
    Profile shorter = main;
    shorter.points.pop_back();
    EXPECT_EQ("the profile files have 7 and 6 points: not one design",
              profileMismatch(sub, shorter));
    Profile other = main;
    other.description[other.description.size() - 1] = '4';
    EXPECT_EQ("the profile files describe different designs", profileMismatch(sub, other));
}

}  // namespace
}  // namespace biflect::tools::plot
