/*
 * Hands the arguments after the program name to runNoise with both standard streams, and tells it
 * whether standard error is a terminal.
 */
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "biflect-noise/run.h"
#include "support/streams.h"

int main(int argc, char** argv) {
    biflect::support::protectStandardStreams();
    std::vector<std::string> args(argv + 1, argv + argc);
    return biflect::tools::noise::runNoise(args, std::cout, std::cerr, isatty(2) != 0);
}
