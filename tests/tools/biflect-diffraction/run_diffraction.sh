#!/usr/bin/env bash
# Runs biflect-diffraction in a scratch folder for one case of cases.txt.
#   run_diffraction.sh BIFLECT_DIFFRACTION CASE
set -u
exe=$1
name=$2
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../helpers.sh
. "$here/../../helpers.sh"
typical="--diameter 100 --rim-angle 60 --k 1 --sub-centre 10 --feed-position 30 --beamwidth 60 --level -10 --unit in"

# svg_says FILE TEXT: the figure's text, written as character references, holds TEXT
svg_says() {
    python3 - "$1" "$2" <<'PY'
import html, re, sys
svg = open(sys.argv[1], encoding="utf-8").read()
sys.exit(0 if sys.argv[2] in html.unescape(re.sub(r"<[^>]*>", "", svg)) else 1)
PY
}

header="frequency_ghz,sub_diameter_wavelengths,go_directivity_dbi,po_directivity_dbi,diffraction_loss_db,spill_past_subreflector_db,spill_past_main_db,go_hpbw_deg,po_hpbw_deg,go_first_sidelobe_db,po_first_sidelobe_db,peak_cross_polar_db,remark,feed"

case $name in
typical_design)
    # shellcheck disable=SC2086
    run $typical --frequency 10 --angles 0:5:0.01 --out result
    expect_status 0
    # standard error is not a terminal: no bar, a line per frequency
    [ "$(cat "$work/stderr")" = "biflect-diffraction: 10 GHz (1 of 1)" ] ||
        fail "stderr [$(cat "$work/stderr")], expected the frequency's line"
    actual=$(cd "$work/result" && ls | sort | tr '\n' ' ')
    expected="aperture-amplitude.svg aperture-phase.svg aperture.csv index.html pattern.csv pattern.cut pattern.svg summary.csv "
    [ "$actual" = "$expected" ] || fail "files [$actual], expected [$expected]"
    lines "$work/result/summary.csv" 2
    lines "$work/result/pattern.csv" 502
    [ "$(head -n 1 "$work/result/summary.csv")" = "$header" ] || fail "summary.csv header"
    # 10 GHz in inches: 27.7128 / 1.1802855 = 23.480 wavelengths; the directivity without
    # diffraction is biflect's 45.94 dB with the blocked area charged once (+0.347 dB)
    python3 - "$work/result/summary.csv" <<'PY' || fail "summary row of 10 GHz"
import csv, sys
row = next(csv.DictReader(open(sys.argv[1])))
ok = row["frequency_ghz"] == "10" and row["sub_diameter_wavelengths"] == "23.480"
ok = ok and abs(float(row["go_directivity_dbi"]) - 46.284) < 0.01
ok = ok and -0.30 < float(row["diffraction_loss_db"]) < -0.24
sys.exit(0 if ok else 1)
PY
    [ "$(sed -n 2p "$work/result/pattern.csv" | cut -d, -f1)" = "0.0000" ] || fail "first angle"
    [ "$(tail -n 1 "$work/result/pattern.csv" | cut -d, -f1)" = "5.0000" ] || fail "last angle"
    # --unit in: the radius in inches
    grep -q "^radius_in,go_amplitude_db,go_phase_unwrapped_deg," "$work/result/aperture.csv" ||
        fail "aperture.csv header"
    grep -q "biflect prints 45.94 dB" "$work/stdout" || fail "screen lacks biflect's directivity"
    check_folder "$work/result" aperture-amplitude.svg aperture-phase.svg pattern.svg
    ;;
frequency_range)
    # shellcheck disable=SC2086
    run $typical --frequency 5:15:5 --angles 0:2:0.5
    expect_status 0
    [ "$(cat "$work/stderr")" = "biflect-diffraction: 5 GHz (1 of 3)
biflect-diffraction: 10 GHz (2 of 3)
biflect-diffraction: 15 GHz (3 of 3)" ] || fail "stderr [$(cat "$work/stderr")], expected a line per frequency"
    lines "$work/diffraction/summary.csv" 4
    # every frequency its own tables and figures, named by it, all on the page
    actual=$(cd "$work/diffraction" && ls | sort | tr '\n' ' ')
    expected="diffraction-loss.svg index.html summary.csv"
    for f in 5GHz 10GHz 15GHz; do
        expected="$expected aperture-$f.csv aperture-amplitude-$f.svg aperture-phase-$f.svg pattern-$f.csv pattern-$f.cut pattern-$f.svg"
    done
    # shellcheck disable=SC2086
    expected=$(printf '%s\n' $expected | sort | tr '\n' ' ')
    [ "$actual" = "$expected" ] || fail "files [$actual], expected [$expected]"
    for f in 5GHz 10GHz 15GHz; do
        lines "$work/diffraction/pattern-$f.csv" 6
        for file in aperture-$f.csv pattern-$f.csv aperture-amplitude-$f.svg aperture-phase-$f.svg pattern-$f.svg; do
            grep -q "\"$file\"" "$work/diffraction/index.html" || fail "index.html lacks $file"
        done
        svg_says "$work/diffraction/pattern-$f.svg" "Far-field pattern at ${f%GHz} GHz" ||
            fail "pattern-$f.svg is not drawn at ${f%GHz} GHz"
    done
    [ -f "$work/diffraction/diffraction-loss.svg" ] || fail "no diffraction-loss.svg"
    # the loss shrinks in magnitude as the frequency rises
    python3 - "$work/diffraction/summary.csv" <<'PY' || fail "loss does not shrink"
import csv, sys
losses = [float(r["diffraction_loss_db"]) for r in csv.DictReader(open(sys.argv[1]))]
sys.exit(0 if all(a < b < 0 for a, b in zip(losses, losses[1:])) else 1)
PY
    # the loss over the range first, then each frequency in turn
    check_folder "$work/diffraction" diffraction-loss.svg aperture-amplitude-5GHz.svg \
        aperture-phase-5GHz.svg pattern-5GHz.svg aperture-amplitude-10GHz.svg \
        aperture-phase-10GHz.svg pattern-10GHz.svg aperture-amplitude-15GHz.svg \
        aperture-phase-15GHz.svg pattern-15GHz.svg
    # one frequency of the range named: its files alone, beside the loss and the summary
    # shellcheck disable=SC2086
    run $typical --frequency 5:15:5 --angles 0:2:0.5 --figures-at 10 --out one
    expect_status 0
    actual=$(cd "$work/one" && ls | sort | tr '\n' ' ')
    expected="aperture-10GHz.csv aperture-amplitude-10GHz.svg aperture-phase-10GHz.svg diffraction-loss.svg index.html pattern-10GHz.csv pattern-10GHz.cut pattern-10GHz.svg summary.csv "
    [ "$actual" = "$expected" ] || fail "files [$actual], expected [$expected]"
    lines "$work/one/summary.csv" 4
    ;;
phase_unwrapped)
    # k 0.8: physical optics puts the aperture phase about half a turn from the uniform GO
    # phase, where folding into +-180 would jump a whole turn between neighbours
    run --diameter 100 --rim-angle 60 --k 0.8 --sub-centre 5.74 --feed-position 19.1 \
        --beamwidth 60 --level -10 --unit in --frequency 10 --out k08
    expect_status 0
    python3 - "$work/k08/aperture.csv" <<'PY' || fail "aperture phase not unwrapped"
import csv, sys
rows = list(csv.DictReader(open(sys.argv[1])))
go, e, h = ([float(r[c]) for r in rows] for c in ("go_phase_unwrapped_deg",
            "po_e_plane_phase_unwrapped_deg", "po_h_plane_phase_unwrapped_deg"))
steps = all(abs(b - a) <= 180 for col in (go, e, h) for a, b in zip(col, col[1:]))
peak = max(range(len(rows)), key=lambda i: float(rows[i]["go_amplitude_db"]))
# GO within half a turn of 0 where it peaks, the E-plane of GO there, the H-plane of E
anchored = abs(go[peak]) <= 180 and abs(e[peak] - go[peak]) <= 180
anchored = anchored and abs(h[peak] - e[peak]) <= 180
# half a turn from GO, on whichever side, within 30 degrees
opposite = abs(abs(e[peak] - go[peak]) - 180) < 30
sys.exit(0 if steps and anchored and opposite and len(rows) > 10 else 1)
PY
    svg_says "$work/k08/aperture-phase.svg" "unwrapped along the radius" ||
        fail "the phase figure does not say it is unwrapped"
    ;;
outside_the_method)
    # 0.01 GHz: 1180 inches a wavelength, the subreflector 27.7128 / 1180.3 = 0.023 of one;
    # 5.01 GHz: 11.763 wavelengths, within the method's range
    # shellcheck disable=SC2086
    run $typical --frequency 0.01:5.01:5 --angles 0:1:0.5 --out part
    expect_status 0
    python3 - "$work/part/summary.csv" <<'PY' || fail "summary rows"
import csv, sys
rows = list(csv.DictReader(open(sys.argv[1])))
low, high = rows
ok = low["sub_diameter_wavelengths"] == "0.023" and low["po_directivity_dbi"] == ""
ok = ok and "outside the method's range" in low["remark"] and high["remark"] == ""
ok = ok and high["sub_diameter_wavelengths"] == "11.763"
sys.exit(0 if ok else 1)
PY
    grep -q "outside the method's range" "$work/stderr" || fail "stderr does not say why"
    [ -f "$work/part/aperture-5.01GHz.csv" ] || fail "no aperture table at 5.01 GHz"
    [ -e "$work/part/aperture-0.01GHz.csv" ] && fail "an aperture table outside the method's range"
    grep -qi "nan\|inf" "$work/part/"*.csv && fail "a CSV holds nan or inf"
    # the first-order numbers at the frequency they are compared at: biflect's 45.94 dB
    # at 10 GHz less 20 log10(10 / 5.01) = 6.004 dB
    grep -Eq "^At 5.01 GHz: biflect prints 39.9[34] dB" "$work/stdout" ||
        fail "the first-order directivity is not at 5.01 GHz: $(grep '^At ' "$work/stdout")"
    # every frequency outside: status 1, the summary says why, no figures
    # shellcheck disable=SC2086
    run $typical --frequency 0.01 --out none
    expect_status 1
    actual=$(cd "$work/none" && ls | sort | tr '\n' ' ')
    [ "$actual" = "index.html summary.csv " ] || fail "files [$actual], expected the summary only"
    grep -q "No frequency gives results within the method's range" "$work/stdout" ||
        fail "screen does not say that nothing is within range"
    ;;
caution_below_ten)
    # 3 GHz: 27.7128 in across is 7.04 wavelengths of 9.8425 in, under the 10 below which
    # the method is less accurate: analysed, and said on standard error, on the screen and
    # in summary.csv's remark
    # shellcheck disable=SC2086
    run $typical --frequency 3 --angles 0:1:0.5 --out c
    expect_status 0
    caution="subreflector 7.04 wavelengths across (under 10): physical optics with the feed's far field is less accurate"
    grep -qxF "biflect-diffraction: warning at 3 GHz: $caution" "$work/stderr" ||
        fail "stderr does not warn: $(cat "$work/stderr")"
    grep -qxF "Caution at 3 GHz: $caution" "$work/stdout" || fail "the screen does not warn"
    python3 - "$work/c/summary.csv" "$caution" <<'PY' || fail "summary.csv's remark"
import csv, sys
row = next(csv.DictReader(open(sys.argv[1])))
sys.exit(0 if row["remark"] == sys.argv[2] and row["po_directivity_dbi"] != "" else 1)
PY
    ;;
budget)
    # the typical design with four struts, a feed cylinder and both surfaces rough: the
    # budget's factors take the ideal directivity to the gain, which is the PO directivity
    # less the mechanics; the conics of the classical pair (e = 3, magnification 2)
    # shellcheck disable=SC2086
    run $typical --frequency 2 --angles 0:1:0.5 --out b --struts 4:2:40 --feed-blockage 6 \
        --rms-main 0.02 --rms-sub 0.01 --conics --defocus-range 0.5
    expect_status 0
    actual=$(cd "$work/b" && ls | sort | tr '\n' ' ')
    expected="aperture-amplitude.svg aperture-phase.svg aperture.csv budget.csv budget.svg defocus.csv defocus.svg index.html pattern.csv pattern.cut pattern.svg summary.csv "
    [ "$actual" = "$expected" ] || fail "files [$actual], expected [$expected]"
    python3 - "$work/b/budget.csv" "$work/b/summary.csv" <<'PY' || fail "budget.csv"
import csv, math, sys
rows = list(csv.DictReader(open(sys.argv[1])))
summary = next(csv.DictReader(open(sys.argv[2])))
names = [r["name"] for r in rows]
assert names[0] == "ideal_directivity" and names[-2:] == ["aperture_efficiency", "gain"], names
factors = {r["name"]: r for r in rows[1:-2]}
assert len(factors) == 12, names
for r in factors.values():
    assert abs(10 * math.log10(float(r["linear"])) - float(r["db"])) < 1e-3, r
ideal, gain = float(rows[0]["db"]), float(rows[-1]["db"])
assert abs(ideal + sum(float(r["db"]) for r in factors.values()) - gain) < 0.01
mechanics = sum(float(factors[n]["db"]) for n in
                ("feed_blockage", "strut_blockage", "surface_main", "surface_sub"))
assert abs(float(summary["po_directivity_dbi"]) + mechanics - gain) < 0.01
assert float(factors["strut_blockage"]["db"]) < -0.1
# Ruze: 0.02 in at 2 GHz (5.9058 in) costs 10 log10(exp(-(4 pi 0.02 / 5.9058)^2)) = -0.00787
# dB at normal incidence, and no less than 3/4 of it at the rim's 30 degrees
assert -0.0079 < float(factors["surface_main"]["db"]) < -0.75 * 0.00787
PY
    grep -q "^  Subreflector: hyperboloid, eccentricity 3, interfocal distance 30, magnification 2," \
        "$work/stdout" || fail "the screen lacks the subreflector's conic"
    grep -q "^Efficiency budget at 2 GHz" "$work/stdout" || fail "the screen lacks the budget"
    # the defocus sweeps: 21 positions from -0.5 to 0.5 wavelengths of the feed and of the
    # subreflector, the middle the design's
    lines "$work/b/defocus.csv" 22
    [ "$(head -1 "$work/b/defocus.csv")" = "displacement_in,displacement_wavelengths,feed_po_directivity_dbi,feed_loss_db,sub_po_directivity_dbi,sub_loss_db" ] ||
        fail "defocus.csv's header"
    [ "$(sed -n 12p "$work/b/defocus.csv" | cut -d, -f2,4,6)" = "0.0000,0.0000,0.0000" ] ||
        fail "defocus.csv's middle row"
    grep -q "^Feed defocus at 2 GHz: 0.1 dB at " "$work/stdout" || fail "the screen lacks the defocus"
    grep -q "^Subreflector defocus at 2 GHz: 0.1 dB at .* (+ away from the feed)$" "$work/stdout" ||
        fail "the screen lacks the subreflector's defocus"
    check_folder "$work/b" aperture-amplitude.svg aperture-phase.svg pattern.svg budget.svg \
        defocus.svg
    ;;
earlier_files)
    # a run removes the files of an earlier run into its folder that it did not write, and
    # says so; other files stay
    mkdir -p "$work/d" && echo mine >"$work/d/notes.txt"
    # shellcheck disable=SC2086
    run $typical --frequency 5:10:5 --angles 0:1:0.5 --out d
    expect_status 0
    # shellcheck disable=SC2086
    run $typical --frequency 10 --angles 0:1:0.5 --out d
    expect_status 0
    actual=$(cd "$work/d" && ls | sort | tr '\n' ' ')
    expected="aperture-amplitude.svg aperture-phase.svg aperture.csv index.html notes.txt pattern.csv pattern.cut pattern.svg summary.csv "
    [ "$actual" = "$expected" ] || fail "files [$actual], expected [$expected]"
    grep -q "^Removed the files of an earlier run that this one did not write: aperture-10GHz.csv, aperture-5GHz.csv, aperture-amplitude-10GHz.svg," \
        "$work/stdout" || fail "the screen does not list the removed files"
    ;;
feed_formats)
    # The Gaussian feed, 12 dB at 35 deg, written in the three formats of other programs
    # from its closed form: a TICRA .cut (polar cuts from -180, E_theta and E_phi) with its
    # phase centre half a wavelength at 5 GHz (1.1803 in) in front of its origin, a CST
    # export in dBi, and a FEKO .ffe at 4 and 5 GHz. Each gives the directivity of the
    # analytic feed within 0.01 dB; the fit finds 0.500 wavelengths in the .cut and 0.000
    # in the .ffe.
    place="--diameter 100 --rim-angle 60 --k 1 --sub-centre 10 --feed-position 30 --unit in --frequency 5"
    python3 - "$work" <<'PY'
import math, sys
d = sys.argv[1]
def g(t):
    return 10 ** (-12 / 20 * (t / 35) ** 2)
def phase(t, w):
    return 2 * math.pi * w * math.cos(math.radians(t))
with open(d + "/horn.cut", "w") as f:
    for c in (0, 90):
        f.write("Gaussian feed, phi %d\n-180 0.5 721 %d 1 1 2\n" % (c, c))
        for i in range(721):
            t = -180 + 0.5 * i
            v = g(abs(t)) * complex(math.cos(phase(t, 0.5)), math.sin(phase(t, 0.5)))
            # E_theta = E cos(phi) and E_phi = -H sin(phi) in the formal coordinates
            # of t, whose unit vectors at negative t are those of (-t, c + 180) reversed
            e, p = (v, 0) if c == 0 else (0, -v)
            f.write("%.10E %.10E %.10E %.10E\n" % (e.real, e.imag, p.real, p.imag))
with open(d + "/horn.txt", "w") as f:
    f.write("Theta [deg.]  Phi   [deg.]  Abs(Dir.)[dBi   ]   Abs(Theta)[dBi   ]  "
            "Phase(Theta)[deg.]  Abs(Phi  )[dBi   ]  Phase(Phi  )[deg.]  Ax.Ratio[dB    ]\n")
    f.write("-" * 150 + "\n")
    for phi in (0, 90, 180, 270):
        for i in range(361):
            t = 0.5 * i
            e, p = g(t) * math.cos(math.radians(phi)), -g(t) * math.sin(math.radians(phi))
            db = lambda v: 20 * math.log10(abs(v)) + 8 if abs(v) > 1e-12 else -300
            f.write("%8.3f %8.3f 8 %.9f %.6f %.9f %.6f 300\n" % (
                t, phi, db(e), 180 if e < 0 else 0, db(p), 180 if p < 0 else 0))
with open(d + "/horn.ffe", "w") as f:
    f.write("##File Type: Far field\n##File Format: 8\n")
    for ghz, taper in ((4, 20), (5, 12)):
        f.write("#Request Name: FarField1\n#Frequency:   %.8E\n" % (ghz * 1e9))
        f.write("#No. of Theta Samples: 361\n#No. of Phi Samples: 2\n")
        f.write('#  "Theta"  "Phi"  "Re(Etheta)"  "Im(Etheta)"  "Re(Ephi)"  "Im(Ephi)"  "Gain(Total)"\n')
        for phi in (0, 90):
            for i in range(361):
                t = 0.5 * i
                v = 10 ** (-taper / 20 * (t / 35) ** 2)
                e, p = (v, 0) if phi == 0 else (0, -v)
                f.write("%.8E %.8E %.14E 0 %.14E 0 0\n" % (t, phi, e, p))
PY
    # shellcheck disable=SC2086
    run $place --gaussian-taper 12:35 --phase-centre 1.1802776 --angles 0:1:0.5 --out moved
    expect_status 0
    # shellcheck disable=SC2086
    run $place --feed-pattern horn.cut --phase-centre fit --angles 0:1:0.5 --out cut
    expect_status 0
    grep -q "^Phase centre fitted to the feed's phases over the subreflector's 32.20 deg at 5 GHz, toward the subreflector: E-plane 1.1803 in (0.500 wavelengths), H-plane 1.1803 in (0.500 wavelengths), both 1.1803 in (0.500 wavelengths); used$" \
        "$work/stdout" || fail "the .cut's phase centre: $(grep '^Phase centre' "$work/stdout")"
    # shellcheck disable=SC2086
    run $place --gaussian-taper 12:35 --angles 0:1:0.5 --out gauss
    expect_status 0
    # shellcheck disable=SC2086
    run $place --feed-pattern horn.txt --angles 0:1:0.5 --out cst
    expect_status 0
    # several frequencies in the .ffe: one must be chosen
    # shellcheck disable=SC2086
    run $place --feed-pattern horn.ffe --out refused
    expect_status 2
    [ "$(cat "$work/stderr")" = "biflect-diffraction: horn.ffe: patterns at 2 frequencies, 4 and 5 GHz: --feed-frequency chooses one" ] ||
        fail "stderr [$(cat "$work/stderr")]"
    [ -e "$work/refused" ] && fail "a refused run wrote its folder"
    # shellcheck disable=SC2086
    run $place --feed-pattern horn.ffe --feed-frequency 5 --phase-centre fit --mask s465 \
        --angles 0:10:0.05 --out ffe
    expect_status 0
    grep -q "both 0.0000 in (0.000 wavelengths); used$" "$work/stdout" ||
        fail "the .ffe's phase centre: $(grep '^Phase centre' "$work/stdout")"
    grep -Eq "^At 5 GHz: ITU-R S.465 (met|NOT met): smallest margin -?[0-9.]+ dB at [0-9.]+ deg in the (E-plane|H-plane|diagonal)$" \
        "$work/stdout" || fail "the mask's verdict: $(grep 'S.465' "$work/stdout")"
    [ "$(head -n 1 "$work/ffe/mask.csv")" = "angle_deg,mask_dbi,e_plane_margin_db,diagonal_margin_db,h_plane_margin_db,remark" ] ||
        fail "mask.csv header"
    svg_says "$work/ffe/pattern.svg" "ITU-R S.465 mask" || fail "the figure does not draw the mask"
    grep -qi "nan\|inf" "$work/ffe/"*.csv && fail "a CSV holds nan or inf"
    # a mask file that cannot be used: one line naming it, status 2, nothing written
    printf '1 30\n1 20\n' >"$work/mask.txt"
    # shellcheck disable=SC2086
    run $place --gaussian-taper 12:35 --mask mask.txt --out refused
    expect_status 2
    [ "$(cat "$work/stderr")" = "biflect-diffraction: mask.txt:2: angle 1 is not above the angle before it, 1" ] ||
        fail "stderr [$(cat "$work/stderr")]"
    [ -e "$work/refused" ] && fail "a refused run wrote its folder"
    python3 - "$work" <<'PY' || fail "the directivities of the formats"
import csv, sys
def po(folder):
    return float(next(csv.DictReader(open(sys.argv[1] + "/" + folder + "/summary.csv")))["po_directivity_dbi"])
ok = abs(po("cut") - po("moved")) < 0.01
ok = ok and abs(po("cst") - po("gauss")) < 0.01 and abs(po("ffe") - po("gauss")) < 0.01
# a mask row inside phi_min (100 / 49.9 wavelengths: 2.29 deg) is empty and says why
rows = list(csv.DictReader(open(sys.argv[1] + "/ffe/mask.csv")))
ok = ok and rows[0]["mask_dbi"] == "" and rows[0]["remark"] == "the mask says nothing at this angle"
ok = ok and rows[-1]["mask_dbi"] == "7.000" and rows[-1]["remark"] == ""
sys.exit(0 if ok else 1)
PY
    ;;
feed_models)
    # the typical design with a Gaussian feed, then with cos(theta/2)^33.21 tabulated every
    # 0.25 degree to 90 (the typical feed as a file: its GO directivity, 46.284 dBi, within
    # 0.01 dB); the feed named in summary.csv and on the screen
    place="--diameter 100 --rim-angle 60 --k 1 --sub-centre 10 --feed-position 30 --unit in"
    # shellcheck disable=SC2086
    run $place --gaussian-taper -12:35 --frequency 10 --angles 0:1:0.5 --out gauss
    expect_status 0
    [ "$(sed -n 2p "$work/gauss/summary.csv" | cut -d, -f14)" = "Gaussian -12 dB at 35 deg" ] ||
        fail "summary.csv does not name the Gaussian: $(sed -n 2p "$work/gauss/summary.csv")"
    grep -q "feed Gaussian -12 dB at 35 deg" "$work/stdout" || fail "screen does not name the feed"
    grep -q "^Spillover by rays: .* dB past the subreflector's edge, .* dB into the cone it blocks, .* dB together.$" \
        "$work/stdout" || fail "screen does not give the spillover's parts"
    grep -q "Gaussian -12 dB at 35 deg" "$work/gauss/index.html" || fail "index.html does not name the feed"
    python3 -c '
import math
for i in range(361):
    t = i * 0.25
    db = 20 * 33.21 * math.log10(math.cos(math.radians(t) / 2))
    print("%g, %.6f, %.6f, 0, 0" % (t, db, db))' >"$work/horn.txt"
    # shellcheck disable=SC2086
    run $place --feed-pattern horn.txt --frequency 10 --angles 0:1:0.5 --out table
    expect_status 0
    python3 - "$work/table/summary.csv" <<'PY' || fail "the tabulated feed's summary"
import csv, sys
row = next(csv.DictReader(open(sys.argv[1])))
ok = abs(float(row["go_directivity_dbi"]) - 46.284) < 0.01 and row["feed"] == "tabulated horn.txt"
sys.exit(0 if ok else 1)
PY
    # the examples: the Gaussian file is the Gaussian of its header, -10 dB at 30 degrees,
    # tabulated every 0.5 degree (its dB is quadratic: interpolation errs by 3e-4 dB at
    # most); the horn is read whole and named
    examples=$(cd "$here/../../../examples/feeds" && pwd)
    # shellcheck disable=SC2086
    run $place --gaussian-taper -10:30 --frequency 10 --angles 0 --out closed
    expect_status 0
    # shellcheck disable=SC2086
    run $place --feed-pattern "$examples/gaussian.txt" --frequency 10 --angles 0 --out file
    expect_status 0
    # shellcheck disable=SC2086
    run $place --feed-pattern "$examples/corrugated-horn.txt" --frequency 10 --angles 0 --out horn
    expect_status 0
    python3 - "$work/closed/summary.csv" "$work/file/summary.csv" "$work/horn/summary.csv" <<'PY' ||
import csv, sys
closed, table, horn = (next(csv.DictReader(open(f))) for f in sys.argv[1:])
same = all(abs(float(closed[c]) - float(table[c])) <= 0.002 for c in
           ("go_directivity_dbi", "po_directivity_dbi", "spill_past_subreflector_db"))
sys.exit(0 if same and horn["feed"].endswith("corrugated-horn.txt") and horn["remark"] == "" else 1)
PY
        fail "the example feeds"
    # the phase centre a quarter wavelength (1.1803 / 4 in) toward the subreflector: named,
    # and a defocus loss in the directivity by rays
    # shellcheck disable=SC2086
    run $place --beamwidth 60 --level -10 --phase-centre 0.295 --frequency 10 --angles 0 --out moved
    expect_status 0
    python3 - "$work/moved/summary.csv" <<'PY' || fail "the displaced phase centre"
import csv, sys
row = next(csv.DictReader(open(sys.argv[1])))
ok = row["feed"] == "cos^Q 60 deg at -10 dB (Q 33.21); phase centre 0.295 in toward the subreflector"
sys.exit(0 if ok and float(row["go_directivity_dbi"]) < 46.28 else 1)
PY
    ;;
feed_file_refused)
    # each file refused in one line naming it and the line, status 2, nothing written; the
    # typical subreflector's edge is 32.20423 degrees off the feed's axis (the design's ray
    # to the main rim worked in double; single precision moves it by 1e-5), so a table to
    # 32.204 falls short and the message shows the digits that say so, not "32.204, short
    # of 32.2"; a file of CR-only line ends is read line by line
    place="--diameter 100 --rim-angle 60 --k 1 --sub-centre 10 --feed-position 30 --unit in"
    while IFS='|' read -r text message; do
        printf '%b' "$text" >"$work/horn.txt"
        # shellcheck disable=SC2086
        run $place --feed-pattern horn.txt --frequency 10
        expect_status 2
        [ "$(cat "$work/stderr")" = "biflect-diffraction: $message" ] ||
            fail "stderr [$(cat "$work/stderr")], expected [biflect-diffraction: $message]"
        [ "$(ls -A "$work" | tr '\n' ' ')" = "horn.txt stderr stdout " ] ||
            fail "files written: $(ls -A "$work" | tr '\n' ' ')"
    done <<'CASES'
0 0 0\n20 -3\n40 -12 -12\n|horn.txt:2: a missing column: 2 values where angle, E-plane dB and H-plane dB are needed
0 0 0\n40 -12 -12\n20 -3 -3\n|horn.txt:3: angle 20 out of order: after 40
# two rows at 20\n0 0 0\n20 -3 -3\n20 -3 -3\n|horn.txt:4: angle 20 repeated
0 0 0\n20 -3 -3\n40 -12 minus12\n|horn.txt:3: H-plane dB 'minus12' is not a number
0 0 0\n20 -3 -3\n40 inf -12\n|horn.txt:3: E-plane dB 'inf' is not a finite number
0 0 0\n10 -1 -1\n20 -3 -3\n|horn.txt:3: the table ends at 20 degrees, short of the subreflector's edge at 32.2 degrees
0 0 0\n10 -1 -1\n32.204 -3 -3\n|horn.txt:3: the table ends at 32.204 degrees, short of the subreflector's edge at 32.2042 degrees
0 0 0\n0x1p3 -1 -1\n40 -3 -3\n|horn.txt:2: angle '0x1p3' is not a number
0 0 0\r20 -3 -3\r10 -1 -1\r|horn.txt:3: angle 10 out of order: after 20
CASES
    run $place --feed-pattern absent.txt --frequency 10
    expect_status 2
    [ "$(cat "$work/stderr")" = "biflect-diffraction: absent.txt: No such file or directory" ] ||
        fail "a missing file: $(cat "$work/stderr")"
    # an endless file is read no further than the bound
    # shellcheck disable=SC2086
    run $place --feed-pattern /dev/zero --frequency 10
    expect_status 2
    [ "$(cat "$work/stderr")" = "biflect-diffraction: /dev/zero: larger than 4 MiB" ] ||
        fail "/dev/zero: $(cat "$work/stderr")"
    ;;
threads_counted)
    # More threads than the machine runs at once are the machine's: the typical design ten
    # times the size at 5000 GHz (some hours on one thread) with --threads 256 is refused as
    # --threads with the machine's count, which the message names.
    cores=$(getconf _NPROCESSORS_ONLN)
    said="on $cores threads and"
    [ "$cores" = 1 ] && said="on 1 thread and"
    large="--diameter 1000 --rim-angle 60 --k 1 --sub-centre 100 --feed-position 300 --beamwidth 60 --level -10 --unit in"
    for threads in 256 "$cores"; do
        # shellcheck disable=SC2086
        run $large --frequency 5000 --threads "$threads"
        expect_status 2
        sed -n 2p "$work/stderr" | grep -q "^biflect-diffraction: the analysis would take about .* $said .* GiB of memory (at 5000 GHz), beyond the limits" ||
            fail "--threads $threads: $(cat "$work/stderr")"
        cp "$work/stderr" "$work/stderr-$threads"
    done
    cmp -s "$work/stderr-256" "$work/stderr-$cores" || fail "--threads 256 and $cores differ"
    ;;
shaped_profiles)
    # The typical design as biflect-shape's tables, from its conics: the paraboloid (focus O,
    # focal length 43.30, vertex toward +z) and the hyperboloid with foci O and the feed
    # (30 from O), through the subreflector's vertex at 10: |P - feed| - |P - O| = 10, so
    # P = s (sin t, cos t) with s = 40 / (1 + 3 cos t). Written in the feed's frame (z toward
    # the subreflector): z_shape = 30 - z. By physical optics it is the design itself.
    python3 - "$work/typical.csv" <<'PY'
import math, sys
f = 50 / (2 * math.tan(math.radians(30)))
rows = ["angle_deg,mapping_rho_in,sub_x_in,sub_z_in,sub_slope,main_rho_in,main_z_in,main_slope"]
for i in range(201):
    t = math.radians(60) * i / 200
    s = 40 / (1 + 3 * math.cos(t))
    px, pz = s * math.sin(t), s * math.cos(t)
    m = 2 * f / (1 + math.cos(t))
    mx, mz = m * math.sin(t), m * math.cos(t)
    psi = math.atan2(px, 30 - pz)
    # the subreflector's normal bisects the reversed incident and the reflected ray
    ix, iz = px, pz - 30
    ox, oz = mx - px, mz - pz
    li, lo = math.hypot(ix, iz), math.hypot(ox, oz)
    nx, nz = ox / lo - ix / li, oz / lo - iz / li
    sub_slope = nx / nz  # dz/dx in the frame turned over: -(-nx / nz)
    main_slope = mx / (2 * f)
    rows.append(",".join(repr(v) for v in (math.degrees(psi), mx, px, 30 - pz, sub_slope,
                                          mx, 30 - mz, main_slope)))
open(sys.argv[1], "w").write("\n".join(rows) + "\n")
PY
    # shellcheck disable=SC2086
    run --profiles typical.csv --beamwidth 60 --level -10 --frequency 5 --unit in --angles 0:1:1 --out tables
    expect_status 0
    # shellcheck disable=SC2086
    run $typical --frequency 5 --angles 0:1:1 --out design
    expect_status 0
    python3 - "$work/tables/summary.csv" "$work/design/summary.csv" <<'PY' || fail "the tables are not the design"
import csv, sys
tables, design = (next(csv.DictReader(open(name))) for name in sys.argv[1:])
far = [k for k in ("go_directivity_dbi", "po_directivity_dbi", "spill_past_subreflector_db")
       if abs(float(tables[k]) - float(design[k])) > 0.01]
sys.exit(", ".join(far) if far else 0)
PY
    # a table that cannot be used: one line naming it and the line, nothing written
    sed -i '2s/^\([^,]*,[^,]*,\)[^,]*/\1-1/' "$work/typical.csv"
    run --profiles typical.csv --beamwidth 60 --level -10 --frequency 5 --unit in --out refused
    expect_status 2
    [ "$(cat "$work/stderr")" = "biflect-diffraction: typical.csv:3: sub_x does not move away from the axis" ] ||
        fail "a bad table: $(cat "$work/stderr")"
    [ -e "$work/refused" ] && fail "a bad table wrote its folder"
    ;;
help)
    run --help
    expect_status 0
    head -n 1 "$work/stdout" | grep -q "^Usage: biflect-diffraction " || fail "no usage line"
    grep -q -- "--frequency GHZ" "$work/stdout" || fail "help lacks --frequency"
    [ -s "$work/stderr" ] && fail "unexpected stderr"
    expect_unwritable_help biflect-diffraction
    ;;
version)
    run --version
    expect_status 0
    grep -q "^biflect-diffraction [0-9]" "$work/stdout" || fail "no version line"
    ;;
*)
    row=$(grep -P "^$name\t" "$here/cases.txt")
    [ -n "$row" ] || { echo "no case $name"; exit 1; }
    message=$(printf '%s' "$row" | cut -f2)
    args=$(printf '%b' "$(printf '%s' "$row" | cut -f3 | sed "s/^@/$typical/")")
    printf 'kept\n' >"$work/existing"
    # shellcheck disable=SC2086
    run $args
    expect_status 2
    [ -s "$work/stdout" ] && fail "unexpected stdout: $(cat "$work/stdout")"
    [ "$(wc -l <"$work/stderr")" = 2 ] || fail "stderr is not two lines: $(cat "$work/stderr")"
    head -n 1 "$work/stderr" | grep -q "^Usage: biflect-diffraction " || fail "no usage line first"
    [ "$(sed -n 2p "$work/stderr")" = "biflect-diffraction: $message" ] ||
        fail "stderr [$(sed -n 2p "$work/stderr")], expected [biflect-diffraction: $message]"
    [ "$(ls -A "$work" | tr '\n' ' ')" = "existing stderr stdout " ] ||
        fail "files written: $(ls -A "$work" | tr '\n' ' ')"
    [ "$(cat "$work/existing")" = kept ] || fail "the existing file was changed"
    ;;
esac
exit $failed
