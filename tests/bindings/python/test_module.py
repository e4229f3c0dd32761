"""The module's own promises: the programs' refusals as ValueError, the verdict of a
design that cannot be made, arrays of the angles' shape, and the interpreter free while a
long computation runs."""

import csv
import os
import re
import signal
import threading
import time

import numpy as np
import pytest

import biflect
from conftest import run

GRID = dict(diameter=100, rim_angle=60, k=1, sub_centre=(-20, 20, 1),
            feed_position=(5, 60, 1), beamwidth=60, level=-10)
WITH_FREQUENCY = dict(frequency_ghz=10, unit="in")


def option(name):
    return "--frequency" if name == "frequency_ghz" else "--" + name.replace("_", "-")


def program_args(values):
    args = []
    for name, value in values.items():
        text = ":".join(map(str, value)) if isinstance(value, tuple) else str(value)
        args += [option(name), text]
    return args


def refusal(done, program):
    """The one line after the usage, without the program's name."""
    assert done.returncode == 2, done.stderr
    return done.stderr.splitlines()[-1].removeprefix(program + ": ")


def explore(values):
    values = dict(values)
    reflector = biflect.Reflector(*(values.pop(k) for k in ("diameter", "rim_angle", "k")))
    return biflect.explore(reflector, **values)


# A bad argument: its name, the value in Python, the same value as the program is given it
# (a number in the shortest form Python writes), and what else the case needs.
REFUSALS = [
    ("k", 3, "3", {}),
    ("k", float("nan"), "nan", {}),
    ("rim_angle", 270, "270", {}),
    ("diameter", 0, "0", {}),
    ("diameter", 1e39, "1e+39", {}),
    ("beamwidth", 360, "360", {}),
    ("beamwidth", float("inf"), "inf", {}),
    ("level", 0, "0", {}),
    ("level", 101, "101", {}),
    ("diameter", 3e38, "3e+38", {}),
    ("sub_centre", 1e30, "1e+30", {}),
    ("feed_position", (5, 20000, 5000), "5:20000:5000", {}),
    ("phase_centre", -1e30, "-1e+30", WITH_FREQUENCY),
    ("angle_step", 0.001, "0.001", {}),
    ("sub_centre", (-20, 20, 0), "-20:20:0", {}),
    ("sub_centre", (0, 10, 1e-300), "0:10:1e-300", {}),
    ("sub_centre", (1e8, 100001000, 1), "1e+08:100001000:1", {}),
    ("feed_position", (60, 5, 1), "60:5:1", {}),
    ("sub_centre", (-20, 20, 0.04), "-20:20:0.04", {"feed_position": (5, 60, 0.05)}),
    ("unit", "mm", "mm", {"frequency_ghz": 10}),
    ("frequency_ghz", 0, "0", {"unit": "m"}),
    ("min_sub_wavelengths", -1, "-1", WITH_FREQUENCY),
    ("min_sub_diameter", 40, "40", {"max_sub_diameter": 30}),
    ("po_grid", 1, "1", WITH_FREQUENCY),
    ("po_grid", 202, "202", WITH_FREQUENCY),
    ("threads", 0, "0", {}),
    ("threads", -1, "-1", {}),
    ("threads", 257, "257", {}),
]


@pytest.mark.parametrize("name, value, typed, others", REFUSALS,
                         ids=[f"{c[0]}={c[2]}" for c in REFUSALS])
def test_a_bad_argument_is_refused_with_biflect_explores_message(tmp_path, name, value,
                                                                  typed, others):
    values = {**GRID, **others}
    done = run("biflect-explore", *program_args({**values, name: "TYPED"}),
               cwd=tmp_path)
    # the program's line, with its option named as the keyword
    args = [typed if a == "TYPED" else a for a in done.args[1:]]
    message = refusal(run("biflect-explore", *args, cwd=tmp_path), "biflect-explore")
    for keyword in {**values, name: value}:
        message = message.replace(option(keyword), keyword)
    with pytest.raises(ValueError) as refused:
        explore({**values, name: value})
    assert str(refused.value) == message


def test_an_exploration_beyond_the_limits_is_refused_as_biflect_explore_refuses_it(tmp_path):
    # one subreflector centre: the estimate samples 21 designs, not 21 x 21
    values = dict(GRID, sub_centre=10, frequency_ghz=3000, unit="in", po_grid=201, threads=1)
    message = refusal(run("biflect-explore", *program_args(values), cwd=tmp_path),
                      "biflect-explore")
    for keyword in values:
        message = message.replace(option(keyword), keyword)
    with pytest.raises(ValueError) as refused:
        explore(values)
    assert str(refused.value) == message + " (no_limits=True lifts them)"


# A level or a taper is held below 0 whatever its sign, as the programs hold one: the
# call, and what it gives for 12 dB and for -12 dB.
LEVELS = {
    "design's level": lambda db: biflect.design(biflect.Reflector(100, 60, 1), sub_centre=10,
                                                feed_position=30, beamwidth=60,
                                                level=db).level_db,
    "CosQ's level": lambda db: biflect.design(biflect.Reflector(100, 60, 1), sub_centre=10,
                                              feed_position=30,
                                              feed=biflect.CosQ(60, db)).total_db,
    "Gaussian taper": lambda db: biflect.Gaussian(taper_db=db, angle=35).name,
    "loss sweep's level": lambda db: typical_with(beamwidth=60, level=-10).loss_sweep(
        beamwidth=(40, 80, 10), level=db)["total_db"][0],
    "explore's level": lambda db: explore(dict(GRID, sub_centre=10, feed_position=30,
                                               level=db)).best.level_db,
}


@pytest.mark.parametrize("case", LEVELS)
def test_a_level_of_either_sign_is_the_same_level_below_0(case):
    assert LEVELS[case](12) == LEVELS[case](-12)
    if case == "design's level":
        assert LEVELS[case](12) == -12


# Designs the model cannot make, from biflect-diffraction's refusals: k, sub-centre, feed,
# angle step.
UNMADE = {
    "double-valued": (0.5, 20, 60, 10),
    "too wide": (1, 20, 30, 1),
    "feed beyond": (1, 10, 15, 1),
    "edge behind the feed": (1, 15, 5, 1),
}


@pytest.mark.parametrize("case", UNMADE)
def test_a_design_that_cannot_be_made_returns_the_programs_verdict(tmp_path, case):
    k, sub_centre, feed, step = UNMADE[case]
    d = biflect.design(biflect.Reflector(diameter=100, rim_angle=60, k=k),
                       sub_centre=sub_centre, feed_position=feed, beamwidth=60, level=-10,
                       angle_step=step)
    assert not d.realizable
    single = dict(GRID, k=k, sub_centre=sub_centre, feed_position=feed, angle_step=step)
    done = run("biflect-explore", *program_args(single), "--out", "out", cwd=tmp_path)
    assert done.returncode == 0, done.stderr
    with open(tmp_path / "out" / "designs.csv", newline="") as f:
        assert d.verdict == next(csv.DictReader(f))["verdict"]

    args = program_args(dict(single, sub_centre=sub_centre, feed_position=feed))
    done = run("biflect-diffraction", *args, "--frequency", 10, "--unit", "in", cwd=tmp_path)
    with pytest.raises(ValueError) as refused:
        biflect.diffraction(d, frequency_ghz=10, unit="in")
    assert str(refused.value) == refusal(done, "biflect-diffraction") == d.reason


def test_pattern_keeps_the_angles_shape_and_adds_the_directivity_when_absolute(typical):
    angles = np.linspace(0, 3, 12).reshape(3, 4)
    relative = biflect.pattern(typical, frequency_ghz=10, unit="in", angles=angles)
    absolute = biflect.pattern(typical, frequency_ghz=10, unit="in", angles=angles,
                               normalized=False)
    assert relative.shape == absolute.shape == (3, 4)
    # normalised to the axis: 0 dB there (to the float's last bit)
    assert abs(relative[0, 0]) < 1e-6
    gain = typical.directivity_db(frequency_ghz=10, unit="in")
    np.testing.assert_allclose(absolute, relative + gain, atol=1e-5)


def test_a_long_computation_leaves_the_interpreter_free():
    """While an exploration of 35,581 designs runs in one thread, another keeps running:
    its longest wait is well short of the exploration."""
    done = threading.Event()
    result = {}

    def analyse():
        start = time.perf_counter()
        explore(dict(GRID, sub_centre=(-20, 20, 0.25), feed_position=(5, 60, 0.25),
                     threads=1))
        result["seconds"] = time.perf_counter() - start
        done.set()

    worker = threading.Thread(target=analyse)
    worker.start()
    longest, last = 0.0, time.perf_counter()
    while not done.is_set():
        now = time.perf_counter()
        longest, last = max(longest, now - last), now
        time.sleep(0.001)
    worker.join()
    assert result["seconds"] > 0.2
    # held, the interpreter would wait the whole exploration through
    assert longest < result["seconds"] / 2


# Calls that run for seconds to minutes: physical optics of the typical design at 1000 GHz
# (23,000 wavelengths across the main reflector; 100 GHz, now a tenth of a second, could end
# before the signal), a design plane with a map at 40 GHz, and the noise of the typical
# design at 1000 GHz.
LONG_CALLS = {
    "diffraction": lambda: biflect.diffraction(
        biflect.design(biflect.Reflector(diameter=100, rim_angle=60, k=1), sub_centre=10,
                       feed_position=30, beamwidth=60, level=-10),
        frequency_ghz=1000, unit="in", no_limits=True, threads=2),
    "explore with po_grid": lambda: explore(dict(GRID, frequency_ghz=40, unit="in",
                                                 po_grid=21, no_limits=True, threads=2)),
    "noise": lambda: biflect.noise(
        biflect.design(biflect.Reflector(diameter=100, rim_angle=60, k=1), sub_centre=10,
                       feed_position=30, beamwidth=60, level=-10),
        frequency_ghz=1000, unit="in", no_limits=True, threads=2),
}


def tasks():
    return len(os.listdir("/proc/self/task")) if os.path.isdir("/proc/self/task") else 0


@pytest.mark.parametrize("name", LONG_CALLS)
def test_ctrl_c_stops_a_long_call_within_a_second(name):
    """SIGINT, as Ctrl-C sends it, 0.3 s into the call: KeyboardInterrupt soon after (5 s
    allows for the sanitizers), every thread of the call gone, the module usable."""
    threads_before, tasks_before = threading.active_count(), tasks()
    sent = []

    def interrupt():
        sent.append(time.perf_counter())
        os.kill(os.getpid(), signal.SIGINT)

    timer = threading.Timer(0.3, interrupt)
    timer.start()
    try:
        with pytest.raises(KeyboardInterrupt):
            LONG_CALLS[name]()
        stopped = time.perf_counter()
    finally:
        timer.cancel()
        timer.join()
    assert sent and stopped - sent[0] < 5
    assert threading.active_count() == threads_before
    assert tasks() <= tasks_before
    assert len(explore(dict(GRID, sub_centre=0, feed_position=(20, 22, 1))).designs["verdict"]) == 3


def test_a_feed_too_narrow_to_light_the_subreflector_has_no_losses_and_no_directivity(
        tmp_path):
    """A 1-degree feed at -3 dB (Q 36,216): its power underflows before the subreflector's
    cone. Its losses are NaN, never -inf, and what needs them is refused in
    biflect-diffraction's words."""
    narrow = typical_with(beamwidth=1, level=-3, angle_step=10)
    assert narrow.realizable
    assert np.isnan([narrow.spillover_db, narrow.taper_db, narrow.total_db]).all()
    done = run("biflect-diffraction", *TYPICAL, "--beamwidth", 1, "--level", -3,
               "--angle-step", 10, cwd=tmp_path)
    message = refusal(done, "biflect-diffraction")
    for call in (lambda: narrow.directivity_db(frequency_ghz=10, unit="in"),
                 lambda: narrow.directivity_dbi(frequency_ghz=10, unit="in"),
                 lambda: biflect.pattern(narrow, frequency_ghz=10, unit="in", angles=[0]),
                 lambda: narrow.distribution):
        with pytest.raises(ValueError) as refused:
            call()
        assert str(refused.value) == message


def test_a_design_of_another_feed_model_has_no_beamwidth_or_level():
    d = typical_with(feed=biflect.Gaussian(taper_db=-12, angle=35))
    assert np.isnan([d.beamwidth_deg, d.level_db]).all()


# Tables with a value that is no number: the call, and the column that has one.
NO_NUMBER = {
    "loss sweep from a feed too narrow": (
        lambda: typical_with(beamwidth=60, level=-10, angle_step=10).loss_sweep(
            beamwidth=(1, 5, 1), level=-3), "spillover_db"),
    "cross-polar level on the axis": (
        lambda: biflect.diffraction(typical_with(beamwidth=60, level=-10, angle_step=10),
                                    frequency_ghz=1, unit="in").pattern(
            frequency_ghz=1, angles=[0, 1]), "po_cross_polar_dbi"),
}


@pytest.mark.parametrize("case", NO_NUMBER)
def test_a_value_that_is_no_number_is_nan_never_infinite(case):
    call, column = NO_NUMBER[case]
    table = call()
    assert np.isnan(table[column]).any()
    for name, values in table.items():
        assert not np.isinf(values).any(), name


def test_reprs_and_docstrings_say_what_a_value_is(typical):
    assert repr(typical.reflector) == "Reflector(diameter=100, rim_angle=60, k=1)"
    assert "realizable" in repr(typical)
    for call in (biflect.design, biflect.pattern, biflect.explore, biflect.diffraction):
        assert "frequency_ghz" in call.__doc__ or "sub_centre" in call.__doc__


TYPICAL = ["--diameter", 100, "--rim-angle", 60, "--k", 1, "--sub-centre", 10,
           "--feed-position", 30, "--frequency", 10, "--unit", "in"]


def typical_with(**feed):
    r = biflect.Reflector(diameter=100, rim_angle=60, k=1)
    return biflect.design(r, sub_centre=10, feed_position=30, **feed)


# A feed biflect-diffraction refuses: its options, the options named in its message with
# the keywords that stand for them, and the module's call.
FEED_REFUSALS = {
    "taper of 0 dB": (["--gaussian-taper", "0:35"], {"--gaussian-taper": "taper_db"},
                      lambda: biflect.Gaussian(taper_db=0, angle=35)),
    "taper past 100 dB": (["--gaussian-taper", "-101:35"], {"--gaussian-taper": "taper_db"},
                          lambda: biflect.Gaussian(taper_db=-101, angle=35)),
    "angle past 180": (["--gaussian-taper", "-12:200"], {"--gaussian-taper": "angle"},
                       lambda: biflect.Gaussian(taper_db=-12, angle=200)),
    "repeated angle in a file": (["--feed-pattern", "horn.txt"], {},
                                 lambda: biflect.feed_pattern("horn.txt")),
    "phase centre past the subreflector": (
        ["--gaussian-taper", "-12:35", "--phase-centre", 25], {"--phase-centre": "phase_centre"},
        lambda: biflect.diffraction(typical_with(feed=biflect.Gaussian(taper_db=-12, angle=35)),
                                    frequency_ghz=10, unit="in", phase_centre=25)),
    "phase centre behind the main reflector": (
        ["--beamwidth", 60, "--level", -10, "--phase-centre", "-1e+30"],
        {"--phase-centre": "phase_centre"},
        lambda: biflect.diffraction(typical_with(beamwidth=60, level=-10), frequency_ghz=10,
                                    unit="in", phase_centre=-1e30)),
    "two feed models": (["--beamwidth", 60, "--level", -10, "--gaussian-taper", "-12:35"],
                        {"--beamwidth": "beamwidth", "--gaussian-taper": "feed"},
                        lambda: typical_with(beamwidth=60, level=-10,
                                             feed=biflect.Gaussian(taper_db=-12, angle=35))),
}


@pytest.mark.parametrize("case", FEED_REFUSALS)
def test_a_bad_feed_is_refused_with_biflect_diffractions_message(tmp_path, monkeypatch, case):
    options, keywords, call = FEED_REFUSALS[case]
    (tmp_path / "horn.txt").write_text("0 0 0\n10 -1 -1\n10 -2 -2\n")
    done = run("biflect-diffraction", *TYPICAL, *options, cwd=tmp_path)
    message = refusal(done, "biflect-diffraction")
    for option_name, keyword in keywords.items():
        message = message.replace(option_name, keyword)
    monkeypatch.chdir(tmp_path)
    with pytest.raises(ValueError) as refused:
        call()
    assert str(refused.value) == message


def test_an_analysis_beyond_the_limits_is_refused_as_biflect_diffraction_refuses_it(tmp_path):
    # the typical design ten times the size at 5000 GHz: some hours
    done = run("biflect-diffraction", "--diameter", 1000, "--rim-angle", 60, "--k", 1,
               "--sub-centre", 100, "--feed-position", 300, "--unit", "in", "--beamwidth", 60,
               "--level", -10, "--frequency", 5000, "--threads", 1, cwd=tmp_path)
    message = refusal(done, "biflect-diffraction").replace("--no-limits", "no_limits=True")
    large = biflect.design(biflect.Reflector(diameter=1000, rim_angle=60, k=1), sub_centre=100,
                           feed_position=300, beamwidth=60, level=-10)
    with pytest.raises(ValueError) as refused:
        biflect.diffraction(large, frequency_ghz=5000, unit="in", threads=1)
    assert str(refused.value) == message


def stub_signatures():
    """Each function and method of the stub with its parameter names, and each property."""
    import ast

    from conftest import SOURCE

    tree = ast.parse((SOURCE / "bindings" / "python" / "biflect" / "__init__.pyi").read_text())
    found = {}

    def names(function):
        args = function.args
        return [a.arg for a in args.posonlyargs + args.args + args.kwonlyargs if a.arg != "self"]

    for node in tree.body:
        if isinstance(node, ast.FunctionDef):
            found[node.name] = names(node)
        elif isinstance(node, ast.ClassDef):
            for member in node.body:
                if isinstance(member, ast.FunctionDef) and member.name != "__init__":
                    is_property = any(getattr(d, "id", "") == "property"
                                      for d in member.decorator_list)
                    found[f"{node.name}.{member.name}"] = None if is_property else names(member)
    return found


@pytest.mark.parametrize("name, parameters", stub_signatures().items())
def test_the_stub_says_what_the_module_takes(name, parameters):
    target = biflect
    for part in name.split("."):
        target = getattr(target, part)
    if parameters is None:
        assert isinstance(target, property), name
        return
    # pybind11 writes the signature on the docstring's first line
    signature = target.__doc__.splitlines()[0]
    given = re.findall(r"(\w+): ", signature[signature.index("(") + 1:signature.rindex(")")])
    assert [p for p in given if p != "self"] == parameters, signature
