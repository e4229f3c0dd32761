/*
 * Checks the cross section drawn from a subreflector profile and a main reflector profile.
 * readProfile parses each text, and buildCrossSection mirrors their rows into both halves, puts
 * the feed on the axis and traces each ray from a plane beyond the subreflector to the main
 * reflector, the subreflector and the feed. Points are (axial, radial), with the axial distance
 * measured from the main vertex. subreflectorSides reads from a design report which side of the
 * axis each row's subreflector point lies on. profileMismatch returns why two profiles are not one
 * design's pair, or an empty string.
 */
#include "plot/cross_section.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace biflect::plot {
namespace {

// The typical design's profile files and feed location (13.3013 from the main vertex).
const std::string typicalSub =
    " Gen. Subr Dia: 100.000 THMAX:  60.00 k: 1.000 n: 0.231 f: 0.693\n"
    "   7   1   1\n"
    "  0.0000000000E+00  0.3330126190E+02\n"
    "  0.1756496072E+01  0.3333968353E+02\n"
    "  0.3582228422E+01  0.3345917511E+02\n"
    "  0.5558526516E+01  0.3367361450E+02\n"
    "  0.7795773506E+01  0.3401062393E+02\n"
    "  0.1046379089E+02  0.3452109909E+02\n"
    "  0.1385641193E+02  0.3530126572E+02\n";

const std::string typicalMain =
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
    std::string error;
    return readProfile(in, error).value();
}

TEST(CrossSection, TypicalDesign) {
    CrossSection s = buildCrossSection(profile(typicalSub), profile(typicalMain), 13.3013, {});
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
    // The first ray belongs to the third row, the first whose main reflector radius (15.27)
    // exceeds the shadow radius of 13.856; the row before it, at 7.58, lies inside the shadow.
    EXPECT_DOUBLE_EQ(15.27036285, s.rays.front()[1].y);
    EXPECT_DOUBLE_EQ(3.582228422, s.rays.front()[2].y);
}

TEST(CrossSection, RaysCrossTheAxisWhereTheTableSaysSo) {
    // With -1 for every row, each ray crosses the axis: the main reflector point lies above it and
    // the subreflector point below.
    std::vector<int> sides(7, -1);
    CrossSection s = buildCrossSection(profile(typicalSub), profile(typicalMain), 13.3013, sides);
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
    // Each of the three rows gets a side from the sign of its subreflector radius: 0.0000 counts
    // as 1, and the two negative radii as -1.
    EXPECT_EQ((std::vector<int>{1, -1, -1}), subreflectorSides(r, location, 3));
    EXPECT_TRUE(subreflectorSides(r, location, 7).empty());  // not this table's design
}

TEST(CrossSection, ProfilesThatDoNotBelongTogether) {
    Profile sub = profile(typicalSub), main = profile(typicalMain);
    // Order matters: the subreflector profile is the first argument and the main reflector's the
    // second.
    EXPECT_EQ("", profileMismatch(sub, main));
    EXPECT_EQ("the first profile file is not a subreflector profile", profileMismatch(main, main));
    EXPECT_EQ("the second profile file is not a main reflector profile", profileMismatch(sub, sub));
    Profile shorter = main;
    shorter.points.pop_back();
    EXPECT_EQ("the profile files have 7 and 6 points: not one design",
              profileMismatch(sub, shorter));
    Profile other = main;
    // Changing only the last character of the description is enough for the two profiles to count
    // as different designs.
    other.description[other.description.size() - 1] = '4';
    EXPECT_EQ("the profile files describe different designs", profileMismatch(sub, other));
}

}  // namespace
}  // namespace biflect::plot
