#!/usr/bin/env python3
"""Writes the example feed patterns of this folder from their closed forms.

    python3 make_feeds.py        (in examples/feeds; rewrites both files)

corrugated-horn.txt: a corrugated horn of small flare angle, whose aperture carries the
balanced hybrid HE11 mode, J0(2.405 r/a) across the aperture of radius a in both planes.
Its radiation integral has a closed form (the integral of J0(x0 r/a) J0(u r/a) r dr over
the aperture, x0 = 2.405 the first zero of J0):

    E(theta) = H(theta) = (1 + cos theta)/2 * J0(u) / (1 - (u/x0)^2),  u = k a sin(theta)

the same in the E- and H-planes (no cross-polar part), real: its phase is 0 where it is
positive and 180 degrees where it is negative (past the first null). k a is chosen so that
the pattern is 10 dB down at 30 degrees, as the typical cos^Q feed (60 degrees at -10 dB).

gaussian.txt: the Gaussian of the same taper, 10^(-10/20 (theta/30)^2), as a file; the
same feed as --gaussian-taper -10:30.

Both are tabulated every 0.5 degree from 0 to 90; levels below -100 dB are written as
-100 dB.

The horn again in the formats of other programs, the same field to 90 degrees:
corrugated-horn.cut, TICRA polar cuts at phi 0 and 90 from -90 to 90 degrees (E_theta,
E_phi), its phases about a point a quarter wavelength behind the phase centre (the phase
2 pi 0.25 cos(theta)), for --phase-centre fit; corrugated-horn-cst.txt, a CST far-field
export in dBi at phi 0, 90, 180 and 270; corrugated-horn.ffe, a FEKO far field at 10 GHz.
Only the standard library is used.
"""
import math

TAPER_DB = -10.0
TAPER_ANGLE = 30.0
STEP = 0.5
LAST = 90.0
FLOOR_DB = -100.0
X0 = 2.404825557695773  # first zero of J0


def j0(x):
    """J0 by its power series, fine to the ka sin(theta) of a horn (below 20)."""
    term, total, k = 1.0, 1.0, 0
    while abs(term) > 1e-17 * max(1.0, abs(total)):
        k += 1
        term *= -(x * x) / (4.0 * k * k)
        total += term
    return total


def horn(theta_deg, ka):
    theta = math.radians(theta_deg)
    u = ka * math.sin(theta)
    if abs(u - X0) < 1e-9:  # the removable singularity: the limit J1(x0)/2
        radial = 0.5 * 0.5191474972894669
    else:
        radial = j0(u) / (1 - (u / X0) ** 2)
    return 0.5 * (1 + math.cos(theta)) * radial


def solve_ka():
    """k a that puts the horn TAPER_DB down at TAPER_ANGLE, by bisection."""
    low, high = 1.0, 8.0
    target = 10 ** (TAPER_DB / 20)
    for _ in range(200):
        mid = 0.5 * (low + high)
        if horn(TAPER_ANGLE, mid) > target:
            low = mid
        else:
            high = mid
    return 0.5 * (low + high)


def level(value):
    return max(FLOOR_DB, 20 * math.log10(abs(value))) if value != 0 else FLOOR_DB


def write(name, header, rows):
    with open(name, "w", encoding="ascii", newline="\n") as out:
        for line in header:
            out.write("# " + line + "\n" if line else "#\n")
        for row in rows:
            out.write(", ".join(row) + "\n")


def main():
    ka = solve_ka()
    angles = [i * STEP for i in range(int(LAST / STEP) + 1)]
    rows = []
    for t in angles:
        v = horn(t, ka)
        db = "%.4f" % level(v)
        phase = "0" if v >= 0 else "180"
        rows.append(["%g" % t, db, db, phase, phase])
    write("corrugated-horn.txt", [
        "Corrugated horn, balanced hybrid HE11 mode (written by make_feeds.py)",
        "E = H = (1 + cos t)/2 J0(u) / (1 - (u/2.405)^2), u = k a sin t, k a = %.6f" % ka,
        "(a = %.4f wavelengths): -10 dB at 30 degrees; levels below -100 dB as -100" %
        (ka / (2 * math.pi)),
        "",
        "angle deg, E-plane dB, H-plane dB, E-plane phase deg, H-plane phase deg",
    ], rows)
    rows = []
    for t in angles:
        db = "%.4f" % (max(FLOOR_DB, TAPER_DB * (t / TAPER_ANGLE) ** 2) + 0.0)
        rows.append(["%g" % t, db, db])
    write("gaussian.txt", [
        "Gaussian feed, -10 dB at 30 degrees (written by make_feeds.py)",
        "E = H = 10^(-10/20 (t/30)^2): the same as --gaussian-taper -10:30",
        "",
        "angle deg  E-plane dB  H-plane dB",
    ], rows)
    write_other_formats(ka)


def write_other_formats(ka):
    half = [i * STEP for i in range(int(LAST / STEP) + 1)]
    with open("corrugated-horn.cut", "w", encoding="ascii", newline="\n") as out:
        for phi in (0, 90):
            out.write("Corrugated horn HE11 (make_feeds.py), phases about 0.25 wavelength "
                      "behind its phase centre, phi %d\n" % phi)
            out.write("-90 %g %d %d 1 1 2\n" % (STEP, 2 * len(half) - 1, phi))
            for i in range(2 * len(half) - 1):
                t = -LAST + i * STEP
                v = horn(abs(t), ka)
                turn = 2 * math.pi * 0.25 * math.cos(math.radians(t))
                re, im = v * math.cos(turn), v * math.sin(turn)
                # E_theta = E cos(phi), E_phi = -H sin(phi); at negative theta the formal
                # unit vectors are those of (-theta, phi + 180) reversed: the same numbers
                row = (re, im, 0.0, 0.0) if phi == 0 else (0.0, 0.0, -re, -im)
                out.write(" ".join("%.10E" % x for x in row) + "\n")
    with open("corrugated-horn-cst.txt", "w", encoding="ascii", newline="\n") as out:
        out.write("Theta [deg.]  Phi   [deg.]  Abs(Dir.)[dBi   ]   Abs(Theta)[dBi   ]  "
                  "Phase(Theta)[deg.]  Abs(Phi  )[dBi   ]  Phase(Phi  )[deg.]  "
                  "Ax.Ratio[dB    ]\n")
        out.write("-" * 150 + "\n")
        for phi in (0, 90, 180, 270):
            c, s = [round(f(math.radians(phi))) for f in (math.cos, math.sin)]
            for t in half:
                v = horn(t, ka)
                e_theta, e_phi = v * c, -v * s
                cells = ["%8.3f" % t, "%8.3f" % phi, "%10.4f" % (level(v) + 22)]
                for part in (e_theta, e_phi):
                    cells.append("%10.4f" % (level(part) + 22 if part != 0 else -300))
                    cells.append("%8.3f" % (180.0 if part < 0 else 0.0))
                out.write("  ".join(cells) + "  300.0000\n")
    with open("corrugated-horn.ffe", "w", encoding="ascii", newline="\n") as out:
        out.write("##File Type: Far field\n##File Format: 8\n##Source: make_feeds.py\n"
                  "#Request Name: FarField1\n#Frequency:   1.00000000E+10\n"
                  "#Coordinate System: Spherical\n#No. of Theta Samples: %d\n"
                  "#No. of Phi Samples: 2\n#Result Type: Gain\n#No. of Header Lines: 1\n"
                  '#  "Theta"  "Phi"  "Re(Etheta)"  "Im(Etheta)"  "Re(Ephi)"  "Im(Ephi)"\n'
                  % len(half))
        for phi in (0, 90):
            for t in half:
                v = horn(t, ka)
                e_theta, e_phi = (v, 0.0) if phi == 0 else (0.0, -v)
                out.write("%.8E %.8E %.10E 0 %.10E 0\n" % (t, phi, e_theta, e_phi))


if __name__ == "__main__":
    main()
