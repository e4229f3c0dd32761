/*
 * Hands the arguments after the program name to runExplore with both standard streams, and tells
 * it whether standard error is a terminal.
 */
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "biflect-explore/explore_run.h"
#include "support/streams.h"

int main(int argc, char** argv) {
    biflect::support::protectStandardStreams();
    std::vector<std::string> args(argv + 1, argv + argc);
    return biflect::tools::explore::runExplore(args, std::cout, std::cerr,
                                               isatty(STDERR_FILENO) == 1);
}
