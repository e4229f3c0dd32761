/*
 * Guards the standard streams, then runs biflect-shape on the arguments after the program's name.
 */
#include <iostream>
#include <string>
#include <vector>

#include "biflect-shape/run.h"
#include "support/streams.h"

int main(int argc, char** argv) {
    biflect::support::protectStandardStreams();
    std::vector<std::string> args(argv + 1, argv + argc);
    return biflect::tools::shape::runShape(args, std::cout, std::cerr);
}
