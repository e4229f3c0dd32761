/*
 * Exercises Dialogue through the Replies and AnswerFile harnesses, which feed it typed text or an
 * answer file on disk and catch screen and error output as strings. The tests cover yes/no
 * replies, numeric replies and their echo, 40-column file-name replies, the fatal end of input,
 * where prompts and records go, and refusal of the answer file as a report. Each fatal case is
 * seen as a thrown RunEnd with an exact message in the errors stream.
 */
#include "driver/dialogue.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "replies.h"

namespace biflect {
namespace {

// NYES must return and store the same code, 1, -1 or 0; the last two cases put a 'y' just inside
// and just past the 20-column window.
TEST(NYES, RecognisesTheFirstYesOrNoLetter) {
    const struct {
        const char* line;
        int expected;
    } cases[] = {
        {"yes", 1},
        {"Y", 1},
        {"si", 1},
        {"da", 1},
        {"ja", 1},
        {"sure", 1},
        {"no", -1},
        {"Nein", -1},
        {"nyet", -1},
        {"", 0},
        {"ok", 0},
        {"oui", 0},
        {"x y", 1},                    // the x and the blank are skipped
        {"ny", -1},                    // the first recognised letter decides
        {"12345678901234567890y", 0},  // column 21 is not seen
        {"1234567890123456789y", 1},   // column 20 is
    };
    for (const auto& c : cases) {
        Replies r(std::string(c.line) + "\n");
        // 99 is none of the three results, so a call that leaves answer unset is caught.
        int answer = 99;
        EXPECT_EQ(c.expected, r.io.NYES(answer)) << '"' << c.line << '"';
        EXPECT_EQ(c.expected, answer);
        EXPECT_EQ("", r.screen.str()) << "a typed reply is never echoed";
    }
}

// Answers from the file echo padded or cut to exactly 20 columns, without the CR of the CRLF.
TEST(NYES, EchoesTheTwentyColumnsOfAnAnswerFileLine) {
    AnswerFile r("y\r\nno thanks, not today at all\n");
    EXPECT_TRUE(r.io.yes());
    EXPECT_FALSE(r.io.yes());
    EXPECT_EQ("y                   \nno thanks, not today\n", r.screen.str());
}

// Commas, blanks, tabs and line ends all separate values, empty lines are skipped, and a third
// value on the line is ignored.
TEST(NumericReply, TwoValuesInEverySpelling) {
    for (const char* text : {"100,60\n", "100 60\n", "100 , 60\n", "100\t60\n", "100\n60\n",
                             "\n100\n\n60\n", "100, 60, 99\n"}) {
        Replies r(text);
        float a = 0, b = 0;
        r.io.read(a, b);
        EXPECT_EQ(100.0f, a) << text;
        EXPECT_EQ(60.0f, b) << text;
    }
}

// Leftover values on a line are dropped, so read(c) takes 4 from the next line.
TEST(NumericReply, WhatFollowsTheLastValueIsDropped) {
    Replies r("1 2 3\n4\n");
    float a = 0, b = 0, c = 0;
    r.io.read(a, b);
    r.io.read(c);
    EXPECT_EQ(4.0f, c);
}

// 16777217 is a tie between two floats and rounds to even, 16777216; 1e-50 underflows to zero
// instead of being refused.
TEST(NumericReply, RealSpellingsAreReadCorrectlyRounded) {
    const struct {
        const char* text;
        float expected;
    } cases[] = {
        {"100", 100},      {"100.", 100},          {"1e2", 100}, {"1E2", 100},
        {"1d2", 100},      {"1D+2", 100},          {"+5", 5},    {"-.5", -0.5f},
        {"0.1", 0.1f},     {"16777217", 16777216},  // ties to even
        {"1e-40", 1e-40f},                          // subnormal
        {"1e-50", 0},                               // below the smallest subnormal
    };
    for (const auto& c : cases) {
        Replies r(std::string(c.text) + "\n");
        float value = -1;
        r.io.read(value);
        EXPECT_EQ(c.expected, value) << c.text;
    }
    Replies negativeZero("-0\n");
    float value = 1;
    negativeZero.io.read(value);
    // -0 == 0 holds for +0 as well, so the sign bit is checked on its own.
    EXPECT_TRUE(value == 0 && std::signbit(value));
}

// Out-of-range values such as 1e39 are refused rather than made infinite, with status 1 and the
// text quoted.
TEST(NumericReply, UnreadableRepliesEndTheRun) {
    for (const char* text : {"abc", "inf", "nan", "1e39", "-1e39", "1.2.3", "e5", ".", "+", "1e",
                             "12abc", "0x10", "1_000"}) {
        Replies r(std::string(text) + "\n");
        float value = 0;
        try {
            r.io.read(value);
            ADD_FAILURE() << text << " was read as " << value;
        } catch (const RunEnd& end) {
            EXPECT_EQ(1, end.status);
            EXPECT_EQ(" *** biflect: \"" + std::string(text) + "\" is not a number\n",
                      r.errors.str());
        }
    }
}

// Only an optional sign and decimal digits within 32 bits are accepted.
TEST(NumericReply, IntegersAreWholeNumbersInThe32BitRange) {
    const struct {
        const char* text;
        bool readable;
        int expected;
    } cases[] = {
        {"7", true, 7},
        {"+7", true, 7},
        {"-1", true, -1},
        {"2147483647", true, 2147483647},
        {"3.0", false, 0},
        {"1e2", false, 0},
        {"99999999999", false, 0},
        {"2147483648", false, 0},
        {"x", false, 0},
        {"++1", false, 0},
    };
    for (const auto& c : cases) {
        Replies r(std::string(c.text) + "\n");
        int value = 0;
        bool read = true;
        try {
            r.io.read(value);
        } catch (const RunEnd&) {
            read = false;
        }
        EXPECT_EQ(c.readable, read) << c.text;
        if (c.readable) {
            EXPECT_EQ(c.expected, value) << c.text;
        }
    }
}

// Values echo in shortest form after one blank; Echo::Never and typed replies echo nothing.
TEST(NumericReply, EchoFromTheAnswerFileOnlyInShortestForm) {
    AnswerFile file("100,60\n0.1 1e-5 +2\n7\n1 2 3\n");
    float a = 0, b = 0, c = 0;
    int n = 0;
    file.io.read(a, b);
    file.io.read(a, b, c);
    file.io.read(n);
    file.io.read(a, b, c, Echo::Never);
    EXPECT_EQ(" 100 60\n 0.1 1e-05 2\n 7\n", file.screen.str());

    Replies typed("100,60\n");
    typed.io.read(a, b);
    EXPECT_EQ("", typed.screen.str());
}

// Names are cut or padded to 40 columns; only answers from the file echo, and only under
// Echo::Rule.
TEST(FileNameReply, FortyColumnsPaddedWithBlanks) {
    const std::string long45 = "abcdefghijabcdefghijabcdefghijabcdefghijKLMNO";
    Replies r(long45 + "\nshort.out\r\n");
    const std::string field = r.io.readFileName(Echo::Rule);
    EXPECT_EQ(long45.substr(0, 40), field);
    const std::string shortField = r.io.readFileName(Echo::Rule);
    EXPECT_EQ(40u, shortField.size());
    EXPECT_EQ("short.out", fileNameOf(shortField));
    EXPECT_EQ("", r.screen.str());

    AnswerFile file("sub.tic\nmain.tic\n");
    file.io.readFileName(Echo::Rule);
    file.io.readFileName(Echo::Never);
    EXPECT_EQ("sub.tic" + std::string(33, ' ') + "\n", file.screen.str());
}

TEST(Dialogue, EndOfInputIsFatal) {
    Replies r("");
    float value = 0;
    EXPECT_THROW(r.io.read(value), RunEnd);
    EXPECT_EQ(" *** biflect: end of input while a reply was awaited\n", r.errors.str());
}

// put joins its pieces and adds one line end; To::Report pieces stay off the screen.
TEST(Dialogue, RecordsAndPromptsGoWhereTheySay) {
    Replies r("");
    r.io.prompt({" Enter file "});
    r.io.put(To::Screen, {"\n", " a", "\n", " b"});
    r.io.put(To::Report, {" not on the screen"});
    EXPECT_EQ(" Enter file \n a\n b\n", r.screen.str());
}

// The same answer file under a "./" spelling must not be opened as the report, so its contents
// survive.
TEST(Dialogue, ReportRefusesTheAnswerFileUnderAnotherSpelling) {
    AnswerFile file("x\n");
    try {
        file.io.openReport("./" + file.name);
        ADD_FAILURE() << "the answer file was opened for writing";
    } catch (const RunEnd& end) {
        EXPECT_EQ(1, end.status);
    }
    std::ifstream kept(file.name);
    std::string line;
    std::getline(kept, line);
    EXPECT_EQ("x", line) << "the answer file must not be truncated";
}

}  // namespace
}  // namespace biflect
