#include "support/svg_device.h"

#include "support/escape.h"

#include <plplot/plstream.h>

#include <cerrno>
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

}  // namespace

SvgFigure::SvgFigure(std::string name)
    : name_(std::move(name)), sink_(std::make_unique<Sink>()), outer_(current) {
    cookie_io_functions_t io{nullptr, sinkWrite, nullptr, sinkClose};
    file_ = fopencookie(sink_.get(), "w", io);
    if (file_ == nullptr)
        throw FigureError("cannot draw \"" + escaped(name_) + "\": " + std::strerror(errno));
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
    if (!aborted_.empty())
        throw FigureError("cannot draw \"" + escaped(name_) + "\": PLplot: " + aborted_);
    if (sink_->failed) throw FigureError("cannot draw \"" + escaped(name_) + "\": out of memory");
    return std::move(sink_->text);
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

std::string plainText(std::string_view text) {
    std::string out;
    for (char c : text) {
        out += c;
        if (c == '#') out += '#';
    }
    return out;
}

}  // namespace biflect::support
