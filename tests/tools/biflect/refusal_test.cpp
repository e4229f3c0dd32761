/*
 * Checks the refusal helpers: rowsRefusal turns a row count from countRows or sweepRows into
 * message text, refuseTable puts a "not made" line on the screen, and refuseReply reports a typed
 * reply on the screen but ends the run for an answer-file reply, naming its line.
 */
#include "biflect/refusal.h"

#include <gtest/gtest.h>

#include "replies.h"

namespace biflect {
namespace {

TEST(Refusal, SaysHowManyRowsAndWhatIsAllowed) {
    // A count of one takes the singular "row", an uncountable sweep says so, and the last argument
    // replaces the word "rows".
    EXPECT_EQ("6001 rows; allowed are 3 to 3610",
              rowsRefusal(countRows(0, 60, 0.01f, 1.2f), 3, 3610));
    EXPECT_EQ("no countable number of rows; allowed are 0 to 401",
              rowsRefusal(sweepRows(0, 10, 0), 0, 401));
    EXPECT_EQ("1 row; allowed are 3 to 3610", rowsRefusal(countRows(0, 0, 5, 1.2f), 3, 3610));
    EXPECT_EQ("2147483647 rays; allowed are 0 to 10000",
              rowsRefusal({2147483647.0f, 2147483647, true}, 0, 10000, "rays"));
}

TEST(Refusal, TableNotMadeGoesOnTheScreen) {
    Replies r("");
    refuseTable(r.io, "Sweep", "980022 rows; allowed are 0 to 10000");
    EXPECT_EQ(" Sweep not made: 980022 rows; allowed are 0 to 10000\n", r.screen.str());
    EXPECT_EQ("", r.errors.str());
}

TEST(Refusal, TypedReplyIsAskedAgain) {
    Replies r("7\n");
    int unit = 0;
    r.io.read(unit);
    refuseReply(r.io, "Length unit", "the codes are 1 in., 2 ft., 3 cm, 4 m");
    EXPECT_EQ(" Length unit refused: the codes are 1 in., 2 ft., 3 cm, 4 m\n", r.screen.str());
}

TEST(Refusal, AnswerFileReplyEndsTheRunNamingItsLine) {
    AnswerFile a("r.out\n100 60\n0.01\n");
    float value = 0, other = 0;
    a.io.readFileName(Echo::Never);
    a.io.read(value, other);
    a.io.read(value);
    try {
        refuseReply(a.io, "Angular increment", "6001 rows; allowed are 3 to 3610");
        FAIL() << "the run goes on";
    } catch (const RunEnd& end) {
        EXPECT_EQ(1, end.status);
    }
    EXPECT_EQ(" *** biflect: " + a.name +
                  ":3: angular increment refused: 6001 rows; allowed are 3 to 3610\n",
              a.errors.str());
}

TEST(Refusal, UnreadableReplyFromTheAnswerFileNamesItsLine) {
    AnswerFile a("1\n\n  \nabc\n");
    int task = 0;
    a.io.read(task);
    float value = 0;
    EXPECT_THROW(a.io.read(value), RunEnd);  // empty lines supply no value
    EXPECT_EQ(" *** biflect: " + a.name + ":4: \"abc\" is not a number\n", a.errors.str());
}

}  // namespace
}  // namespace biflect
