"""What the tests of the Python module share: the programs of the same build, run in a
scratch folder, and the typical design of examples/typical.ans."""

import os
import pathlib
import subprocess

import numpy as np
import pytest

import biflect

SOURCE = pathlib.Path(os.environ.get("BIFLECT_SOURCE", pathlib.Path(__file__).parents[3]))
PROGRAMS = pathlib.Path(os.environ.get("BIFLECT_PROGRAMS", ""))


def program(name):
    """The path of a program of this build; the test is skipped where it is not built."""
    path = PROGRAMS / name
    if not PROGRAMS.name or not path.is_file():
        pytest.skip(f"{name} is not built here (BIFLECT_PROGRAMS={PROGRAMS})")
    return path


def run(name, *args, cwd, stdin=None):
    """Runs a program of this build in `cwd`; returns the completed process. The runtime
    the sanitized build preloads for python, and its leaks left unreported, are python's
    alone: a program keeps its own."""
    env = {k: v for k, v in os.environ.items() if k not in ("LD_PRELOAD", "ASAN_OPTIONS")}
    return subprocess.run([str(program(name)), *map(str, args)], cwd=cwd, input=stdin,
                          capture_output=True, text=True, timeout=120, env=env)


@pytest.fixture(scope="session")
def typical():
    """The design of examples/typical.ans: 100 in, 60 degrees, k 1, centre 10, feed 30,
    10-degree steps, a 60-degree feed at -10 dB."""
    reflector = biflect.Reflector(diameter=100, rim_angle=60, k=1)
    return biflect.design(reflector, sub_centre=10, feed_position=30, beamwidth=60,
                          level=-10, angle_step=10)


def agrees(printed, value):
    """Whether `value` prints as `printed` (F or E form): within half a unit of its last
    digit."""
    mantissa, _, exponent = printed.upper().partition("E")
    decimals = len(mantissa.split(".")[1]) if "." in mantissa else 0
    unit = 10.0 ** (int(exponent or 0) - decimals)
    # a tie (23.205078125 to 10 digits) may print either way: rounding is the printer's
    return abs(float(printed) - value) <= 0.5 * unit * (1 + 1e-6)


def gaussian_cut(path, displacement=0.3, physics=False):
    """A Gaussian feed as a TICRA .cut (E_theta, E_phi), its phase centre `displacement`
    wavelengths in front of its origin; in exp(-iwt), the conjugate, when `physics`."""
    with open(path, "w") as f:
        for c in (0, 90):
            f.write(f"Gaussian feed, phi {c}\n0 0.5 361 {c} 1 1 2\n")
            for i in range(361):
                t = 0.5 * i
                v = 10 ** (-12 / 20 * (t / 35) ** 2) * np.exp(
                    2j * np.pi * displacement * np.cos(np.radians(t)))
                if physics:
                    v = np.conj(v)
                e, p = (v, 0j) if c == 0 else (0j, -v)
                f.write(f"{e.real:.10E} {e.imag:.10E} {p.real:.10E} {p.imag:.10E}\n")
    return path
