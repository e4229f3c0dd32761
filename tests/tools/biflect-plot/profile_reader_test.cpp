#include "biflect-plot/profile_reader.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace biflect::tools::plot {
namespace {

const std::string typicalSub =
    " Gen. Subr Dia: 100.000 THMAX:  60.00 k: 1.000 n: 0.231 f: 0.693\n"
    "   3   1   1\n"
    "  0.0000000000E+00  0.3330126190E+02\n"
    "  0.1756496072E+01  0.3333968353E+02\n"
    "  0.1385641193E+02  0.3530126572E+02\n";

std::optional<Profile> read(const std::string& text, std::string& error) {
    std::istringstream in(text);
    return readProfile(in, error);
}

TEST(ReadProfile, PointsAsWritten) {
    std::string error;
    std::optional<Profile> profile = read(typicalSub, error);
    ASSERT_TRUE(profile) << error;
    EXPECT_TRUE(profile->subreflector);
    EXPECT_EQ("Gen. Subr Dia: 100.000 THMAX:  60.00 k: 1.000 n: 0.231 f: 0.693",
              profile->description);
    ASSERT_EQ(3u, profile->points.size());
    EXPECT_DOUBLE_EQ(0.0, *profile->points[0].radial);
    EXPECT_DOUBLE_EQ(33.30126190, *profile->points[0].axial);
    EXPECT_DOUBLE_EQ(13.85641193, *profile->points[2].radial);
    EXPECT_DOUBLE_EQ(35.30126572, *profile->points[2].axial);
}

TEST(ReadProfile, MainReflectorAndFieldsWithoutNumbers) {
    const std::string text =
        " Gen. Main Dia: 100.000 THMAX:  60.00 k: 1.000 n: 0.231 f: 0.693\r\n"
        "   2   1   0\r\n"
        "               NaN  0.0000000000E+00\r\n"
        " -0.3250000000E+01              -Inf\r\n";
    std::string error;
    std::optional<Profile> profile = read(text, error);
    ASSERT_TRUE(profile) << error;
    EXPECT_FALSE(profile->subreflector);
    ASSERT_EQ(2u, profile->points.size());
    EXPECT_FALSE(profile->points[0].radial);
    EXPECT_DOUBLE_EQ(0.0, *profile->points[0].axial);
    EXPECT_DOUBLE_EQ(-3.25, *profile->points[1].radial);
    EXPECT_FALSE(profile->points[1].axial);
}

TEST(ReadProfile, WhatIsNotAWholeProfile) {
    struct Case {
        const char* name;
        std::string text;
        const char* error;
    };
    const Case cases[] = {
        {"empty", "", "is empty"},
        {"a report", "\n Generalized Reflector using k factor: \n",
         "is not a profile file (no \"Gen. Subr Dia:\" or \"Gen. Main Dia:\" line)"},
        {"code of the other reflector",
         " Gen. Subr Dia: 100.000 THMAX:  60.00 k: 1.000 n: 0.231 f: 0.693\n   3   1   0\n",
         "has no valid line of point count and codes"},
        {"no count line", " Gen. Main Dia: 100.000 THMAX:  60.00 k: 1.000 n: 0.231 f: 0.693\n",
         "has no valid line of point count and codes"},
        {"cut off", typicalSub.substr(0, typicalSub.rfind("  0.1385")), "ends after 2 of 3 points"},
        {"a point that is not two numbers",
         typicalSub.substr(0, typicalSub.rfind("  0.1385")) +
             "  0.13856407xyE+02  0.3530127335E+02\n",
         "has an unreadable point 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(read(c.text, error));
        EXPECT_EQ(c.error, error);
    }
}

// The typical design: diameter 100, maximum angle 60, k 1, origin to vertex 43.3013,
// subreflector centre 10 and feed 30, so n = 10/43.3013 = 0.2309 and f = 30/43.3013 = 0.6928.
TEST(ProfileDesign, DescriptionAgainstTheReportsDesign) {
    using Values = std::vector<std::pair<std::string, std::string>>;
    const Values reflector = {{"Reflector diameter", "100.0000"},
                              {"Maximum angle from axis", "60.000"},
                              {"k shape factor", "1.0000"},
                              {"Origin to Vertex", "43.3013"}};
    const Values design = {{"Subref Center to Origin", "10.0000"}, {"Feed to Origin", "30.0000"}};
    struct Case {
        const char* description;
        const char* differs;
    } cases[] = {
        {"Gen. Subr Dia: 100.000 THMAX:  60.00 k: 1.000 n: 0.231 f: 0.693", ""},
        {"Gen. Main Dia: 100.000 THMAX:  60.00 k: 1.000 n: 0.231 f: 0.693", ""},
        {"Gen. Subr Dia: 100.001 THMAX:  60.00 k: 1.000 n: 0.231 f: 0.693", "diameter"},
        {"Gen. Subr Dia: 100.000 THMAX:  45.00 k: 1.000 n: 0.231 f: 0.693", "maximum angle"},
        {"Gen. Subr Dia: 100.000 THMAX:  60.00 k: 0.800 n: 0.231 f: 0.693", "k shape factor"},
        // subreflector centre -20: n = -0.462, the number running into its label
        {"Gen. Subr Dia: 100.000 THMAX:  60.00 k: 1.000 n:-0.462 f: 0.693", "subreflector centre"},
        {"Gen. Subr Dia: 100.000 THMAX:  60.00 k: 1.000 n: 0.231 f: 0.924", "feed position"},
        // a field of asterisks names no number, and is not held against the report
        {"Gen. Subr Dia:******** THMAX:  60.00 k: 1.000 n: 0.231 f: 0.693", ""},
    };
    for (const Case& c : cases) {
        Profile profile;
        profile.description = c.description;
        EXPECT_EQ(c.differs, profileDesignMismatch(profile, reflector, design)) << c.description;
    }
}

}  // namespace
}  // namespace biflect::tools::plot
