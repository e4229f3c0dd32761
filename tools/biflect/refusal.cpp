/*
 * Builds refusal texts for counts and writes the two kinds of refusal: a table not made, and a
 * reply refused.
 */
#include "biflect/refusal.h"

#include <cctype>

namespace biflect {

std::string rowsRefusal(const RowCount& count, int fewest, int most, std::string_view unit) {
    // Equal bounds name one number: fewest 3 and most 3 give "allowed are 3".
    const std::string range = fewest == most
                                  ? std::to_string(most)
                                  : std::to_string(fewest) + " to " + std::to_string(most);
    if (!count.representable)
        return "no countable number of " + std::string(unit) + "; allowed are " + range;
    // "1 row", "1 ray": the unit is named in the plural.
    std::string named(unit);
    if (count.rows == 1 && !named.empty() && named.back() == 's') named.pop_back();
    return std::to_string(count.rows) + " " + named + "; allowed are " + range;
}

void refuseTable(Dialogue& io, std::string_view what, const std::string& why) {
    io.put(To::Screen, {" ", what, " not made: ", why});
}

void refuseReply(Dialogue& io, std::string_view what, const std::string& why) {
    if (io.INPUTL == ReplySource::AnswerFile) {
        std::string lower(what);
        // The diagnostic follows " *** biflect: ", so "Angular increment" becomes "angular
        // increment refused: ..."; replyError does not return, so the screen line below is reached
        // only for typed replies.
        if (!lower.empty()) lower[0] = char(std::tolower(static_cast<unsigned char>(lower[0])));
        io.replyError(lower + " refused: " + why);
    }
    io.put(To::Screen, {" ", what, " refused: ", why});
}

}  // namespace biflect
