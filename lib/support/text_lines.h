// Text files read line by line without trusting their size or their line ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace biflect::support {

// The lines of a text without their ends, held in one piece: a few bytes a line more than
// the text itself, however many lines it has.
class TextLines {
  public:
    std::size_t size() const { return ends_.size(); }
    bool empty() const { return ends_.empty(); }
    std::string_view operator[](std::size_t i) const {
        const std::size_t start = i == 0 ? 0 : ends_[i - 1];
        return std::string_view(text_).substr(start, ends_[i] - start);
    }

    void append(std::string_view part) { text_ += part; }
    void endLine() { ends_.push_back(std::uint32_t(text_.size())); }
    void clear() {
        text_.clear();
        ends_.clear();
    }

  private:
    std::string text_;
    std::vector<std::uint32_t> ends_;  // where each line ends in text_
};

// The most a TextLines can hold.
inline constexpr std::size_t mostTextBytes = std::size_t(UINT32_MAX);

enum class TextRead {
    Whole,         // the text was read to its end
    TooLarge,      // it holds more bytes than allowed
    TooManyLines,  // it holds more lines than allowed
    Failed,        // the stream failed (in.bad())
};

// The lines of `in`, read to its end in pieces of at most 64 KiB: LF, CR LF and a lone
// CR each end a line, and a last line without an end is a line. A text of more than
// `mostBytes` bytes (line ends counted; at most mostTextBytes) or of more than
// `mostLines` lines is refused as soon as the piece that passes the limit is read, so
// that neither one endless line (a device) nor endless empty lines take more memory than
// the limits. `lines` holds what was read before a refusal or a failure.
TextRead readTextLines(std::istream& in, std::size_t mostBytes, std::size_t mostLines,
                       TextLines& lines);

}  // namespace biflect::support
