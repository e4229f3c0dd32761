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
