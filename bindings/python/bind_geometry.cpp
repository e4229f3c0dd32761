// lib/geometry: the main reflector.

#include "bindings.h"

namespace biflect::python {

// Shows the same three numbers the pickle saves.
std::string Reflector::repr() const {
    return "Reflector(diameter=" + shown(reflector.diameter) +
           ", rim_angle=" + shown(reflector.thetaMax) + ", k=" + shown(reflector.k) + ")";
}

void bindGeometry(py::module_& m) {
    py::class_<Reflector>(m, "Reflector",
                          "The main reflector: its diameter (any length unit), the rim angle "
                          "seen from its focus\n(degrees, 0 to 180 not included) and the shape "
                          "factor k (0 spherical, 1 parabolic,\n2 plane).")
        .def(py::init([](const Real& diameter, const Real& rimAngle, const Real& k) {
                 // Each argument is checked against its own bounds by numberOf before the
                 // Reflector is constructed.
                 return Reflector(numberOf("diameter", diameter, support::diameterBounds()),
                                  numberOf("rim_angle", rimAngle, support::rimAngleBounds()),
                                  numberOf("k", k, support::shapeFactorBounds()));
             }),
             py::arg("diameter"), py::arg("rim_angle"), py::arg("k"))
        .def_property_readonly("diameter",
                               [](const Reflector& r) { return double(r.reflector.diameter); })
        .def_property_readonly("rim_angle_deg",
                               [](const Reflector& r) { return double(r.reflector.thetaMax); })
        .def_property_readonly("k", [](const Reflector& r) { return double(r.reflector.k); })
        .def_property_readonly(
            "origin_to_vertex",
            [](const Reflector& r) { return double(r.reflector.originToVertex); },
            "Distance from the focus to the vertex, as biflect prints it.")
        .def("__repr__", &Reflector::repr)
        // its three numbers, the rest derived from them again
        .def(py::pickle(
            [](const Reflector& r) {
                // Only diameter, thetaMax and k are saved.
                return py::make_tuple(r.reflector.diameter, r.reflector.thetaMax, r.reflector.k);
            },
            [](const py::tuple& t) {
                // Restoring casts each of the three values to float and calls the constructor
                // directly, so numberOf's bounds are not applied on this path.
                return Reflector(t[0].cast<float>(), t[1].cast<float>(), t[2].cast<float>());
            }));
}

}  // namespace biflect::python
