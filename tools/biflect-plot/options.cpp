#include "biflect-plot/options.h"

#include "support/escape.h"
#include "support/options.h"

namespace biflect::tools::plot {
using namespace biflect::support;
namespace {

Options parse(const std::vector<std::string>& args) {
    CommandLine line;
    line.operands(3);
    Options options;
    switch (line.parse(args)) {
        case CommandLine::Action::Help:
            options.action = Options::Action::Help;
            return options;
        case CommandLine::Action::Version:
            options.action = Options::Action::Version;
            return options;
        case CommandLine::Action::Run:
            break;
    }
    options.files = line.operands();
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

Options parseOptions(const std::vector<std::string>& args) {
    try {
        return parse(args);
    } catch (const UsageError& refusal) {
        Options options;
        options.action = Options::Action::Usage;
        options.error = refusal.what();
        return options;
    }
}

}  // namespace biflect::tools::plot
