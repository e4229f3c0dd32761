"""The module against biflect's report of the typical design: every value the report and
its profile files print, to the digits printed."""

import re
import shutil

import numpy as np
import pytest

import biflect
from conftest import SOURCE, agrees, run


@pytest.fixture(scope="module")
def folder(tmp_path_factory):
    """A folder with the report and profile files of examples/typical.ans, written by this
    build's biflect."""
    folder = tmp_path_factory.mktemp("typical")
    shutil.copy(SOURCE / "examples" / "typical.ans", folder)
    done = run("biflect", "typical.ans", cwd=folder, stdin="")
    assert done.returncode == 0, done.stderr
    return folder


@pytest.fixture(scope="module")
def printed(folder):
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
        "Maximum angle from axis:": r.rim_angle_deg,
        "k shape factor:": r.k,
        "Origin to Vertex:": r.origin_to_vertex,
        "Subref Center to Origin:": typical.sub_centre,
        "Feed to Origin:": typical.feed_position,
        "Subreflector diameter:": typical.sub_diameter,
        "Feed subtended angle:": typical.subtended_angle_deg,
        "Inner feed angle due to blockage:": typical.inner_feed_angle_deg,
        "Location of Feed in TIRA analysis:": typical.feed_location,
        "Spillover Loss dB =": typical.spillover_db,
        "Amplitude Taper   =": typical.taper_db,
        "Feed Beamwidth:": typical.beamwidth_deg,
        "Level (dB):": typical.level_db,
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


def python_names(header):
    """A CSV header as the module names its columns: a length without its unit, a length in
    a unit's name per unit."""
    return [re.sub(r"_(in|ft|cm|m)$", "", re.sub(r"_per_(in|ft|cm|m)$", "_per_unit", name))
            for name in header.split(",")]


# Each table of the module with a CSV file of the programs: the file (biflect-plot's of the
# typical report, or biflect-diffraction's), and the module's table of the same.
CSV_TABLES = {
    "feed_table": ("feed-table", lambda d: d.feed_table),
    "loss_sweep": ("loss-sweep", lambda d: d.loss_sweep(beamwidth=(40, 80, 10), level=-10)),
    "distribution": ("distribution", lambda d: d.distribution),
    "diffraction pattern": ("pattern.csv", lambda d: biflect.diffraction(
        d, frequency_ghz=1.5, unit="in").pattern(frequency_ghz=1.5, angles=[0, 1])),
}


@pytest.fixture(scope="module")
def headers(folder):
    """The first line of every CSV file of biflect-plot's figures of the typical report, by
    the table's kind, and of biflect-diffraction's pattern.csv of the same design."""
    done = run("biflect-plot", "typical.out", cwd=folder)
    assert done.returncode == 0, done.stderr
    found = {}
    for path in sorted((folder / "typical.out.figures").glob("*.csv")):
        found.setdefault(path.stem.split("-", 1)[1],
                         path.read_text().splitlines()[0])
    done = run("biflect-diffraction", "--diameter", 100, "--rim-angle", 60, "--k", 1,
               "--sub-centre", 10, "--feed-position", 30, "--beamwidth", 60, "--level", -10,
               "--angle-step", 10, "--frequency", 1.5, "--unit", "in", "--angles", "0:1:1",
               "--out", "diffraction", cwd=folder)
    assert done.returncode == 0, done.stderr
    found["pattern.csv"] = (folder / "diffraction" / "pattern.csv").read_text().splitlines()[0]
    return found


@pytest.mark.parametrize("name", CSV_TABLES)
def test_a_tables_columns_are_named_as_its_csv_files(headers, typical, name):
    kind, table = CSV_TABLES[name]
    assert list(table(typical)) == python_names(headers[kind])
