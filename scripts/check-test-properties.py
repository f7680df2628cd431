#!/usr/bin/env python3
"""Checks that every test runs with its environment and a time limit.

The tests of a test program are discovered by ctest when it starts (each
GoogleTest case is a test of its own), and their properties are set then;
the other tests (the scripts' checks) are registered with the build. A test
that lost its environment would run without the sanitizer options and the
leak suppressions, and one without a time limit could hang the run. This
asks ctest for every test of TESTS_DIR and the folders below it (--show-only,
which runs none) and checks that each has exactly the environment entries
given and the time limit given, that each program has tests, that no two
tests share a name (properties are set by name), and that no name holds a
parameter printed as its bytes, which may hold an address and then name the
test differently in each build (tests/test-costs.txt lists tests by name).

Prints each test that differs and exits 1.

  check-test-properties.py CTEST TESTS_DIR --timeout=SECONDS [--env=NAME=VALUE ...] PROGRAM...

TESTS_DIR is the build folder whose CTestTestfile.cmake holds the tests;
PROGRAM is the path of a test program as ctest runs it.
"""
import json
import os
import re
import subprocess
import sys
import tempfile


def main():
    ctest, tests_dir = sys.argv[1], sys.argv[2]
    env, timeout, programs = [], None, []
    for arg in sys.argv[3:]:
        if arg.startswith("--env="):
            env.append(arg[len("--env="):])
        elif arg.startswith("--timeout="):
            timeout = float(arg[len("--timeout="):])
        else:
            programs.append(os.path.realpath(arg))
    if timeout is None or not programs:
        print("usage: check-test-properties.py CTEST TESTS_DIR --timeout=SECONDS [--env=NAME=VALUE ...] PROGRAM...",
              file=sys.stderr)
        return 2

    # ctest lists the tests from a folder of its own that takes in the
    # build's: a ctest writes its log under the folder it runs in, and this
    # check runs inside a ctest run of that build, whose log it would cut.
    with tempfile.TemporaryDirectory() as listing_dir:
        with open(os.path.join(listing_dir, "CTestTestfile.cmake"), "w") as f:
            f.write(f'subdirs("{os.path.abspath(tests_dir)}")\n')
        listing = subprocess.run([ctest, "--show-only=json-v1"], cwd=listing_dir, capture_output=True, text=True)
    if listing.returncode != 0:
        print(listing.stdout + listing.stderr)
        print("test properties: ctest --show-only failed")
        return 1
    tests = json.loads(listing.stdout)["tests"]

    problems = []
    counts = {p: 0 for p in programs}
    names = {}
    for test in tests:
        names[test["name"]] = names.get(test["name"], 0) + 1
    for test in tests:
        name = test["name"]
        if names[name] > 1:
            # Properties are set by name: the tests would share them.
            problems.append(f"{name}: the name of {names[name]} tests")
        if re.search(r"[0-9]+-byte object <", name):
            problems.append(f"{name}: a parameter printed as its bytes names the test")
        command = test.get("command") or []
        if name.endswith("_NOT_BUILT"):
            problems.append(f"{name}: the test program is not built, its tests are unknown")
            continue
        program = os.path.realpath(command[0]) if command else None
        if program in counts:
            counts[program] += 1
        props = {p["name"]: p["value"] for p in test.get("properties", [])}
        have = props.get("ENVIRONMENT", [])
        if sorted(have) != sorted(env):
            missing = [e for e in env if e not in have]
            extra = [e for e in have if e not in env]
            problems.append(f"{name}: ENVIRONMENT" + (f" lacks {missing}" if missing else "") +
                            (f" has {extra} too" if extra else "") + ("" if missing or extra else " repeats entries"))
        if props.get("TIMEOUT") != timeout:
            problems.append(f"{name}: TIMEOUT is {props.get('TIMEOUT')}, not {timeout:g}")
    for program, count in counts.items():
        if count == 0:
            problems.append(f"{program}: no tests")

    for p in problems:
        print(p)
    print(f"test properties: {len(tests)} tests, {sum(counts.values())} of them of {len(programs)} programs, "
          f"{len(problems)} problem(s)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
