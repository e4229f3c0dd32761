#include "support/svg_device.h"

#include <plplot/plstream.h>

#include <string_view>

namespace biflect::support {

void openSvgPage(plstream& pls, const std::string& path, int width, int height) {
    const PLINT r[] = {255, 0, 31, 214, 44, 230, 110, 148};
    const PLINT g[] = {255, 0, 119, 39, 160, 120, 110, 103};
    const PLINT b[] = {255, 0, 180, 40, 44, 10, 110, 189};
    pls.sdev("svg");
    pls.sfnam(path.c_str());
    pls.scmap0(r, g, b, 8);
    pls.spage(0, 0, width, height, 0, 0);
    pls.init();
    pls.adv(0);
}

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

}  // namespace biflect::support
