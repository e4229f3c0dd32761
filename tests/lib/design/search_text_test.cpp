/*
 * Tests that the text made from design-search results matches exact strings: CSV headers and rows,
 * best-design rows with their edge remarks, biflect answer files, pattern angles, summaries and
 * feed names. Most tests start from the problem of typicalProblem() and the fixed design of
 * realizablePoint(), change one field (verdict, unit, frequency, a diameter or wavelength limit),
 * then compare whole strings or look for a substring. Setting a frequency and unit on the Problem
 * adds unit suffixes to the length columns and extra wavelength and directivity columns, so those
 * fields are set before the text functions are called.
 */
#include "design/search_text.h"
#include "design/search.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "typical_problem.h"

namespace biflect::design {
namespace {

// Marks a value a design lacks; the expected rows below show each such value as an empty cell,
// never as "nan".
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

// Sub-centres -20 to 20 and feed positions 5 to 60, both in steps of 0.5; the edge tests rely on
// these ends. The last argument is the angle step, which the answer file repeats after the feed
// position.
Problem typicalProblem() {
    return testing::typical(testing::axisOf(-20, 20, 0.5f), testing::axisOf(5, 60, 0.5f), 1);
}

// The worked typical design's digits, placed at a sub-centre and feed position that lie inside
// both ranges, so no edge remark is made for it; directivity is NaN because the problem has no
// frequency.
DesignPoint realizablePoint() {
    DesignPoint d;
    d.subCentre = 1.5996492f;
    d.feedPosition = 5.1f;
    d.verdict = DesignVerdict::Realizable;
    d.subDiameter = 27.7128f;
    d.subtendedAngle = 64.408f;
    d.innerFeedAngle = 9.15f;
    d.spilloverLoss = -1.312f;
    d.taperLoss = -0.907f;
    d.totalLoss = -2.219f;
    d.pastEdgeLoss = -0.290f;
    d.blockedConeLoss = -0.948f;
    d.directivity = nan;
    return d;
}

TEST(Csv, HeaderNamesTheUnits) {
    Problem p = typicalProblem();
    EXPECT_EQ(
        "sub_centre,feed_position,verdict,sub_diameter,subtended_angle_deg,inner_feed_angle_deg,"
        "spillover_db,taper_db,total_db,directivity_db,spillover_past_edge_db,"
        "spillover_blocked_cone_db",
        csvHeader(p));
    // A unit set on the problem suffixes each length column, here with "_cm".
    p.unit = 3;
    EXPECT_EQ(0u, csvHeader(p).find("sub_centre_cm,feed_position_cm,verdict,sub_diameter_cm,"));
    // the Python module's names: the same, the lengths without their unit
    const std::vector<std::string> names = columnNames(p);
    // Twelve names, one for each column of the header without a frequency.
    EXPECT_EQ(12u, names.size());
    EXPECT_EQ("sub_centre", names[0]);
    EXPECT_EQ("sub_diameter", names[3]);
    EXPECT_EQ("subtended_angle_deg", names[4]);
}

TEST(Csv, RowsInShortestFormWithEmptyCellsForMissingValues) {
    DesignPoint d = realizablePoint();
    // Each number is in its shortest form (-0.290 prints as -0.29), and the NaN directivity leaves
    // the tenth cell empty.
    EXPECT_EQ("1.5996492,5.1,realizable,27.7128,64.408,9.15,-1.312,-0.907,-2.219,,-0.29,-0.948",
              csvRow(d));
    d.verdict = DesignVerdict::NotFitted;
    // A design that is not fitted keeps its diameter and subtended angle; every value after them
    // is NaN and so empty.
    d.innerFeedAngle = d.spilloverLoss = d.taperLoss = d.totalLoss = nan;
    d.pastEdgeLoss = d.blockedConeLoss = nan;
    EXPECT_EQ("1.5996492,5.1,not fitted,27.7128,64.408,,,,,,,", csvRow(d));
    d.verdict = DesignVerdict::Unrealizable;
    // An infinite loss is left empty just as NaN is.
    d.spilloverLoss = -std::numeric_limits<float>::infinity();
    EXPECT_EQ("1.5996492,5.1,unrealizable,27.7128,64.408,,,,,,,", csvRow(d));
}

TEST(Csv, AZeroHasNoSign) {
    DesignPoint d = realizablePoint();
    d.innerFeedAngle = -0.0f;
    const std::string row = csvRow(d);
    // the sixth cell, the inner feed angle
    std::size_t at = 0;
    // Steps past five commas to the start of the sixth cell.
    for (int i = 0; i < 5; ++i) at = row.find(",", at) + 1;
    EXPECT_EQ("0,", row.substr(at, 2));
}

// Without a frequency too, each best says the ends of the ranges it lies on.
TEST(Csv, BestNamesItsTwoRowsAndTheirEdges) {
    const Problem p = typicalProblem();
    // Only the refined best sits on an edge (feed 5, the lowest), so only its row carries the edge
    // remark; the grid best's edge cell is empty.
    DesignPoint grid = realizablePoint(), refined = realizablePoint();
    grid.subCentre = 2;
    refined.feedPosition = 5;  // the lowest feed position
    const std::string feed = ",cos^Q 60 deg at -10 dB (Q 33.21)\n";
    EXPECT_EQ("design," + csvHeader(p) + ",edge,feed\ngrid best," + csvRow(grid) + "," + feed +
                  "refined best," + csvRow(refined) +
                  ",at the lower edge of the feed positions: widen the range" + feed,
              bestCsv(p, grid, refined));
}

// With a frequency the directivity is named as biflect prints it, and the subreflector in
// wavelengths and the physical directivity follow.
TEST(Csv, WithAFrequencyTheWavelengthsAndThePhysicalDirectivity) {
    Problem p = typicalProblem();
    // Frequency 10 with unit 1 puts lengths in inches, names the directivity after biflect and
    // appends the diameter in wavelengths and the GO directivity.
    p.frequency = 10;
    p.unit = 1;
    EXPECT_EQ(
        "sub_centre_in,feed_position_in,verdict,sub_diameter_in,subtended_angle_deg,"
        "inner_feed_angle_deg,spillover_db,taper_db,total_db,biflect_directivity_db,"
        "spillover_past_edge_db,spillover_blocked_cone_db,sub_diameter_wavelengths,"
        "go_directivity_dbi",
        csvHeader(p));
    DesignPoint d = realizablePoint();
    d.directivity = 45.937f;
    d.subWavelengths = 23.48f;
    d.fullDiscDirectivity = 46.284f;
    EXPECT_EQ(
        "1.5996492,5.1,realizable,27.7128,64.408,9.15,-1.312,-0.907,-2.219,45.937,-0.29,"
        "-0.948,23.48,46.284",
        csvRow(p, d));
    d.fullDiscDirectivity = nan;
    // A NaN full-disc directivity still leaves its trailing empty cell after the wavelengths.
    EXPECT_EQ(csvRow(d) + ",23.48,", csvRow(p, d));
    // without a frequency the row is the one of csvRow(point)
    EXPECT_EQ(csvRow(d), csvRow(typicalProblem(), d));
}

TEST(Csv, EdgesSaidInWords) {
    const Problem p = typicalProblem();  // sub-centres -20 to 20, feed positions 5 to 60
    struct Case {
        float subCentre, feedPosition;
        const char* text;
    } cases[] = {
        {0, 30, ""},
        {0, 5, "at the lower edge of the feed positions: widen the range"},
        {20, 30, "at the upper edge of the subreflector centres: widen the range"},
        {-20, 60,
         "at the lower edge of the subreflector centres and the upper edge of the feed "
         "positions: widen the ranges"},
    };
    // Each case moves the design onto none, one or two range ends; with two, both are named in one
    // sentence and "range" becomes "ranges".
    for (const Case& c : cases) {
        DesignPoint d = realizablePoint();
        d.subCentre = c.subCentre;
        d.feedPosition = c.feedPosition;
        EXPECT_EQ(c.text, edgeText(p, d));
    }
}

TEST(Csv, BestWithAFrequencyNamesItsThreeRows) {
    Problem p = typicalProblem();
    p.frequency = 10;
    p.unit = 1;
    DiffractionBests bests;
    bests.grid.point = bests.goRefined.point = bests.poRefined.point = realizablePoint();
    bests.goRefined.point.feedPosition = 5;
    // The grid best is not analysed, so its PO directivity and diffraction loss are empty and its
    // remark says why.
    bests.grid.directivityPo = bests.grid.directivityGo = nan;
    bests.goRefined.directivityGo = 47.55;
    bests.goRefined.directivityPo = 46.89;
    bests.poRefined.directivityGo = 47.5;
    bests.poRefined.directivityPo = 47.04;
    bests.goRefined.analysed = bests.poRefined.analysed = true;
    // The diffraction loss is PO less GO: 46.89 - 47.55 = -0.66 and 47.04 - 47.5 = -0.46, printed
    // to four decimals.
    const std::string row = csvRow(p, realizablePoint());
    DesignPoint onEdge = realizablePoint();
    onEdge.feedPosition = 5;
    EXPECT_EQ("design," + csvHeader(p) +
                  ",po_directivity_dbi,diffraction_loss_db,edge,remark,feed\n"
                  "grid best," +
                  row +
                  ",,,,not analysed (outside the method's range),cos^Q 60 deg at -10 dB (Q "
                  "33.21)\n"
                  "GO refined best," +
                  csvRow(p, onEdge) +
                  ",46.8900,-0.6600,at the lower edge of the feed positions: widen the "
                  "range,,cos^Q 60 deg at -10 dB (Q 33.21)\n"
                  "PO refined best," +
                  row + ",47.0400,-0.4600,,,cos^Q 60 deg at -10 dB (Q 33.21)\n",
              bestCsv(p, bests));
}

// The replies of task 0 in the order biflect asks for them (examples/typical.ans).
TEST(AnswerFile, TakesTheDesignThroughTask0) {
    Problem p = typicalProblem();
    const DesignPoint d = realizablePoint();
    // The replies carry the reflector's 100 and 60, the design's sub-centre and feed position to
    // full digits, the angle step, a "y" with the two profile file names, and the feed's "60 -10".
    EXPECT_EQ(
        "best.out\n"
        "100 60\n"
        "1\n"
        "0\n"
        "1.5996492\n"
        "5.1\n"
        "1\n"
        "10\n"
        "y\nbest_sub.tic\nbest_main.tic\n"
        "n\n"
        "y\n"
        "60 -10\n"
        "n\nn\n4\n",
        answerFile(p, d));

    // with a frequency, one normalized pattern: 0 to ten beamwidths (about 600 lambda/D
    // deg: 7.08 for 10 GHz on 100 in, rounded up to 10) in 100 steps
    p.frequency = 10;
    p.unit = 1;
    // The angle step reply follows the problem, here 0.5 in place of 1.
    p.angleStep = 0.5f;
    // The pattern reply "0 10 0.1" is the stop of 10 split into 100 steps.
    EXPECT_EQ(
        "best.out\n100 60\n1\n0\n1.5996492\n5.1\n0.5\n10\n"
        "y\nbest_sub.tic\nbest_main.tic\n"
        "n\ny\n60 -10\n"
        "y\n10\n1\n0 10 0.1\ny\n"
        "n\nn\n4\n",
        answerFile(p, d));

    // the profile question is not asked for an unrealizable design
    DesignPoint unrealizable = d;
    unrealizable.verdict = DesignVerdict::Unrealizable;
    // Without the profile question, its "y" and two file names drop out and the next reply follows
    // the "10" directly.
    const std::string text = answerFile(p, unrealizable);
    EXPECT_EQ(std::string::npos, text.find("best_sub.tic"));
    EXPECT_NE(std::string::npos, text.find("0.5\n10\nn\ny\n60 -10\n"));
}

TEST(AnswerFile, PatternAnglesFollowTheWavelength) {
    Problem p = typicalProblem();
    p.frequency = 10;
    p.unit = 4;  // 100 m at 10 GHz: lambda 0.03 m, 600 lambda/D = 0.18 deg
    // 0.18 deg is rounded up to 0.2, and the step is that stop over 100 steps, 0.002.
    const PatternAngles metres = patternAngles(p);
    EXPECT_EQ(0.2f, metres.stop);
    EXPECT_EQ(0.002f, metres.step);
}

TEST(Summary, SaysWhenNoDesignIsRealizable) {
    const Problem p = typicalProblem();
    DesignPoint d = realizablePoint();
    d.verdict = DesignVerdict::Unrealizable;
    // No best index and no refined best: the summary reports the grid count and gives no best.ans
    // line.
    const std::string text = summary(p, {d, d}, std::nullopt, std::nullopt, "out", {"designs.csv"});
    EXPECT_NE(std::string::npos, text.find("2 designs, 0 realizable (0.0%)"));
    EXPECT_NE(std::string::npos, text.find("No realizable design in the grid"));
    EXPECT_EQ(std::string::npos, text.find("best.ans |"));
}

TEST(Csv, DesignsOutsideTheModelNameWhy) {
    // A design outside the model shows its verdict in words yet keeps every number it has, unlike
    // the not-fitted case.
    DesignPoint d = realizablePoint();
    d.verdict = DesignVerdict::FeedBeyondSubreflector;
    EXPECT_EQ(
        "1.5996492,5.1,feed beyond subreflector,27.7128,64.408,9.15,-1.312,-0.907,-2.219,,-0.29,"
        "-0.948",
        csvRow(d));
}

// The count of realizable designs and the reason for no best design agree.
TEST(Summary, NeverContradictsItsCount) {
    DesignPoint realizable = realizablePoint(), noTotal = realizablePoint(),
                outside = realizablePoint(), feedBeyond = realizablePoint();
    // This design counts as realizable but, with a NaN total, cannot be the best.
    noTotal.totalLoss = nan;
    outside.verdict = DesignVerdict::SubreflectorTooWide;
    feedBeyond.verdict = DesignVerdict::FeedBeyondSubreflector;
    const struct {
        std::vector<DesignPoint> grid;
        bool limited;
        const char* count;
        const char* reason;
    } cases[] = {
        {{outside},
         false,
         "1 designs, 0 realizable (0.0%), 1 outside the model (1 subreflector too wide)\n",
         "No realizable design in the grid: "},
        {{noTotal, outside, feedBeyond, feedBeyond},
         false,
         "4 designs, 1 realizable (25.0%), 3 outside the model (2 feed beyond subreflector, 1 "
         "subreflector too wide)\n",
         "No realizable design with a finite total loss: "},
        {{realizable},
         true,
         "1 designs, 1 realizable (100.0%)\n",
         "No realizable design within the largest subreflector diameter: "},
    };
    // Each case checks both the count line and the reason, so a grid with one realizable design
    // never says there is none in the grid.
    for (const auto& c : cases) {
        Problem p = typicalProblem();
        // A largest diameter of 1 excludes the 27.7128 subreflector, giving the diameter reason
        // rather than the grid one.
        if (c.limited) p.maxSubDiameter = 1;
        const std::string text = summary(p, c.grid, std::nullopt, std::nullopt, "out", {});
        EXPECT_NE(std::string::npos, text.find(c.count)) << text;
        EXPECT_NE(std::string::npos, text.find(c.reason)) << text;
    }
}

// With a frequency the floor in wavelengths is said, in the unit, and is a reason for no
// best: 100 wavelengths at 10 GHz are 100 x 2.997925 / 2.54 = 118.0285 in.
TEST(Summary, TheSmallestSubreflectorInWavelengths) {
    Problem p = typicalProblem();
    p.frequency = 10;
    p.unit = 1;
    // 23.48 wavelengths fall short of the 100 asked for, so this design cannot be the best.
    p.minSubWavelengths = 100;
    DesignPoint d = realizablePoint();
    d.subWavelengths = 23.48f;
    const std::string text = summary(p, {d}, std::nullopt, std::nullopt, "out", {});
    EXPECT_NE(std::string::npos,
              text.find("Smallest subreflector of the best: 100 wavelengths (118.0285 in at 10 "
                        "GHz)\n"))
        << text;
    EXPECT_NE(std::string::npos,
              text.find("No realizable design with a subreflector of 100 wavelengths or more: "))
        << text;
    // With a diameter limit too, the two reasons are joined by "and" in one sentence.
    p.maxSubDiameter = 1;
    EXPECT_NE(std::string::npos,
              summary(p, {d}, std::nullopt, std::nullopt, "out", {})
                  .find("No realizable design within the largest subreflector diameter and with "
                        "a subreflector of 100 wavelengths or more: "));
}

// The smallest diameter is a floor without a frequency: said, and a reason for no best.
TEST(Summary, TheSmallestSubreflectorDiameter) {
    Problem p = typicalProblem();
    p.minSubDiameter = 30;
    p.maxSubDiameter = 40;
    const DesignPoint d = realizablePoint();  // 27.7128 across
    // 27.7128 lies below the floor of 30, though within the largest diameter of 40.
    EXPECT_FALSE(eligible(p, d));
    const std::string text = summary(p, {d}, std::nullopt, std::nullopt, "out", {});
    EXPECT_NE(std::string::npos, text.find("Smallest subreflector diameter: 30\n")) << text;
    EXPECT_NE(std::string::npos,
              text.find("No realizable design within the largest subreflector diameter and "
                        "within the smallest subreflector diameter: "))
        << text;
    // Lowering the floor to 27 admits the same design.
    p.minSubDiameter = 27;
    EXPECT_TRUE(eligible(p, d));
}

// A best on an end of a range is said under its line, with a frequency or without.
TEST(Summary, ABestOnAnEdgeIsSaidWithoutAFrequency) {
    const Problem p = typicalProblem();
    DesignPoint refined = realizablePoint();
    refined.subCentre = 20;  // the highest centre
    // Best index 0 with a refined best on the top sub-centre: the edge remark is printed indented
    // under the refined best's line.
    const std::string text = summary(p, {realizablePoint()}, 0, refined, "out", {});
    EXPECT_NE(std::string::npos, text.find("Refined best:     sub-centre 20,")) << text;
    EXPECT_NE(std::string::npos,
              text.find("\n    at the upper edge of the subreflector centres: widen the range\n"))
        << text;
}

TEST(Summary, ShowsTheBestAtBiflectsPrecision) {
    const Problem p = typicalProblem();
    const DesignPoint d = realizablePoint();
    // The summary gives losses to three decimals, so -0.290 keeps its trailing zero, unlike the
    // CSV row's -0.29.
    EXPECT_EQ(
        "sub-centre 1.5996492, feed position 5.1: total -2.219 dB (spillover -1.312: -0.290 "
        "past the edge, -0.948 into the blocked cone; taper -0.907), subreflector diameter "
        "27.7128, subtended angle 64.408 deg",
        describe(p, d));
    const std::string text = summary(p, {d}, 0, d, "out", {"designs.csv", "best.ans"});
    EXPECT_NE(std::string::npos, text.find("1 designs, 1 realizable (100.0%)"));
    EXPECT_NE(std::string::npos, text.find("Written to out: designs.csv best.ans\n"));
}

// A feed other than cos^Q is named by its model; biflect's dialogue cannot take it, so the
// answer file designs the best and writes its profile files but asks for no distribution.
TEST(Feed, AGaussianIsNamedAndLeftOutOfTheAnswerFile) {
    Problem p = typicalProblem();
    EXPECT_EQ("60 deg at -10 dB", feedText(p));
    p.feed = GaussianFeed{-12, 35};
    EXPECT_EQ("Gaussian -12 dB at 35 deg", feedText(p));
    // The answer file still designs the best and writes its profiles, then ends without asking for
    // any feed distribution.
    const std::string text = answerFile(p, realizablePoint());
    const std::string ending = "best_main.tic\nn\nn\n4\n";
    EXPECT_EQ(ending, text.substr(text.size() - ending.size()));
    EXPECT_EQ(std::string::npos, text.find("60 -10"));
}

}  // namespace
}  // namespace biflect::design
