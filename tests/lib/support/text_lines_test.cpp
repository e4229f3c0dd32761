/*
 * Checks readTextLines, which reads a stream into TextLines and reports through TextRead whether
 * the whole text came in, a byte or line limit was passed, or the stream failed. LF, CR LF or a
 * lone CR each end a line; a last line with no end still counts, and the ends are not kept. The
 * Endless stream buffer shows that reading stops within a bounded overrun on a source that never
 * ends.
 */
#include "support/text_lines.h"

#include <gtest/gtest.h>

#include <istream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace biflect {
using namespace biflect::support;
namespace {

std::vector<std::string> linesOf(const TextLines& lines) {
    std::vector<std::string> out;
    // Copies each line by index into strings, so the result compares with a vector.
    for (std::size_t i = 0; i < lines.size(); ++i) out.emplace_back(lines[i]);
    return out;
}

using Lines = std::vector<std::string>;

TEST(ReadTextLines, EveryLineEnd) {
    // 65535 x's put the CR at byte 65536, the last of a 64 KiB piece, so its LF arrives in the
    // next piece and must still pair with it.
    const std::string longLine(65535, 'x');  // its CR the last byte of the first piece
    const struct {
        const char* name;
        std::string text;
        Lines lines;
    } cases[] = {
        {"empty", "", {}},
        {"LF", "a\nbc\n", {"a", "bc"}},
        {"CR LF", "a\r\nbc\r\n", {"a", "bc"}},
        {"CR alone", "a\rbc\r", {"a", "bc"}},
        {"no end after the last line", "a\nbc", {"a", "bc"}},
        {"an empty line of each kind", "\n\r\n\r", {"", "", ""}},
        {"LF then CR: two ends", "a\n\rb", {"a", "", "b"}},
        {"CR CR LF: two ends", "a\r\r\nb", {"a", "", "b"}},
        {"CR LF across two pieces", longLine + "\r\nb", {longLine, "b"}},
        {"tabs and blanks kept", " a\t \n", {" a\t "}},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.text);
        TextLines lines;
        // Limits of 1 MiB and 100 lines, far above every case, so only the splitting into lines is
        // tested.
        EXPECT_EQ(TextRead::Whole, readTextLines(in, 1 << 20, 100, lines)) << c.name;
        EXPECT_EQ(c.lines, linesOf(lines)) << c.name;
    }
}

TEST(ReadTextLines, TheLimitsCountEveryByteAndEveryLine) {
    using R = TextRead;
    const struct {
        std::string text;
        std::size_t bytes, lines;
        TextRead read;
    } cases[] = {
        {"abc\n", 4, 1, R::Whole},
        {"abc\n", 3, 1, R::TooLarge},
        {"abc\r\n", 5, 1, R::Whole},
        {"abc\r\n", 4, 1, R::TooLarge},
        {"", 0, 0, R::Whole},
        {"\n", 0, 1, R::TooLarge},
        {"a\nb\n", 4, 2, R::Whole},
        {"a\nb\n", 4, 1, R::TooManyLines},
        {"a\nb", 4, 1, R::TooManyLines},
        {"\r\r", 2, 1, R::TooManyLines},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.text);
        TextLines lines;
        // Line ends count as bytes ("abc\r\n" needs 5), and the last line counts even without an
        // end ("a\nb" is two lines, over a limit of 1).
        EXPECT_EQ(c.read, readTextLines(in, c.bytes, c.lines, lines))
            << c.text.size() << " bytes of at most " << c.bytes << ", at most " << c.lines
            << " lines";
    }
}

// A source that never ends, like a device: the same byte forever, counting what is taken.
class Endless : public std::streambuf {
  public:
    // Serves the same 4096-byte block on each underflow.
    explicit Endless(char c) : block_(4096, c) {}
    std::size_t taken = 0;

  protected:
    int_type underflow() override {
        // Counts every byte handed out, an upper bound on what the reader consumed.
        taken += block_.size();
        setg(block_.data(), block_.data(), block_.data() + block_.size());
        // Returns the first character of the refilled buffer, as underflow must.
        return traits_type::to_int_type(block_[0]);
    }

  private:
    std::string block_;
};

// One endless line, or endless empty lines: refused once past a limit, having taken no
// more than the limit and a piece of 64 KiB.
TEST(ReadTextLines, EndlessSourceStopsAtTheLimit) {
    // 1 MiB for both the byte and the line limit.
    constexpr std::size_t most = std::size_t(1) << 20;
    for (char c : {'\0', 'x', '\n', '\r'}) {
        Endless source(c);
        std::istream in(&source);
        TextLines lines;
        EXPECT_EQ(TextRead::TooLarge, readTextLines(in, most, most, lines)) << int(c);
        // Allowed overrun: one 64 KiB piece plus one 4096-byte block past the limit.
        EXPECT_LE(source.taken, most + (std::size_t(64) << 10) + 4096) << int(c);
    }
    // and endless lines past a count of lines long before the bytes
    Endless source('\n');
    std::istream in(&source);
    TextLines lines;
    // Bytes allowed up to 1 GiB, but only 1000 lines.
    EXPECT_EQ(TextRead::TooManyLines, readTextLines(in, std::size_t(1) << 30, 1000, lines));
    // Exactly the 1000 permitted lines are kept.
    EXPECT_EQ(1000u, lines.size());
    // Stops within the first 64 KiB piece.
    EXPECT_LE(source.taken, std::size_t(64) << 10);
}

TEST(ReadTextLines, AFailingStreamIsNotAWholeText) {
    std::istringstream in("a\nb\n");
    // With badbit set before reading, the result is Failed, not Whole.
    in.setstate(std::ios::badbit);
    TextLines lines;
    EXPECT_EQ(TextRead::Failed, readTextLines(in, 1 << 20, 100, lines));
}

}  // namespace
}  // namespace biflect
