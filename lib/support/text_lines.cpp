#include "support/text_lines.h"

#include <algorithm>
#include <istream>

namespace biflect::support {

TextRead readTextLines(std::istream& in, std::size_t mostBytes, std::size_t mostLines,
                       TextLines& lines) {
    constexpr std::size_t pieceSize = std::size_t(64) << 10;
    mostBytes = std::min(mostBytes, mostTextBytes);
    lines.clear();
    std::string piece(pieceSize, '\0');
    std::size_t total = 0;
    bool afterCr = false;  // the last piece ended in CR: an LF first is part of its line end
    bool open = false;     // a line has begun that no line end has closed yet
    auto endLine = [&] {
        if (lines.size() == mostLines) return false;
        lines.endLine();
        open = false;
        return true;
    };
    for (;;) {
        // one byte past the limit is enough to know that the text passes it
        const std::size_t remaining = mostBytes - total;
        const std::size_t want = remaining < pieceSize ? remaining + 1 : pieceSize;
        in.read(piece.data(), std::streamsize(want));
        const std::size_t got = std::size_t(in.gcount());
        total += got;
        if (in.bad()) return TextRead::Failed;
        if (total > mostBytes) return TextRead::TooLarge;
        const std::string_view text(piece.data(), got);
        std::size_t at = afterCr && got > 0 && text[0] == '\n' ? 1 : 0;
        if (got > 0) afterCr = false;
        // the next LF and CR at or after `at`, looked for again only once passed
        std::size_t lf = 0, cr = 0;
        bool lfFound = false, crFound = false;
        for (;;) {
            if (!lfFound || lf < at) lf = std::min(text.find('\n', at), got), lfFound = true;
            if (!crFound || cr < at) cr = std::min(text.find('\r', at), got), crFound = true;
            const std::size_t end = std::min(lf, cr);
            if (end == got) break;
            lines.append(text.substr(at, end - at));
            if (!endLine()) return TextRead::TooManyLines;
            at = end + 1;
            if (text[end] == '\r') {
                if (at < got && text[at] == '\n') ++at;
                if (at == got) afterCr = true;
            }
        }
        if (at < got) {
            lines.append(text.substr(at));
            open = true;
        }
        if (got < want) break;
    }
    if (open && !endLine()) return TextRead::TooManyLines;
    return TextRead::Whole;
}

}  // namespace biflect::support
