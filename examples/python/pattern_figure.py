#!/usr/bin/env python3
"""The far-field pattern of the typical design at 10 GHz, without and with the
subreflector's diffraction: pattern.csv always, pattern.svg where matplotlib is installed.
Both go to the current folder."""

import numpy as np

import biflect

r = biflect.Reflector(diameter=100, rim_angle=60, k=1)
d = biflect.design(r, sub_centre=10, feed_position=30, beamwidth=60, level=-10)
angles = np.linspace(0, 3, 151)
first_order = biflect.pattern(d, frequency_ghz=10, unit="in", angles=angles)
po = biflect.diffraction(d, frequency_ghz=10, unit="in").pattern(frequency_ghz=10,
                                                                  angles=angles)
# both relative to their own axis, as biflect's normalised pattern
e_plane = po["po_e_plane_dbi"] - po["po_e_plane_dbi"][0]
h_plane = po["po_h_plane_dbi"] - po["po_h_plane_dbi"][0]

np.savetxt("pattern.csv", np.column_stack([angles, first_order, e_plane, h_plane]),
           delimiter=",", fmt="%.4f", comments="",
           header="angle_deg,first_order_db,po_e_plane_db,po_h_plane_db")
print("pattern.csv: the pattern of the typical design at 10 GHz")

try:
    import matplotlib
except ImportError:
    print("matplotlib is not installed (python3-matplotlib): no pattern.svg")
    raise SystemExit(0)

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

fig, ax = plt.subplots(figsize=(7, 4.5))
ax.plot(angles, first_order, label="First order (biflect)", linewidth=2)
ax.plot(angles, e_plane, label="Physical optics, E-plane")
ax.plot(angles, h_plane, label="Physical optics, H-plane", linestyle="--")
ax.set(xlabel="Angle from the axis (deg)", ylabel="Level (dB)", ylim=(-60, 2),
       title="Typical design at 10 GHz")
ax.grid(True, alpha=0.3)
ax.legend()
fig.savefig("pattern.svg")
print("pattern.svg: drawn with matplotlib")
