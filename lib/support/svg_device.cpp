#include "support/svg_device.h"

#include "support/escape.h"
#include "support/figure_text.h"

#include <fcntl.h>
#include <plplot/plstream.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string_view>
#include <utility>

namespace biflect::support {

struct SvgFigure::Sink {
    std::string text;
    bool failed = false;
    bool closed = false;
    // Given to PLplot so that it keeps an aborted operation's message here instead of
    // printing it; the abort handler has it too.
    PLINT errorCode = 0;
    char errorText[4096] = {};
};

// Standard error sent to a file in memory, and given back when released or destroyed.
// Without such a file (no memfd) standard error is left as it is.
struct SvgFigure::Capture {
    int saved = -1;     // standard error as it was
    int messages = -1;  // where it goes meanwhile

    // Throws the system's reason when standard error cannot be moved.
    Capture() {
        std::fflush(stderr);
        messages = memfd_create("plplot-messages", MFD_CLOEXEC);
        if (messages < 0) return;
        saved = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
        if (saved < 0 || dup2(messages, STDERR_FILENO) < 0) {
            const int error = errno;
            if (saved >= 0) close(saved);
            close(messages);
            throw std::runtime_error(std::strerror(error));
        }
    }
    ~Capture() { release(); }
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    // Gives standard error back; returns what was written there meanwhile (at most 4 KiB).
    std::string release() {
        if (messages < 0) return {};
        std::fflush(stderr);
        dup2(saved, STDERR_FILENO);
        close(saved);
        char text[4096];
        const ssize_t got = pread(messages, text, sizeof text, 0);
        close(messages);
        messages = -1;
        return got > 0 ? std::string(text, std::size_t(got)) : std::string();
    }
};

namespace {

// PLplot's handlers take no data of the caller's: the figure being drawn is found here.
SvgFigure* current = nullptr;

int onExit(const char* message) {
    // No exception may leave a handler while another unwinds: PLplot then exits as it
    // would without a handler.
    if (current == nullptr || std::uncaught_exceptions() > 0) return 1;
    current->exitCalled(message);
}

void onAbort(const char* message) {
    if (current != nullptr) current->abortCalled(message);
}

ssize_t sinkWrite(void* cookie, const char* data, std::size_t size) {
    auto* sink = static_cast<SvgFigure::Sink*>(cookie);
    try {
        sink->text.append(data, size);
    } catch (const std::exception&) {
        sink->failed = true;
        return -1;
    }
    return ssize_t(size);
}

int sinkClose(void* cookie) {
    static_cast<SvgFigure::Sink*>(cookie)->closed = true;
    return 0;
}

std::string trimmed(std::string_view text) {
    const std::size_t end = text.find_last_not_of(" \n");
    return std::string(end == std::string_view::npos ? std::string_view()
                                                     : text.substr(0, end + 1));
}

// The first line of PLplot's messages that says something: not blank, not its banner
// ("*** PLPLOT WARNING ***").
std::string firstMessage(std::string_view text) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.remove_suffix(1);
        while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
        if (!line.empty() && line.substr(0, 3) != "***") return escaped(line);
    }
    return "a message without words";
}

}  // namespace

SvgFigure::SvgFigure(std::string name)
    : name_(std::move(name)), sink_(std::make_unique<Sink>()), outer_(current) {
    cookie_io_functions_t io{nullptr, sinkWrite, nullptr, sinkClose};
    file_ = fopencookie(sink_.get(), "w", io);
    if (file_ == nullptr)
        throw FigureError("cannot draw \"" + escaped(name_) + "\": " + std::strerror(errno));
    // PLplot's warnings go to a file in memory instead of the terminal
    try {
        capture_ = std::make_unique<Capture>();
    } catch (const std::exception& error) {
        std::fclose(file_);
        refuse(error.what());
    }
    plsexit(onExit);
    plsabort(onAbort);
    current = this;
    const PLINT r[] = {255, 0, 31, 214, 44, 230, 110, 148};
    const PLINT g[] = {255, 0, 119, 39, 160, 120, 110, 103};
    const PLINT b[] = {255, 0, 180, 40, 44, 10, 110, 189};
    stream_ = std::make_unique<plstream>();
    stream_->sdev("svg");
    stream_->sfile(file_);
    stream_->sError(&sink_->errorCode, sink_->errorText);
    stream_->scmap0(r, g, b, 8);
}

SvgFigure::~SvgFigure() {
    stream_.reset();
    if (file_ != nullptr && !sink_->closed) std::fclose(file_);
    current = outer_;
}

void SvgFigure::open(int width, int height) {
    stream_->spage(0, 0, width, height, 0, 0);
    stream_->init();
    stream_->adv(0);
}

std::string SvgFigure::finish() {
    // Ending the stream ends the page and closes the file PLplot was given.
    stream_.reset();
    if (!sink_->closed) std::fclose(file_);
    file_ = nullptr;
    const std::string messages = capture_->release();
    if (!aborted_.empty()) refuse("PLplot: " + aborted_);
    if (!messages.empty()) refuse("PLplot: " + firstMessage(messages));
    if (sink_->failed) refuse("out of memory");
    if (!finiteCoordinates(sink_->text)) refuse("a coordinate is not a finite number");
    return std::move(sink_->text);
}

void SvgFigure::refuse(const std::string& why) const {
    throw FigureError("cannot draw \"" + escaped(name_) + "\": " + why);
}

void SvgFigure::exitCalled(const char* message) {
    throw FigureError("cannot draw \"" + escaped(name_) + "\": PLplot: " + trimmed(message));
}

void SvgFigure::abortCalled(const char* message) {
    if (aborted_.empty()) aborted_ = trimmed(message);
}

bool svgDeviceAvailable() {
    constexpr int capacity = 128;
    const char* menu[capacity];
    const char* names[capacity];
    const char** menuList = menu;
    const char** nameList = names;
    int count = capacity;
    plgDevs(&menuList, &nameList, &count);
    for (int i = 0; i < count; ++i) {
        if (std::string_view(names[i]) == "svg") return true;
    }
    return false;
}

bool finiteCoordinates(std::string_view svg) {
    // the values of attributes: the device writes text as character references, and the
    // words it writes as values ("no-change", "middle", "sans-serif") hold neither
    // "nan" nor "inf"
    for (std::size_t at = svg.find("=\""); at != std::string_view::npos; at = svg.find("=\"", at)) {
        at += 2;
        const std::size_t end = svg.find('"', at);
        if (end == std::string_view::npos) return true;
        std::string value(svg.substr(at, end - at));
        for (char& c : value) c = char(std::tolower(static_cast<unsigned char>(c)));
        if (value.find("nan") != std::string::npos || value.find("inf") != std::string::npos)
            return false;
        at = end + 1;
    }
    return true;
}

double fontSizeMm(plstream& pls) {
    PLFLT defaultHeight = 0, height = 0;
    pls.gchr(defaultHeight, height);
    return 4.0 / 3.0 * height;
}

double textWidthMm(plstream& pls, std::string_view text) {
    return textAdvance(text) * fontSizeMm(pls);
}

std::string plainText(std::string_view text) {
    std::string out;
    for (char c : text) {
        out += c;
        if (c == '#') out += '#';
    }
    return out;
}

}  // namespace biflect::support
