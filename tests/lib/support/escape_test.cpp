#include "support/escape.h"

#include <gtest/gtest.h>

#include <string>

namespace biflect::support {
namespace {

TEST(Escaping, ControlCharactersAndBytesThatAreNotUtf8AreShownAsHex) {
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"plain name.out", "plain name.out"},
        {"r\x1b]0;x\x07.out", "r\\x1b]0;x\\x07.out"},
        {"tab\there", "tab\\x09here"},
        {"cr\r", "cr\\x0d"},
        {"del\x7f", "del\\x7f"},
        {"caf\xC3\xA9", "caf\xC3\xA9"},            // UTF-8 stays
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},  // four bytes
        {"\xC2\x9B"
         "2J",
         "\\xc2\\x9b2J"},  // the C1 control CSI, UTF-8 encoded
        {"\x9B"
         "2J",
         "\\x9b2J"},                          // and as one byte
        {"\xC0\xAF", "\\xc0\\xaf"},           // overlong
        {"\xED\xA0\x80", "\\xed\\xa0\\x80"},  // a surrogate
        {"cut \xE2\x82", "cut \\xe2\\x82"},   // a sequence cut short
        {"\xFF", "\\xff"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.shown, escaped(c.text)) << c.shown;
    EXPECT_EQ("\"a\\x00b\"", quote(std::string("a\0b", 3)));
    EXPECT_EQ("\"" + std::string(60, 'x') + "...\"", quote(std::string(61, 'x')));
}

TEST(Escaping, ALimitInsideAUtf8CharacterLeavesTheCharacterOut) {
    const std::string e = "\xC3\xA9";         // two bytes
    const std::string euro = "\xE2\x82\xAC";  // three
    const struct {
        std::string text;
        std::size_t most;
        std::string kept;
    } cases[] = {
        {"abcdef", 4, "abcd"},
        {"ab" + e, 4, "ab" + e},     // ends on the limit
        {"abc" + e, 4, "abc"},       // would be split after its first byte
        {"a" + euro + "b", 3, "a"},  // after its second
        {"a" + euro + "b", 4, "a" + euro},
        {"ab\xFF\xFF", 3, "ab\xFF"},    // bytes that are not UTF-8 count one by one
        {"abc\xE2\x82", 4, "abc\xE2"},  // a sequence already cut short
        {"", 40, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.kept, wholeCharacters(c.text, c.most)) << escaped(c.text);
    // the diagnostic's cut too
    EXPECT_EQ("\"" + std::string(59, 'x') + "...\"", quote(std::string(59, 'x') + e + "y"));
}

TEST(Escaping, OnlyControlCharactersMakeANameRefused) {
    EXPECT_FALSE(holdsControl("caf\xC3\xA9 name.out"));  // UTF-8 and blanks are names
    EXPECT_FALSE(holdsControl("\xC2\x9B"));              // a C1 control is shown, not refused
    EXPECT_TRUE(holdsControl("a\x1b"));
    EXPECT_TRUE(holdsControl("tab\there"));
    EXPECT_TRUE(holdsControl("del\x7f"));
    EXPECT_TRUE(holdsControl(std::string("a\0b", 3)));
}

}  // namespace
}  // namespace biflect::support
