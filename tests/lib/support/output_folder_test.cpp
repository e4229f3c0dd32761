/*
 * Checks OutputFolder by its effects on a real scratch directory. The tests build the folder's
 * prior state with plain file calls, construct an OutputFolder, then compare file contents,
 * fileNames() and the OutputError text, which names the path and gives the system's reason. Each
 * write replaces a file whole, and no temporary name is left afterwards. A second holder of the
 * same folder is refused, and a link or folder under a name is not written through. The file-size
 * case runs in a death-test child so that setrlimit and the ignored signal stay out of the test
 * process.
 */
#include "support/output_folder.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace biflect {
using namespace biflect::support;
namespace {

namespace fs = std::filesystem;

// Binary mode keeps every byte as written, so CR bytes and empty files compare exactly.
std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void put(const fs::path& path, const std::string& text) {
    // The unnamed stream is flushed and closed at the end of the statement, so the file is
    // complete before the next line opens it.
    std::ofstream(path, std::ios::binary) << text;
}

// A scratch folder of its own for each test, removed after it.
class OutputFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp rewrites the trailing XXXXXX in place, so the name must be a writable array, not
        // a pointer to a literal.
        char name[] = "/tmp/biflect-folder-test-XXXXXX";
        // A failed assertion in SetUp ends the test before `scratch` is used.
        ASSERT_NE(nullptr, mkdtemp(name));
        scratch = name;
    }
    // Removes whatever the test left, including folders an OutputFolder created and the links made
    // inside scratch.
    void TearDown() override { fs::remove_all(scratch); }

    // What `call` threw, or "" when it threw nothing.
    template <class Call>
    static std::string errorOf(Call call) {
        try {
            call();
        } catch (const OutputError& error) {
            // Only OutputError is caught; any other exception propagates and fails the test.
            return error.what();
        }
        return "";
    }

    fs::path scratch;
};

TEST_F(OutputFolderTest, MakesTheFolderWithItsParentsAndWritesWholeFiles) {
    // Neither "a" nor "b" exists yet, so the constructor must create the parent as well.
    const std::string path = (scratch / "a" / "b").string();
    OutputFolder folder(path);
    folder.write("x.csv", "1,2\n");
    folder.write("empty.csv", "");
    folder.write("x.csv", "3,4\n5,6\n");  // replaced, not appended to
    EXPECT_EQ("3,4\n5,6\n", contents(scratch / "a/b/x.csv"));
    EXPECT_EQ("", contents(scratch / "a/b/empty.csv"));
    // no temporary file stays behind
    EXPECT_EQ((std::vector<std::string>{"empty.csv", "x.csv"}), folder.fileNames());
    // pathOf joins the folder path as given, a "/" and the name.
    EXPECT_EQ(path + "/x.csv", folder.pathOf("x.csv"));
}

TEST_F(OutputFolderTest, RefusesPathsThatAreNotFolders) {
    put(scratch / "file", "mine");
    EXPECT_EQ(
        "cannot write into \"" + (scratch / "file").string() + "\": it exists and is not a folder",
        errorOf([&] { OutputFolder folder((scratch / "file").string()); }));
    // The refused constructor leaves the existing file and its contents untouched.
    EXPECT_EQ("mine", contents(scratch / "file"));
    // A path below a regular file fails at creation, and the message ends with the system's reason
    // text.
    EXPECT_EQ(
        "cannot create the folder \"" + (scratch / "file/sub").string() + "\": Not a directory",
        errorOf([&] { OutputFolder folder((scratch / "file/sub").string()); }));
}

TEST_F(OutputFolderTest, DiagnosticsShowControlCharactersEscaped) {
    // The name holds an ESC byte; the expected message shows it as the four characters \x1b, while
    // the printable characters around it stay as they are.
    put(scratch / "a\033[2Jb", "mine");
    EXPECT_EQ(
        "cannot write into \"" + scratch.string() + "/a\\x1b[2Jb\": it exists and is not a folder",
        errorOf([&] { OutputFolder folder((scratch / "a\033[2Jb").string()); }));
}

TEST_F(OutputFolderTest, OneRunAtATimeHoldsAFolder) {
    const std::string path = (scratch / "out").string();
    {
        // `first` holds the folder until the end of this block.
        OutputFolder first(path);
        first.write("a.csv", "first\n");
        EXPECT_EQ("cannot write into the folder \"" + path + "\": another run is writing it",
                  errorOf([&] { OutputFolder second(path); }));
        // The refused second constructor must not disturb what the first one wrote.
        EXPECT_EQ("first\n", contents(scratch / "out/a.csv"));
    }
    // let go with the first
    OutputFolder third(path);
    third.write("a.csv", "third\n");
    EXPECT_EQ("third\n", contents(scratch / "out/a.csv"));
}

TEST_F(OutputFolderTest, ReplacesALinkInsteadOfWritingThroughIt) {
    put(scratch / "elsewhere", "not yours");
    fs::create_directory(scratch / "out");
    // out/a.csv is a link to a file outside out, so the write must replace the link itself.
    fs::create_symlink(scratch / "elsewhere", scratch / "out/a.csv");
    OutputFolder folder((scratch / "out").string());
    folder.write("a.csv", "new\n");
    EXPECT_EQ("not yours", contents(scratch / "elsewhere"));
    EXPECT_FALSE(fs::is_symlink(scratch / "out/a.csv"));
    EXPECT_EQ("new\n", contents(scratch / "out/a.csv"));
}

// Under a file-size limit of 1 KiB: the write fails with the system's reason, the file
// under the name is the earlier one and no temporary is left. Ends the process with 0
// when all of that holds.
[[noreturn]] void writePastTheLimit(const fs::path& out) {
    // With SIGXFSZ ignored, passing the size limit makes the write fail with EFBIG instead of
    // ending the process, so the failure reaches OutputError.
    std::signal(SIGXFSZ, SIG_IGN);
    // Soft and hard limit of 1 KiB; the 4096-byte text below is four times that.
    const rlimit limit{1024, 1024};
    setrlimit(RLIMIT_FSIZE, &limit);
    OutputFolder folder(out.string());
    std::string error;
    try {
        folder.write("a.svg", std::string(4096, 'x'));
    } catch (const OutputError& failure) {
        error = failure.what();
    }
    // All three must hold: the message with the system's reason, the earlier contents kept, and
    // a.svg as the only name, so no temporary is left.
    const bool ok = error == "cannot write \"" + (out / "a.svg").string() + "\": File too large" &&
                    contents(out / "a.svg") == "earlier" &&
                    folder.fileNames() == std::vector<std::string>{"a.svg"};
    // The exit code is the only result the parent sees.
    std::exit(ok ? 0 : 1);
}

TEST_F(OutputFolderTest, AFailedWriteNamesTheFileAndKeepsTheEarlierOne) {
    const fs::path out = scratch / "out";
    fs::create_directory(out);
    // Written before EXPECT_EXIT starts the child, so the child finds it.
    put(out / "a.svg", "earlier");
    // in a child process: the limit stays there
    EXPECT_EXIT(writePastTheLimit(out), ::testing::ExitedWithCode(0), "");
}

TEST_F(OutputFolderTest, AFolderUnderTheNameIsAnErrorAndStays) {
    // A folder named a.csv inside out.
    fs::create_directories(scratch / "out/a.csv");
    OutputFolder folder((scratch / "out").string());
    EXPECT_EQ("cannot write \"" + (scratch / "out/a.csv").string() + "\": Is a directory",
              errorOf([&] { folder.write("a.csv", "x"); }));
    EXPECT_TRUE(fs::is_directory(scratch / "out/a.csv"));
    // The folder a.csv is not listed, and no temporary is left by the failed write.
    EXPECT_EQ(std::vector<std::string>{}, folder.fileNames());
    // A name that climbs out with ".." is refused with EINVAL; the message shows the path without
    // normalising it.
    EXPECT_EQ("cannot write \"" + (scratch / "out/../a").string() + "\": Invalid argument",
              errorOf([&] { folder.write("../a", "x"); }));
}

TEST_F(OutputFolderTest, AFolderThisRunMadeGoesWhenNothingWasWritten) {
    { OutputFolder unused((scratch / "new").string()); }
    // The folder was created by this run and nothing was written, so it is gone once `unused` is
    // destroyed.
    EXPECT_FALSE(fs::exists(scratch / "new"));
    fs::create_directory(scratch / "old");
    { OutputFolder unused((scratch / "old").string()); }
    // A folder that existed before stays even when nothing was written.
    EXPECT_TRUE(fs::is_directory(scratch / "old"));
    {
        OutputFolder used((scratch / "used").string());
        used.write("a", "x");
    }
    // A folder written into stays with its file.
    EXPECT_EQ("x", contents(scratch / "used/a"));
}

TEST_F(OutputFolderTest, StaleTemporaryFilesGoOtherFilesStay) {
    const fs::path out = scratch / "out";
    fs::create_directory(out);
    // Only names of the form dot, name, ".writing-", digits are removed at construction;
    // ".a.writing-" has no digits and "notes.writing-12" has no leading dot, so both stay.
    for (const char* name : {".designs.csv.writing-123", ".a.svg.writing-9", ".hidden",
                             "notes.writing-12", ".a.writing-", "keep.csv"})
        put(out / name, "x");
    OutputFolder folder(out.string());
    // fileNames is expected in sorted order.
    EXPECT_EQ((std::vector<std::string>{".a.writing-", ".hidden", "keep.csv", "notes.writing-12"}),
              folder.fileNames());
}

TEST_F(OutputFolderTest, RemovesAFileWhenItIsThere) {
    const fs::path out = scratch / "out";
    fs::create_directory(out);
    put(out / "best.ans", "x");
    OutputFolder folder(out.string());
    // The file is there, so it is removed; the second call below finds nothing and must not throw.
    folder.remove("best.ans");
    folder.remove("best.ans");  // already gone: nothing to do
    EXPECT_FALSE(fs::exists(out / "best.ans"));
}

// Files of the program's naming that this run did not write go; its own, and every other
// file, stay.
TEST_F(OutputFolderTest, RemovesOnlyEarlierFilesOfItsOwnNaming) {
    const fs::path out = scratch / "out";
    fs::create_directory(out);
    for (const char* name : {"pattern-20GHz.csv", "pattern-10GHz.csv", "notes.txt"})
        put(out / name, "earlier");
    OutputFolder folder(out.string());
    folder.write("pattern-10GHz.csv", "this run");
    // The prefix test marks names the program counts as its own: rfind at position 0 matches only
    // a leading "pattern-".
    const auto ours = [](std::string_view name) { return name.rfind("pattern-", 0) == 0; };
    // pattern-20GHz.csv goes, being earlier and of its naming; pattern-10GHz.csv was written this
    // run and notes.txt fails the predicate, so both stay.
    EXPECT_EQ(std::vector<std::string>{"pattern-20GHz.csv"}, folder.removeEarlierFiles(ours));
    EXPECT_EQ((std::vector<std::string>{"notes.txt", "pattern-10GHz.csv"}), folder.fileNames());
    EXPECT_EQ("this run", contents(out / "pattern-10GHz.csv"));
    // A second call finds nothing left to remove.
    EXPECT_TRUE(folder.removeEarlierFiles(ours).empty());
}

TEST(TemporaryName, IsRecognisedAndNothingElse) {
    // Dot, name, ".writing-", then the number.
    EXPECT_EQ(".designs.csv.writing-4242", temporaryName("designs.csv", 4242));
    EXPECT_TRUE(isTemporaryName(temporaryName("index.html", 1)));
    // Each of these lacks part of that shape: the leading dot, the name, digits only after the
    // dash.
    for (const char* other : {"designs.csv", ".writing-1", "a.writing-1", ".a.writing-",
                              ".a.writing-1x", ".a.writing--1"})
        EXPECT_FALSE(isTemporaryName(other)) << other;
}

}  // namespace
}  // namespace biflect
