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
-100 dB. Only the standard library is used.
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


if __name__ == "__main__":
    main()
