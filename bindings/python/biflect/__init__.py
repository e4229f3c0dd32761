"""BIFLECT from Python: dual-reflector antennas around a generalized main reflector.

The calls of the programs, with their numbers and their checks::

    import numpy as np, biflect
    r = biflect.Reflector(diameter=100, rim_angle=60, k=1)
    d = biflect.design(r, sub_centre=10, feed_position=30, beamwidth=60, level=-10)
    d.verdict, d.sub_diameter, d.spillover_db, d.taper_db
    d.directivity_db(frequency_ghz=10, unit="in")
    biflect.pattern(d, frequency_ghz=10, unit="in", angles=np.linspace(0, 3, 151))
    g = biflect.explore(r, sub_centre=(-20, 20, 1), feed_position=(5, 60, 1),
                        beamwidth=60, level=-10)
    g.designs, g.best
    biflect.diffraction(d, frequency_ghz=[5, 10, 20], unit="in").summary
    biflect.noise(d, frequency_ghz=10, unit="in", receiver_temperature=50)["noise"]
    biflect.budget(d, frequency_ghz=10, unit="in", struts=(4, 2, 40)).factors
    biflect.conics(d)["sub"]["eccentricity"]
    g12 = biflect.design(r, sub_centre=10, feed_position=30,
                         feed=biflect.Gaussian(taper_db=-12, angle=35))
    s = biflect.shape(diameter=100, sub_diameter=10, sub_angle=30, f_over_d=0.3,
                      form="cassegrain", beamwidth=60, level=-10)
    s.profiles, s.summary, s.diffraction(frequency_ghz=10, unit="in")

A value the programs refuse raises ValueError with their message, a value of the wrong
kind (a str for a number) TypeError, each naming the keyword. docs/python.md in the
sources has a worked example.
"""

import sys

try:
    import numpy  # noqa: F401  every table comes back as NumPy arrays
except ImportError as missing:
    raise ImportError(
        f"biflect returns NumPy arrays, and this python ({sys.executable}) has no numpy: "
        "run the python3 the module was built for, or install NumPy for this one"
    ) from missing

from . import _biflect
from ._biflect import (
    Budget,
    CosQ,
    Design,
    Diffraction,
    Exploration,
    Feed,
    Gaussian,
    Reflector,
    Shape,
    budget,
    conics,
    design,
    diffraction,
    explore,
    feed_pattern,
    noise,
    pattern,
    shape,
    units,
)

__all__ = [
    "Budget",
    "CosQ",
    "Design",
    "Diffraction",
    "Exploration",
    "Feed",
    "Gaussian",
    "Reflector",
    "Shape",
    "budget",
    "conics",
    "design",
    "diffraction",
    "explore",
    "feed_pattern",
    "noise",
    "pattern",
    "shape",
    "units",
]


def _analyse_map_rows(task):
    """A task of explore's physical-optics map, as an executor runs it (in this process,
    another, or on another machine with the same build of biflect): bytes in, bytes out."""
    return _biflect._analyse_map_rows(task)


def _refine_by_diffraction(task):
    """A task of explore's refinement by physical optics, from one of its starts, as an
    executor runs it: bytes in, bytes out."""
    return _biflect._refine_by_diffraction(task)
