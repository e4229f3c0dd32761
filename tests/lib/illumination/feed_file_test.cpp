#include "illumination/feed_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>

#include "numeric/angles.h"

namespace biflect {
namespace {

// Degrees to radians in double, since the table holds its angles and phases in radians.
constexpr double degree = piDouble / 180;

TEST(FeedFile, ReadsBlanksCommasCommentsAndLineEndsAlike) {
    // One file mixes a byte-order mark, a comment line, a trailing comment, an empty line, tabs,
    // commas and both CR LF and LF ends.
    const FeedFileResult r = parseFeedPattern(
        "\xEF\xBB\xBF# horn, computed\r\n"
        "0, 3, 3, 170, 170   # peak 3 dB\r\n"
        "\n"
        "10\t-7  -9  -170 -175\r\n"
        "20,-17,-21,-100,-120\n");
    ASSERT_TRUE(r.ok()) << r.error;
    const FeedPatternTable& t = *r.table;
    EXPECT_EQ(3, t.rows);
    EXPECT_EQ(5, t.lastLine);
    EXPECT_DOUBLE_EQ(20 * degree, t.angle[2]);
    // normalised to the peak of both planes; phases unwrapped (-170 is 190)
    EXPECT_DOUBLE_EQ(0, t.eDb[0]);
    // Worked: the peak is 3 dB in both planes, so the H-plane's -9 at 10 degrees becomes -12.
    EXPECT_DOUBLE_EQ(-12, t.hDb[1]);
    // The E-plane phase goes 170, -170, -100 and each step is taken the short way round, so -170
    // reads 190 and -100 reads 260. The H-plane's 170 then -175 reads 185.
    EXPECT_NEAR(190 * degree, t.ePhase[1], 1e-12);
    EXPECT_NEAR(260 * degree, t.ePhase[2], 1e-12);
    EXPECT_NEAR(185 * degree, t.hPhase[1], 1e-12);
    // three columns: no phase
    const FeedFileResult plain = parseFeedPattern("0 0 0\n90 -30 -30\n");
    ASSERT_TRUE(plain.ok());
    EXPECT_EQ(0, plain.table->ePhase[1]);
}

// The same three rows with each line end a file may have: every one of them a row, on the
// line an editor shows it.
TEST(FeedFile, TakesEveryLineEnd) {
    const struct {
        const char* text;
        const char* ends;
    } cases[] = {
        {"0 0 0\n10 -3 -3\n# end\n20 -9 -9\n", "LF"},
        {"0 0 0\r\n10 -3 -3\r\n# end\r\n20 -9 -9\r\n", "CR LF"},
        {"0 0 0\r10 -3 -3\r# end\r20 -9 -9\r", "CR alone"},
        {"0 0 0\r10 -3 -3\n# end\r\n20 -9 -9", "mixed, none at the end"},
    };
    for (const auto& c : cases) {
        const FeedFileResult r = parseFeedPattern(c.text);
        ASSERT_TRUE(r.ok()) << c.ends << ": " << r.error;
        EXPECT_EQ(3, r.table->rows) << c.ends;
        EXPECT_EQ(4, r.table->lastLine) << c.ends;
        EXPECT_DOUBLE_EQ(20 * degree, r.table->angle[2]) << c.ends;
        EXPECT_DOUBLE_EQ(-9, r.table->hDb[2]) << c.ends;
    }
    // a fault after CR-only ends is named on its own line
    const FeedFileResult fault = parseFeedPattern("0 0 0\r10 -3 -3\r5 -1 -1\r");
    EXPECT_EQ(3, fault.line);
    EXPECT_EQ("angle 5 out of order: after 10", fault.error);
}

TEST(FeedFile, RefusesWithTheLineAndWhatIsWrong) {
    const struct {
        const char* text;
        int line;
        const char* error;
    } cases[] = {
        {"0 0 0\n5 -3\n", 2,
         "a missing column: 2 values where angle, E-plane dB and H-plane dB are needed"},
        {"0 0 0 0\n", 1,
         "4 columns: angle, E-plane dB and H-plane dB, then both phases or neither"},
        {"0 0 0\n5 -3 -3 0 0\n", 2, "5 columns where the first row has 3"},
        {"0 0 0\n5 -3 -3\n2 -1 -1\n", 3, "angle 2 out of order: after 5"},
        {"0 0 0\n5 -3 -3\n5 -4 -4\n", 3, "angle 5 repeated"},
        {"0 0 0\n5 -3 x3\n", 2, "H-plane dB 'x3' is not a number"},
        {"0 0 0 0 0\n5 -3 -3 0 1e400\n", 2, "H-plane phase 1e400 is beyond 360000 in size"},
        {"0 0 0\n5 -3 1e-400\n", 2, "H-plane dB 1e-400 is too close to 0 to be held"},
        {"0 0 0\n1e400 -3 -3\n", 2, "angle 1e400 beyond 180"},
        {"0 0 0\n5 -3 -3\n-1e400 -3 -3\n", 3, "angle -1e400 out of order: after 5"},
        // the number syntax of the options: a hexadecimal float or a Fortran exponent is
        // no number here either
        {"0 0 0\n0x1p3 -3 -3\n", 2, "angle '0x1p3' is not a number"},
        {"0 0 0\n8 -0x1.8p1 -3\n", 2, "E-plane dB '-0x1.8p1' is not a number"},
        {"0 0 0\n8 -3d0 -3\n", 2, "E-plane dB '-3d0' is not a number"},
        {"0 0 0\n8 -3 infinity\n", 2, "H-plane dB 'infinity' is not a finite number"},
        {"0 0 0\n5 nan -3\n", 2, "E-plane dB 'nan' is not a finite number"},
        {"0 0 0\n5 -3 \x01\n", 2, "H-plane dB '\\x01' is not a number"},
        {"0 0 0\n5,,-3,-3\n", 2, "an empty field between commas"},
        {"1 0 0\n5 -3 -3\n", 1, "the first angle is 1, not 0"},
        {"0 0 0\n181 -3 -3\n", 2, "angle 181 beyond 180"},
        {"0 0 0\n5 -1e308 -3\n", 2, "E-plane dB -1e+308 is beyond 1000 in size"},
        {"0 0 0 0 0\n5 -3 -3 0 4e5\n", 2, "H-plane phase 400000 is beyond 360000 in size"},
        // each number as written, so that two that differ never read alike
        {"0 0 0\n1 -3 -3\n1.0000000001 -3 -3\n", 3, "angle 1.0000000001 within 1e-06 degree of 1"},
        {"0 0 0\n5.0000001 -3 -3\n5.00000001 -3 -3\n", 3,
         "angle 5.00000001 out of order: after 5.0000001"},
        {"0 0 0\n180.0000001 -3 -3\n", 2, "angle 180.0000001 beyond 180"},
        {"0 0 0\n5 -1000.0000001 -3\n", 2, "E-plane dB -1000.0000001 is beyond 1000 in size"},
        {"0 0 0\n0.1 -3 -3\n0.1 -3 -3\n", 3, "angle 0.1 repeated"},
        {"# nothing\n\n", 0, "no rows"},
        {"0 0 0\n", 0, "one row: a pattern needs two at least"},
    };
    for (const auto& c : cases) {
        const FeedFileResult r = parseFeedPattern(c.text);
        EXPECT_FALSE(r.ok()) << c.text;
        EXPECT_EQ(c.line, r.line) << c.text;
        EXPECT_EQ(c.error, r.error) << c.text;
    }
    // With a nonzero line, the message joins path, line and error with colons.
    EXPECT_EQ("horn.txt:3: angle 5 repeated",
              feedFileMessage("horn.txt", parseFeedPattern("0 0 0\n5 -3 -3\n5 -4 -4\n")));
}

TEST(FeedFile, BoundsItsRowsAndItsSize) {
    std::string text;
    // One row more than the capacity, with angles 0.04 degree apart (the last is 144.4), so order
    // and the 180 limit hold and only the count fails.
    for (int i = 0; i <= feedPatternCapacity; ++i)
        text += std::to_string(i * 0.04) + " " + std::to_string(-0.001 * i) + " 0\n";
    const FeedFileResult tooMany = parseFeedPattern(text);
    EXPECT_EQ(feedPatternCapacity + 1, tooMany.line);
    EXPECT_EQ("more than 3610 rows", tooMany.error);

    const std::string path = testing::TempDir() + "feed_file_test.txt";
    std::ofstream(path) << "0 0 0\n10 -3 -3\n";
    EXPECT_TRUE(readFeedPattern(path).ok());
    // The second argument caps the file's size in bytes, and this 16-byte file exceeds 8.
    const FeedFileResult large = readFeedPattern(path, 8);
    EXPECT_EQ("larger than 8 bytes", large.error);
    std::remove(path.c_str());
    const FeedFileResult missing = readFeedPattern(path);
    EXPECT_EQ("No such file or directory", missing.error);
    EXPECT_EQ(path + ": No such file or directory", feedFileMessage(path, missing));
    EXPECT_EQ("Is a directory", readFeedPattern(testing::TempDir()).error);
}

}  // namespace
}  // namespace biflect
