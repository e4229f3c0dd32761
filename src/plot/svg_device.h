// The PLplot device every figure of the programs is drawn with.
#pragma once

namespace biflect::plot {

// Whether this PLplot has its svg device; without it no figure can be drawn.
bool svgDeviceAvailable();

}  // namespace biflect::plot
