# shellcheck shell=bash disable=SC2034,SC2154 # the sourcing script sets exe and reads failed
# What the end-to-end scripts of the programs share, sourced after the script sets `exe`:
#   . "$(dirname "$0")/../../helpers.sh"
# It makes the scratch folder $work (removed on exit) and sets failed=0; the script ends
# with `exit $failed`.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
    echo "--- $*"
    failed=1
}

# run ARGS...: $exe in the scratch folder; leaves $status, $work/stdout and $work/stderr.
run() {
    (cd "$work" && "$exe" "$@" >"$work/stdout" 2>"$work/stderr")
    status=$?
}

# svg_text FILE TEXT: one text element of the figure reads TEXT, whole
svg_text() {
    python3 - "$1" "$2" <<'PY'
import sys
import xml.etree.ElementTree as ElementTree
texts = ["".join(e.itertext()) for e in ElementTree.parse(sys.argv[1]).iter()
         if e.tag.endswith("text")]
sys.exit(0 if sys.argv[2] in texts else 1)
PY
}

expect_status() {
    [ "$status" = "$1" ] || fail "status $status, expected $1 (stderr: $(cat "$work/stderr"))"
}

# expect_unwritable_help PROGRAM: --help and --version into a full disk end with status 1
# and one line on standard error giving the reason.
expect_unwritable_help() {
    local option
    for option in --help --version; do
        (cd "$work" && "$exe" "$option" >/dev/full 2>"$work/stderr")
        status=$?
        expect_status 1
        [ "$(cat "$work/stderr")" = "$1: cannot write to standard output: No space left on device" ] ||
            fail "$option into /dev/full: $(cat "$work/stderr")"
    done
}

# lines FILE COUNT
lines() {
    [ -f "$1" ] || {
        fail "$(basename "$1") not written"
        return
    }
    [ "$(wc -l <"$1")" = "$2" ] || fail "$(basename "$1") has $(wc -l <"$1") lines, expected $2"
}

# check_folder FOLDER [SHOWN...]: every SVG of the folder is well-formed XML, and
# index.html shows the SVG files SHOWN in that order, or every SVG of the folder in file
# order when none is named, and no other image. One interpreter reads them all.
check_folder() {
    local folder=$1
    shift
    command -v python3 >/dev/null || {
        fail "python3 is needed to parse the SVG files"
        return
    }
    local problems
    problems=$(
        python3 - "$folder" "$@" 2>&1 <<'PY'
import os, re, sys
import xml.etree.ElementTree as ElementTree

folder, shown = sys.argv[1], sys.argv[2:]
svgs = sorted(name for name in os.listdir(folder) if name.endswith(".svg"))
problems = []
for name in svgs:
    try:
        ElementTree.parse(os.path.join(folder, name))
    except ElementTree.ParseError as error:
        problems.append(f"{name} is not well-formed XML: {error}")
try:
    page = open(os.path.join(folder, "index.html"), encoding="utf-8").read()
    images = re.findall(r'<img src="([^"]*)"', page)
    if images != (shown or svgs):
        problems.append(f"index.html shows {images}, expected {shown or svgs}")
    problems += [f"{name} is shown but not written" for name in shown if name not in svgs]
except OSError as error:
    problems.append(f"no index.html: {error}")
print("\n".join(problems))
sys.exit(1 if problems else 0)
PY
    ) || fail "$(basename "$folder"): $problems"
}
