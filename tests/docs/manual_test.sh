#!/usr/bin/env bash
# Finds every prompt the program can write in the manual.
#   manual_test.sh SOURCE_DIR
# The prompts are the string literals passed to io.prompt(...) in tools/biflect, and the
# question texts held elsewhere (every literal that starts with " Enter "). Each is looked
# for in docs/manual.md, without its leading and trailing blanks, blanks inside kept.
set -u
root=$1
command -v python3 >/dev/null || { echo "python3 is needed to read the sources"; exit 1; }
python3 - "$root" <<'PY'
import pathlib, re, sys

root = pathlib.Path(sys.argv[1])
literal = re.compile(r'"((?:[^"\\\n]|\\.)*)"')

def literals(text):
    return [bytes(m.group(1), "utf-8").decode("unicode_escape") for m in literal.finditer(text)]

def prompt_arguments(text):
    """The text between the parentheses of each io.prompt( call, strings skipped whole."""
    for start in (m.end() for m in re.finditer(r"\bio\.prompt\(", text)):
        depth, i, in_string = 1, start, False
        while i < len(text) and depth:
            c = text[i]
            if in_string:
                if c == "\\":
                    i += 1
                elif c == '"':
                    in_string = False
            elif c == '"':
                in_string = True
            elif c == "(":
                depth += 1
            elif c == ")":
                depth -= 1
            i += 1
        yield text[start:i - 1]

prompts = set()
for source in sorted((root / "tools" / "biflect").rglob("*.cpp")):
    text = source.read_text(encoding="utf-8")
    for argument in prompt_arguments(text):
        prompts.update(s.strip() for s in literals(argument))
    prompts.update(s.strip() for s in literals(text) if s.startswith(" Enter "))
prompts.discard("")

manual = (root / "docs" / "manual.md").read_text(encoding="utf-8")
missing = sorted(p for p in prompts if p not in manual)
# the driver asks some 30 questions; far fewer means the sources were not read right
if len(prompts) < 25:
    print(f"only {len(prompts)} prompts found in tools/biflect: {sorted(prompts)}")
    sys.exit(1)
for p in missing:
    print(f"--- not in docs/manual.md: \"{p}\"")
print(f"{len(prompts) - len(missing)} of {len(prompts)} prompts found in the manual")
sys.exit(1 if missing else 0)
PY
