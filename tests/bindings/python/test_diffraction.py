"""The module's physical optics against biflect-diffraction's summary.csv: the typical
design with each feed model, at a frequency within the method's range and one below it."""

import csv
import re

import numpy as np
import pytest

import biflect
from conftest import gaussian_cut, run

TYPICAL = ["--diameter", 100, "--rim-angle", 60, "--k", 1, "--sub-centre", 10,
           "--feed-position", 30, "--unit", "in"]


def horn(folder):
    """A feed-pattern file: E- and H-planes a little apart, to 90 degrees."""
    path = folder / "horn.txt"
    angles = np.arange(0, 91, 2.5)
    e_db = 20 * np.log10(np.cos(np.radians(angles) / 2) ** 33)
    rows = [f"{a:g} {e:.4f} {e * 1.1:.4f}" for a, e in zip(angles, e_db)]
    path.write_text("# angle E H\n" + "\n".join(rows) + "\n")
    return path


# Each feed: biflect-diffraction's options and the module's design and diffraction arguments.
FEEDS = {
    "cos^Q": (["--beamwidth", 60, "--level", -10],
              lambda folder: dict(beamwidth=60, level=-10), {}),
    "cos^Q as a feed": (["--beamwidth", 60, "--level", -10],
                        lambda folder: dict(feed=biflect.CosQ(60, -10)), {}),
    "Gaussian": (["--gaussian-taper", "-12:35"],
                 lambda folder: dict(feed=biflect.Gaussian(taper_db=-12, angle=35)), {}),
    "tabulated": (["--feed-pattern", "horn.txt"],
                  lambda folder: dict(feed=biflect.feed_pattern(str(folder / "horn.txt"))), {}),
    "phase centre": (["--gaussian-taper", "-12:35", "--phase-centre", 0.5],
                     lambda folder: dict(feed=biflect.Gaussian(taper_db=-12, angle=35)),
                     dict(phase_centre=0.5)),
}


@pytest.fixture(scope="module", params=FEEDS)
def summaries(request, tmp_path_factory):
    """summary.csv of 0.1 GHz (a quarter wavelength across: not analysed) and 5 GHz, and the
    module's diffraction of the same."""
    options, feed, analysis = FEEDS[request.param]
    folder = tmp_path_factory.mktemp("diffraction")
    horn(folder)
    done = run("biflect-diffraction", *TYPICAL, *options, "--frequency", "0.1:5:4.9",
               "--angles", "0:1:0.5", "--threads", 2, "--out", "out", cwd=folder)
    assert done.returncode == 0, done.stderr
    with open(folder / "out" / "summary.csv", newline="") as f:
        printed = list(csv.DictReader(f))
    r = biflect.Reflector(diameter=100, rim_angle=60, k=1)
    d = biflect.design(r, sub_centre=10, feed_position=30, **feed(folder))
    return printed, biflect.diffraction(d, frequency_ghz=[0.1, 5], unit="in", threads=2,
                                        **analysis)


def test_summary_has_summary_csvs_columns_and_rows(summaries):
    printed, module = summaries
    assert list(module.summary) == list(printed[0])
    assert all(len(column) == len(printed) for column in module.summary.values())


def test_every_value_prints_as_summary_csv_prints_it(summaries):
    printed, module = summaries
    for i, row in enumerate(printed):
        for name, text in row.items():
            value = module.summary[name][i]
            if name in ("remark", "feed"):
                # a CSV cell holds no comma or double quote; the program names a feed file
                # as given, the test relative to its folder
                value = value.replace(",", ";").replace('"', "'")
                assert value == text or value.endswith("/" + text.split()[-1]), (name, text)
            elif not text:
                assert np.isnan(value), (name, value)
            elif name == "frequency_ghz":
                assert "%g" % value == text
            else:
                decimals = len(text.split(".")[1])
                mine = "%.*f" % (decimals, value)
                # a value that rounds to zero is written without its sign
                assert (mine.lstrip("-") if float(mine) == 0 else mine) == text, (name, text)


def test_a_frequency_below_the_method_is_a_remark_not_an_analysis(summaries):
    _, module = summaries
    assert module.summary["remark"][0].startswith("subreflector 0.235 wavelengths across")
    with pytest.raises(ValueError, match="outside the method's range"):
        module.pattern(frequency_ghz=0.1, angles=[0])


def test_pattern_peaks_on_the_axis_at_the_summarys_directivities(summaries):
    _, module = summaries
    cut = module.pattern(frequency_ghz=5, angles=np.linspace(0, 3, 31))
    assert cut["go_dbi"][0] == pytest.approx(module.summary["go_directivity_dbi"][1], abs=1e-9)
    for plane in ("po_e_plane_dbi", "po_h_plane_dbi", "po_diagonal_dbi"):
        assert np.argmax(cut[plane]) == 0
        assert cut[plane][0] == pytest.approx(module.summary["po_directivity_dbi"][1], abs=1e-9)


def test_a_shaped_pair_is_biflect_shapes_and_its_physical_optics_biflect_diffractions(
        tmp_path):
    """The worked example of a shaped pair: the module's tables and summary are the
    program's files, read back, and its physical optics is biflect-diffraction --profiles'."""
    shape_args = dict(diameter=100, sub_diameter=10, sub_angle=30, f_over_d=0.3,
                      form="cassegrain", beamwidth=60, level=-10, rho0=5)
    s = biflect.shape(**shape_args, frequency_ghz=10, unit="in")
    done = run("biflect-shape", *[a for k, v in shape_args.items()
                                  for a in ("--" + k.replace("_", "-"), v)],
               "--frequency", 10, "--unit", "in", "--out", "shaped", cwd=tmp_path)
    assert done.returncode == 0, done.stderr
    with open(tmp_path / "shaped" / "profiles.csv") as f:
        rows = list(csv.DictReader(f))
    for name, values in s.profiles.items():
        written = [float(r[name if name.endswith(("_deg", "_slope")) else name + "_in"])
                   for r in rows]
        assert np.array_equal(values, written), name
    with open(tmp_path / "shaped" / "summary.csv") as f:
        summary = next(csv.DictReader(f))
    assert s.summary["go_directivity_dbi"] == pytest.approx(48.034, abs=5e-4)
    assert s.summary["path_constant"] == pytest.approx(55.339746, abs=5e-7)
    assert float(summary["go_aperture_efficiency"]) == pytest.approx(
        s.summary["go_aperture_efficiency"], rel=1e-8)
    po = run("biflect-diffraction", "--profiles", "shaped/profiles.csv", "--beamwidth", 60,
             "--level", -10, "--frequency", 10, "--unit", "in", "--angles", "0:1:1", "--out",
             "po", cwd=tmp_path)
    assert po.returncode == 0, po.stderr
    with open(tmp_path / "po" / "summary.csv") as f:
        program = next(csv.DictReader(f))
    module = s.diffraction(frequency_ghz=10, unit="in")
    # within the half unit of the program's printed digits
    for name, half in (("go_directivity_dbi", 5e-4), ("po_directivity_dbi", 5e-4),
                       ("po_first_sidelobe_db", 5e-3)):
        assert float(program[name]) == pytest.approx(module[name][0], abs=half), name
    with pytest.raises(ValueError, match="would graze the subreflector"):
        biflect.shape(**{**shape_args, "sub_angle": 85, "f_over_d": 0.2})


def test_a_cut_files_phase_centre_and_the_mask_margins(tmp_path):
    """A Gaussian feed written as a TICRA .cut with its phase centre 0.3 wavelength in
    front of its origin: the fit finds it; the pattern against ITU-R S.465 has the margins
    of the recommendation's formula less the pattern's levels."""
    path = gaussian_cut(tmp_path / "horn.cut")
    feed = biflect.feed_pattern(path)
    fit = feed.phase_centre(angle=32.2)
    for plane in ("e_plane", "h_plane", "both"):
        assert fit[plane] == pytest.approx(0.3, abs=0.01)
    assert biflect.Gaussian(taper_db=-12, angle=35).phase_centre(angle=32.2)["both"] == 0
    r = biflect.Reflector(diameter=100, rim_angle=60, k=1)
    d = biflect.design(r, sub_centre=10, feed_position=30, feed=feed)
    run_ = biflect.diffraction(d, frequency_ghz=5, unit="in", threads=2)
    angles = np.linspace(0, 10, 201)
    m = run_.mask_margins(frequency_ghz=5, angles=angles, mask="s465")
    # 100 in at 5 GHz: 42.34 wavelengths, under 50: phi_min = 114 * 42.34^-1.09 = 1.9 deg,
    # raised to 2
    inside = angles < 2
    assert np.all(np.isnan(m["mask_dbi"][inside]))
    assert m["mask_dbi"][~inside] == pytest.approx(32 - 25 * np.log10(angles[~inside]), abs=1e-9)
    levels = run_.pattern(frequency_ghz=5, angles=angles)
    assert m["e_plane_margin_db"][~inside] == pytest.approx(
        m["mask_dbi"][~inside] - levels["po_e_plane_dbi"][~inside], abs=1e-9)
    margins = np.vstack([m["e_plane_margin_db"], m["diagonal_margin_db"], m["h_plane_margin_db"]])
    assert m["smallest_margin_db"] == pytest.approx(np.nanmin(margins), abs=1e-12)
    assert m["met"] == (m["smallest_margin_db"] >= 0)
    with pytest.raises(ValueError, match="no.mask: No such file or directory"):
        run_.mask_margins(frequency_ghz=5, angles=angles, mask=str(tmp_path / "no.mask"))


def test_a_fitted_phase_centre_is_the_feeds_and_is_used(tmp_path):
    """phase_centre='fit' on a .cut feed 0.3 wavelength displaced: the fit over the
    design's subreflector is Feed.phase_centre's there, the run's phase centre is it in
    inches at the pattern's 5 GHz, and the summary's feed names it. The same field written
    in exp(-iwt) and read as such fits the same; read as exp(+jwt), the opposite."""
    feed = biflect.feed_pattern(gaussian_cut(tmp_path / "horn.cut"), frequency_ghz=5)
    r = biflect.Reflector(diameter=100, rim_angle=60, k=1)
    d = biflect.design(r, sub_centre=10, feed_position=30, feed=feed)
    run_ = biflect.diffraction(d, frequency_ghz=5, unit="in", phase_centre="fit", threads=2)
    fit = run_.phase_centre_fit
    assert fit["angle_deg"] == pytest.approx(d.subtended_angle_deg / 2, abs=1e-3)
    assert fit["frequency_ghz"] == 5
    expected = feed.phase_centre(angle=fit["angle_deg"])
    for plane in ("e_plane", "h_plane", "both"):
        assert fit[plane] == pytest.approx(expected[plane], abs=1e-9)
    assert fit["both"] == pytest.approx(0.3, abs=0.01)
    wavelength = 299792458 / 5e9 / 0.0254
    assert run_.phase_centre == pytest.approx(fit["both"] * wavelength, rel=1e-6)
    assert "phase centre" in run_.summary["feed"][0]
    with pytest.raises(ValueError, match="only a file gives phases"):
        biflect.diffraction(biflect.design(r, sub_centre=10, feed_position=30, beamwidth=60,
                                           level=-10),
                            frequency_ghz=5, unit="in", phase_centre="fit")
    conjugate = gaussian_cut(tmp_path / "physics.cut", physics=True)
    for convention, sign in (("physics", 1), ("engineering", -1)):
        read = biflect.feed_pattern(conjugate, time_convention=convention)
        assert read.phase_centre(angle=32.2)["both"] == pytest.approx(sign * 0.3, abs=0.01)
    with pytest.raises(ValueError, match="time_convention"):
        biflect.feed_pattern(conjugate, time_convention="jwt")


def test_a_cut_written_reads_back_as_the_pattern(tmp_path):
    """write_cut's file read back as a feed: its planes are the pattern's levels relative
    to the axis within a millionth, and the axis's |E|^2 is the summary's directivity."""
    r = biflect.Reflector(diameter=100, rim_angle=60, k=1)
    d = biflect.design(r, sub_centre=10, feed_position=30, beamwidth=60, level=-10)
    run_ = biflect.diffraction(d, frequency_ghz=5, unit="in", threads=2)
    path = tmp_path / "pattern.cut"
    run_.write_cut(path, frequency_ghz=5, angles=(0, 10, 0.05))
    table = biflect.feed_pattern(path).table
    assert len(table["angle_deg"]) == 201
    levels = run_.pattern(frequency_ghz=5, angles=table["angle_deg"])
    for plane in ("e_plane", "h_plane"):
        original = 10 ** ((levels[f"po_{plane}_dbi"] - levels[f"po_{plane}_dbi"][0]) / 10)
        assert 10 ** (table[f"{plane}_db"] / 10) == pytest.approx(original, rel=1e-6)
    with open(path) as f:
        lines = f.read().splitlines()
    assert lines[1].split()[:4] == ["0.0000000000E+00", "5.0000000000E-02", "201",
                                    "0.0000000000E+00"]
    co = complex(float(lines[2].split()[0]), float(lines[2].split()[1]))
    assert 10 * np.log10(abs(co) ** 2) == pytest.approx(
        run_.summary["po_directivity_dbi"][0], abs=1e-6)


def test_budget_is_biflect_diffractions(tmp_path):
    """The budget of the typical design with struts, a feed cylinder and rough surfaces: the
    factors and the gain of budget.csv, the defocus of defocus.csv and of the screen, and the
    conics of the classical pair (e = 3)."""
    mechanics = ["--struts", "4:2:40", "--feed-blockage", 6, "--rms-main", 0.02,
                 "--rms-sub", 0.01, "--defocus-range", 0.5]
    done = run("biflect-diffraction", *TYPICAL, "--beamwidth", 60, "--level", -10,
               "--frequency", 3, "--angles", "0:1:0.5", *mechanics, "--threads", 2,
               "--out", "out", cwd=tmp_path)
    assert done.returncode == 0, done.stderr
    with open(tmp_path / "out" / "budget.csv", newline="") as f:
        printed = list(csv.DictReader(f))
    r = biflect.Reflector(diameter=100, rim_angle=60, k=1)
    d = biflect.design(r, sub_centre=10, feed_position=30, beamwidth=60, level=-10)
    b = biflect.budget(d, frequency_ghz=3, unit="in", struts=(4, 2, 40), feed_blockage=6,
                       rms_main=0.02, rms_sub=0.01, defocus_range=0.5, threads=2)
    assert list(b.factors["name"]) == [row["name"] for row in printed[1:-2]]
    with open(tmp_path / "out" / "defocus.csv", newline="") as f:
        swept = list(csv.DictReader(f))
    assert len(swept) == len(b.defocus["displacement"]) == 21
    for name, values in b.defocus.items():
        printed_name = name + "_in" if name == "displacement" else name
        assert [float(row[printed_name]) for row in swept] == pytest.approx(values, abs=6e-5), name
    limits = b.defocus_limits
    assert list(limits["moved"]) == ["feed", "feed", "sub", "sub"]
    # the subreflector's 0.1 dB each way, as the screen says it
    words = re.search(r"^Subreflector defocus at 3 GHz: 0.1 dB at ([-+.0-9e]+) in .*? and "
                      r"([-+.0-9e]+) in ", done.stdout, re.M)
    assert words, done.stdout
    assert float(words[1]) == pytest.approx(limits["positive"][2], rel=1e-3)
    assert float(words[2]) == pytest.approx(limits["negative"][2], rel=1e-3)
    assert biflect.budget(d, frequency_ghz=3, unit="in").defocus is None
    # the sweeps' 42 analyses counted before any starts: at 5000 GHz, over two minutes each
    # on one thread, beyond the hour that one analysis is well within
    with pytest.raises(ValueError, match=r"\(no_limits=True lifts them\)$"):
        biflect.budget(d, frequency_ghz=5000, unit="in", defocus_range=2, threads=1)
    for row, db in zip(printed[1:-2], b.factors["db"]):
        assert float(row["db"]) == pytest.approx(db, abs=6e-5), row["name"]
    assert float(printed[-1]["db"]) == pytest.approx(b.gain_dbi, abs=6e-5)
    assert b.ideal_dbi + b.factors["db"].sum() == pytest.approx(b.gain_dbi, abs=1e-9)
    conics = biflect.conics(d)
    assert conics["exact"] and conics["sub"]["eccentricity"] == pytest.approx(3, abs=1e-6)
    assert conics["magnification"] == pytest.approx(2, abs=1e-6)
    with pytest.raises(ValueError, match="struts"):
        biflect.budget(d, frequency_ghz=3, unit="in", struts=(4, 2))
