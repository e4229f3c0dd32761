/*
 * Entry point: hands the arguments after the program name, with the standard streams, to runPlot
 * and returns its exit status.
 */
#include <iostream>
#include <string>
#include <vector>

#include "biflect-plot/plot_run.h"
#include "support/streams.h"

int main(int argc, char** argv) {
    biflect::support::protectStandardStreams();
    std::vector<std::string> args(argv + 1, argv + argc);
    return biflect::tools::plot::runPlot(args, std::cout, std::cerr);
}
