#!/usr/bin/env python3
"""The generator's switch-on requests are the engines' base's alone: a
source outside it that names them does not compile, while the base's calls
(a run's MeasurementEngineCore::SwitchOn, the idle MEAS_IdleSwitchOn) and the
generator's switch-offs do.

  switch_on_guard_test.py SOURCE_DIR CXX
"""
import os
import subprocess
import sys
import tempfile
import unittest

SRC, CXX = sys.argv[1], sys.argv[2]

ALLOWED = (
    '#include "foundation/Generator.h"\n'
    "int MEAS_IdleSwitchOn(Generator*, unsigned);\n"
    "int use(Generator& g) { return g.SetOff(1) + g.TurnOff() + g.SwitchOff(GEN_Tones)\n"
    "                             + MEAS_IdleSwitchOn(&g, GEN_Tone1); }\n"
)
PLANTED = {
    "a tone's switch": "int use(Generator& g) { return g.SetOnOff(1, 1); }\n",
    "an unmodulated tone's switch": "int use(Generator& g) { return g.SetCW_OnOff(2, 1); }\n",
    "both tones at once": "int use(Generator& g) { return g.TurnOn(); }\n",
    "a screen's class of its own": "struct Screen { int on(Generator& g) { return g.SetOnOff(2, 1); } };\n",
}


def compiles(text):
    with tempfile.TemporaryDirectory() as d:
        path = os.path.join(d, "planted.cpp")
        with open(path, "w") as f:
            f.write(text)
        r = subprocess.run([CXX, "-std=c++17", "-fsyntax-only", "-I", SRC, path], capture_output=True, text=True)
        return r.returncode == 0, r.stderr


class SwitchOnGuard(unittest.TestCase):
    def test_the_base_calls_and_switch_offs_compile(self):
        ok, err = compiles(ALLOWED)
        self.assertTrue(ok, err)

    def test_a_switch_on_named_outside_the_base_does_not(self):
        for name, body in PLANTED.items():
            with self.subTest(name):
                ok, err = compiles('#include "foundation/Generator.h"\n' + body)
                self.assertFalse(ok, name)
                self.assertTrue("private" in err or "has no member" in err, err)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
