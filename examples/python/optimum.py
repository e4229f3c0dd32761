#!/usr/bin/env python3
"""The worked example of docs/python.md: a reflector, one design, the design plane at
10 GHz, the optimum once diffraction is counted, and its pattern."""

import numpy as np
import biflect

# The main reflector: 100 inches across, a 60-degree rim angle, a paraboloid (k = 1).
r = biflect.Reflector(diameter=100, rim_angle=60, k=1)

# One design: subreflector centre 10 and feed 30 inches inside the focus, a feed of
# 60 degrees at -10 dB; the numbers of biflect's task 0.
d = biflect.design(r, sub_centre=10, feed_position=30, beamwidth=60, level=-10)
print(d.verdict, f"{d.sub_diameter:.4f} in across, {d.subtended_angle_deg:.3f} deg at the feed")
print(f"spillover {d.spillover_db:.3f} dB, taper {d.taper_db:.3f} dB")
print(f"{d.directivity_db(frequency_ghz=10, unit='in'):.2f} dB as biflect prints it, "
      f"{d.directivity_dbi(frequency_ghz=10, unit='in'):.2f} dBi with the hole charged once")

# The design plane at 10 GHz as biflect-explore sweeps it: its best has the highest
# physical directivity among subreflectors at least ten wavelengths across. With po_grid
# the search goes on by physical optics, as biflect-explore's does: a map of the
# directivity with diffraction, po_grid values on each axis (5 is enough to start from
# here: the program's default 21 ends within 0.005 inch of the same design, in three
# times the time), and a refinement from its peaks and the best.
g = biflect.explore(r, sub_centre=(-20, 20, 1), feed_position=(5, 60, 1),
                    beamwidth=60, level=-10, frequency_ghz=10, unit="in", po_grid=5)
designs = g.designs
realizable = designs["verdict"] == "realizable"
print(f"{realizable.size} designs, {np.count_nonzero(realizable)} realizable")
print(f"best: centre {g.best.sub_centre:.3f}, feed {g.best.feed_position:.3f}, "
      f"{g.best.directivity_dbi(frequency_ghz=10, unit='in'):.2f} dBi")

# The optimum once the subreflector's diffraction is counted, best.csv's "PO refined
# best", by physical optics at 10 GHz.
optimum = biflect.diffraction(g.po_best, frequency_ghz=10, unit="in")
row = {name: column[0] for name, column in optimum.summary.items()}
print(f"optimum: centre {optimum.design.sub_centre:.3f}, feed {optimum.design.feed_position:.3f}, "
      f"{row['go_directivity_dbi']:.2f} dBi by geometric optics, "
      f"{row['po_directivity_dbi']:.2f} dBi with diffraction")

# Its pattern: geometric optics as biflect draws it, in dBi, and physical optics.
angles = np.linspace(0, 3, 301)
go = biflect.pattern(optimum.design, frequency_ghz=10, unit="in", angles=angles,
                     normalized=False)
po = optimum.pattern(frequency_ghz=10, angles=angles)
print(f"half-power beamwidth {row['po_hpbw_deg']:.3f} deg, "
      f"first sidelobe {row['po_first_sidelobe_db']:.1f} dB")
print(f"at 1 degree: {go[100]:.1f} dBi (first order), {po['po_e_plane_dbi'][100]:.1f} dBi (E-plane)")
