#!/usr/bin/env python3
"""Lists the tests that time the program's answers: a comparison of a
duration, a gap between GUI timer ticks or a tick count against a bound, in
the test's body or in a function of its source file that the test calls.
Such a test fails when the machine is busier than its cores, so the test
command runs them one a core (scripts/test.sh); tests/CMakeLists.txt labels
them "timing" from this list.

  timing-tests.py TESTS_DIR    prints Suite.Name a line, sorted
"""
import pathlib
import re
import sys

# A comparison assertion whose first operand reads a clock or a tick count.
TIMED = re.compile(r"\b(?:EXPECT|ASSERT)_(?:LT|LE|GT|GE)\(\s*([^,;]*)")
CLOCKISH = re.compile(r"elapsed|[mM]s\b|[mM]s\(|[gG]ap|[tT]ick|[tT]ook|msSince")
TEST_HEAD = re.compile(r"^\s*TEST(?:_F|_P)?\(\s*(\w+)\s*,\s*(\w+)\s*\)")
# A function's definition, at any depth (fixtures' members too): its name
# before the argument list, not a statement's keyword.
FUNC_HEAD = re.compile(r"^\s*(?:[\w:<>,\*&]+\s+)+[\*&]?(\w+)\s*\([^;]*$")
KEYWORDS = {"if", "for", "while", "switch", "return", "catch", "else", "do"}


def extent(lines, first):
    """The last line of the definition starting at first, or None when the
    line ends in a declaration rather than a body."""
    depth = 0
    opened = False
    for j in range(first, len(lines)):
        text = re.sub(r'"(?:\\.|[^"\\])*"|//.*', "", lines[j])
        if not opened and text.rstrip().endswith(";") and "{" not in text:
            return None
        depth += text.count("{") - text.count("}")
        opened = opened or "{" in text
        if opened and depth <= 0:
            return j
    return None


def definitions(lines):
    """(kind, name, first, last): kind "test" with name (suite, test), or
    "func" with the function's name."""
    out = []
    for i, line in enumerate(lines):
        head = TEST_HEAD.match(line)
        func = None if head else FUNC_HEAD.match(line)
        if func and func.group(1) in KEYWORDS:
            func = None
        if head or func:
            last = extent(lines, i)
            if last is not None:
                out.append(("test", (head.group(1), head.group(2)), i, last) if head
                           else ("func", func.group(1), i, last))
    return out


def timed(line):
    m = TIMED.search(line)
    return bool(m and CLOCKISH.search(m.group(1)))


def calls(lines, first, last, names):
    body = "\n".join(lines[first:last + 1])
    return any(re.search(rf"\b{re.escape(n)}\s*\(", body) for n in names)


def timing_tests(tests_dir):
    found = set()
    for path in sorted(pathlib.Path(tests_dir).glob("*/*.cpp")):
        if path.parent.name in ("support", "bench"):
            continue
        lines = path.read_text(errors="replace").splitlines()
        defs = definitions(lines)
        tests = [d for d in defs if d[0] == "test"]
        funcs = [d for d in defs if d[0] == "func"]
        timed_funcs = set()
        for k, line in enumerate(lines):
            if not timed(line) or any(a <= k <= b for _, _, a, b in tests):
                continue
            # The innermost function around the line.
            around = [d for d in funcs if d[2] <= k <= d[3]]
            if around:
                timed_funcs.add(max(around, key=lambda d: d[2])[1])
        # A function calling a timed one is timed too.
        changed = True
        while changed:
            changed = False
            for _, name, a, b in funcs:
                if name not in timed_funcs and calls(lines, a + 1, b, timed_funcs):
                    timed_funcs.add(name)
                    changed = True
        for _, name, a, b in tests:
            if any(timed(lines[k]) for k in range(a, b + 1)) or calls(lines, a, b, timed_funcs):
                found.add(f"{name[0]}.{name[1]}")
    return sorted(found)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    print("\n".join(timing_tests(sys.argv[1])))
