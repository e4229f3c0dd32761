// Every refusal of the dialogue goes through here, so that all read alike.
#pragma once

#include <string>
#include <string_view>

#include "biflect/dialogue.h"
#include "numeric/rows.h"

namespace biflect {

// Why a count is refused: "6001 rows; allowed are 3 to 3610".
std::string rowsRefusal(const RowCount& count, int fewest, int most,
                        std::string_view unit = "rows");

// A table the reply asks for is not made and the dialogue goes on:
// " <what> not made: <why>" on the screen.
void refuseTable(Dialogue& io, std::string_view what, const std::string& why);

// A reply whose question is asked again. Typed: " <what> refused: <why>" on the screen,
// and the caller asks again. From an answer file, asking again would take the next line
// for the new answer and shift every later reply onto the wrong question, so the run
// ends with the diagnostic, naming the line.
void refuseReply(Dialogue& io, std::string_view what, const std::string& why);

}  // namespace biflect
