/*
 * Reads biflect's arguments and starts the program. parseCommandLine turns them into a request and
 * an optional answer file name. runCommandLine gives Help, Version and Refused requests to
 * support::answer with the usage and help texts; otherwise it runs runBiflect with the streams and
 * the answer file, if one was named.
 */
#include "biflect/command_line.h"

#include <ostream>

#include "biflect/dialogue.h"
#include "biflect/run.h"
#include "biflect_version.h"
#include "support/escape.h"

namespace biflect {
namespace {

constexpr const char* usage =
    "Usage: biflect [ANSWERFILE]\n"
    "       biflect --help | --version\n";

// Begins with a blank line because it is printed straight after the usage.
constexpr const char* help =
    "\n"
    "Designs rotationally symmetric dual-reflector antennas around a generalized main\n"
    "reflector: geometry, profile files, feed losses, directivity and far-field pattern.\n"
    "\n"
    "Without ANSWERFILE it asks its questions one at a time and reads the replies typed;\n"
    "answering y to \" File input? \" reads them from an answer file instead.\n"
    "\n"
    "  ANSWERFILE   read every reply from this answer file: the same run as answering y\n"
    "               and typing its name at start-up\n"
    "  -h, --help   show this help and exit\n"
    "  --version    show the version and exit\n"
    "\n"
    "Files are written in the current folder, whatever folder the answer file is in: the\n"
    "report (biflect.out in a typed run, the name on the answer file's first line\n"
    "otherwise) and the profile files named in the dialogue. Prompts and results go to\n"
    "standard output, diagnostics to standard error; a typed run that ends with task 4\n"
    "names its report and profile files there last.\n"
    "\n"
    "Exit status: 0 after task 4 (stop), and for --help and --version; 1 when a reply\n"
    "cannot be read or is refused in an answer file, the replies end before task 4, or a\n"
    "file or the help cannot be opened or written; 2 for a command line it does not take:\n"
    "the usage and one line saying what is wrong.\n";

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    // With no arguments the request stays Run with no answer file: the typed dialogue.
    if (args.empty()) return line;
    // More than one argument is refused whatever the arguments are: two names give "one answer
    // file at most, 2 arguments given".
    if (args.size() > 1) {
        line.request = support::Request::Refused;
        line.problem =
            "one answer file at most, " + std::to_string(args.size()) + " arguments given";
        return line;
    }
    const std::string& arg = args.front();
    if (arg == "--help" || arg == "-h") {
        line.request = support::Request::Help;
    } else if (arg == "--version") {
        line.request = support::Request::Version;
    } else if (!arg.empty() && arg.front() == '-') {
        line.request = support::Request::Refused;
        line.problem = "unknown option " + support::quote(arg);
    } else {
        // Everything else becomes the answer file name, an empty argument included.
        line.answerFile = arg;
    }
    return line;
}

int runCommandLine(const std::vector<std::string>& args, std::istream& keyboard,
                   std::ostream& screen, std::ostream& errors) {
    const CommandLine line = parseCommandLine(args);
    if (const std::optional<int> status = support::answer(
            line.request, line.problem,
            {"biflect", usage, std::string(usage) + help, versionLine("biflect")}, screen, errors))
        return *status;
    return runBiflect(keyboard, screen, errors, line.answerFile);
}

}  // namespace biflect
