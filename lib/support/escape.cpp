/*
 * Escapes text for display: printable ASCII and well-formed UTF-8 pass through, and every other
 * byte becomes a lowercase \xHH escape. printableLength decides both what escaped keeps and where
 * wholeCharacters may cut, so quote shows at most 60 bytes of input and never splits a character.
 */
#include "support/escape.h"

#include <algorithm>

namespace biflect::support {
namespace {

bool isControl(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

// The length of the printable character that `text` starts with: 1 for printable ASCII,
// 2 to 4 for a well-formed UTF-8 sequence that is not a C1 control; 0 for anything else.
std::size_t printableLength(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead >= 0x20 && lead < 0x7F) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    // 0xC0 and 0xC1 reach the final else, because every sequence they begin is overlong.
    if (lead == 0xC2) {
        length = 2;
        low = 0xA0;  // U+0080 to U+009F are the C1 controls
    } else if (lead > 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead == 0xE0) {
        length = 3;
        // A second byte of at least 0xA0 rejects overlong three-byte forms, as 0x90 does for
        // four-byte forms under 0xF0.
        low = 0xA0;
    } else if (lead == 0xED) {
        length = 3;
        high = 0x9F;  // no surrogates
    } else if (lead > 0xE0 && lead <= 0xEF) {
        length = 3;
    } else if (lead == 0xF0) {
        length = 4;
        low = 0x90;
    } else if (lead == 0xF4) {
        length = 4;
        // This caps four-byte sequences at U+10FFFF.
        high = 0x8F;
    } else if (lead > 0xF0 && lead < 0xF4) {
        length = 4;
    } else {
        return 0;
    }
    // A truncated sequence returns 0, so only its lead byte is escaped and scanning resumes at the
    // next byte.
    if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    return length;
}

}  // namespace

bool holdsControl(std::string_view text) {
    for (char c : text)
        if (isControl(static_cast<unsigned char>(c))) return true;
    return false;
}

std::string escaped(std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string result;
    while (!text.empty()) {
        std::size_t length = printableLength(text);
        if (length > 0) {
            result += text.substr(0, length);
        } else {
            const unsigned char c = static_cast<unsigned char>(text.front());
            result += "\\x";
            // For example, 0x1B becomes \x1b.
            result += hex[c >> 4];
            result += hex[c & 15];
            length = 1;
        }
        text.remove_prefix(length);
    }
    return result;
}

std::string_view wholeCharacters(std::string_view text, std::size_t most) {
    std::size_t end = 0;
    while (end < text.size()) {
        // An unprintable byte counts as one, so the loop always advances; a sequence that would
        // pass `most` is dropped whole.
        const std::size_t length = std::max<std::size_t>(1, printableLength(text.substr(end)));
        if (end + length > most) break;
        end += length;
    }
    return text.substr(0, end);
}

std::string quote(std::string_view text) {
    constexpr std::size_t shown = 60;
    // The 60-byte cap counts input bytes before escaping, so the escaped text can be longer.
    return "\"" + escaped(wholeCharacters(text, shown)) + (text.size() > shown ? "...\"" : "\"");
}

}  // namespace biflect::support
