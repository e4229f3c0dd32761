#include "biflect/dialogue.h"

#include "support/escape.h"
#include "support/format.h"
#include "support/output_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <istream>
#include <ostream>
#include <streambuf>
#include <system_error>
#include <utility>

namespace biflect {
using namespace biflect::support;
namespace {

constexpr std::size_t fileNameWidth = 40;
constexpr std::size_t yesNoWidth = 20;

const std::string lineTooLong =
    "line too long: a reply line holds at most " + std::to_string(longestLine) + " characters";

bool isSeparator(char c) {
    return c == ' ' || c == '\t' || c == ',';
}

// A real: optional sign, digits with an optional point, optional exponent (E or D).
bool parseReal(std::string_view token, float& value) {
    std::string text(token);
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t mantissa = i;
    std::size_t digits = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < text.size() && std::strchr("eEdD", text[i]) != nullptr) {
        text[i] = 'e';
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        std::size_t exponentDigits = 0;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
            ++i, ++exponentDigits;
        if (exponentDigits == 0) return false;
    }
    if (i != text.size()) return false;
    const char* first = text.c_str() + (text[0] == '+' ? 1 : 0);
    const char* last = text.c_str() + text.size();
    const auto result = std::from_chars(first, last, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // Below the smallest subnormal the value is a signed zero; above the largest
        // float it is not a finite number and cannot be read.
        const double wide = std::strtod(text.c_str() + mantissa, nullptr);
        if (!(std::fabs(wide) < 1)) return false;
        value = text[0] == '-' ? -0.0f : 0.0f;
        return true;
    }
    return result.ec == std::errc() && result.ptr == last && std::isfinite(value);
}

bool parseInteger(std::string_view token, int& value) {
    if (!token.empty() && token.front() == '+') token.remove_prefix(1);
    if (token.empty() || token.front() == '+') return false;
    const auto result = std::from_chars(token.data(), token.data() + token.size(), value);
    return result.ec == std::errc() && result.ptr == token.data() + token.size();
}

// Writes all of `text`; false, with errno set, at the first failure. `done` counts the
// bytes written.
bool writeAll(int fd, std::string_view text, std::size_t& done) {
    done = 0;
    while (done < text.size()) {
        const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return false;
        if (written == 0) {
            errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

void append(std::string& text, std::initializer_list<std::string_view> items) {
    for (std::string_view item : items) text += item;
}

}  // namespace

std::string fileNameOf(std::string_view field) {
    const std::size_t end = field.find_last_not_of(' ');
    return std::string(end == std::string_view::npos ? std::string_view()
                                                     : field.substr(0, end + 1));
}

bool sameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    return std::filesystem::equivalent(a, b, error) && !error;
}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      replaced_(std::exchange(other.replaced_, -1)),
      temporary_(std::exchange(other.temporary_, std::string())),
      name_(std::move(other.name_)),
      kind_(std::move(other.kind_)),
      pending_(std::move(other.pending_)) {}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
    if (this != &other) {
        const OutputFile previous(std::move(*this));  // let go of at the end of the scope
        fd_ = std::exchange(other.fd_, -1);
        replaced_ = std::exchange(other.replaced_, -1);
        temporary_ = std::exchange(other.temporary_, std::string());
        name_ = std::move(other.name_);
        kind_ = std::move(other.kind_);
        pending_ = std::move(other.pending_);
    }
    return *this;
}

OutputFile::~OutputFile() {
    if (fd_ >= 0) ::close(fd_);
    // a profile file not written whole: the file under its name stays as it was
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    if (replaced_ >= 0) ::close(replaced_);
}

Dialogue::Dialogue(std::istream& keyboard, std::ostream& screen, std::ostream& errors)
    : keyboard_(keyboard), screen_(screen), errors_(errors) {}

void Dialogue::openAnswerFile(const std::string& name) {
    if (name.empty()) fatal("no answer file named");
    if (holdsControl(name))
        fatal("cannot open answer file " + quote(name) + ": the name holds a control character");
    errno = 0;
    answerFile_.open(name, std::ios::binary);
    if (!answerFile_.is_open() || std::filesystem::is_directory(name)) {
        const int error = errno == 0 ? EISDIR : errno;
        fatal("cannot open answer file " + quote(name) + ": " + std::strerror(error));
    }
    answerName_ = name;
    INPUTL = ReplySource::AnswerFile;
    afterCr_ = false;
}

void Dialogue::refuseInputsAsOutput(const std::string& name, const std::string& kind,
                                    bool refuseReport) {
    if (name.empty()) replyError("a blank file name cannot be opened");
    // A control character would be echoed to terminals and hidden from listings.
    if (holdsControl(name))
        replyError("cannot open " + kind + quote(name) + ": the name holds a control character");
    if (!answerName_.empty() && sameFile(name, answerName_))
        replyError("cannot open " + quote(name) + ": it is the answer file being read");
    if (refuseReport && report_.isOpen() && sameFile(name, report_.name()))
        replyError("cannot open " + quote(name) + ": it is the report file");
}

OutputFile Dialogue::openOutput(const std::string& name, const std::string& kind, Placing placing) {
    const auto refuse = [&](const std::string& why) {
        replyError("cannot open " + kind + quote(name) + ": " + why);
    };
    OutputFile file;
    file.name_ = name;
    file.kind_ = kind;
    for (int attempt = 0;; ++attempt) {
        struct stat entry {};
        const bool exists = ::lstat(name.c_str(), &entry) == 0;
        if (!exists && errno != ENOENT) refuse(std::strerror(errno));
        if (exists && S_ISDIR(entry.st_mode)) refuse(std::strerror(EISDIR));
        // A device (/dev/null, a terminal, a pipe) is written as it is, neither locked nor
        // emptied.
        if (exists && !S_ISREG(entry.st_mode) && !S_ISLNK(entry.st_mode)) {
            file.fd_ = ::open(name.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
            if (file.fd_ < 0) refuse(std::strerror(errno));
            return file;
        }
        // A new report is made under its own name: O_EXCL never follows a link that
        // another process puts there meanwhile, and then the name is looked at again.
        if (!exists && placing == Placing::AtOpening) {
            file.fd_ =
                ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
            if (file.fd_ < 0 && errno == EEXIST && attempt < 8) continue;
            if (file.fd_ < 0) refuse(std::strerror(errno));
            ::flock(file.fd_, LOCK_EX | LOCK_NB);
            return file;
        }
        // A file under the name stays whole while another run holds it; a file system
        // without locks leaves it unlocked rather than unwritable.
        if (exists && S_ISREG(entry.st_mode)) {
            file.replaced_ = ::open(name.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
            if (file.replaced_ < 0) refuse(std::strerror(errno));
            if (::flock(file.replaced_, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
                refuse("another run is writing it");
            // another run may have put its own file there between the look and the lock
            struct stat held {
            }, now{};
            if (::fstat(file.replaced_, &held) != 0 || ::lstat(name.c_str(), &now) != 0 ||
                held.st_ino != now.st_ino || held.st_dev != now.st_dev) {
                ::close(file.replaced_);
                file.replaced_ = -1;
                if (attempt < 8) continue;
                refuse("it keeps changing");
            }
        }
        // The new file is written beside the name and renamed over it, so that a link
        // under the name is replaced, never written through.
        const std::filesystem::path path(name);
        file.temporary_ =
            (path.parent_path() / temporaryName(path.filename().string(), long(::getpid())))
                .string();
        const int flags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY;
        file.fd_ = ::open(file.temporary_.c_str(), flags, 0666);
        if (file.fd_ < 0 && errno == EEXIST && ::unlink(file.temporary_.c_str()) == 0)
            file.fd_ = ::open(file.temporary_.c_str(), flags, 0666);
        if (file.fd_ < 0) {
            const int error = errno;
            file.temporary_.clear();
            refuse(std::strerror(error));
        }
        ::flock(file.fd_, LOCK_EX | LOCK_NB);
        if (exists && S_ISREG(entry.st_mode)) ::fchmod(file.fd_, entry.st_mode & 07777);
        if (placing == Placing::AtOpening) place(file);
        return file;
    }
}

void Dialogue::place(OutputFile& file) {
    if (file.temporary_.empty()) return;
    if (::rename(file.temporary_.c_str(), file.name_.c_str()) != 0) {
        const int error = errno;
        ::unlink(file.temporary_.c_str());
        file.temporary_.clear();
        fatal("cannot write " + file.kind_ + quote(file.name_) + ": " + std::strerror(error));
    }
    file.temporary_.clear();
    if (file.replaced_ >= 0) ::close(file.replaced_);
    file.replaced_ = -1;
}

void Dialogue::openReport(const std::string& name) {
    refuseInputsAsOutput(name, "report file ", false);
    writeKept(report_);
    marks_.clear();
    report_ = openOutput(name, "report file ", Placing::AtOpening);
}

OutputFile Dialogue::createOutputFile(const std::string& name) {
    refuseInputsAsOutput(name, "", true);
    OutputFile file = openOutput(name, "", Placing::AtClosing);
    if (std::find(created_.begin(), created_.end(), name) == created_.end())
        created_.push_back(name);
    return file;
}

void Dialogue::record(OutputFile& file, std::initializer_list<std::string_view> items) {
    append(file.pending_, items);
    file.pending_ += '\n';
    if (&file != &report_) {
        if (file.pending_.size() >= outputPiece) writeKept(file);
        return;
    }
    marks_.push_back({file.pending_.size(), screenKept_.size()});
    if (file.pending_.size() >= outputPiece) flush();
}

void Dialogue::writeKept(OutputFile& file) {
    if (file.fd_ < 0 || file.pending_.empty()) return;
    std::size_t done = 0;
    const bool whole = writeAll(file.fd_, file.pending_, done);
    const int error = errno;
    file.pending_.clear();
    if (&file == &report_) {
        // the screen as far as the record holding the first byte not written
        if (!whole) {
            for (const Mark& mark : marks_) {
                if (mark.reportEnd > done) {
                    screenKept_.resize(std::min(screenKept_.size(), mark.screenEnd));
                    break;
                }
            }
        }
        marks_.clear();
    }
    if (whole) return;
    ::close(file.fd_);
    file.fd_ = -1;
    fatal("cannot write " + file.kind_ + quote(file.name_) + ": " + std::strerror(error));
}

void Dialogue::close(OutputFile& file) {
    writeKept(file);
    const int fd = file.fd_;
    file.fd_ = -1;
    if (fd >= 0 && ::close(fd) != 0) {
        const int error = errno;
        fatal("cannot write " + file.kind_ + quote(file.name_) + ": " + std::strerror(error));
    }
    place(file);
}

template <class Write>
void Dialogue::toScreen(Write write) {
    if (screenLost_) return;
    errno = 0;
    try {
        write(screen_);
    } catch (const std::exception& failure) {
        loseScreen(errno != 0 ? std::strerror(errno) : failure.what());
        return;
    } catch (...) {
        loseScreen(errno != 0 ? std::strerror(errno) : "write error");
        return;
    }
    if (!screen_) loseScreen(errno != 0 ? std::strerror(errno) : "write error");
}

void Dialogue::loseScreen(const std::string& reason) {
    screenLost_ = true;
    errors_ << " *** biflect: the screen cannot be written: " << reason << "; the run goes on\n";
    errors_.flush();
}

void Dialogue::show(std::initializer_list<std::string_view> items, bool endLine) {
    // The screen never runs ahead of a report record that is kept, not yet written.
    if (marks_.empty()) {
        showKept();
        toScreen([&](std::ostream& screen) {
            for (std::string_view item : items) screen << item;
            if (endLine) screen << '\n';
        });
        return;
    }
    append(screenKept_, items);
    if (endLine) screenKept_ += '\n';
    if (screenKept_.size() >= outputPiece) flush();
}

void Dialogue::showKept() {
    if (screenKept_.empty()) return;
    toScreen([&](std::ostream& screen) { screen << screenKept_; });
    screenKept_.clear();
}

void Dialogue::prompt(std::initializer_list<std::string_view> items) {
    show(items, false);
}

void Dialogue::put(To to, std::initializer_list<std::string_view> items) {
    if (to != To::Report) show(items, true);
    if (to != To::Screen && report_.isOpen()) record(report_, items);
}

void Dialogue::flush() {
    // the report first: its write error cuts the screen short
    writeKept(report_);
    showKept();
    toScreen([](std::ostream& screen) { screen.flush(); });
}

void Dialogue::fatal(const std::string& what) {
    // What is kept is written once; a write error met there is the one said (it came
    // first), and the screen is shown however far it goes.
    if (!ending_) {
        ending_ = true;
        flush();
    } else {
        showKept();
        toScreen([](std::ostream& screen) { screen.flush(); });
    }
    errors_ << " *** biflect: " << what << '\n';
    errors_.flush();
    throw RunEnd{1};
}

void Dialogue::replyError(const std::string& what) {
    if (INPUTL == ReplySource::AnswerFile)
        fatal(answerName_ + ":" + std::to_string(answerLine_) + ": " + what);
    fatal(what);
}

std::string Dialogue::readLine() {
    flush();
    using Traits = std::streambuf::traits_type;
    const bool fromFile = INPUTL == ReplySource::AnswerFile;
    std::streambuf& source = fromFile ? *answerFile_.rdbuf() : *keyboard_.rdbuf();
    // CR LF is one line end; the LF is looked for only now, so that a line typed with a
    // lone CR is taken at once.
    if (afterCr_ && source.sgetc() == '\n') source.sbumpc();
    afterCr_ = false;
    Traits::int_type c = source.sbumpc();
    if (Traits::eq_int_type(c, Traits::eof())) {
        fatal(fromFile ? "the answer file " + quote(answerName_) + " ended before the stop task"
                       : std::string("end of input while a reply was awaited"));
    }
    if (fromFile) ++answerLine_;
    std::string line;
    while (!Traits::eq_int_type(c, Traits::eof()) && c != '\n' && c != '\r') {
        // Nothing beyond the limit is read, whatever the input holds.
        if (line.size() == longestLine) replyError(lineTooLong);
        line += Traits::to_char_type(c);
        c = source.sbumpc();
    }
    afterCr_ = c == '\r';
    // The byte-order mark some editors put at the start of a text file.
    if (fromFile && answerLine_ == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
    return line;
}

std::string_view Dialogue::nextToken() {
    for (;;) {
        while (position_ < line_.size() && isSeparator(line_[position_])) ++position_;
        if (position_ < line_.size()) break;
        line_ = readLine();
        position_ = 0;
    }
    const std::size_t start = position_;
    while (position_ < line_.size() && !isSeparator(line_[position_])) ++position_;
    return std::string_view(line_).substr(start, position_ - start);
}

void Dialogue::readValues(std::initializer_list<Slot> slots, Echo echo) {
    // Every reply starts on a new line; what followed the last value is dropped.
    line_.clear();
    position_ = 0;
    std::string shown;
    for (const Slot& slot : slots) {
        const std::string_view token = nextToken();
        if (slot.kind == Kind::Real) {
            float value = 0;
            if (!parseReal(token, value)) replyError(quote(token) + " is not a number");
            *slot.real = value;
            shown += " " + freeForm(value);
        } else {
            int value = 0;
            if (!parseInteger(token, value)) replyError(quote(token) + " is not a whole number");
            *slot.integer = value;
            shown += " " + std::to_string(value);
        }
    }
    line_.clear();
    position_ = 0;
    if (echo == Echo::Rule && INPUTL == ReplySource::AnswerFile) show({shown}, true);
}

void Dialogue::read(float& a, Echo echo) {
    readValues({{Kind::Real, &a, nullptr}}, echo);
}

void Dialogue::read(float& a, float& b, Echo echo) {
    readValues({{Kind::Real, &a, nullptr}, {Kind::Real, &b, nullptr}}, echo);
}

void Dialogue::read(float& a, float& b, float& c, Echo echo) {
    readValues({{Kind::Real, &a, nullptr}, {Kind::Real, &b, nullptr}, {Kind::Real, &c, nullptr}},
               echo);
}

void Dialogue::read(int& a, Echo echo) {
    readValues({{Kind::Integer, nullptr, &a}}, echo);
}

std::string Dialogue::readFileName(Echo echo) {
    // a character the field's last byte would split is left out, not cut in two
    std::string field(wholeCharacters(readLine(), fileNameWidth));
    field.resize(fileNameWidth, ' ');
    if (echo == Echo::Rule && INPUTL == ReplySource::AnswerFile) show({escaped(field)}, true);
    return field;
}

int Dialogue::NYES(int& answer) {
    answer = 0;
    std::string buffer = readLine().substr(0, yesNoWidth);
    buffer.resize(yesNoWidth, ' ');
    if (INPUTL == ReplySource::AnswerFile) show({escaped(buffer)}, true);
    for (char c : buffer) {
        if (std::strchr("yYsSdDjJ", c) != nullptr && c != '\0') {
            answer = 1;
            break;
        }
        if (c == 'n' || c == 'N') {
            answer = -1;
            break;
        }
    }
    return answer;
}

}  // namespace biflect
