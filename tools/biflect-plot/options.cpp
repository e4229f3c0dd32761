/*
 * Parses the command line of biflect-plot into Options. It takes one or three operand names and an
 * optional --mask name, and throws UsageError for an empty mask name, a name holding a control
 * character, or any other operand count.
 */
#include "biflect-plot/options.h"

#include "support/escape.h"

namespace biflect::tools::plot {
using namespace biflect::support;
namespace {

Options parse(const std::vector<std::string>& args) {
    CommandLine line;
    line.operands(3);
    line.option("--mask");
    Options options;
    options.request = line.parse(args);
    // Help, version and refusals skip the operand checks, so their files and mask stay empty.
    if (options.request != Request::Run) return options;
    options.files = line.operands();
    if (line.given("--mask")) {
        options.mask = line.text("--mask");
        if (options.mask.empty()) throw UsageError("--mask: the name is empty");
        if (holdsControl(options.mask))
            throw UsageError("--mask: the name " + quote(options.mask) +
                             " holds a control character");
    }
    // The count is checked only after --mask, so an empty mask name is reported before a wrong
    // operand count.
    if (options.files.size() != 1 && options.files.size() != 3)
        throw UsageError("expected REPORT or REPORT SUBPROFILE MAINPROFILE");
    // the folder's name is made from the report's, and every name is shown in diagnostics
    for (const std::string& name : options.files) {
        if (holdsControl(name))
            throw UsageError("the name " + quote(name) + " holds a control character");
    }
    return options;
}

}  // namespace

// The support layer's readOptions receives the parse as a callable and builds the returned Options
// from it.
Options parseOptions(const std::vector<std::string>& args) {
    return readOptions<Options>([&] { return parse(args); });
}

}  // namespace biflect::tools::plot
