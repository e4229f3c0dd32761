/*
 * Passes the arguments and standard streams to runCommandLine; its result is the exit status.
 */
#include <iostream>

#include "driver/command_line.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    return biflect::runCommandLine({argv + 1, argv + argc}, std::cin, std::cout, std::cerr);
}
