"""The module against biflect's report of the typical design: every value the report and
its profile files print, to the digits printed."""

import re
import shutil

import numpy as np
import pytest

import biflect
from conftest import SOURCE, agrees, run


@pytest.fixture(scope="module")
def printed(tmp_path_factory):
    """The report and profile files of examples/typical.ans, written by this build's biflect."""
    folder = tmp_path_factory.mktemp("typical")
    shutil.copy(SOURCE / "examples" / "typical.ans", folder)
    done = run("biflect", "typical.ans", cwd=folder, stdin="")
    assert done.returncode == 0, done.stderr
    return {name: (folder / name).read_text()
            for name in ("typical.out", "typical_sub.tic", "typical_main.tic")}


def table(report, header):
    """The rows of numbers under the line `header`, up to the first line that is not one."""
    lines = report.splitlines()
    start = lines.index(header) + 1
    rows = []
    for line in lines[start:]:
        fields = line.split()
        if not fields or not all(re.fullmatch(r"-?\d*\.\d+", f) for f in fields):
            break
        rows.append(fields)
    return rows


def labelled(report, label):
    return re.search(re.escape(label) + r"\s*(-?\d*\.\d+)", report).group(1)


def test_every_labelled_value(printed, typical):
    report = printed["typical.out"]
    r = typical.reflector
    expected = {
        "Reflector diameter:": r.diameter,
        "Maximum angle from axis:": r.rim_angle,
        "k shape factor:": r.k,
        "Origin to Vertex:": r.origin_to_vertex,
        "Subref Center to Origin:": typical.sub_centre,
        "Feed to Origin:": typical.feed_position,
        "Subreflector diameter:": typical.sub_diameter,
        "Feed subtended angle:": typical.subtended_angle,
        "Inner feed angle due to blockage:": typical.inner_feed_angle,
        "Location of Feed in TIRA analysis:": typical.feed_location,
        "Spillover Loss dB =": typical.spillover_db,
        "Amplitude Taper   =": typical.taper_db,
        "Feed Beamwidth:": typical.beamwidth,
        "Level (dB):": typical.level,
        "Main diameter:": r.diameter,
        "Directivity:": typical.directivity_db(frequency_ghz=10, unit="in"),
    }
    for label, value in expected.items():
        assert agrees(labelled(report, label), value), (label, labelled(report, label), value)


# The report's tables: the line above each, and the module's columns in the report's order.
TABLES = {
    "ray trace": ("  Angle   Distance",
                  lambda d: d.ray_trace(6).values()),
    "aperture-to-feed table": ("   Radius    Angle    Deriv   radius  Z-axis    Angle",
                               lambda d: d.feed_table.values()),
    "loss sweep": (" Beamwidth  Spillover  Taper Loss   Total",
                   lambda d: d.loss_sweep(beamwidth=(40, 80, 10), level=-10).values()),
    "distribution": ("   Radius  Voltage     dB",
                     lambda d: d.distribution.values()),
    # the angles as biflect steps them: start + j step in double, held as float
    "pattern": (" Pattern Angle  Amplitude dB",
                lambda d: (np.arange(11.0), biflect.pattern(
                    d, frequency_ghz=10, unit="in",
                    angles=np.float32(np.arange(11) * 1.0 + 0.0)))),
}


@pytest.mark.parametrize("name", TABLES)
def test_every_row_of_each_table(printed, typical, name):
    header, columns = TABLES[name]
    rows = table(printed["typical.out"], header)
    columns = [np.asarray(c) for c in columns(typical)]
    assert len(rows) == len(columns[0]) > 0
    for i, row in enumerate(rows):
        assert len(row) == len(columns)
        for text, column in zip(row, columns):
            assert agrees(text, column[i]), (name, i, row, [c[i] for c in columns])


@pytest.mark.parametrize("surface, file", [("sub", "typical_sub.tic"),
                                           ("main", "typical_main.tic")])
def test_every_point_of_the_profile_files(printed, typical, surface, file):
    lines = printed[file].splitlines()
    points = [line.split() for line in lines[2:]]
    profile = typical.profile(surface)
    assert len(points) == len(profile["radial"]) == int(lines[1].split()[0])
    for (radial, axial), r, z in zip(points, profile["radial"], profile["axial"]):
        assert agrees(radial, r) and agrees(axial, z), (radial, axial, r, z)
