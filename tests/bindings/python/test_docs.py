"""docs/python.md's worked example runs as written, prints what the page says it prints
and finds biflect-explore's optimum; the scripts of examples/python run."""

import ast
import csv
import os
import re
import subprocess
import sys

import pytest

from conftest import SOURCE, agrees, run

PAGE = (SOURCE / "docs" / "python.md").read_text()


def blocks(language):
    return re.findall(r"^```" + language + r"\n(.*?)^```", PAGE, flags=re.S | re.M)


def python(script, cwd):
    return subprocess.run([sys.executable, "-c", script], cwd=cwd, capture_output=True,
                          text=True, timeout=120, env=dict(os.environ))


@pytest.fixture(scope="module")
def example(tmp_path_factory):
    """The page's example, run once: its text and what it printed."""
    [example] = blocks("python")
    done = python(example, tmp_path_factory.mktemp("example"))
    assert done.returncode == 0, done.stderr
    return example, done


def test_the_worked_example_prints_what_the_page_shows(example):
    example, done = example
    # the block of output that follows the example
    shown = PAGE.split(example, 1)[1]
    printed = re.search(r"^```text\n(.*?)^```", shown, flags=re.S | re.M).group(1)
    assert done.stdout == printed


def calls(source, name):
    """The keywords of each call of `name` (biflect.NAME(...)) in the source, as values."""
    return [{k.arg: ast.literal_eval(k.value) for k in node.keywords}
            for node in ast.walk(ast.parse(source))
            if isinstance(node, ast.Call) and getattr(node.func, "attr", None) == name]


def test_the_examples_optimum_is_biflect_explores_po_refined_best(example, tmp_path):
    """biflect-explore given the example's reflector and exploration, option for keyword,
    writes the design the example calls the optimum as its PO refined best."""
    source, done = example
    [reflector] = calls(source, "Reflector")
    [exploration] = calls(source, "explore")
    args = []
    for keyword, value in {**reflector, **exploration}.items():
        option = "--frequency" if keyword == "frequency_ghz" else "--" + keyword.replace("_", "-")
        args += [option, ":".join(map(str, value)) if isinstance(value, tuple) else value]
    program = run("biflect-explore", *args, "--out", "out", cwd=tmp_path)
    assert program.returncode == 0, program.stderr
    with open(tmp_path / "out" / "best.csv", newline="") as f:
        [best] = [row for row in csv.DictReader(f) if row["design"] == "PO refined best"]
    centre, feed = re.search(r"^optimum: centre (\S+), feed (\S+),", done.stdout,
                             flags=re.M).groups()
    assert agrees(centre, float(best["sub_centre_in"])), (centre, best)
    assert agrees(feed, float(best["feed_position_in"])), (feed, best)


def test_the_example_script_is_the_pages_example():
    [example] = blocks("python")
    script = (SOURCE / "examples" / "python" / "optimum.py").read_text()
    assert script.endswith(example)


def test_a_refusal_on_the_page_is_the_modules():
    call, error = re.search(r"^>>> (.*)\nValueError: (.*)$", PAGE, flags=re.M).groups()
    with pytest.raises(ValueError) as refused:
        eval(call, {"biflect": __import__("biflect")})
    assert str(refused.value) == error


def test_the_pattern_figure_is_drawn_or_its_absence_said(tmp_path):
    script = (SOURCE / "examples" / "python" / "pattern_figure.py").read_text()
    done = python(script, tmp_path)
    assert done.returncode == 0, done.stderr
    rows = (tmp_path / "pattern.csv").read_text().splitlines()
    assert rows[0] == "angle_deg,first_order_db,po_e_plane_db,po_h_plane_db"
    assert len(rows) == 152 and rows[1] == "0.0000,0.0000,0.0000,0.0000"
    try:
        import matplotlib  # noqa: F401
    except ImportError:
        assert "matplotlib is not installed (python3-matplotlib)" in done.stdout
        assert not (tmp_path / "pattern.svg").exists()
    else:
        import xml.etree.ElementTree as ElementTree
        assert ElementTree.parse(tmp_path / "pattern.svg").getroot().tag.endswith("svg")
