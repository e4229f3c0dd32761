// The Python module: the libraries' calls with the programs' checks, returning NumPy
// arrays. Each library's objects are bound in a file of their own.

#include "bindings.h"
#include "pattern/directivity.h"

using namespace biflect;
using namespace biflect::python;

PYBIND11_MODULE(_biflect, m) {
    m.doc() =
        "BIFLECT's libraries: dual-reflector antennas around a generalized main reflector,\n"
        "designed as biflect, biflect-explore and biflect-diffraction design them.";
    py::register_exception_translator([](std::exception_ptr p) {
        try {
            if (p) std::rethrow_exception(p);
        } catch (const UsageError& refusal) {
            PyErr_SetString(PyExc_ValueError, refusal.what());
        }
    });

    bindGeometry(m);
    bindIllumination(m);
    bindDesign(m);
    bindReport(m);
    bindDiffraction(m);
    bindShaping(m);
    bindNoise(m);
    bindBudget(m);

    py::list units;
    for (const LengthUnit& u : lengthUnits) units.append(std::string(u.name));
    m.attr("units") = py::tuple(units);
}
