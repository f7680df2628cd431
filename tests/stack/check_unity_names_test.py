#!/usr/bin/env python3
"""The unity-names check against small targets of its own: each planted
repeat of a file-local name fails it, named by file and line, and each
repeat that C++ allows in one file passes, and a file-local name that a
header of another source declares, or brings with a using-directive, fails; the compiler, given the two
sources as one unity batch (in either order), agrees with the check in every
case.

  check_unity_names_test.py CHECK_SCRIPT CXX
"""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK, CXX = sys.argv[1], sys.argv[2]

HEADER = "shared.h"
HEADER_TEXT = "#pragma once\nnamespace tool {\nint scale(int x);\nint scale(double x);\n}\nstruct Widget { int size(); struct Part; struct Piece; };\n"
FIRST = (
    '#include "shared.h"\n'
    "#include <string>\n"
    "namespace {\n"
    "int helper() { return 1; }\n"
    "const char* const kName = \"first\";\n"
    "struct Entry { int a; };\n"
    "using Text = std::string;\n"
    "}  // namespace\n"
    "static int counter = 0;\n"
    "static int tally() { return counter; }\n"
    "using std::swap;\n"
    "constexpr double kRatio = 2.0;\n"
    "enum class Mode { On, Off };\n"
    "#define FIRST_LIMIT 10\n"
    "namespace tool { int scale(int x) { return x * helper(); } }\n"
    "int Widget::size() { return counter + FIRST_LIMIT; }\n"
    "struct Widget::Part { int a; };\n"
)
# The second source of the target, before any planting.
SECOND = (
    '#include "shared.h"\n'
    "#include <string>\n"
    "namespace tool { int scale(double x) { return int(x); } }\n"
)

# (case, line added to the second source)
REPEATS = [
    ("anonymous-namespace function", "namespace { int helper() { return 2; } }"),
    ("static function of another type", "static double tally() { return 2; }"),
    ("file-local constant", 'namespace { const char* const kName = "second"; }'),
    ("static variable", "static int counter = 1;"),
    ("constexpr at file scope", "constexpr double kRatio = 3.0;"),
    ("class of the same name", "namespace { struct Entry { double b; }; }"),
    ("enumeration", "enum class Mode { Up, Down };"),
    ("alias of another type", "namespace { using Text = const char*; }"),
    ("name of a using-declaration", "static int swap = 0;"),
    ("macro defined again", "#define FIRST_LIMIT 20"),
    ("macro naming a name", "#define helper 5"),
    ("member class defined again", "struct Widget::Part { int b; };"),
]

# Repeats that one file may hold: the check lets them pass.
ALLOWED = [
    ("alias repeated word for word", "namespace { using Text = std::string; }"),
    ("overload of a function declared in a header", "namespace tool { int scale(float x) { return int(x); } }"),
    ("member definition", "struct Other { int helper(); };\nint Other::helper() { return 3; }"),
    ("another member class of the class", "struct Widget::Piece { int b; };"),
    ("same name in another named namespace", "namespace other { static int helper() { return 4; } }"),
    ("local variable of a function", "static int twice() { int counter = 2; return counter; }"),
    ("macro undefined again", "#define SECOND_ONLY 1\n#undef SECOND_ONLY\nstatic int SECOND_ONLY = 0;"),
]


def make_target(root, extra):
    with open(os.path.join(root, HEADER), "w") as f:
        f.write(HEADER_TEXT)
    paths = [os.path.join(root, "a_first.cpp"), os.path.join(root, "b_second.cpp")]
    for path, text in zip(paths, (FIRST, SECOND + extra + "\n")):
        with open(path, "w") as f:
            f.write(text)
    # A second target with the first source alone: names repeat across
    # targets freely.
    with open(os.path.join(root, "targets.txt"), "w") as f:
        f.write("lib\t" + ";".join(paths + [os.path.join(root, HEADER)]) + "\n")
        f.write("other\t" + os.path.join(root, "a_first.cpp") + "\n")
    return paths


def check(root):
    return subprocess.run([sys.executable, CHECK, os.path.join(root, "targets.txt")], capture_output=True, text=True)


def unity_batch_builds(root, paths):
    """Whether the two sources compile as one unity batch does, in either order."""
    for order in (paths, paths[::-1]):
        batch = os.path.join(root, "unity_0_cxx.cxx")
        with open(batch, "w") as f:
            f.write("".join(f'#include "{p}"\n' for p in order))
        run = subprocess.run([CXX, "-std=c++17", "-fsyntax-only", "-Werror", "-I", root, batch],
                             capture_output=True, text=True)
        if run.returncode != 0:
            return False
    return True


class UnityNames(unittest.TestCase):
    def test_target_as_made_passes(self):
        with tempfile.TemporaryDirectory() as root:
            paths = make_target(root, "")
            run = check(root)
            self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
            self.assertTrue(unity_batch_builds(root, paths))

    def test_each_repeat_fails_where_the_batch_fails(self):
        for case, line in REPEATS:
            with self.subTest(case), tempfile.TemporaryDirectory() as root:
                paths = make_target(root, line)
                lineno = SECOND.count("\n") + 1
                run = check(root)
                self.assertEqual(run.returncode, 1, run.stdout + run.stderr)
                flagged = [v for v in run.stdout.splitlines() if v.startswith(f"{paths[1]}:{lineno}: lib: ")]
                self.assertEqual(len(flagged), 1, run.stdout)
                self.assertIn("unity names: 1 repeat(s)", run.stdout)
                self.assertFalse(unity_batch_builds(root, paths), "the compiler takes the batch")

    def test_file_local_name_repeating_what_another_sources_header_declares_fails(self):
        with tempfile.TemporaryDirectory() as root:
            with open(os.path.join(root, "fixture.h"), "w") as f:
                f.write('#pragma once\ninline const char* const kName = "fixture";\n'
                        "inline const char* fixtureName() { return kName; }\n")
            paths = make_target(root, '#include "fixture.h"')
            run = check(root)
            self.assertEqual(run.returncode, 1, run.stdout + run.stderr)
            lineno = FIRST.split("\n").index('const char* const kName = "first";') + 1
            flagged = [v for v in run.stdout.splitlines() if v.startswith(f"{paths[0]}:{lineno}: lib: ")]
            self.assertEqual(len(flagged), 1, run.stdout)
            self.assertIn("fixture.h", flagged[0])
            self.assertFalse(unity_batch_builds(root, paths), "the compiler takes the batch")

    def test_file_local_name_repeating_what_another_sources_using_directive_brings_fails(self):
        with tempfile.TemporaryDirectory() as root:
            with open(os.path.join(root, "tools.h"), "w") as f:
                f.write("#pragma once\nnamespace tools {\nstruct Entry { int x; };\n}\n")
            paths = make_target(root, '#include "tools.h"\nusing namespace tools;\nstatic Entry entry{1};')
            run = check(root)
            self.assertEqual(run.returncode, 1, run.stdout + run.stderr)
            lineno = FIRST.split("\n").index("struct Entry { int a; };") + 1
            flagged = [v for v in run.stdout.splitlines() if v.startswith(f"{paths[0]}:{lineno}: lib: ")]
            self.assertEqual(len(flagged), 1, run.stdout)
            self.assertFalse(unity_batch_builds(root, paths), "the compiler takes the batch")

    def test_repeats_one_file_may_hold_pass(self):
        for case, line in ALLOWED:
            with self.subTest(case), tempfile.TemporaryDirectory() as root:
                paths = make_target(root, line)
                run = check(root)
                self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
                self.assertTrue(unity_batch_builds(root, paths), "the compiler refuses the batch")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
