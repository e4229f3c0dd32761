// Text of the index pages the programs write beside their figures.
#pragma once

#include <string>

namespace biflect::support {

// Text made safe inside an HTML element or a quoted attribute.
std::string escapeHtml(const std::string& text);

}  // namespace biflect::support
