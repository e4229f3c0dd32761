/*
 * Tests the command-line layer: it reads numbers, START:STOP:STEP ranges, bounded values, levels
 * and choices, parses argument lists and writes help and refusals. Each refusal is a UsageError
 * whose what() is the single line shown to the user; refusal() captures it, and the tests compare
 * exact strings, so the wording is part of what is checked. Ranges come back as Sweep values with
 * a count and at(i), and checkRange, given numbers, must refuse and produce values exactly as
 * parseRange does for the same range typed. A CommandLine declares its options, flags and operands
 * before parse; its typed accessors check a value only when they are asked for it.
 */
#include "support/options.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "support/format.h"

namespace biflect::support {
namespace {

// The one line a refusal says, or "" when there was none.
template <typename Call>
std::string refusal(Call call) {
    // Any exception other than UsageError propagates and fails the test, so a refusal of the wrong
    // kind is not mistaken for success.
    try {
        call();
    } catch (const UsageError& error) {
        return error.what();
    }
    // A call that returns normally gives the empty string, which the tests use to mean "accepted".
    return "";
}

// parseNumber takes decimal text with an optional sign, a point at either end and an exponent, and
// returns the nearest float. EXPECT_EQ compares floats with ==, so the "-0" row passes for zero of
// either sign.
TEST(ParseNumber, TakesTheFormsAUserTypesAndHoldsTheNearestFloat) {
    const struct {
        const char* text;
        float value;
    } cases[] = {
        {"100", 100.0f}, {"-20", -20.0f},   {"+5", 5.0f},      {"5.", 5.0f},
        {".5", 0.5f},    {"1e3", 1000.0f},  {"2.5E-1", 0.25f}, {"0.1", 0.1f},
        {"-0", -0.0f},   {"1e-40", 1e-40f},  // a subnormal is still a number
    };
    // The option name only prefixes messages; it plays no part in reading the value.
    for (const auto& c : cases) EXPECT_EQ(c.value, parseNumber("--k", c.text)) << c.text;
}

// Text that is not a number is quoted in the message, with control characters escaped as \x1b. A
// number that is infinite, NaN, beyond the float maximum, or too small to hold is echoed unquoted,
// with the reason. 1e-40 above is accepted as a subnormal, while 1e-300 is refused because it lies
// below every float but zero.
TEST(ParseNumber, RefusesInTheUsersTerms) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"1oo", "--d: \"1oo\" is not a number"},
        {"", "--d: \"\" is not a number"},
        {"0x10", "--d: \"0x10\" is not a number"},  // strtod would read 16
        {" 5", "--d: \" 5\" is not a number"},
        {"1e", "--d: \"1e\" is not a number"},
        {"--5", "--d: \"--5\" is not a number"},
        {"5\x1b", "--d: \"5\\x1b\" is not a number"},
        {"inf", "--d: inf is not a finite number"},
        {"-Infinity", "--d: -Infinity is not a finite number"},
        {"nan", "--d: nan is not a finite number"},
        {"1e39", "--d: 1e39 is beyond the largest number held, 3.4028235e+38"},
        {"-1e400", "--d: -1e400 is beyond the largest number held, 3.4028235e+38"},
        {"1e-300", "--d: 1e-300 is too close to 0 to be held"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.message, refusal([&] { parseNumber("--d", c.text); })) << c.text;
}

// From the expectations, the count is the whole part of span/step plus 1.4, so a last value up to
// 0.4 of a step past the stop still counts. For example, 0:5:0.3 gives 16.67 + 1.4 = 18.07, so 18
// values, the last being 5.1. A single number reads as a range of one value with step 1.
TEST(ParseRange, CountsAsASweepCountsItsRows) {
    const struct {
        const char* text;
        float start, stop, step;
        int count;
    } cases[] = {
        {"-20:20:1", -20, 20, 1, 41},
        {"10:33:5", 10, 33, 5, 6},    // 4.6 + 1.4 is 6.0 in float, 5.99... in double
        {"0:5:0.3", 0, 5, 0.3f, 18},  // 16.67 + 1.4: the 18th value, 5.1, passes the stop
        {"0:1:0.1", 0, 1, 0.1f, 11},  // 9.9999999 + 1.4
        {"60:5:-1", 60, 5, -1, 56},   // downwards
        {"5:5:1", 5, 5, 1, 1},
        {"7.5", 7.5f, 7.5f, 1, 1},  // one number, one value
        {"1e8:1.00001e8:8", 1e8f, 1.00001e8f, 8, 126},
    };
    for (const auto& c : cases) {
        // The limit of a million values is far above every row here, so no case is refused for its
        // count.
        const Sweep r = parseRange("--x", c.text, 1000000);
        EXPECT_EQ(c.start, r.start) << c.text;
        EXPECT_EQ(c.stop, r.stop) << c.text;
        EXPECT_EQ(c.step, r.step) << c.text;
        EXPECT_EQ(c.count, r.count) << c.text;
    }
    // values are start + i step in double, stored once: 3 x 0.1f is 0.30000000447, nearest 0.3f
    const Sweep tenths = parseRange("--x", "0:1:0.1", 100);
    // at(i) forms start + i step in double and rounds once to float, so each value is the nearest
    // float to the decimal meant rather than an accumulated sum.
    EXPECT_EQ(0.3f, tenths.at(3));
    EXPECT_EQ(1.0f, tenths.at(10));
}

// A value is the decimal the user means: -1 + 41 x 0.01 = -0.59 in double, whose nearest
// float prints as -0.59; stepping the float 0.01 (0.00999999977...) gives -0.59000003.
TEST(ParseRange, ValuesAreTheDecimalsTyped) {
    const Sweep r = parseRange("--x", "-1:1:0.01", 1000);
    ASSERT_EQ(201, r.count);
    EXPECT_EQ(-0.59f, r.at(41));
    EXPECT_EQ("-0.59", freeForm(r.at(41)));
    EXPECT_NE(-0.59f, float(double(-1.0f) + 41 * double(0.01f)));
    EXPECT_EQ(1.0f, r.at(200));
}

// A refusal names the whole range when its shape is wrong, and names the bad piece when that piece
// is not a number. A step too small to hold is called too small rather than not finite. A range
// running against its step is refused, and so is one whose count passes the limit, even when the
// count is too large to hold. So is a range whose values would collapse onto too few different
// floats, and one whose last value passes the float maximum.
TEST(ParseRange, RefusesARangeThatGivesNoUsefulValues) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"-20:20", "--x: \"-20:20\" is not START:STOP:STEP"},
        {"1:2:3:4", "--x: \"1:2:3:4\" is not START:STOP:STEP"},
        {"1:x:1", "--x: \"x\" is not a number"},
        {"1:2:inf", "--x: inf is not a finite number"},
        {"0:10:0", "--x: the step is zero"},
        {"0:10:1e-300", "--x: the step 1e-300 is too small"},  // not "not a finite number"
        {"5:1:1", "--x: 5:1:1 has no value (stop before start)"},
        {"1:5:-1", "--x: 1:5:-1 has no value (stop after start)"},
        {"0:1e9:1", "--x: 0:1e9:1 has more than 2000 values"},
        {"0:10:1e-40", "--x: 0:10:1e-40 has more than 2000 values"},  // no count held
        // 1e8 + i rounds to a multiple of 8: 1001 values, 1000/8 + 1 of them different
        {"1e8:1.00001e8:1",
         "--x: the step 1 is too small for values near 100001000: 1001 values would hold only "
         "126 different numbers"},
        // 0.4/0.6 + 1.4 gives 2 values, and 3e38 + 6e37 is past the largest float
        {"3e38:3.4e38:6e37",
         "--x: 3e38:3.4e38:6e37 goes beyond the largest number held, "
         "3.4028235e+38"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.message, refusal([&] { parseRange("--x", c.text, 2000); })) << c.text;
    // 0:1999:1 holds exactly 2000 values, the limit, and is accepted; 0:2000:1 in the next test
    // holds 2001 and is refused.
    EXPECT_EQ("", refusal([] { parseRange("--x", "0:1999:1", 2000); }));  // 2000 are allowed
}

// A script gives numbers, not text: each refused as the same number typed.
TEST(CheckRange, RefusesValuesGivenAsTheSameRangeTyped) {
    // HUGE_VAL is the double infinity, matching the "inf" typed in the range beside it.
    const double inf = HUGE_VAL, nan = std::nan("");
    const struct {
        double start, stop, step;
        const char* typed;
    } cases[] = {
        {0, 10, 0, "0:10:0"},
        {5, 1, 1, "5:1:1"},
        {1, 5, -1, "1:5:-1"},
        {0, 10, 1e-300, "0:10:1e-300"},
        {1, 2, inf, "1:2:inf"},
        {nan, 2, 1, "nan:2:1"},
        {1e300, 1e301, 1, "1e+300:1e+301:1"},
        {1e8, 1.00001e8, 1, "1e+08:100001000:1"},
        {0, 1999, 1, "0:1999:1"},  // allowed
        {0, 2000, 1, "0:2000:1"},
    };
    for (const auto& c : cases) {
        // The expected text comes from parseRange on the typed form, so checkRange must echo
        // doubles in the same short form: 1e8 is written 1e+08 and 1.00001e8 as 100001000.
        const std::string expected = refusal([&] { parseRange("--x", c.typed, 2000); });
        EXPECT_EQ(expected, refusal([&] { checkRange("--x", c.start, c.stop, c.step, 2000); }))
            << c.typed;
    }
    // The same range given as doubles must give the same count and the same float at every index
    // as the typed one.
    const Sweep given = checkRange("--x", -1, 1, 0.01, 1000);
    const Sweep typed = parseRange("--x", "-1:1:0.01", 1000);
    ASSERT_EQ(typed.count, given.count);
    for (int i = 0; i < typed.count; ++i) EXPECT_EQ(typed.at(i), given.at(i)) << i;
}

// The check functions take the name as passed, here without dashes, and use the bounds' own words
// in the message. checkChoice returns the index of the match: "ft" is 1.
TEST(CheckNumber, RefusesAsTheProgramsRefuseTheNumberTyped) {
    EXPECT_EQ("k: 3 is not a shape factor from 0 to 2",
              refusal([] { checkNumber("k", 3, shapeFactorBounds()); }));
    EXPECT_EQ("diameter: 0 is not a diameter from 0.001 to 1000000",
              refusal([] { checkNumber("diameter", 0, diameterBounds()); }));
    EXPECT_EQ("level: 0 is not a level above 0 and up to 100 dB in size, either sign",
              refusal([] { checkLevel("level", 0, levelBounds()); }));
    // Without bounds, checkNumber refuses only values that are not finite or too close to 0 to be
    // held as a float.
    EXPECT_EQ("x: 1e-300 is too close to 0 to be held", refusal([] { checkNumber("x", 1e-300); }));
    EXPECT_EQ("x: -inf is not a finite number", refusal([] { checkNumber("x", -HUGE_VAL); }));
    EXPECT_EQ(0.1f, checkNumber("x", 0.1));
    EXPECT_EQ("unit: \"yd\" is not one of in, ft", refusal([] {
                  checkChoice("unit", "yd", {"in", "ft"});
              }));
    EXPECT_EQ(1u, checkChoice("unit", "ft", {"in", "ft"}));
}

// fromTo includes both ends, between excludes both, and above and below are strict. bySize tests
// the size of a value, refusing 0 and NaN. Each bound is rounded to float before comparing, so
// 0.7f is held at either end of a bound typed as 0.7.
TEST(Bounds, RefuseEachSideAsDeclared) {
    const Bounds k = fromTo(0, 2, "a shape factor from 0 to 2");
    EXPECT_TRUE(k.holds(0));
    EXPECT_TRUE(k.holds(2));
    EXPECT_FALSE(k.holds(-0.001));
    EXPECT_FALSE(k.holds(2.001));
    const Bounds rim = between(0, 180, "an angle between 0 and 180 degrees");
    EXPECT_FALSE(rim.holds(0));
    EXPECT_FALSE(rim.holds(180));
    EXPECT_TRUE(rim.holds(179.9));
    EXPECT_FALSE(above(0, "").holds(0));
    EXPECT_TRUE(above(0, "").holds(1e-40));
    EXPECT_FALSE(below(0, "").holds(0));
    EXPECT_TRUE(below(0, "").holds(-3));
    // compared as floats: 0.7 typed is held as 0.69999999, below the double 0.7
    EXPECT_TRUE(fromTo(0.7, 2, "").holds(0.7f));
    EXPECT_TRUE(fromTo(0, 0.7, "").holds(0.7f));
    EXPECT_TRUE(bySize(0, 0.7, "").holds(-0.7f));
    EXPECT_FALSE(bySize(0, 0.7, "").holds(0));
    EXPECT_FALSE(bySize(0, 0.7, "").holds(std::nan("")));
}

// Every number of an antenna has a range, said in the refusal; each case is typed just
// inside and just outside an end of it.
TEST(Bounds, WhatMakesAnAntenna) {
    // In each row, the inside text must read as the same float parseNumber gives, and the outside
    // text must be refused with its text as typed and the bounds' description.
    const struct {
        Bounds bounds;
        const char* inside;
        const char* outside;
        const char* what;
    } cases[] = {
        {diameterBounds(), "0.001", "3e38", "a diameter from 0.001 to 1000000"},
        {diameterBounds(), "1000000", "1000001", "a diameter from 0.001 to 1000000"},
        {diameterBounds(), "1e6", "0.00099", "a diameter from 0.001 to 1000000"},
        {rimAngleBounds(), "1", "0.99", "a rim angle from 1 to 179 degrees"},
        {rimAngleBounds(), "179", "1e-40", "a rim angle from 1 to 179 degrees"},
        {shapeFactorBounds(), "2", "2.001", "a shape factor from 0 to 2"},
        {beamwidthBounds(), "359", "360", "a beamwidth from 1 to 359 degrees"},
        {beamwidthBounds(), "1", "1e-30", "a beamwidth from 1 to 359 degrees"},
        {angleStepBounds(), "0.001", "1e-30", "an angle step from 0.001 to 90 degrees"},
        {angleStepBounds(), "90", "91", "an angle step from 0.001 to 90 degrees"},
        {frequencyBounds(), "0.001", "1e-30", "a frequency from 0.001 to 10000 GHz"},
        {frequencyBounds(), "10000", "3e38", "a frequency from 0.001 to 10000 GHz"},
        {subWavelengthsBounds(), "0", "-1", "a number of wavelengths from 0 to 1000000"},
        {subWavelengthsBounds(), "1e6", "1e30", "a number of wavelengths from 0 to 1000000"},
        {offAxisAngleBounds(), "179", "180", "an angle from 1 to 179 degrees"},
        // 100 diameters either way from the focus, to three significant digits
        {positionBounds(100), "-10000", "10000.01",
         "a position from -10000 to 10000, 100 diameters from the focus"},
        {positionBounds(0.3f), "30", "-30.001",
         "a position from -30 to 30, 100 diameters from the focus"},
        {positionBounds(123.4567f), "12300", "12345",
         "a position from -12300 to 12300, 100 diameters from the focus"},
        // 100 x 0.001f is 0.100000005: the limit 0.1 as typed, -0.1 held as -0.100000001
        {positionBounds(0.001f), "-0.1", "0.11",
         "a position from -0.1 to 0.1, 100 diameters from the focus"},
        {positionBounds(1e6f), "-1e8", "-1.01e8",
         "a position from -1e+08 to 1e+08, 100 diameters from the focus"},
    };
    for (const auto& c : cases) {
        CommandLine line;
        line.option("--x");
        line.option("--y");
        // Parsing does not check values, so --y is accepted here although its value lies outside;
        // the refusal comes only when number() applies the bounds.
        line.parse({"--x", c.inside, "--y", c.outside});
        EXPECT_EQ(parseNumber("--x", c.inside), line.number("--x", c.bounds)) << c.inside;
        EXPECT_EQ(std::string("--y: ") + c.outside + " is not " + c.what,
                  refusal([&] { line.number("--y", c.bounds); }));
    }
}

// Only the size of a level shapes a feed: either sign is taken and held below 0.
TEST(Levels, TakeEitherSignAndHoldTheLevelBelowZero) {
    const struct {
        const char* typed;
        float level;
    } taken[] = {{"12", -12}, {"-12", -12}, {"0.5", -0.5f}, {"100", -100}, {"-1e-3", -1e-3f}};
    for (const auto& c : taken) {
        EXPECT_EQ(c.level, parseLevel("--level", c.typed, levelBounds())) << c.typed;
        EXPECT_EQ(c.level, checkLevel("level", parseNumber("", c.typed), levelBounds()));
    }
    const char* const refused[] = {"0", "-0", "100.001", "-1e30"};
    for (const char* typed : refused)
        EXPECT_EQ(std::string("--level: ") + typed +
                      " is not a level above 0 and up to 100 dB in size, either sign",
                  refusal([&] { parseLevel("--level", typed, levelBounds()); }));
    EXPECT_EQ("--level: \"12dB\" is not a number",
              refusal([] { parseLevel("--level", "12dB", levelBounds()); }));
    // The wording comes from the bounds passed, so taperBounds says "taper" where levelBounds says
    // "level".
    EXPECT_EQ("taper: -0 is not a taper above 0 and up to 100 dB in size, either sign",
              refusal([] { checkLevel("taper", -0.0, taperBounds()); }));
}

// --gaussian-taper is read as DB:DEG; the taper is held below 0 like a level, and the angle uses
// the off-axis angle bounds. A value without a colon is refused with the expected form and an
// example.
TEST(GaussianTaper, TakesTheTaperOfEitherSignAtAnAngle) {
    const struct {
        const char* typed;
        float taperDb, angleDeg;
        const char* refusal;
    } cases[] = {
        {"-12:35", -12, 35, ""},
        {"12:35", -12, 35, ""},
        {"0:35", 0, 0, "0 is not a taper above 0 and up to 100 dB in size, either sign"},
        {"-12:0.5", 0, 0, "0.5 is not an angle from 1 to 179 degrees"},
        {"-12:180", 0, 0, "180 is not an angle from 1 to 179 degrees"},
        {"-12", 0, 0, "\"-12\" is not DB:DEG (-12:35)"},
    };
    for (const auto& c : cases) {
        CommandLine line;
        line.option("--gaussian-taper");
        line.parse({"--gaussian-taper", c.typed});
        // A row with an empty refusal is accepted; the others must be refused with the option name
        // prepended to their text.
        if (*c.refusal) {
            EXPECT_EQ(std::string("--gaussian-taper: ") + c.refusal,
                      refusal([&] { gaussianTaper(line); }));
            continue;
        }
        const TaperAt taper = gaussianTaper(line);
        EXPECT_EQ(c.taperDb, taper.taperDb) << c.typed;
        EXPECT_EQ(c.angleDeg, taper.angleDeg) << c.typed;
    }
}

// Each value of a range within the bounds: the first outside is named, as typed alone.
TEST(ParseRange, EachValueWithinItsBounds) {
    const Bounds positions = positionBounds(100);
    const struct {
        const char* typed;
        const char* refusal;
    } cases[] = {
        {"-10000:10000:1000", ""},
        {"-20000:20000:1000", "-20000 is not a position from -10000 to 10000"},
        {"0:10010:10", "10010 is not a position from -10000 to 10000"},
        {"3e38", "3e+38 is not a position from -10000 to 10000"},
    };
    for (const auto& c : cases) {
        CommandLine line;
        line.option("--sub-centre");
        line.parse({"--sub-centre", c.typed});
        // The expected line is the option, the first value outside written in short form (3e+38),
        // and the bounds' description, which ends with ", 100 diameters from the focus".
        const std::string expected = *c.refusal ? std::string("--sub-centre: ") + c.refusal +
                                                      ", 100 diameters from the focus"
                                                : "";
        EXPECT_EQ(expected, refusal([&] { line.range("--sub-centre", 2000, positions); }));
    }
    EXPECT_EQ("x: 1000001 is not a diameter from 0.001 to 1000000", refusal([] {
                  // The range 1:2e6:1e6 gives 1 and 1000001; the second value is the first outside
                  // the diameter bounds, so it is the one named.
                  checkValues("x", checkRange("x", 1, 2e6, 1e6, 10), diameterBounds());
              }));
}

// The command line of a small program: one required option, one optional, one flag.
struct Program {
    CommandLine line;
    Program() {
        line.option("--diameter", true);
        line.option("--out");
        line.flag("--force");
    }
};

// An option can be read as "--name value" or as "--name=value". A value that follows an option
// taking one is used even when it starts with a dash, so -5 is not read as an option.
TEST(CommandLine, ReadsBothGnuFormsAndValuesThatStartWithADash) {
    const std::vector<std::vector<std::string>> forms{
        {"--diameter", "-5"}, {"--diameter=-5"}, {"--force", "--diameter", "-5"}};
    for (const auto& args : forms) {
        Program p;
        EXPECT_EQ(Request::Run, p.line.parse(args));
        EXPECT_EQ(-5.0f, p.line.number("--diameter"));
        EXPECT_FALSE(p.line.given("--out"));
    }
    Program empty;
    // "--diameter=" gives an empty value, and text() returns it unchecked; only the first '='
    // splits name from value.
    empty.line.parse({"--diameter=", "--out=a=b"});
    EXPECT_EQ("", empty.line.text("--diameter"));
    EXPECT_EQ("a=b", empty.line.text("--out"));  // the first '=' ends the name
    EXPECT_TRUE(Program().line.parse({"--diameter", "1", "--force"}) == Request::Run);
}

// Messages quote unknown options and stray arguments, escaping control characters. --help given as
// the value of --out is that value, so the missing --diameter is what gets reported. An unknown
// option met before --help is refused even though help was asked for later.
TEST(CommandLine, RefusesWhatIsNotOneOfItsForms) {
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--diameter", "1", "--colour", "red"}, "unknown option \"--colour\""},
        {{"--diameter", "1", "--colour=red"}, "unknown option \"--colour\""},
        {{"--diameter", "1", "-x"}, "unknown option \"-x\""},
        {{"--diameter", "1", "--e\x1b[2J"}, "unknown option \"--e\\x1b[2J\""},
        {{"--diameter", "1", "extra"}, "unexpected argument \"extra\""},
        {{"--diameter", "1", "-"}, "unexpected argument \"-\""},
        {{"--diameter", "1", "--out"}, "--out needs a value"},
        {{"--diameter", "1", "--diameter=2"}, "--diameter is given twice"},
        {{"--diameter", "1", "--force", "--force"}, "--force is given twice"},
        {{"--diameter", "1", "--force=yes"}, "--force takes no value"},
        {{"--diameter", "1", "--help=me"}, "--help takes no value"},
        {{"--out", "x"}, "--diameter is missing"},
        {{"--out", "--help"}, "--diameter is missing"},           // --help is the folder's name
        {{"--colour", "--help"}, "unknown option \"--colour\""},  // met before --help
    };
    for (const auto& c : cases) {
        Program p;
        EXPECT_EQ(c.message, refusal([&] { p.line.parse(c.args); })) << c.message;
    }
}

// The first --help, -h or --version met decides the request alone: a missing required option, a
// bad value or a later unknown option is not reported, and of --help followed by --version the
// first wins.
TEST(CommandLine, HelpAndVersionMetFirstDecideAlone) {
    const struct {
        std::vector<std::string> args;
        Request request;
    } cases[] = {
        {{"--help"}, Request::Help},  // the required option is not asked for
        {{"-h"}, Request::Help},
        {{"--version"}, Request::Version},
        {{"--diameter", "x", "--version", "--bogus"}, Request::Version},
        {{"--help", "--version"}, Request::Help},
    };
    for (const auto& c : cases) {
        Program p;
        EXPECT_EQ(c.request, p.line.parse(c.args));
    }
}

TEST(CommandLine, OperandsUpToTheDeclaredCountAndAnythingAfterTheEnd) {
    CommandLine line;
    // operands(2) admits at most two plain arguments; after "--" every argument is an operand,
    // even one shaped like an option.
    line.operands(2);
    line.option("--out");
    line.parse({"a", "--out", "o", "--", "--out"});
    EXPECT_EQ((std::vector<std::string>{"a", "--out"}), line.operands());
    EXPECT_EQ("o", line.text("--out"));
    CommandLine few;
    few.operands(1);
    EXPECT_EQ("unexpected argument \"b\"", refusal([&] { few.parse({"a", "b"}); }));
}

// Each typed accessor refuses with the option name in front. whole wants a whole number within its
// limits, and choice lists the allowed words. range, here with a limit of 10, refuses a zero step.
// Asking for an option never declared throws std::logic_error rather than a UsageError, since it
// is not the user's mistake.
TEST(CommandLine, TypedValuesSayWhatIsWrongWithThem) {
    CommandLine line;
    for (const char* name : {"--k", "--threads", "--unit", "--step"}) line.option(name);
    line.parse({"--k", "3", "--threads", "1.5", "--unit", "mm", "--step", "0:1:0"});
    EXPECT_EQ("--k: 3 is not a shape factor from 0 to 2",
              refusal([&] { line.number("--k", fromTo(0, 2, "a shape factor from 0 to 2")); }));
    EXPECT_EQ("--threads: \"1.5\" is not a whole number from 1 to 256",
              refusal([&] { line.whole("--threads", 1, 256); }));
    EXPECT_EQ("--unit: \"mm\" is not one of in, ft, cm, m", refusal([&] {
                  line.choice("--unit", {"in", "ft", "cm", "m"});
              }));
    EXPECT_EQ("--step: the step is zero", refusal([&] { line.range("--step", 10); }));
    EXPECT_THROW(line.text("--out"), std::logic_error);

    CommandLine good;
    for (const char* name : {"--threads", "--unit"}) good.option(name);
    good.parse({"--threads", "256", "--unit=m"});
    EXPECT_EQ(256, good.whole("--threads", 1, 256));
    // choice returns the index of the word, 3 for "m". Given a table and a member pointer, it
    // returns the entry whose member matches instead.
    EXPECT_EQ(3u, good.choice("--unit", {"in", "ft", "cm", "m"}));
    const struct Unit {
        const char* name;
        double metres;
    } units[] = {{"ft", 0.3048}, {"m", 1.0}};
    EXPECT_EQ(1.0, good.choice("--unit", units, &Unit::name).metres);
}

// A scratch folder holding a file, removed at the end.
struct Scratch {
    std::string folder;
    Scratch() {
        std::string name =
            (std::filesystem::temp_directory_path() / "options_test_XXXXXX").string();
        folder = ::mkdtemp(name.data());
        std::ofstream(folder + "/file") << "kept\n";
    }
    ~Scratch() { std::filesystem::remove_all(folder); }
};

// checkFolderName refuses an empty name and control characters, written as \x escapes. It refuses
// a path that is a file, a path below a file (with the system's own reason, "Not a directory") and
// an existing path that is not a folder. An existing folder and a new nested path are both
// accepted. The file is read back at the end to show that checking wrote nothing.
TEST(CheckFolderName, RefusesANameThatCannotBeAFolderBeforeAnythingIsDone) {
    Scratch scratch;
    const struct {
        std::string name;
        std::string message;  // after "--out: "
    } cases[] = {
        {"", "the folder name is empty"},
        {"out\x1b[2J", "\"out\\x1b[2J\" holds a control character"},
        {"a\nb", "\"a\\x0ab\" holds a control character"},
        {scratch.folder + "/file",
         "\"" + scratch.folder + "/file\" cannot be the folder: it is a file"},
        {scratch.folder + "/file/sub",
         "\"" + scratch.folder + "/file/sub\" cannot be the folder: Not a directory"},
        {"/dev/null", "\"/dev/null\" cannot be the folder: it is not a folder"},
    };
    for (const auto& c : cases)
        EXPECT_EQ("--out: " + c.message, refusal([&] { checkFolderName("--out", c.name); }));
    EXPECT_EQ("", refusal([&] { checkFolderName("--out", scratch.folder); }));
    EXPECT_EQ("", refusal([&] { checkFolderName("--out", scratch.folder + "/new/deeper"); }));
    std::ifstream kept(scratch.folder + "/file");
    std::string line;
    std::getline(kept, line);
    EXPECT_EQ("kept", line);
}

// A stream that takes nothing, as standard output on a full disk.
struct FullDisk : std::streambuf {
    // Every write reaches overflow, which sets errno to ENOSPC and reports end of file, so the
    // stream fails as on a full disk and the error text comes from errno.
    int overflow(int) override {
        errno = ENOSPC;
        return traits_type::eof();
    }
};

// refuseCommandLine writes the usage, then one line naming the program and the reason, and returns
// status 2.
TEST(Messages, UsageFirstThenOneLineNamingTheProgram) {
    std::ostringstream err;
    EXPECT_EQ(2, refuseCommandLine(err, "Usage: p --x X (see --help)\n", "p", "--x is missing"));
    EXPECT_EQ("Usage: p --x X (see --help)\np: --x is missing\n", err.str());
}

// writeHelp returns 0 when the help is written. When standard output fails, it returns 1 and
// writes one line to the error stream naming the program and the system's reason.
TEST(Messages, HelpThatCannotBeWrittenIsALineAndStatusOne) {
    std::ostringstream out, err;
    EXPECT_EQ(0, writeHelp(out, err, "p", "help text\n"));
    EXPECT_EQ("help text\n", out.str());
    EXPECT_EQ("", err.str());
    FullDisk disk;
    std::ostream full(&disk);
    EXPECT_EQ(1, writeHelp(full, err, "p", "help text\n"));
    EXPECT_EQ("p: cannot write to standard output: No space left on device\n", err.str());
}

// answer writes help or version to the output stream with status 0. A refusal writes the usage and
// a named line to the error stream with status 2. Run writes nothing and gives no status, leaving
// the run to the caller.
TEST(Messages, EachRequestAnsweredOnItsStreamWithItsStatus) {
    const ProgramTexts texts{"p", "Usage: p X\n", "all the help\n", "p 1.0\n"};
    const struct {
        Request request;
        std::optional<int> status;
        const char* out;
        const char* err;
    } cases[] = {
        {Request::Help, 0, "all the help\n", ""},
        {Request::Version, 0, "p 1.0\n", ""},
        {Request::Refused, 2, "", "Usage: p X\np: X is missing\n"},
        {Request::Run, std::nullopt, "", ""},  // the run is the program's
    };
    for (const auto& c : cases) {
        std::ostringstream out, err;
        EXPECT_EQ(c.status, answer(c.request, "X is missing", texts, out, err));
        EXPECT_EQ(c.out, out.str());
        EXPECT_EQ(c.err, err.str());
    }
}

// Options as a program keeps them.
struct Options {
    Request request = Request::Run;
    std::string error;
    float k = 0;
};

TEST(Messages, ARefusalReadingOptionsBecomesTheirRequest) {
    // readOptions calls the reader and turns a UsageError into default options whose request is
    // Refused and whose error is the message; options that are read come back as returned.
    const Options refused = readOptions<Options>([]() -> Options { throw UsageError("--k: 3"); });
    EXPECT_EQ(Request::Refused, refused.request);
    EXPECT_EQ("--k: 3", refused.error);
    const Options read = readOptions<Options>([] { return Options{Request::Run, "", 1.5f}; });
    EXPECT_EQ(Request::Run, read.request);
    EXPECT_EQ(1.5f, read.k);
}

}  // namespace
}  // namespace biflect::support
