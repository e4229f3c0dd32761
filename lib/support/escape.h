// Text from the user shown safely on a terminal: names and replies in diagnostics.
#pragma once

#include <string>
#include <string_view>

namespace biflect::support {

// Whether the text holds a control character (below 0x20, or 0x7F): such a name is
// refused rather than written into a file name or onto a terminal.
bool holdsControl(std::string_view text);

// Text as the screen may show it: control characters (below 0x20, 0x7F), the C1 controls
// and bytes that are not UTF-8 become \xNN; printable text, UTF-8 included, stays.
std::string escaped(std::string_view text);

// The longest start of `text` of at most `most` bytes that ends between two characters:
// a UTF-8 character that the limit would cut is left out whole. A byte that is not UTF-8
// counts as a character of its own.
std::string_view wholeCharacters(std::string_view text, std::size_t most);

// Text shown in a diagnostic: quoted, cut after 60 characters ("..." added), escaped.
std::string quote(std::string_view text);

}  // namespace biflect::support
