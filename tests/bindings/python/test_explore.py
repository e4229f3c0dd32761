"""The module's exploration against biflect-explore's designs.csv and best.csv, run on
the same small grids."""

import csv
import re

import numpy as np
import pytest

import biflect
from conftest import SOURCE, gaussian_cut, run

HORN = SOURCE / "examples" / "feeds" / "corrugated-horn.txt"

# Each case: the reflector, then the grid and feed as the program and the module take
# them, then what the program alone takes.
CASES = {
    "typical with a frequency, a largest diameter and a phase centre": (
        (100, 60, 1),
        dict(sub_centre=(-20, 20, 5), feed_position=(5, 60, 5), beamwidth=60, level=-10,
             frequency_ghz=10, unit="in", max_sub_diameter=30, po_grid=2, phase_centre=0.5),
        (),
    ),
    "decimal steps, a shallow reflector, a smallest diameter": (
        (80, 45, 0.8),
        dict(sub_centre=(-1, 1, 0.25), feed_position=(2, 12, 0.5), beamwidth=50, level=-12,
             angle_step=2, min_sub_diameter=3),
        (),
    ),
    "a Gaussian feed": (
        (100, 60, 1),
        dict(sub_centre=(-10, 10, 5), feed_position=(10, 40, 10),
             feed=biflect.Gaussian(taper_db=-12, angle=35)),
        ("--gaussian-taper", "-12:35"),
    ),
    "a tabulated feed": (
        (100, 60, 1),
        dict(sub_centre=(0, 10, 5), feed_position=(15, 35, 10),
             feed=biflect.feed_pattern(str(HORN))),
        ("--feed-pattern", HORN),
    ),
    "no realizable design": (
        (100, 60, 1),
        dict(sub_centre=(20, 22, 1), feed_position=(25, 27, 1), beamwidth=60, level=-10),
        (),
    ),
}

OPTIONS = {"sub_centre": "--sub-centre", "feed_position": "--feed-position",
           "beamwidth": "--beamwidth", "level": "--level", "angle_step": "--angle-step",
           "frequency_ghz": "--frequency", "unit": "--unit",
           "max_sub_diameter": "--max-sub-diameter", "min_sub_diameter": "--min-sub-diameter",
           "min_sub_wavelengths": "--min-sub-wavelengths", "po_grid": "--po-grid",
           "phase_centre": "--phase-centre"}


def command_line(reflector, grid):
    args = ["--diameter", reflector[0], "--rim-angle", reflector[1], "--k", reflector[2]]
    for name, value in grid.items():
        if name == "feed":
            continue
        text = ":".join(map(str, value)) if isinstance(value, tuple) else str(value)
        args += [OPTIONS[name], text]
    return args


def python_names(header):
    """designs.csv's columns as the module names them: the same, the lengths without the
    unit the file's names end in."""
    return [re.sub(r"_(in|ft|cm|m)$", "", column) for column in header]


def read_csv(path):
    with open(path, newline="") as f:
        rows = list(csv.reader(f))
    return rows[0], rows[1:]


@pytest.fixture(scope="module", params=CASES)
def both(request, tmp_path_factory):
    reflector, grid, program_only = CASES[request.param]
    folder = tmp_path_factory.mktemp("explore")
    done = run("biflect-explore", *command_line(reflector, grid), *program_only, "--out", "out",
               "--threads", 2, cwd=folder)
    assert done.returncode == 0, done.stderr
    module = biflect.explore(biflect.Reflector(*reflector), threads=2, **grid)
    return folder / "out", module


def test_designs_are_the_rows_of_designs_csv(both):
    folder, module = both
    header, rows = read_csv(folder / "designs.csv")
    assert list(module.designs) == python_names(header)
    for c, name in enumerate(module.designs):
        column = module.designs[name]
        assert len(column) == len(rows)
        printed = [row[c] for row in rows]
        if column.dtype.kind in "US":
            assert list(column) == printed, name
        else:
            # shortest round-trip text: the same float, or an empty cell for NaN
            read = np.array([float(t) if t else np.nan for t in printed], dtype=np.float32)
            np.testing.assert_array_equal(np.float32(column), read, err_msg=name)


def test_best_is_the_refined_best_of_best_csv(both):
    folder, module = both
    header, rows = read_csv(folder / "best.csv")
    if not rows:
        assert module.best is None and module.grid_best is None
        assert not (folder / "best.ans").exists()
        return
    # "grid best", then "refined best" ("GO refined best" with a frequency), then with a
    # frequency "PO refined best"
    assert len(rows) == (3 if module.po_best else 2)
    for row, best in zip(rows, (module.grid_best, module.best, module.po_best)):
        values = dict(zip(python_names(header), row))
        for name, value in [("sub_centre", best.sub_centre),
                            ("feed_position", best.feed_position),
                            ("verdict", best.verdict), ("sub_diameter", best.sub_diameter),
                            ("subtended_angle_deg", best.subtended_angle_deg),
                            ("spillover_db", best.spillover_db), ("taper_db", best.taper_db),
                            ("total_db", best.total_db)]:
            if name == "verdict":
                assert values[name] == value
            else:
                assert np.float32(values[name]) == np.float32(value), (row[0], name)


def test_a_fitted_phase_centre_is_the_feeds_over_the_best(tmp_path):
    """phase_centre='fit' with a .cut feed 0.3 wavelength displaced: fitted over the refined
    best's subreflector, as Feed.phase_centre finds it there, and used."""
    path = gaussian_cut(tmp_path / "horn.cut")
    feed = biflect.feed_pattern(path)
    e = biflect.explore(biflect.Reflector(100, 60, 1), sub_centre=(8, 12, 2),
                        feed_position=(28, 32, 2), feed=feed, frequency_ghz=10, unit="in",
                        phase_centre="fit", threads=2)
    fit = e.phase_centre_fit
    assert fit["angle_deg"] == pytest.approx(e.best.subtended_angle_deg / 2, abs=1e-3)
    assert fit["frequency_ghz"] == 10
    assert fit["both"] == pytest.approx(feed.phase_centre(angle=fit["angle_deg"])["both"],
                                        abs=1e-9)
    assert fit["both"] == pytest.approx(0.3, abs=0.01)
    assert e.phase_centre == pytest.approx(fit["both"] * 299792458 / 10e9 / 0.0254, rel=1e-6)

