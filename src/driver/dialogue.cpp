/*
 * Reads every reply of the run through one line reader, readLine, on which the numeric, file-name
 * and yes/no readers build. Replies come from the keyboard, or from an answer file once
 * openAnswerFile has switched INPUTL. Numeric replies are split into tokens at blanks, tabs and
 * commas and may run over several lines; each reply starts on a fresh line and drops whatever
 * follows its last value. Records go to the screen, the report or both. Output files are opened
 * only after checks that they are neither the answer file nor the report. Every error ends the run
 * through fatal, which writes the diagnostic and throws RunEnd.
 */
#include "driver/dialogue.h"

#include "driver/format.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <istream>
#include <ostream>
#include <system_error>

namespace biflect {
namespace {

// File-name replies are cut or blank-padded to exactly 40 characters, and yes/no replies to 20.
constexpr std::size_t fileNameWidth = 40;
constexpr std::size_t yesNoWidth = 20;

bool isSeparator(char c) {
    return c == ' ' || c == '\t' || c == ',';
}

// A real: optional sign, digits with an optional point, optional exponent (E or D).
bool parseReal(std::string_view token, float& value) {
    // Works on a copy because a D or E exponent letter is rewritten to 'e' for from_chars. The
    // grammar check runs first, so from_chars sees only allowed forms: "1.5D3" becomes "1.5e3",
    // while "1.5e" and "1.5x" are refused.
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
    // A point alone, as in "." or "-.", has no digit and is refused.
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
    // from_chars takes no leading '+', so it is skipped. text is never empty here, because at
    // least one digit was seen.
    const char* first = text.c_str() + (text[0] == '+' ? 1 : 0);
    const char* last = text.c_str() + text.size();
    const auto result = std::from_chars(first, last, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // Below the smallest subnormal the value is a signed zero; above the largest
        // float it is not a finite number and cannot be read.
        const double wide = std::strtod(text.c_str() + mantissa, nullptr);
        // strtod reads from past the sign. For example, "1E-60" gives 1e-60, which is below 1, so
        // the value becomes +0; "-1E60" gives 1e60 and is refused.
        if (!(std::fabs(wide) < 1)) return false;
        value = text[0] == '-' ? -0.0f : 0.0f;
        return true;
    }
    return result.ec == std::errc() && result.ptr == last && std::isfinite(value);
}

// One leading '+' is stripped because from_chars does not take it. "++3", "3.0" and values beyond
// int's range are refused, and the whole token must be used.
bool parseInteger(std::string_view token, int& value) {
    if (!token.empty() && token.front() == '+') token.remove_prefix(1);
    if (token.empty() || token.front() == '+') return false;
    const auto result = std::from_chars(token.data(), token.data() + token.size(), value);
    return result.ec == std::errc() && result.ptr == token.data() + token.size();
}

}  // namespace

// Only trailing blanks go: an all-blank field names the empty string, and leading blanks stay part
// of the name.
std::string fileNameOf(std::string_view field) {
    const std::size_t end = field.find_last_not_of(' ');
    return std::string(end == std::string_view::npos ? std::string_view()
                                                     : field.substr(0, end + 1));
}

bool sameFile(const std::string& a, const std::string& b) {
    // The error_code form keeps a missing or unreadable file from throwing; any error counts as
    // not the same file.
    std::error_code error;
    return std::filesystem::equivalent(a, b, error) && !error;
}

// For example, a 70-byte reply shows its first 60 bytes followed by "...", and a tab shows as '?'.
std::string quoteReply(std::string_view text) {
    constexpr std::size_t shown = 60;
    std::string result = "\"";
    for (std::size_t i = 0; i < text.size() && i < shown; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        result += (c >= 32 && c < 127) ? static_cast<char>(c) : '?';
    }
    if (text.size() > shown) result += "...";
    return result + "\"";
}

Dialogue::Dialogue(std::istream& keyboard, std::ostream& screen, std::ostream& errors)
    : keyboard_(keyboard), screen_(screen), errors_(errors) {}

void Dialogue::openAnswerFile(const std::string& name) {
    if (name.empty()) fatal("no answer file named");
    if (name.find('\0') != std::string::npos) fatal("cannot open " + quoteReply(name));
    // errno is cleared so that a refusal that sets none is reported as EISDIR. This covers an open
    // that succeeds on a directory and is then refused by the is_directory test.
    errno = 0;
    answerFile_.open(name, std::ios::binary);
    if (!answerFile_.is_open() || std::filesystem::is_directory(name)) {
        const int error = errno == 0 ? EISDIR : errno;
        fatal("cannot open answer file " + quoteReply(name) + ": " + std::strerror(error));
    }
    answerName_ = name;
    INPUTL = ReplySource::AnswerFile;
}

// Runs before any truncating open, so an input file is never emptied by being named as output. The
// answer file is checked for every output; the report only when refuseReport is set.
void Dialogue::refuseInputsAsOutput(const std::string& name, bool refuseReport) {
    if (name.empty()) replyError("a blank file name cannot be opened");
    if (name.find('\0') != std::string::npos) replyError("cannot open " + quoteReply(name));
    if (!answerName_.empty() && sameFile(name, answerName_))
        replyError("cannot open " + quoteReply(name) + ": it is the answer file being read");
    if (refuseReport && !reportName_.empty() && sameFile(name, reportName_))
        replyError("cannot open " + quoteReply(name) + ": it is the report file");
}

void Dialogue::openReport(const std::string& name) {
    refuseInputsAsOutput(name, false);
    errno = 0;
    report_.open(name, std::ios::binary | std::ios::trunc);
    if (!report_.is_open()) {
        replyError("cannot open report file " + quoteReply(name) + ": " +
              std::strerror(errno == 0 ? EIO : errno));
    }
    reportName_ = name;
}

std::ofstream Dialogue::createOutputFile(const std::string& name) {
    refuseInputsAsOutput(name, true);
    errno = 0;
    std::ofstream file(name, std::ios::binary | std::ios::trunc);
    if (!file.is_open())
        replyError("cannot open " + quoteReply(name) + ": " + std::strerror(errno == 0 ? EIO : errno));
    return file;
}

void Dialogue::prompt(std::initializer_list<std::string_view> items) {
    for (std::string_view item : items) screen_ << item;
}

// To::Screen skips the report and To::Report skips the screen. Report records are dropped while no
// report is open.
void Dialogue::put(To to, std::initializer_list<std::string_view> items) {
    if (to != To::Report) record(screen_, items);
    if (to != To::Screen && report_.is_open()) record(report_, items);
}

void Dialogue::flush() {
    screen_.flush();
    if (report_.is_open()) {
        report_.flush();
        // A failed report write ends the run. The report is closed first, so fatal does not flush
        // it again.
        if (!report_) {
            report_.close();
            fatal("cannot write report file " + quoteReply(reportName_));
        }
    }
}

void Dialogue::fatal(const std::string& what) {
    // The screen is flushed first, so the diagnostic follows everything already shown.
    screen_.flush();
    errors_ << " *** biflect: " << what << '\n';
    errors_.flush();
    if (report_.is_open()) report_.flush();
    throw RunEnd{1};
}

void Dialogue::replyError(const std::string& what) {
    // answerLine_ counts the lines already read, so it is the line of the reply just read: the
    // third line gives "NAME:3: WHAT".
    if (INPUTL == ReplySource::AnswerFile)
        fatal(answerName_ + ":" + std::to_string(answerLine_) + ": " + what);
    fatal(what);
}

std::string Dialogue::readLine() {
    // Flushing first shows the pending prompt before the wait and puts the report on disk.
    flush();
    std::istream& source = INPUTL == ReplySource::AnswerFile ? answerFile_ : keyboard_;
    std::string line;
    if (!std::getline(source, line)) {
        fatal(INPUTL == ReplySource::AnswerFile
                  ? "the answer file " + quoteReply(answerName_) + " ended before the stop task"
                  : std::string("end of input while a reply was awaited"));
    }
    if (INPUTL == ReplySource::AnswerFile) ++answerLine_;
    // Drops the CR of a CR LF line end, so answer files with either kind of line end read alike.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

// Skips separators and reads further lines until a token appears, so empty fields between commas
// vanish. The returned view points into line_ and is valid only until the next line is read.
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
    // Each token is used before the next one is fetched, because reading a new line replaces
    // line_. The echo is built from the parsed values, not from the typed text.
    for (const Slot& slot : slots) {
        const std::string_view token = nextToken();
        if (slot.kind == Kind::Real) {
            float value = 0;
            if (!parseReal(token, value)) replyError(quoteReply(token) + " is not a number");
            *slot.real = value;
            shown += " " + freeForm(value);
        } else {
            int value = 0;
            if (!parseInteger(token, value))
                replyError(quoteReply(token) + " is not a whole number");
            *slot.integer = value;
            shown += " " + std::to_string(value);
        }
    }
    // The rest of the line is dropped, so the next reply starts on a new line.
    line_.clear();
    position_ = 0;
    // Only answer-file replies are echoed, as one line with a blank before each value.
    if (echo == Echo::Rule && INPUTL == ReplySource::AnswerFile) screen_ << shown << '\n';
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
    // A longer line is cut to 40 characters and a shorter one is blank-padded. fileNameOf later
    // removes the padding.
    std::string field = readLine().substr(0, fileNameWidth);
    field.resize(fileNameWidth, ' ');
    if (echo == Echo::Rule && INPUTL == ReplySource::AnswerFile) screen_ << field << '\n';
    return field;
}

int Dialogue::NYES(int& answer) {
    answer = 0;
    std::string buffer = readLine().substr(0, yesNoWidth);
    buffer.resize(yesNoWidth, ' ');
    // From the answer file the padded 20-character field is always echoed; this reader has no Echo
    // choice.
    if (INPUTL == ReplySource::AnswerFile) screen_ << buffer << '\n';
    // The first deciding letter wins: "no yes" gives -1 because the 'n' comes first, and a reply
    // with none of these letters gives 0.
    for (char c : buffer) {
        // strchr matches the terminating NUL when c is '\0', so the c != '\0' test keeps a NUL
        // byte from counting as yes.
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
