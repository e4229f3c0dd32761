#include "support/streams.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace biflect {
using namespace biflect::support;
namespace {

TEST(Screen, AFullScreenIsSaidOnceAndTheRestDropped) {
    std::ofstream full("/dev/full");
    ASSERT_TRUE(full.is_open());
    std::ostringstream err;
    Screen screen(full, err, "biflect-explore");
    screen.write("first\n");
    screen.write("second\n");
    EXPECT_TRUE(screen.lost());
    EXPECT_EQ("biflect-explore: standard output cannot be written: No space left on device\n",
              err.str());
}

TEST(Screen, AWorkingScreenGetsEverything) {
    std::ostringstream out, err;
    Screen screen(out, err, "p");
    screen.write("a\n");
    screen.write("b\n");
    EXPECT_FALSE(screen.lost());
    EXPECT_EQ("a\nb\n", out.str());
    EXPECT_EQ("", err.str());
}

// Standard output closed, then protected: it must not lend its number to a file, a write
// to it fails as to a closed stream, and the write signals are ignored. Ends the process
// with 0 when all of that holds.
[[noreturn]] void protectAClosedOutput() {
    ::close(STDOUT_FILENO);
    protectStandardStreams();
    const int file = ::open("/dev/null", O_WRONLY);
    const bool kept = file != STDOUT_FILENO && ::write(STDOUT_FILENO, "x", 1) < 0 && errno == EBADF;
    const bool ignored =
        std::signal(SIGPIPE, SIG_DFL) == SIG_IGN && std::signal(SIGXFSZ, SIG_DFL) == SIG_IGN;
    std::exit(kept && ignored ? 0 : 1);
}

TEST(ProtectStandardStreams, ClosedStreamsHoldTheirNumbersAndSignalsAreIgnored) {
    EXPECT_EXIT(protectAClosedOutput(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace biflect
