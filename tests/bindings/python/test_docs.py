"""docs/python.md's worked example runs as written and prints what the page says it
prints; the scripts of examples/python run."""

import os
import pathlib
import re
import subprocess
import sys

import pytest

from conftest import SOURCE

PAGE = (SOURCE / "docs" / "python.md").read_text()


def blocks(language):
    return re.findall(r"^```" + language + r"\n(.*?)^```", PAGE, flags=re.S | re.M)


def python(script, cwd):
    return subprocess.run([sys.executable, "-c", script], cwd=cwd, capture_output=True,
                          text=True, timeout=120, env=dict(os.environ))


def test_the_worked_example_prints_what_the_page_shows(tmp_path):
    [example] = blocks("python")
    done = python(example, tmp_path)
    assert done.returncode == 0, done.stderr
    # the block of output that follows the example
    shown = PAGE.split(example, 1)[1]
    printed = re.search(r"^```text\n(.*?)^```", shown, flags=re.S | re.M).group(1)
    assert done.stdout == printed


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
