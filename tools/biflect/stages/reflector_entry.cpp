/*
 * Reads the generalized reflector's diameter, rim angle and k shape factor, builds the reflector
 * into the run state and writes its parameters to the report.
 */
#include "biflect/stages/stages.h"
#include "support/format.h"

namespace biflect {
using namespace biflect::support;

void enterReflector(Run& run) {
    Dialogue& io = run.io;
    float diameter = 0, thetaMax = 0, k = 0;
    io.prompt({" Enter reflector diameter, maximum angle "});
    io.read(diameter, thetaMax);
    io.prompt({" Enter reflector k (0 - 2) coefficient "});
    io.read(k);
    // The report prints the stored reflector's fields, so it shows what makeReflector produced,
    // including the derived origin-to-vertex distance.
    const GeneralizedReflector& r = run.reflector = makeReflector(diameter, thetaMax, k);
    io.put(To::Report, {slash, " Generalized Reflector using k factor: ", slash,
                        " 0 spherical, 1 parabolic, 2 plane ", slash,
                        " Reflector diameter:      ", F(9, 4, r.diameter), slash,
                        " Maximum angle from axis: ", F(9, 3, r.thetaMax), slash,
                        " k shape factor:          ", F(9, 4, r.k), slash,
                        " Origin to Vertex:        ", F(9, 4, r.originToVertex)});
}

}  // namespace biflect
