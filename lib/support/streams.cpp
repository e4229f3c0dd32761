/*
 * Keeps standard-stream failures visible as errors instead of signals or stray writes into files,
 * and reports a failed standard-output write once.
 */
#include "support/streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <exception>
#include <utility>

namespace biflect::support {

void protectStandardStreams() {
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    for (int fd = 0; fd <= 2; ++fd) {
        // Only a descriptor that fcntl reports as EBADF, that is, a closed one, is replaced.
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int opened = ::open("/dev/null", O_RDONLY | O_NOCTTY);
        // open takes the lowest free number, normally fd itself; dup2 covers the other case.
        if (opened >= 0 && opened != fd) {
            ::dup2(opened, fd);
            ::close(opened);
        }
    }
}

Screen::Screen(std::ostream& out, std::ostream& err, std::string program)
    : out_(out), err_(err), program_(std::move(program)) {}

void Screen::write(std::string_view text) {
    if (lost_) return;
    // Cleared so a reason left by an earlier call is not reported as this failure's.
    errno = 0;
    std::string why;
    try {
        out_ << text;
        out_.flush();
    } catch (const std::exception& failure) {
        why = failure.what();
    }
    if (out_ && why.empty()) return;
    if (errno != 0) why = std::strerror(errno);
    if (why.empty()) why = "write error";
    lost_ = true;
    err_ << program_ << ": standard output cannot be written: " << why << '\n' << std::flush;
}

}  // namespace biflect::support
