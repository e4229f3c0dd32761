#include <csignal>
#include <iostream>

#include "biflect/command_line.h"
#include "biflect/dialogue.h"

int main(int argc, char** argv) {
    // A screen that goes away, or a file-size limit, is a write error the run reports with
    // its reason, not a signal that ends it unseen.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    biflect::reserveStandardStreams();
    std::ios::sync_with_stdio(false);
    return biflect::runCommandLine({argv + 1, argv + argc}, std::cin, std::cout, std::cerr);
}
