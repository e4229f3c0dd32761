/*
 * Asks PLplot for its device names through arrays of 128 entries and reports whether any of them
 * is exactly svg.
 */
#include "plot/svg_device.h"

#include <plplot/plstream.h>

#include <string_view>

namespace biflect::plot {

bool svgDeviceAvailable() {
    constexpr int capacity = 128;
    const char* menu[capacity];
    const char* names[capacity];
    const char** menuList = menu;
    const char** nameList = names;
    int count = capacity;
    plgDevs(&menuList, &nameList, &count);
    for (int i = 0; i < count; ++i) {
        if (std::string_view(names[i]) == "svg") return true;
    }
    return false;
}

}  // namespace biflect::plot
