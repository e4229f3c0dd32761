#include <iostream>

#include "driver/run.h"

int main() {
    std::ios::sync_with_stdio(false);
    return biflect::runBiflect(std::cin, std::cout, std::cerr);
}
