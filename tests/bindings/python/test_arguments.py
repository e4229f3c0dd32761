"""What the module takes as arguments: a value of the wrong kind refused as Python's own
functions refuse it and named, file names whole, the programs' limits, no more threads
than the machine has, and result arrays that a script cannot change behind the result's
back."""

import os
import pathlib
import re
import threading
import time

import numpy as np
import pytest

import biflect
from conftest import SOURCE, run

R = biflect.Reflector(diameter=100, rim_angle=60, k=1)
FEED = dict(beamwidth=60, level=-10)
TYPICAL = biflect.design(R, sub_centre=10, feed_position=30, **FEED)
TYPICAL_ARGS = ["--diameter", 100, "--rim-angle", 60, "--k", 1, "--sub-centre", 10,
                "--feed-position", 30, "--beamwidth", 60, "--level", -10, "--unit", "in"]


def explore(**given):
    return biflect.explore(R, **{"sub_centre": 0, "feed_position": 20, **FEED, **given})


@pytest.fixture(scope="module")
def analysed():
    """The typical design by physical optics at 1 GHz, 2.3 wavelengths across: cheap."""
    return biflect.diffraction(TYPICAL, frequency_ghz=1, unit="in")


# A value of the wrong kind: the keyword, the call, and the error Python's own functions
# raise for it (math.sqrt("1") and range(1.5) are TypeErrors; a number out of range is a
# ValueError).
WRONG_KIND = [
    ("diameter", lambda: biflect.Reflector(diameter="100", rim_angle=60, k=1), TypeError),
    ("k", lambda: biflect.Reflector(diameter=100, rim_angle=60, k=None), TypeError),
    ("diameter", lambda: biflect.Reflector(diameter=10**400, rim_angle=60, k=1), ValueError),
    ("sub_centre", lambda: biflect.design(R, sub_centre="10", feed_position=30, **FEED),
     TypeError),
    ("beamwidth", lambda: biflect.design(R, sub_centre=10, feed_position=30, beamwidth="60",
                                         level=-10), TypeError),
    ("angle_step", lambda: biflect.design(R, sub_centre=10, feed_position=30, **FEED,
                                          angle_step=b"1"), TypeError),
    ("level", lambda: biflect.CosQ(60, "-10"), TypeError),
    ("angle", lambda: biflect.Gaussian(taper_db=-12, angle="35"), TypeError),
    ("sub_centre", lambda: explore(sub_centre="-20:20:1"), TypeError),
    ("sub_centre", lambda: explore(sub_centre=None), TypeError),
    ("feed_position", lambda: explore(feed_position=(5, "60", 1)), TypeError),
    ("feed_position", lambda: explore(feed_position=(5, 60)), ValueError),
    ("frequency_ghz", lambda: explore(frequency_ghz="10", unit="in"), TypeError),
    ("max_sub_diameter", lambda: explore(max_sub_diameter=[30]), TypeError),
    ("po_grid", lambda: explore(frequency_ghz=10, unit="in", po_grid="5"), TypeError),
    ("po_grid", lambda: explore(frequency_ghz=10, unit="in", po_grid=5.0), TypeError),
    ("threads", lambda: explore(threads="2"), TypeError),
    ("threads", lambda: explore(threads=1.5), TypeError),
    ("beamwidth", lambda: TYPICAL.loss_sweep(beamwidth="40:80:10", level=-10), TypeError),
    ("level", lambda: TYPICAL.loss_sweep(beamwidth=(40, 80, 10), level="-10"), TypeError),
    ("beamwidth", lambda: TYPICAL.loss_sweep(beamwidth=(40, 80, "10"), level=-10), TypeError),
    ("rays", lambda: TYPICAL.ray_trace("6"), TypeError),
    ("rays", lambda: TYPICAL.ray_trace(6.0), TypeError),
    ("frequency_ghz", lambda: TYPICAL.directivity_db(frequency_ghz="10", unit="in"),
     TypeError),
    ("frequency_ghz", lambda: biflect.pattern(TYPICAL, frequency_ghz="10", unit="in",
                                              angles=[0]), TypeError),
    ("angles", lambda: biflect.pattern(TYPICAL, frequency_ghz=10, unit="in",
                                       angles="0:3:1"), TypeError),
    ("angles", lambda: biflect.pattern(TYPICAL, frequency_ghz=10, unit="in",
                                       angles=[0, "1"]), TypeError),
    ("frequency_ghz", lambda: biflect.diffraction(TYPICAL, frequency_ghz="10", unit="in"),
     TypeError),
    ("frequency_ghz", lambda: biflect.diffraction(TYPICAL, frequency_ghz=[5, "10"],
                                                  unit="in"), TypeError),
    ("frequency_ghz", lambda: biflect.diffraction(TYPICAL, frequency_ghz=None, unit="in"),
     TypeError),
    ("phase_centre", lambda: biflect.diffraction(TYPICAL, frequency_ghz=1, unit="in",
                                                 phase_centre="0.5"), TypeError),
    ("threads", lambda: biflect.diffraction(TYPICAL, frequency_ghz=1, unit="in",
                                            threads="1"), TypeError),
    ("unit", lambda: TYPICAL.directivity_db(frequency_ghz=10, unit=3), TypeError),
    ("unit", lambda: explore(frequency_ghz=10, unit=b"in"), TypeError),
    ("unit", lambda: biflect.diffraction(TYPICAL, frequency_ghz=1, unit=None), TypeError),
    ("surface", lambda: TYPICAL.profile(1), TypeError),
    ("surface", lambda: TYPICAL.profile("both"), ValueError),
    ("beamwidth", lambda: TYPICAL.loss_sweep(beamwidth=(0, 80, 10), level=-10), ValueError),
    ("level", lambda: TYPICAL.loss_sweep(beamwidth=60, level=(-10, 10, 5)), ValueError),
]


@pytest.mark.parametrize("name, call, error", WRONG_KIND,
                         ids=[f"{c[0]}-{i}" for i, c in enumerate(WRONG_KIND)])
def test_a_value_of_the_wrong_kind_is_refused_as_python_refuses_it_and_named(name, call,
                                                                             error):
    with pytest.raises(Exception) as refused:
        call()
    assert type(refused.value) is error, repr(refused.value)
    assert str(refused.value).startswith(name + ": "), str(refused.value)


def test_the_pattern_of_an_analysis_names_its_angles_too(analysed):
    with pytest.raises(TypeError, match="^angles: "):
        analysed.pattern(frequency_ghz=1, angles="0:1:0.5")
    with pytest.raises(TypeError, match="^frequency_ghz: "):
        analysed.pattern(frequency_ghz="1", angles=[0])


def test_numbers_python_takes_as_numbers_are_taken():
    """NumPy scalars, arrays of no dimension and lists where Python takes numbers and
    ranges: the same design."""
    d = biflect.design(R, sub_centre=np.float32(10), feed_position=np.int64(30),
                       beamwidth=np.array(60.0), level=-10)
    assert d.sub_diameter == TYPICAL.sub_diameter
    g = explore(sub_centre=np.array([-1, 1, 1]), feed_position=[20, 21, 1],
                threads=np.int32(1))
    assert list(g.designs["sub_centre"]) == [-1, -1, 0, 0, 1, 1]


# A file name with a NUL in it: the name would be cut there, and another file read.
@pytest.mark.parametrize("given", [str, pathlib.Path, os.fsencode], ids=["str", "Path", "bytes"])
def test_a_file_name_holding_a_nul_is_refused_not_cut(tmp_path, monkeypatch, given):
    monkeypatch.chdir(tmp_path)
    (tmp_path / "horn.txt").write_text("0 0 0\n90 -20 -20\n")
    assert biflect.feed_pattern(given("horn.txt")).name.endswith(" horn.txt")
    with pytest.raises(ValueError, match=r"^path: .*NUL") as refused:
        biflect.feed_pattern(given("horn.txt\0.bak"))
    assert "horn.txt\\x00.bak" in str(refused.value)


# Every table a result hands out: the result, made once, and the call that reads the
# table from it.
RESULTS = {
    "designs": (lambda a: explore(sub_centre=(-1, 1, 1), feed_position=(20, 22, 1)),
                lambda g: g.designs),
    "feed_table": (lambda a: TYPICAL, lambda d: d.feed_table),
    "distribution": (lambda a: TYPICAL, lambda d: d.distribution),
    "ray_trace": (lambda a: TYPICAL, lambda d: d.ray_trace(4)),
    "profile": (lambda a: TYPICAL, lambda d: d.profile("sub")),
    "loss_sweep": (lambda a: TYPICAL,
                   lambda d: d.loss_sweep(beamwidth=(40, 80, 10), level=-10)),
    "summary": (lambda a: a, lambda s: s.summary),
    "pattern": (lambda a: a, lambda s: s.pattern(frequency_ghz=1, angles=[0, 1])),
}


@pytest.mark.parametrize("name", RESULTS)
def test_a_result_reads_the_same_after_a_script_wrote_into_what_it_handed_out(analysed,
                                                                             name):
    """Each table read twice from one result: writing into the first either is refused or
    leaves the second as it was."""
    make, read = RESULTS[name]
    result = make(analysed)
    first = read(result)
    kept = {key: np.array(column, copy=True) for key, column in first.items()}
    for key, column in first.items():
        try:
            column[...] = column[::-1] if column.dtype.kind in "US" else column + 1
        except ValueError:
            assert not column.flags.writeable, key
    first.clear()
    again = read(result)
    assert list(again) == list(kept)
    for key, column in again.items():
        np.testing.assert_array_equal(column, kept[key], err_msg=key)


def program_limit(folder, program, *args):
    """The most values a program takes, from its refusal of a range too long."""
    done = run(program, *args, cwd=folder)
    assert done.returncode == 2, done.stderr
    return int(re.search(r"has more than (\d+) values$", done.stderr).group(1))


def test_no_more_frequencies_than_biflect_diffraction_takes(tmp_path):
    most = program_limit(tmp_path, "biflect-diffraction", *TYPICAL_ARGS, "--frequency", "1:1000:1")
    # below the method's range: each one a remark, no analysis, were they taken
    low = np.linspace(0.01, 0.02, most + 1)
    with pytest.raises(ValueError, match=f"^frequency_ghz: {most + 1} values, more than {most}$"):
        biflect.diffraction(TYPICAL, frequency_ghz=low, unit="in")
    assert len(biflect.diffraction(TYPICAL, frequency_ghz=low[:most], unit="in")
               .summary["remark"]) == most


def test_no_more_pattern_angles_than_biflect_diffraction_takes(analysed, tmp_path):
    most = program_limit(tmp_path, "biflect-diffraction", *TYPICAL_ARGS, "--frequency", 1,
                         "--angles", "0:1:0.00001")
    angles = np.linspace(0, 1, most + 1)
    with pytest.raises(ValueError, match=f"^angles: {most + 1} values, more than {most}$"):
        analysed.pattern(frequency_ghz=1, angles=angles)
    assert analysed.pattern(frequency_ghz=1, angles=angles[:most])["go_dbi"].shape == (most,)
    # and only angles the program takes: within 90 degrees of the axis
    done = run("biflect-diffraction", *TYPICAL_ARGS, "--frequency", 1, "--angles", "-91",
               cwd=tmp_path)
    message = done.stderr.splitlines()[-1].removeprefix("biflect-diffraction: --")
    with pytest.raises(ValueError) as refused:
        analysed.pattern(frequency_ghz=1, angles=[0, -91])
    assert str(refused.value) == message


def test_no_more_pattern_angles_than_biflects_table_holds():
    most = int(re.search(r"([\d,]+) pattern angles",
                         (SOURCE / "README.md").read_text()).group(1).replace(",", ""))
    angles = np.linspace(0, 3, most + 1)
    with pytest.raises(ValueError, match=f"^angles: {most + 1} values, more than {most}$"):
        biflect.pattern(TYPICAL, frequency_ghz=10, unit="in", angles=angles)
    assert biflect.pattern(TYPICAL, frequency_ghz=10, unit="in",
                           angles=angles[:most]).shape == (most,)


def threads_started(call):
    """The most threads the process had beyond its own while `call` ran in one more."""
    tasks = pathlib.Path("/proc/self/task")
    if not tasks.is_dir():
        pytest.skip("no /proc/self/task to count threads in")
    before = len(list(tasks.iterdir()))
    worker = threading.Thread(target=call)
    worker.start()
    most = 0
    while worker.is_alive():
        most = max(most, len(list(tasks.iterdir())) - before - 1)
        time.sleep(0.0005)
    worker.join()
    return most


# Calls that last long enough for their threads to be counted, asking for the most the
# programs take.
MANY_THREADS = {
    "explore": lambda: explore(sub_centre=(-20, 20, 0.25), feed_position=(5, 60, 0.5),
                               threads=256),
    "diffraction": lambda: biflect.diffraction(TYPICAL, frequency_ghz=[2, 3], unit="in",
                                               threads=256),
}


@pytest.mark.parametrize("name", MANY_THREADS)
def test_no_more_threads_than_the_machine_has(name):
    assert threads_started(MANY_THREADS[name]) <= os.cpu_count()
