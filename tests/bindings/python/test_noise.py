"""biflect.noise: the typical design's noise against elevation, checked from its own
exported pattern, and its refusals in the program's words."""

import numpy as np
import pytest

import biflect
from conftest import run

TYPICAL = ["--diameter", 100, "--rim-angle", 60, "--k", 1, "--sub-centre", 10,
           "--feed-position", 30, "--beamwidth", 60, "--level", -10, "--unit", "in"]


def below_horizon(pattern, elevation):
    """The pattern's power below and above the horizon, in shares of the feed's power, the
    beam at `elevation` degrees with its E-plane vertical: Simpson's rule over the exported
    pattern's angles (an even number of steps) and a plain sum in azimuth."""
    theta = np.radians(pattern["angle_deg"])
    e = np.nan_to_num(10 ** (pattern["e_plane_dbi"] / 10))
    h = np.nan_to_num(10 ** (pattern["h_plane_dbi"] / 10))
    phi = (np.arange(7200) + 0.5) * 2 * np.pi / 7200
    t, p = np.meshgrid(theta, phi, indexing="ij")
    power = e[:, None] * np.cos(p) ** 2 + h[:, None] * np.sin(p) ** 2
    up = np.sin(np.radians(elevation)) * np.cos(t) + \
        np.cos(np.radians(elevation)) * np.sin(t) * np.cos(p)
    simpson = np.ones(len(theta))
    simpson[1:-1:2], simpson[2:-1:2] = 4, 2
    weight = (simpson * np.sin(theta))[:, None] * power
    # dBi are 4 pi P / P_feed; the rules' steps
    scale = (theta[1] - theta[0]) / 3 * (2 * np.pi / len(phi)) / (4 * np.pi)
    return weight[up < 0].sum() * scale, weight[up >= 0].sum() * scale


def test_the_ground_term_is_the_patterns_power_below_the_horizon(typical):
    # a sky of the background alone and a black ground at 290 K
    result = biflect.noise(typical, frequency_ghz=10, unit="in", elevations=(10, 50, 40),
                           zenith_opacity=0, ground_emissivity=1, ground_temperature=290)
    table = result["noise"]
    assert list(table["elevation_deg"]) == [10, 50]
    for i, elevation in enumerate(table["elevation_deg"]):
        # T_A is normalised by the power radiated, not by the pattern's own integral;
        # Simpson's rule on four steps of the fastest ripple agrees with the library's to
        # a few tenths of a percent
        below, above = below_horizon(result["pattern"], elevation)
        assert below + above == pytest.approx(result["pattern_power"], rel=0.003)
        below, above = below / result["radiated_power"], above / result["radiated_power"]
        expected = 290 * below + 2.725 * above
        assert table["antenna_temperature_k"][i] == pytest.approx(expected, rel=0.005)
        assert table["ground_k"][i] == pytest.approx(290 * below, rel=0.005)
    # the parts add up to the whole, and the system is the receiver's 50 K beside it
    parts = table["main_beam_k"] + table["feed_spill_k"] + table["sub_spill_k"]
    np.testing.assert_allclose(parts, table["antenna_temperature_k"], rtol=1e-12)
    np.testing.assert_allclose(table["system_temperature_k"],
                               table["antenna_temperature_k"] + 50, rtol=1e-12)
    assert 0 < result["blocked_power"] < 0.3
    # the pattern holds what the antenna radiates (0.4 % more here: docs/noise.md)
    assert result["radiated_power"] == pytest.approx(result["pattern_power"], rel=0.005)


def test_the_programs_refusals(tmp_path, typical):
    cases = [(dict(zenith_opacity=40), "--zenith-opacity", "40"),
             (dict(ground_emissivity=-0.5), "--ground-emissivity", "-0.5"),
             (dict(elevations=(0, 95, 5)), "--elevations", "0:95:5")]
    for kwargs, option, value in cases:
        with pytest.raises(ValueError) as refused:
            biflect.noise(typical, frequency_ghz=10, unit="in", **kwargs)
        done = run("biflect-noise", *TYPICAL, "--frequency", 10, option, value, cwd=tmp_path)
        assert done.returncode == 2
        said = done.stderr.splitlines()[-1].removeprefix("biflect-noise: ")
        assert str(refused.value).split(": ", 1)[1] == said.split(": ", 1)[1]
