#!/usr/bin/env python3
"""Every way to send a switch-on goes through the transmitter's gate
(foundation/TxGate.h):
- the generator's switch requests are the gate's alone: a source outside it
  that names them does not compile, while the gate's calls (a run's
  TxGate::SwitchOn, the idle MEAS_IdleSwitchOn) and the generator's
  switch-offs do;
- no code outside foundation/ names the switch requests' keys: the check
  (scripts/check-switch-on.py) passes on a copy of the source tree and fails,
  naming file and line, once a raw switch-on request is planted in it.

  switch_on_guard_test.py SOURCE_DIR CXX CHECK_SCRIPT
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SRC, CXX, CHECK = sys.argv[1], sys.argv[2], sys.argv[3]

ALLOWED = (
    '#include "foundation/TxGate.h"\n'
    "int use(Generator& g, TxGate& gate) {\n"
    "    return g.SetOff(1) + g.TurnOff() + g.SwitchOff(GEN_Tones) + MEAS_IdleSwitchOn(&g, GEN_Tone1)\n"
    "           + gate.SwitchOn(&g, {GEN_Tone1}, [] { return false; }); }\n"
)
PLANTED = {
    "a tone's switch": "int use(Generator& g) { return g.SetOnOff(1, 1); }\n",
    "an unmodulated tone's switch": "int use(Generator& g) { return g.SetCW_OnOff(2, 1); }\n",
    "both tones at once": "int use(Generator& g) { return g.TurnOn(); }\n",
    "a screen's class of its own": "struct Screen { int on(Generator& g) { return g.SetOnOff(2, 1); } };\n",
    "the gate's own loop, past its stop": (
        "int use(Generator& g) { return TxGate::switchOnEach(&g, {GEN_Tone1}, {}, {}); }\n"),
}

# A raw client request of a switch-on, as a screen could write it.
RAW = (
    '#include "foundation/Client.h"\n'
    "int rawOn()\n"
    "{\n"
    "    int status = 0;\n"
    '    return CLIENT_SetInt(KEY, 1, &status, HardwareServer);\n'
    "}\n"
)
RAW_KEYS = {
    "tone 1": '"txonoff[1]"',
    "an unmodulated tone": '"txcwonoff[2]"',
    "adjacent literals": '"tx" "onoff[2]"',
    "literals on two lines": '"tx"\n                         "cwonoff[1]"',
}


def compiles(text):
    with tempfile.TemporaryDirectory() as d:
        path = os.path.join(d, "planted.cpp")
        with open(path, "w") as f:
            f.write(text)
        r = subprocess.run([CXX, "-std=c++17", "-fsyntax-only", "-I", SRC, path], capture_output=True, text=True)
        return r.returncode == 0, r.stderr


def check(root):
    return subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)


def copy_sources(into):
    """The source tree without its build folders and version control."""
    shutil.copytree(SRC, into, ignore=lambda folder, names: [
        n for n in names if n.startswith(".") or (folder == SRC and n.startswith("build"))])


class SwitchOnGuard(unittest.TestCase):
    def test_the_gate_calls_and_switch_offs_compile(self):
        ok, err = compiles(ALLOWED)
        self.assertTrue(ok, err)

    def test_a_switch_on_named_outside_the_gate_does_not(self):
        for name, body in PLANTED.items():
            with self.subTest(name):
                ok, err = compiles('#include "foundation/TxGate.h"\n' + body)
                self.assertFalse(ok, name)
                self.assertTrue("private" in err or "has no member" in err, err)


class SwitchKeys(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.TemporaryDirectory()
        cls.tree = os.path.join(cls.dir.name, "tree")
        copy_sources(cls.tree)

    @classmethod
    def tearDownClass(cls):
        cls.dir.cleanup()

    def plant(self, files):
        for path, text in files.items():
            full = os.path.join(self.tree, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as f:
                f.write(text)
            self.addCleanup(os.remove, full)

    def test_the_source_tree_names_no_key_outside_foundation(self):
        run = check(self.tree)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)

    def test_a_raw_switch_on_outside_foundation_fails_by_file_and_line(self):
        # Each kind of key in a source or header of its own, in the
        # libraries and deeper down.
        planted = {}
        for n, (name, key) in enumerate(RAW_KEYS.items()):
            for folder in ("measure/pim", "instrument", "remote/deeper"):
                planted["%s/Planted%d.%s" % (folder, n, "h" if n % 2 else "cpp")] = RAW.replace("KEY", key)
        self.plant(planted)
        run = check(self.tree)
        self.assertEqual(run.returncode, 1, run.stdout + run.stderr)
        for path, text in planted.items():
            with self.subTest(path=path):
                # A key on one line is named by its line (the request's), one
                # split across lines by its file.
                oneLine = text.count("\n") == RAW.count("\n")
                self.assertIn(path + (":5:" if oneLine else ":"), run.stdout)

    def test_the_gate_the_simulator_and_the_tests_may_name_them(self):
        self.plant({path: RAW.replace("KEY", '"txonoff[1]"')
                    for path in ("foundation/Planted.cpp", "hwsim/Planted.cpp", "tests/app/Planted.cpp")})
        run = check(self.tree)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)

if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
