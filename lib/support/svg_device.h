// The PLplot device every figure of the programs is drawn with.
#pragma once

#include <string>

class plstream;

namespace biflect::support {

// Starts an SVG page of width x height pixels at `path` on `pls`, with the programs'
// palette: 0 white, 1 black, then blue, red, green, orange, grey, purple. The caller
// sets anything else before drawing (the page is open after this).
void openSvgPage(plstream& pls, const std::string& path, int width, int height);

// Whether this PLplot has its svg device; without it no figure can be drawn.
bool svgDeviceAvailable();

}  // namespace biflect::support
