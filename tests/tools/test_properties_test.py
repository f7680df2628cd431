#!/usr/bin/env python3
"""scripts/check-test-properties.py on a small build folder of its own: a
test program's tests and a script's test, each with the environment and the
time limit, pass; each planted test that lacks its time limit or an entry of
its environment, a script's test as well as a program's, fails the check,
which names it, and so does a test named by its parameter's bytes.

  test_properties_test.py CHECK_SCRIPT CTEST
"""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT, CTEST = sys.argv[1], sys.argv[2]
ENV = ["QT_QPA_PLATFORM=offscreen", "ASAN_OPTIONS=halt_on_error=1"]
FULL = f'ENVIRONMENT "{";".join(ENV)}" TIMEOUT 300'


def testfile(program, script_properties, case_properties=FULL, other="Suite.Other"):
    """A folder's CTestTestfile.cmake: two cases of the program, and a
    script's test in a folder below (as a check of another folder would be)."""
    top = (f'add_test([=[Suite.Case]=] "{program}" "--gtest_filter=Suite.Case")\n'
           f'set_tests_properties([=[Suite.Case]=] PROPERTIES {FULL})\n'
           f'add_test([=[{other}]=] "{program}" "--gtest_filter=Suite.Other")\n'
           f'set_tests_properties([=[{other}]=] PROPERTIES {case_properties})\n'
           'subdirs("checks")\n')
    below = f'add_test(script_check "{sys.executable}" "check.py")\n'
    if script_properties:
        below += f'set_tests_properties(script_check PROPERTIES {script_properties})\n'
    return top, below


class TestProperties(unittest.TestCase):
    def check(self, top, below, program):
        with tempfile.TemporaryDirectory() as build:
            os.makedirs(os.path.join(build, "checks"))
            with open(os.path.join(build, "CTestTestfile.cmake"), "w") as f:
                f.write(top)
            with open(os.path.join(build, "checks", "CTestTestfile.cmake"), "w") as f:
                f.write(below)
            run = subprocess.run([sys.executable, SCRIPT, CTEST, build, "--timeout=300"] +
                                 [f"--env={e}" for e in ENV] + [program], capture_output=True, text=True)
        return run.returncode, run.stdout.splitlines()

    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.program = os.path.join(self.dir.name, "test_suite")
        open(self.program, "w").close()

    def tearDown(self):
        self.dir.cleanup()

    def test_every_test_with_both_passes(self):
        rc, out = self.check(*testfile(self.program, FULL), self.program)
        self.assertEqual(rc, 0, out)
        self.assertEqual(out[-1], "test properties: 3 tests, 2 of them of 1 programs, 0 problem(s)")

    def test_a_planted_test_without_one_fails_named(self):
        cases = [
            ("script without a time limit", f'ENVIRONMENT "{";".join(ENV)}"', FULL,
             "script_check: TIMEOUT is None, not 300"),
            ("script without properties", None, FULL, "script_check: TIMEOUT is None, not 300"),
            ("script lacking an entry", f'ENVIRONMENT "{ENV[0]}" TIMEOUT 300', FULL,
             f"script_check: ENVIRONMENT lacks {ENV[1:]}"),
            ("script with another time limit", f'ENVIRONMENT "{";".join(ENV)}" TIMEOUT 5400', FULL,
             "script_check: TIMEOUT is 5400.0, not 300"),
            ("program's case without a time limit", FULL, f'ENVIRONMENT "{";".join(ENV)}"',
             "Suite.Other: TIMEOUT is None, not 300"),
        ]
        for name, script_properties, case_properties, problem in cases:
            with self.subTest(name):
                rc, out = self.check(*testfile(self.program, script_properties, case_properties), self.program)
                self.assertEqual(rc, 1, out)
                self.assertIn(problem, out)
                self.assertEqual(len(out), 2 if script_properties else 3, out)

    def test_a_name_holding_a_parameters_bytes_fails(self):
        name = "Cases/Suite.Other/ExitAtAPrompt  # GetParam() = 16-byte object <00-D2 BA-3A BF-55 00-00>"
        rc, out = self.check(*testfile(self.program, FULL, other=name), self.program)
        self.assertEqual(rc, 1, out)
        self.assertEqual(out[0], f"{name}: a parameter printed as its bytes names the test")
        rc, out = self.check(*testfile(self.program, FULL, other="Cases/Suite.Other/ExitAtAPrompt  # GetParam() = "
                                       "ExitAtAPrompt"), self.program)
        self.assertEqual(rc, 0, out)

    def test_a_program_without_tests_fails(self):
        other = os.path.join(self.dir.name, "test_other")
        open(other, "w").close()
        rc, out = self.check(*testfile(self.program, FULL), other)
        self.assertEqual(rc, 1, out)
        self.assertIn(f"{os.path.realpath(other)}: no tests", out)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
