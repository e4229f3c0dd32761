/*
 * Drives Dialogue through the Replies and AnswerFile harnesses, which feed it typed text from a
 * string stream or an answer file written to disk, and catch its screen and error output as
 * strings. The tests fix how replies are parsed (yes/no letters, numbers, 40-column file names,
 * line ends, the line-length limit), when answers from the file are echoed, and how the report and
 * profile files are opened, replaced, kept and flushed. Each fatal case is observed as a thrown
 * RunEnd together with the exact diagnostic in the errors stream. Tests that touch the disk build
 * names from the process id and remove them afterwards.
 */
#include "biflect/dialogue.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "replies.h"
#include "support/escape.h"
#include "support/output_folder.h"

namespace biflect {
namespace {

// Each line is fed with a newline, and NYES must both return and store the same code: 1 for yes,
// -1 for no, 0 for neither. The last two cases pin the window at 20 columns: a 'y' in column 20
// counts, one in column 21 does not.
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
        // 99 is none of the three results, so a call that leaves answer unset fails the second
        // expectation.
        int answer = 99;
        EXPECT_EQ(c.expected, r.io.NYES(answer)) << '"' << c.line << '"';
        EXPECT_EQ(c.expected, answer);
        EXPECT_EQ("", r.screen.str()) << "a typed reply is never echoed";
    }
}

// Only answers from the file are echoed, each padded or cut to exactly 20 columns: 'y' gets 19
// blanks, and the second line is cut right after "today". The CR of the CRLF does not reach the
// echo.
TEST(NYES, EchoesTheTwentyColumnsOfAnAnswerFileLine) {
    AnswerFile r("y\r\nno thanks, not today at all\n");
    EXPECT_TRUE(r.io.yes());
    EXPECT_FALSE(r.io.yes());
    EXPECT_EQ("y                   \nno thanks, not today\n", r.screen.str());
}

// Commas, blanks, tabs and line ends all separate values, and empty lines are passed over until
// both values are found; a third value on the line, 99, is ignored.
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

// The 3 left on the first line is not kept for the next read: read(c) starts at the next line and
// gets 4.
TEST(NumericReply, WhatFollowsTheLastValueIsDropped) {
    Replies r("1 2 3\n4\n");
    float a = 0, b = 0, c = 0;
    r.io.read(a, b);
    r.io.read(c);
    EXPECT_EQ(4.0f, c);
}

// 'd' and 'D' work as exponent letters. 16777217 lies midway between the floats 16777216 and
// 16777218, and ties to even picks 16777216; 1e-50 underflows to zero and is not refused.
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
    // The sign bit is checked separately because -0 == 0 holds for +0 as well.
    Replies negativeZero("-0\n");
    float value = 1;
    negativeZero.io.read(value);
    EXPECT_TRUE(value == 0 && std::signbit(value));
}

// Each spelling ends the run with status 1 and quotes the text. 1e39 is past the float range, so
// overflow is refused rather than turned into infinity; hex, underscores and trailing letters are
// refused too.
TEST(NumericReply, UnreadableRepliesEndTheRun) {
    for (const char* text : {"abc", "inf", "nan", "1e39", "-1e39", "1.2.3", "e5", ".", "+", "1e",
                             "12abc", "0x10", "1_000"}) {
        Replies r(std::string(text) + "\n");
        float value = 0;
        try {
            r.io.read(value);
            // Reached only when read returns normally.
            ADD_FAILURE() << text << " was read as " << value;
        } catch (const RunEnd& end) {
            EXPECT_EQ(1, end.status);
            EXPECT_EQ(" *** biflect: \"" + std::string(text) + "\" is not a number\n",
                      r.errors.str());
        }
    }
}

// Integer replies take an optional single sign and decimal digits only; a point, an exponent or a
// value past 2147483647 is refused.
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

// Each value is echoed after one blank in shortest form, so 1e-5 shows as 1e-05 and +2 as 2.
// Echo::Never leaves out the fourth read's line, and the typed reply below is not echoed at all.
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

// A file-name reply is a 40-column field: 45 characters are cut to 40, and short names are padded
// with blanks that fileNameOf strips again. Echo::Rule echoes only answers from the file, padded
// to 40 columns; Echo::Never echoes nothing.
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

// After 39 'a's the two-byte é would need columns 40 and 41, so it is dropped whole and a blank
// fills column 40; after 38 'a's it fills columns 39 and 40 exactly, so the field is 40 bytes with
// no padding.
TEST(FileNameReply, ACharacterTheFortiethColumnWouldSplitIsLeftOutWhole) {
    const std::string e = "\xC3\xA9";  // é, two bytes
    const std::string name = std::string(39, 'a') + e + "b.out";
    AnswerFile file(name + "\n");
    const std::string field = file.io.readFileName(Echo::Rule);
    EXPECT_EQ(std::string(39, 'a') + " ", field);
    EXPECT_EQ(std::string(39, 'a') + " \n", file.screen.str());

    Replies whole(std::string(38, 'a') + e + "b.out\n");
    EXPECT_EQ(std::string(38, 'a') + e, whole.io.readFileName(Echo::Never));
}

// An empty keyboard stream makes the first read throw.
TEST(Dialogue, EndOfInputIsFatal) {
    Replies r("");
    float value = 0;
    EXPECT_THROW(r.io.read(value), RunEnd);
    EXPECT_EQ(" *** biflect: end of input while a reply was awaited\n", r.errors.str());
}

// prompt writes with no line end; put joins its pieces and ends the record with one line end, and
// To::Report pieces never reach the screen.
TEST(Dialogue, RecordsAndPromptsGoWhereTheySay) {
    Replies r("");
    r.io.prompt({" Enter file "});
    r.io.put(To::Screen, {"\n", " a", "\n", " b"});
    r.io.put(To::Report, {" not on the screen"});
    EXPECT_EQ(" Enter file \n a\n b\n", r.screen.str());
}

// The lines every reply is read from: one reader for the keyboard and the answer file.
std::vector<std::string> fileNames(Replies& r, int count) {
    // Names are read with Echo::Never and stripped of their padding, so an empty line comes back
    // as an empty string.
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back(fileNameOf(r.io.readFileName(Echo::Never)));
    return names;
}

// LF, CRLF and a lone CR each end a line in any mix, and CR followed by LF is one line end, not
// two: every text gives five lines with the third empty, even when the last line has no line end.
// A sixth read from the exhausted answer file ends the run.
TEST(ReplyLines, LfCrLfAndLoneCrEachEndALine) {
    const std::vector<std::string> expected = {"a", "b", "", "c", "d"};
    for (const char* text : {"a\nb\n\nc\nd\n", "a\r\nb\r\n\r\nc\r\nd\r\n", "a\rb\r\rc\rd\r",
                             "a\rb\r\n\nc\nd", "a\r\nb\r\r\nc\rd"}) {
        Replies typed(text);
        EXPECT_EQ(expected, fileNames(typed, 5)) << text;
        AnswerFile file(text);
        EXPECT_EQ(expected, fileNames(file, 5)) << text;
        EXPECT_THROW(file.io.readFileName(Echo::Never), RunEnd) << text;
    }
}

TEST(ReplyLines, ALoneCrIsTakenWithoutWaitingForTheNextCharacter) {
    // A keyboard that has nothing after the CR yet: reading past it would be an error.
    struct OneLine : std::streambuf {
        std::string text = "y\r";
        OneLine() { setg(text.data(), text.data(), text.data() + text.size()); }
        // underflow is called only once the buffer given to setg is used up, so a call means the
        // reader looked past the CR.
        int underflow() override {
            ADD_FAILURE() << "read beyond the line";
            return traits_type::eof();
        }
    } keyboard;
    std::istream in(&keyboard);
    std::ostringstream screen, errors;
    Dialogue io(in, screen, errors);
    EXPECT_TRUE(io.yes());
}

TEST(ReplyLines, TheLongestLineIsReadAndOneMoreCharacterEndsTheRun) {
    // longestLine characters, with a 7 in the last column, is exactly the limit and still reads as
    // 7.
    const std::string longest = std::string(longestLine - 1, ' ') + "7";
    Replies fits(longest + "\n8\n");
    int value = 0;
    fits.io.read(value);
    EXPECT_EQ(7, value);
    fits.io.read(value);
    EXPECT_EQ(8, value);

    // One leading blank makes the line one character too long. The typed read stops after
    // longestLine + 1 characters, the last being the 7, so the line end and the next line stay in
    // the stream.
    const std::string tooLong = " " + longest + "\nrest\n";
    const std::string diagnostic = "line too long: a reply line holds at most 65536 characters\n";
    Replies typed(tooLong);
    EXPECT_THROW(typed.io.read(value), RunEnd);
    EXPECT_EQ(" *** biflect: " + diagnostic, typed.errors.str());
    // Reading stopped with the character beyond the limit, the 7.
    const std::string left(std::istreambuf_iterator<char>(typed.keyboard), {});
    EXPECT_EQ("\nrest\n", left);

    AnswerFile file("1\n" + tooLong);
    file.io.read(value);
    EXPECT_THROW(file.io.read(value), RunEnd);
    EXPECT_EQ(" *** biflect: " + file.name + ":2: " + diagnostic, file.errors.str());
}

// The byte order mark is dropped only at the very start of an answer file; the same bytes on a
// later line, or in typed input, stay part of the name.
TEST(ReplyLines, AByteOrderMarkIsSkippedAtTheStartOfAnAnswerFileOnly) {
    const std::string bom = "\xEF\xBB\xBF";
    AnswerFile file(bom + "r.out\r\n" + bom + "x\r\n");
    EXPECT_EQ((std::vector<std::string>{"r.out", bom + "x"}), fileNames(file, 2));
    Replies typed(bom + "r.out\n");
    EXPECT_EQ(bom + "r.out", fileNames(typed, 1)[0]);
}

// Padding counts the raw reply, whose first line is 5 characters padded with 15 blanks to 20 and
// whose second is 13 padded with 27 to 40; each control byte is then widened to a four-character
// \x escape, so the echoed lines run past their field.
TEST(Escaping, EchoesFromTheAnswerFileNeverShowAControlCharacterRaw) {
    AnswerFile file("\x1b[2Jy\nsub\x1b]0;x\x07.tic\n");
    EXPECT_TRUE(file.io.yes());
    file.io.readFileName(Echo::Rule);
    EXPECT_EQ("\\x1b[2Jy" + std::string(15, ' ') + "\nsub\\x1b]0;x\\x07.tic" +
                  std::string(27, ' ') + "\n",
              file.screen.str());
}

// A file name unique to this test program, removed at the end of the test.
struct ScratchName {
    // The process id keeps names apart between concurrent runs of the test program; the destructor
    // removes the file whether or not it was made, and ignores std::remove's result.
    explicit ScratchName(const std::string& stem)
        : name("dialogue_test_" + std::to_string(::getpid()) + "_" + stem) {}
    ~ScratchName() { std::remove(name.c_str()); }
    std::string name;
};

std::string contents(const std::string& name) {
    // Binary mode keeps line ends byte for byte; a file that cannot be opened gives an empty
    // string.
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Tab, escape, DEL and CR all count as control characters. Both openReport and createOutputFile
// refuse with the name quoted by support::quote, and access then confirms that nothing exists
// under the name.
TEST(OutputFiles, ANameWithAControlCharacterIsRefusedBeforeAFileIsMade) {
    for (const std::string bad : {"r\tx.out", "r\x1bx.out", "r\x7fx.out", "r\rx.out"}) {
        ScratchName scratch(bad);
        Replies report("");
        EXPECT_THROW(report.io.openReport(scratch.name), RunEnd);
        EXPECT_EQ(" *** biflect: cannot open report file " + support::quote(scratch.name) +
                      ": the name holds a control character\n",
                  report.errors.str());
        Replies profile("");
        EXPECT_THROW(profile.io.createOutputFile(scratch.name), RunEnd);
        EXPECT_EQ(" *** biflect: cannot open " + support::quote(scratch.name) +
                      ": the name holds a control character\n",
                  profile.errors.str());
        EXPECT_NE(0, ::access(scratch.name.c_str(), F_OK)) << "a file was made";
    }
}

// While the first Dialogue holds the report, openReport and createOutputFile on the same name both
// end the run and the file keeps its record; once the first is destroyed, openReport succeeds and
// starts the file empty.
TEST(OutputFiles, AFileThatAnotherWriterHoldsIsRefusedAndKept) {
    ScratchName report("held.out");
    auto first = std::make_unique<Replies>("");
    first->io.openReport(report.name);
    first->io.put(To::Report, {" kept"});
    // Writes the record so the file has content whose survival the later checks can see.
    first->io.flush();

    Replies second("");
    EXPECT_THROW(second.io.openReport(report.name), RunEnd);
    EXPECT_EQ(" *** biflect: cannot open report file " + support::quote(report.name) +
                  ": another run is writing it\n",
              second.errors.str());
    Replies third("");
    EXPECT_THROW(third.io.createOutputFile(report.name), RunEnd);
    EXPECT_EQ(" kept\n", contents(report.name)) << "the held file was emptied";

    first.reset();  // the run ends and lets go
    Replies fourth("");
    fourth.io.openReport(report.name);
    EXPECT_EQ("", contents(report.name));
}

// A link under the name of the report or of a profile file, to a file elsewhere or to
// nothing: the link is replaced by the run's file; what it pointed to is not written or
// made.
TEST(OutputFiles, ALinkUnderTheNameIsReplacedNotWrittenThrough) {
    for (const bool report : {true, false}) {
        for (const bool dangling : {false, true}) {
            const std::string what = std::string(report ? "report" : "profile") +
                                     (dangling ? ", dangling link" : ", link to a file");
            ScratchName link("link.out"), target("target.out");
            // The target gets content only when the link is not dangling, so the checks below can
            // show it was neither overwritten nor created.
            if (!dangling) std::ofstream(target.name) << "elsewhere\n";
            ASSERT_EQ(0, ::symlink(target.name.c_str(), link.name.c_str())) << what;
            Replies r("");
            if (report) {
                r.io.openReport(link.name);
                r.io.put(To::Report, {" record"});
                r.io.flush();
            } else {
                OutputFile file = r.io.createOutputFile(link.name);
                r.io.record(file, {" record"});
                r.io.close(file);
            }
            struct stat status {};
            // lstat looks at the name itself without following a link, so S_ISREG shows the link
            // was replaced by a regular file.
            ASSERT_EQ(0, ::lstat(link.name.c_str(), &status)) << what;
            EXPECT_TRUE(S_ISREG(status.st_mode)) << what << ": still a link";
            EXPECT_EQ(" record\n", contents(link.name)) << what;
            if (dangling)
                EXPECT_NE(0, ::access(target.name.c_str(), F_OK)) << what << ": target made";
            else
                EXPECT_EQ("elsewhere\n", contents(target.name)) << what << ": target written";
        }
    }
}

// A profile file is renamed into place once whole: a run that ends while writing it
// leaves the file under its name as it was, and no file beside it.
TEST(OutputFiles, AProfileFileNotClosedLeavesTheOldOneAndKeepsItsMode) {
    ScratchName profile("old.tic");
    std::ofstream(profile.name) << " old\n";
    // A mode other than the default, so the check at the end shows the new file takes over the old
    // file's permission bits.
    ASSERT_EQ(0, ::chmod(profile.name.c_str(), 0640));
    {
        Replies r("");
        OutputFile file = r.io.createOutputFile(profile.name);
        r.io.record(file, {" new"});
        // Before close the old contents are still in place.
        EXPECT_EQ(" old\n", contents(profile.name));
    }  // the run ends here
    EXPECT_EQ(" old\n", contents(profile.name));
    // The temporary file named from the profile name and the process id must not be left behind.
    EXPECT_NE(0, ::access(support::temporaryName(profile.name, long(::getpid())).c_str(), F_OK));

    Replies r("");
    OutputFile file = r.io.createOutputFile(profile.name);
    r.io.record(file, {" new"});
    r.io.close(file);
    EXPECT_EQ(" new\n", contents(profile.name));
    struct stat status {};
    ASSERT_EQ(0, ::stat(profile.name.c_str(), &status));
    // The mask keeps only the permission and special bits, dropping the file-type bits.
    EXPECT_EQ(0640u, status.st_mode & 07777);
}

// Creating the same name again after close replaces the file, which ends holding only the second
// record.
TEST(OutputFiles, TheSameProfileNameTwiceLeavesOneFileHoldingTheSecond) {
    ScratchName profile("same.tic");
    Replies r("");
    OutputFile first = r.io.createOutputFile(profile.name);
    r.io.record(first, {" first"});
    r.io.close(first);
    OutputFile second = r.io.createOutputFile(profile.name);
    r.io.record(second, {" second"});
    r.io.close(second);
    EXPECT_EQ(" second\n", contents(profile.name));
}

// /dev/full can be opened but fails every write with ENOSPC; the test is skipped where it is
// missing. The puts succeed because records are kept, and the error shows at flush.
TEST(OutputFiles, AWriteErrorEndsTheRunWithTheReasonWhenTheRecordsAreWritten) {
    if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    Replies report("");
    report.io.openReport("/dev/full");
    report.io.put(To::Both, {" first record"});
    report.io.put(To::Both, {" second record"});
    EXPECT_THROW(report.io.flush(), RunEnd);
    // the screen stops at the record that met the error
    EXPECT_EQ(" first record\n", report.screen.str());
    EXPECT_EQ(" *** biflect: cannot write report file \"/dev/full\": No space left on device\n",
              report.errors.str());

    Replies profile("");
    OutputFile file = profile.io.createOutputFile("/dev/full");
    profile.io.record(file, {" 7   1   1"});
    // The profile's write error surfaces at close, not at record.
    EXPECT_THROW(profile.io.close(file), RunEnd);
    EXPECT_EQ(" *** biflect: cannot write \"/dev/full\": No space left on device\n",
              profile.errors.str());
}

// Report records are kept until a reply is awaited, and the screen waits for them: it
// shows nothing after a record not yet written.
TEST(OutputFiles, RecordsAreWrittenWhenAReplyIsAwaited) {
    ScratchName report("kept.out");
    Replies r("4\n");
    r.io.openReport(report.name);
    r.io.put(To::Both, {" one"});
    r.io.put(To::Report, {" two"});
    r.io.prompt({" Enter task "});
    // The prompt alone writes nothing to the report; only the read does.
    EXPECT_EQ("", contents(report.name));
    EXPECT_EQ(" one\n", r.screen.str());
    int task = 0;
    r.io.read(task);
    EXPECT_EQ(" one\n two\n", contents(report.name));
    EXPECT_EQ(" one\n Enter task ", r.screen.str());
}

// Under a file-size limit of 1 KiB, 100 records of 20 bytes: the report holds the first
// 1024 bytes, and the screen ends with the record that holds byte 1025, the 52nd. Ends
// the process with 0 when all of that holds.
[[noreturn]] void fillPastTheLimit(const std::string& name) {
    // Passing the limit would otherwise raise SIGXFSZ and kill the process; ignored, it shows as a
    // failed write.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{1024, 1024};
    // The limit holds for the whole process, which is why this runs inside EXPECT_EXIT's child.
    setrlimit(RLIMIT_FSIZE, &limit);
    Replies r("");
    r.io.openReport(name);
    std::string expected;
    for (int i = 0; i < 100; ++i) {
        char text[32];
        // " record " plus an 11-wide number is 19 characters, 20 bytes with the line end; 1024 /
        // 20 leaves 51 full records and 4 bytes, so byte 1025 falls in the 52nd record, index 51.
        std::snprintf(text, sizeof text, " record %11d", i);
        r.io.put(To::Both, {text});
        if (i < 52) expected += std::string(text) + "\n";
    }
    bool ended = false;
    try {
        r.io.flush();
    } catch (const RunEnd&) {
        ended = true;
    }
    // Every condition is folded into the exit code, the only result the parent checks.
    const bool ok = ended && r.screen.str() == expected &&
                    contents(name) == expected.substr(0, 1024) &&
                    r.errors.str() == " *** biflect: cannot write report file " +
                                          support::quote(name) + ": File too large\n";
    std::exit(ok ? 0 : 1);
}

TEST(OutputFiles, AFileSizeLimitMetInAPieceCutsTheScreenAtItsRecord) {
    ScratchName report("limit.out");
    // The empty pattern accepts any output on standard error.
    EXPECT_EXIT(fillPastTheLimit(report.name), ::testing::ExitedWithCode(0), "");
}

// A screen whose every write fails, as a broken pipe does; optionally it throws as well.
struct BrokenScreen : std::streambuf {
    // Both write paths fail and leave EPIPE in errno, the source of "Broken pipe" in the
    // diagnostic.
    int overflow(int) override {
        errno = EPIPE;
        return traits_type::eof();
    }
    std::streamsize xsputn(const char*, std::streamsize) override {
        errno = EPIPE;
        return 0;
    }
};

// Run twice, with the stream failing quietly and with it throwing on badbit; either way one
// diagnostic appears, reading goes on, and the report holds both records.
TEST(Screen, AScreenThatCannotBeWrittenIsDroppedAfterOneLineAndTheRunGoesOn) {
    for (bool throws : {false, true}) {
        ScratchName report("screen.out");
        BrokenScreen broken;
        std::ostream screen(&broken);
        // A failed write then throws std::ios_base::failure out of the stream inside Dialogue.
        if (throws) screen.exceptions(std::ios::badbit);
        std::istringstream keyboard("7\n8\n");
        std::ostringstream errors;
        Dialogue io(keyboard, screen, errors);
        io.openReport(report.name);
        int value = 0;
        io.prompt({" Enter task "});
        io.read(value);
        io.put(To::Both, {" one"});
        io.prompt({" Enter task "});
        io.read(value);
        io.put(To::Both, {" two"});
        io.flush();
        EXPECT_EQ(8, value);
        EXPECT_EQ(" *** biflect: the screen cannot be written: Broken pipe; the run goes on\n",
                  errors.str());
        EXPECT_EQ(" one\n two\n", contents(report.name));
    }
}

// "./" plus the name is the answer file under another spelling; openReport must end the run with
// status 1 instead of opening it, and the file still begins with its x line.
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
