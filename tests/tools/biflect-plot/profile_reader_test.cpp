/*
 * Tests the reader of biflect's profile files and the checks around it. A profile file is a
 * description line, a line of point count and codes, and then one line per point holding its
 * radial and axial coordinates. readProfile either returns a Profile or fills a ProfileError with
 * a message and a line number, which is 0 when the fault is in the file as a whole. decimalNumber
 * is the number syntax used for the coordinates. profileDesignMismatch holds the numbers in a
 * description against the design values as a report prints them.
 */
#include "biflect-plot/profile_reader.h"

#include <gtest/gtest.h>

#include <istream>
#include <sstream>
#include <streambuf>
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

// Wraps the text in a stream so each case can be written as a string.
std::optional<Profile> read(const std::string& text, ProfileError& error) {
    std::istringstream in(text);
    return readProfile(in, error);
}

TEST(ReadProfile, PointsAsWritten) {
    ProfileError error;
    std::optional<Profile> profile = read(typicalSub, error);
    ASSERT_TRUE(profile) << error.what;
    EXPECT_TRUE(profile->subreflector);
    // The description is kept without the leading blank of its line.
    EXPECT_EQ("Gen. Subr Dia: 100.000 THMAX:  60.00 k: 1.000 n: 0.231 f: 0.693",
              profile->description);
    ASSERT_EQ(3u, profile->points.size());
    // The coordinates are optionals, so the size is asserted before any of them is dereferenced.
    EXPECT_DOUBLE_EQ(0.0, *profile->points[0].radial);
    EXPECT_DOUBLE_EQ(33.30126190, *profile->points[0].axial);
    EXPECT_DOUBLE_EQ(13.85641193, *profile->points[2].radial);
    EXPECT_DOUBLE_EQ(35.30126572, *profile->points[2].axial);
}

// The same file with each kind of line end, and with none after its last line.
TEST(ReadProfile, EveryLineEnd) {
    // A main-reflector file with two points, one of them at a negative radius.
    const std::string main =
        " Gen. Main Dia: 100.000 THMAX:  60.00 k: 1.000 n: 0.231 f: 0.693\n"
        "   2   1   0\n"
        "  0.0000000000E+00  0.0000000000E+00\n"
        " -0.3250000000E+01  0.2500000000E+00\n";
    // Replaces each LF with the given end, so "\r" gives the old Macintosh form and "\r\n" the
    // Windows one.
    auto withEnds = [&](const std::string& end) {
        std::string text;
        for (char c : main) text += c == '\n' ? end : std::string(1, c);
        return text;
    };
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"LF", main},
        {"CR LF", withEnds("\r\n")},
        {"CR alone", withEnds("\r")},
        {"no end after the last line", main.substr(0, main.size() - 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProfileError error;
        std::optional<Profile> profile = read(c.text, error);
        ASSERT_TRUE(profile) << error.what;
        EXPECT_FALSE(profile->subreflector);
        EXPECT_EQ("Gen. Main Dia: 100.000 THMAX:  60.00 k: 1.000 n: 0.231 f: 0.693",
                  profile->description);
        ASSERT_EQ(2u, profile->points.size());
        // Exact equality holds because 0, -3.25 and 0.25 are all exact in binary, so no line end
        // may leave a character in a field.
        EXPECT_EQ(0.0, *profile->points[0].radial);
        EXPECT_EQ(-3.25, *profile->points[1].radial);
        EXPECT_EQ(0.25, *profile->points[1].axial);
    }
}

// One number syntax: decimal, an optional exponent. Values of the accepted ones are the
// decimal fractions they write.
TEST(DecimalNumber, TheOneSyntax) {
    // A nullopt value means the text is refused. The bare "." is refused while "1." and ".5" are
    // accepted, so at least one digit is needed. Blanks at either end are refused, so callers must
    // split the fields before calling.
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"0", 0.0},
        {"12", 12.0},
        {"-3.25", -3.25},
        {"+3.25", 3.25},
        {"1.", 1.0},
        {".5", 0.5},
        {"-.5E+01", -5.0},
        {"0.3330126190E+02", 33.30126190},
        {"1e3", 1000.0},
        {"2.5e-3", 0.0025},
        {"1E+308", 1e308},
        // not decimal numbers
        {"", std::nullopt},
        {".", std::nullopt},
        {"-", std::nullopt},
        {"e5", std::nullopt},
        {"1e", std::nullopt},
        {"1e+", std::nullopt},
        {"1.2.3", std::nullopt},
        {"--1", std::nullopt},
        {"1d2", std::nullopt},  // the Fortran exponent
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"0x1p3", std::nullopt},
        {"0x10", std::nullopt},
        {"inf", std::nullopt},
        {"-Inf", std::nullopt},
        {"infinity", std::nullopt},
        {"nan", std::nullopt},
        {"NaN", std::nullopt},
        // decimal, but beyond a double
        {"1e309", std::nullopt},
        {"-1e400", std::nullopt},
    };
    for (const auto& c : cases) {
        // This is exact optional equality, so each accepted text must parse to the same double the
        // compiler makes of the literal.
        EXPECT_EQ(c.value, decimalNumber(c.text)) << '"' << c.text << '"';
    }
}

// A point that is not two finite decimal numbers is refused, naming its line.
TEST(ReadProfile, PointsThatAreNotTwoNumbers) {
    const std::string head = typicalSub.substr(0, typicalSub.rfind("  0.1385"));
    const struct {
        const char* point;
        const char* error;
    } cases[] = {
        {"  0x1.bb67ae8584caap+3  0.3530127335E+02",
         "radial coordinate \"0x1.bb67ae8584caap+3\" is not a finite decimal number"},
        {"  0.1385641193E+02               nan",
         "axial coordinate \"nan\" is not a finite decimal number"},
        {"               NaN  0.3530127335E+02",
         "radial coordinate \"NaN\" is not a finite decimal number"},
        {"  0.1385641193E+02              -Inf",
         "axial coordinate \"-Inf\" is not a finite decimal number"},
        {"  0.1385641193E+02              inf",
         "axial coordinate \"inf\" is not a finite decimal number"},
        {"  0.1385641193E+02  0.1000000000E+999",
         "axial coordinate \"0.1000000000E+999\" is not a finite decimal number"},
        {"  0.13856407xyE+02  0.3530127335E+02",
         "radial coordinate \"0.13856407xyE+02\" is not a finite decimal number"},
        {"  0.1385641193E+02",
         "point 3: expected two numbers, the radial and the axial coordinate, found 1"},
        {"  0.1385641193E+02  0.3530127335E+02  1.0",
         "point 3: expected two numbers, the radial and the axial coordinate, found 3"},
    };
    for (const auto& c : cases) {
        ProfileError error;
        EXPECT_FALSE(read(head + c.point + "\n", error)) << c.point;
        EXPECT_EQ(5u, error.line) << c.point;
        EXPECT_EQ(c.error, error.what) << c.point;
    }
}

TEST(ReadProfile, WhatIsNotAWholeProfile) {
    struct Case {
        const char* name;
        std::string text;
        const char* error;
    };
    // In "cut off" the count line declares 3 points but only 2 follow, and the message gives both
    // numbers.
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProfileError error;
        EXPECT_FALSE(read(c.text, error));
        EXPECT_EQ(c.error, error.what);
        EXPECT_EQ(0u, error.line);
    }
}

// A source that never ends, like a device: the same byte forever, counting what is taken.
class Endless : public std::streambuf {
  public:
    // Each refill hands out the same 4096 bytes again, so the stream never reaches its end.
    explicit Endless(char c) : block_(4096, c) {}
    std::size_t taken = 0;

  protected:
    int_type underflow() override {
        // taken grows by a whole block per refill, which counts what the reader pulled rather than
        // what it used.
        taken += block_.size();
        setg(block_.data(), block_.data(), block_.data() + block_.size());
        // Returns the current character without consuming it, as underflow must.
        return traits_type::to_int_type(block_[0]);
    }

  private:
    std::string block_;
};

// Past its size limit the file is refused as it is read: one endless line, or endless
// empty lines, take no more than the limit and a piece.
TEST(ReadProfile, EndlessInput) {
    // The limit is 1 MiB, which is 1048576 bytes.
    constexpr std::size_t most = std::size_t(1) << 20;
    // A '\0' gives one line that never ends, and a '\n' gives endless empty lines. Both must be
    // cut off by size and not by line.
    for (char c : {'\0', '\n'}) {
        Endless source(c);
        std::istream in(&source);
        ProfileError error;
        EXPECT_FALSE(readProfile(in, error, most));
        EXPECT_EQ("is larger than 1 MiB, more than biflect-plot reads", error.what);
        EXPECT_EQ(0u, error.line);
        // The allowance is 1048576 + 131072 = 1179648 bytes, which is at most 288 refills of 4096.
        EXPECT_LE(source.taken, most + (std::size_t(128) << 10));
    }
}

// The typical design: diameter 100, maximum angle 60, k 1, origin to vertex 43.3013,
// subreflector centre 10 and feed 30, so n = 10/43.3013 = 0.2309 and f = 30/43.3013 = 0.6928.
TEST(ProfileDesign, DescriptionAgainstTheReportsDesign) {
    using Values = std::vector<std::pair<std::string, std::string>>;
    // Report values are kept as printed text.
    const Values reflector = {{"Reflector diameter", "100.0000"},
                              {"Maximum angle from axis", "60.000"},
                              {"k shape factor", "1.0000"},
                              {"Origin to Vertex", "43.3013"}};
    const Values designValues = {{"Subref Center to Origin", "10.0000"},
                                 {"Feed to Origin", "30.0000"}};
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
        // Returns "" when the description agrees and otherwise the name of the quantity that
        // differs. The two first cases show that the subreflector or main wording is not compared.
        // A diameter of 100.001 counts as different at the three decimals it is printed with. For
        // the feed, 0.924 × 43.3013 ≈ 40, not 30.
        EXPECT_EQ(c.differs, profileDesignMismatch(profile, reflector, designValues))
            << c.description;
    }
}

}  // namespace
}  // namespace biflect::tools::plot
