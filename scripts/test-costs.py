#!/usr/bin/env python3
"""Measures each test of a build for tests/test-costs.txt: its time and the
share of that time it spends on a core.

Runs every test ctest knows in BUILD_DIR, each as ctest would (its command,
folder and environment), a few at a time on an otherwise quiet machine, and
prints one line a test: the build's name (asan or release), the test's name
(a parameterised test's without its printed value), its seconds and its CPU
time over its seconds. A test that fails is measured all the same and named
on standard error.

  scripts/test-costs.py [--jobs=N] [--only=REGEX [--merge=FILE]] NAME=BUILD_DIR...
  scripts/test-costs.py asan=build/asan release=build/release-tests > tests/test-costs.txt

N: tests at once (default: half the cores), low enough that each one's
time is its own. --only measures only the tests whose name (without the
printed value) REGEX matches; --merge prints FILE's lines with those
measured put in place of the lines of the same build and name, so that the
tests that changed can be measured again alone:

  scripts/test-costs.py --only='^Models/' --merge=tests/test-costs.txt \
      asan=build/asan release=build/release-tests > costs && mv costs tests/test-costs.txt
"""
import json
import os
import re
import subprocess
import sys
import time

HEADER = """# Each test's time and the share of it spent on a core, measured alone
# by scripts/test-costs.py on a quiet machine: BUILD, NAME, SECONDS, SHARE
# separated by tabs. tests/CMakeLists.txt gives each test ctest slots in
# proportion to its share, and starts the longest tests first. A test not
# listed takes a core.
"""


# A parameter printed as its bytes, which may hold an address, names the
# test differently in each run: such a test cannot be listed.
UNSTABLE = re.compile(r"[0-9]+-byte object <")


def key(name):
    return re.sub(r"  # GetParam\(\) = .*$", "", name)


def listing(build_dir):
    out = subprocess.run(["ctest", "--show-only=json-v1"], cwd=build_dir, capture_output=True, text=True, check=True)
    tests = []
    for t in json.loads(out.stdout)["tests"]:
        props = {p["name"]: p["value"] for p in t.get("properties", [])}
        env = dict(os.environ)
        for e in props.get("ENVIRONMENT", []):
            k, _, v = e.partition("=")
            env[k] = v
        tests.append((t["name"], t["command"], props.get("WORKING_DIRECTORY", build_dir), env))
    return tests


def measure(tests, jobs):
    results, running, pending = {}, {}, list(tests)
    while pending or running:
        while pending and len(running) < jobs:
            name, command, cwd, env = pending.pop(0)
            proc = subprocess.Popen(command, cwd=cwd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            # The Popen object is kept: one dropped while its process runs
            # is reaped by the subprocess module, out of wait4's sight.
            running[proc.pid] = (name, time.monotonic(), proc)
        pid, status, usage = os.wait4(-1, 0)
        if pid not in running:
            continue
        name, started, proc = running.pop(pid)
        proc.returncode = os.waitstatus_to_exitcode(status)
        seconds = time.monotonic() - started
        cpu = usage.ru_utime + usage.ru_stime
        if proc.returncode != 0:
            print(f"failed: {name}", file=sys.stderr)
        results[name] = (seconds, cpu / seconds if seconds > 0 else 1.0)
    return results


def merged(path, measured):
    """FILE's rows, by build and name, with the measured ones in their place."""
    rows = {}
    with open(path) as f:
        for line in f:
            if not line.startswith("#") and line.strip():
                build, name = line.split("\t")[:2]
                rows.setdefault(build, {})[name] = line.rstrip("\n")
    for build, lines in measured:
        rows.setdefault(build, {}).update(lines)
    return [rows[build][name] for build in rows for name in sorted(rows[build])]


def main():
    jobs = max(1, (os.cpu_count() or 2) // 2)
    builds = []
    only = merge = None
    for arg in sys.argv[1:]:
        if arg.startswith("--jobs="):
            jobs = int(arg[len("--jobs="):])
        elif arg.startswith("--only="):
            only = re.compile(arg[len("--only="):])
        elif arg.startswith("--merge="):
            merge = arg[len("--merge="):]
        elif "=" in arg:
            builds.append(arg.split("=", 1))
        else:
            print(__doc__, file=sys.stderr)
            return 2
    if not builds or (merge and not only):
        print(__doc__, file=sys.stderr)
        return 2
    measured = []
    for build, build_dir in builds:
        # ctest discovers a program's tests by running it; the listing does it.
        tests = [t for t in listing(build_dir) if not only or only.search(key(t[0]))]
        results = measure(tests, jobs)
        lines = {}
        for name in sorted(results):
            if UNSTABLE.search(name):
                continue
            seconds, share = results[name]
            lines[key(name)] = f"{build}\t{key(name)}\t{seconds:.1f}\t{share:.2f}"
        measured.append((build, lines))
    sys.stdout.write(HEADER)
    if merge:
        print("\n".join(merged(merge, measured)))
    else:
        for build, lines in measured:
            for line in lines.values():
                print(line)
    return 0


if __name__ == "__main__":
    sys.exit(main())
