/*
 * Passes the arguments after the program name, and the standard streams, to the command-line
 * handler.
 */
#include <iostream>

#include "biflect/command_line.h"
#include "support/streams.h"

int main(int argc, char** argv) {
    biflect::support::protectStandardStreams();
    std::ios::sync_with_stdio(false);
    return biflect::runCommandLine({argv + 1, argv + argc}, std::cin, std::cout, std::cerr);
}
