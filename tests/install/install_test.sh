#!/usr/bin/env bash
# Installs the build into a scratch prefix and runs the typical example from there: the
# installed biflect on the installed answer file, in a folder of its own.
#   install_test.sh CMAKE BUILD_DIR SOURCE_DIR
set -u
cmake=$1
build=$2
source_dir=$3
expected=$source_dir/tests/tools/biflect/e2e/typical_design/expected
prefix=$(mktemp -d)
work=$(mktemp -d)
trap 'rm -rf "$prefix" "$work"' EXIT
failed=0
fail() {
    echo "--- $*"
    failed=1
}

# What a user's example run leaves in examples/: a report and its figure folder, which
# are not the project's and must not be installed (left out when the sources are
# read-only).
leftover=$source_dir/examples/install-test-$$.out
cleanup_leftover() { rm -rf "$leftover" "$leftover.figures"; }
trap 'rm -rf "$prefix" "$work"; cleanup_leftover' EXIT
mkdir "$leftover.figures" 2>/dev/null && : >"$leftover.figures/01-pattern.svg" && : >"$leftover"
if ! "$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
    cat "$work/install.log"
    exit 1
fi
docs=$prefix/share/doc/biflect
man1=$prefix/share/man/man1

# Every program has its manual page, and every page its program; each page renders
# without a warning, and each program answers --version and --help.
[ -x "$prefix/bin/biflect" ] || fail "bin/biflect not installed"
for program in "$prefix"/bin/*; do
    name=$(basename "$program")
    [ -f "$man1/$name.1" ] || fail "no manual page for $name"
    "$program" --version >"$work/out" 2>&1 || fail "$name --version: status $?"
    grep -q "^$name [0-9]" "$work/out" || fail "$name --version: $(cat "$work/out")"
    "$program" --help >"$work/out" 2>&1 || fail "$name --help: status $?"
done
for page in "$man1"/*.1; do
    name=$(basename "$page" .1)
    [ -x "$prefix/bin/$name" ] || fail "manual page $name.1 without its program"
    if command -v groff >/dev/null 2>&1; then
        warnings=$(groff -ww -man -Tutf8 -z "$page" 2>&1)
        [ -z "$warnings" ] || fail "$name.1: $warnings"
    fi
    if command -v man >/dev/null 2>&1; then
        warnings=$(MANWIDTH=80 man -l "$page" 2>&1 >/dev/null)
        [ -z "$warnings" ] || fail "man -l $name.1: $warnings"
    fi
done

cleanup_leftover
# The documents and examples, laid out as in the sources; the examples are the answer
# files and the feed patterns, with the Python module's two scripts where it was built.
examples="feeds heavy.ans pattern.ans typical.ans "
[ -z "${BIFLECT_PYTHON:-}" ] || examples="feeds heavy.ans pattern.ans python typical.ans "
[ "$(cd "$docs/examples" && ls -A | tr '\n' ' ')" = "$examples" ] ||
    fail "share/doc/biflect/examples holds [$(cd "$docs/examples" && ls -A | tr '\n' ' ')]"
if [ -n "${BIFLECT_PYTHON:-}" ]; then
    for file in examples/python/optimum.py examples/python/pattern_figure.py; do
        cmp -s "$source_dir/$file" "$docs/$file" || fail "share/doc/biflect/$file missing or not the same"
    done
fi
for file in README.md examples/typical.ans examples/heavy.ans examples/pattern.ans \
    examples/feeds/corrugated-horn.txt examples/feeds/gaussian.txt examples/feeds/make_feeds.py \
    examples/feeds/corrugated-horn.cut examples/feeds/corrugated-horn-cst.txt \
    examples/feeds/corrugated-horn.ffe; do
    cmp -s "$source_dir/$file" "$docs/$file" || fail "share/doc/biflect/$file missing or not the same"
done
(cd "$source_dir/docs" && find . -path ./man -prune -o -type f ! -name '.*' -print | sort) >"$work/source_docs"
(cd "$docs/docs" 2>/dev/null && find . -type f | sort) >"$work/installed_docs"
cmp -s "$work/source_docs" "$work/installed_docs" ||
    fail "share/doc/biflect/docs differs from docs: $(diff "$work/source_docs" "$work/installed_docs")"

# The typical example: the report, the profile files and the screen, in the current
# folder, nothing written beside the installed answer file.
(cd "$docs/examples" && ls -A) >"$work/examples_before"
mkdir "$work/run"
(cd "$work/run" && "$prefix/bin/biflect" "$docs/examples/typical.ans" </dev/null >../screen 2>../stderr)
status=$?
[ $status = 0 ] || fail "installed biflect: status $status: $(head -c 300 "$work/stderr")"
[ ! -s "$work/stderr" ] || fail "installed biflect wrote on stderr: $(head -c 300 "$work/stderr")"
cmp -s "$expected/screen" "$work/screen" || fail "screen differs from the typical design's"
for file in typical.out typical_sub.tic typical_main.tic; do
    cmp -s "$expected/$file" "$work/run/$file" || fail "$file differs from the typical design's or is missing"
done
(cd "$docs/examples" && ls -A) >"$work/examples_after"
cmp -s "$work/examples_before" "$work/examples_after" || fail "files written beside the answer file"

# The Python module, where it was built: found by the interpreter it was built for with the
# prefix as its user base (as ~/.local is), not the build tree's, and the typical design
# giving the report's numbers.
if [ -n "${BIFLECT_PYTHON:-}" ]; then
    preload=()
    [ -z "${BIFLECT_PYTHON_PRELOAD:-}" ] ||
        preload=(LD_PRELOAD="$BIFLECT_PYTHON_PRELOAD" ASAN_OPTIONS=detect_leaks=0)
    (cd "$work" && env -u PYTHONPATH PYTHONUSERBASE="$prefix" "${preload[@]}" "$BIFLECT_PYTHON" - \
        "$prefix" "$expected/typical.out" <<'PY') >"$work/python" 2>&1 || fail "installed module: $(tail -n 5 "$work/python")"
import re, sys
import biflect
prefix, report = sys.argv[1], open(sys.argv[2]).read()
assert biflect.__file__.startswith(prefix), biflect.__file__
r = biflect.Reflector(diameter=100, rim_angle=60, k=1)
d = biflect.design(r, sub_centre=10, feed_position=30, beamwidth=60, level=-10, angle_step=10)
for label, value, digits in [("Subreflector diameter:", d.sub_diameter, 4),
                             ("Feed subtended angle:", d.subtended_angle_deg, 3),
                             ("Spillover Loss dB =", d.spillover_db, 3),
                             ("Amplitude Taper   =", d.taper_db, 3),
                             ("Directivity:", d.directivity_db(frequency_ghz=10, unit="in"), 2)]:
    printed = re.search(re.escape(label) + r"\s*(\S+)", report).group(1)
    assert f"{value:.{digits}f}" == printed, (label, printed, value)
PY
fi
exit $failed
