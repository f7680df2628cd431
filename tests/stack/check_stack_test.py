#!/usr/bin/env python3
"""The stack check against a small tree of its own: the tree as made passes,
and each planted include fails it, named by file and line.

  check_stack_test.py CHECK_SCRIPT QT_HEADERS_DIR
"""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK, QT = sys.argv[1], sys.argv[2]

TREE = {
    "CMakeLists.txt": (
        "kivaro_library(platform   platform   LINKS Qt6::Core)\n"
        "kivaro_library(core       core       DEPS platform)\n"
        "kivaro_library(foundation foundation DEPS core)\n"
        "kivaro_library(toolkit    toolkit    DEPS core LINKS Qt6::Widgets Qt6::Gui)\n"
        "kivaro_library(measure_pim measure/pim DEPS foundation toolkit)\n"
    ),
    "platform/Path.h": "#include <QString>\n#include <QtCore/QDir>\n",
    "core/Global.h": '#include "platform/Path.h"\n#include <platform/Path.h>\n#include <QRecursiveMutex>\n',
    "foundation/Client.h": "#include <core/Global.h>\n#include <QObject>\n#include <vector>\n",
    "toolkit/Graph.h": "#include <QPainter>\n#include <QtWidgets/QWidget>\n#include <core/Global.h>\n",
    "measure/pim/LiveEngine.h": "#include <QObject>\n#include <foundation/Client.h>\n",
    "measure/pim/LiveEngine.cpp": '#include "LiveEngine.h"\n#include <cmath>\n',
    "measure/pim/Live_Form.cpp": "#include <QPainter>\n#include <QWidget>\n#include <toolkit/Graph.h>\n",
    "tests/stack/EngineHeaders.cpp": '#include "measure/pim/LiveEngine.h"\n',
}

# (planting, file, include line added at its end)
PLANTINGS = [
    ("upward angle include", "core/Global.h", "#include <measure/pim/LiveEngine.h>"),
    ("angle include of a library beside", "foundation/Client.h", "#include <toolkit/Graph.h>"),
    ("QtWidgets in platform", "platform/Path.h", "#include <QtWidgets/QWidget>"),
    ("QtWidgets in core", "core/Global.h", "#include <QtWidgets/QWidget>"),
    ("QtWidgets in foundation", "foundation/Client.h", "#include <QtWidgets/QWidget>"),
    ("bare Gui class in foundation", "foundation/Client.h", "#include <QColor>"),
    ("painter in an engine source", "measure/pim/LiveEngine.cpp", "#include <QPainter>"),
    ("Gui module path in an engine header", "measure/pim/LiveEngine.h", "#include <QtGui/QImage>"),
]


def make_tree(root):
    for path, text in TREE.items():
        os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
        with open(os.path.join(root, path), "w") as f:
            f.write(text)


def check(root):
    return subprocess.run([sys.executable, CHECK, root, f"--qt-headers={QT}"],
                          capture_output=True, text=True)


class StackCheck(unittest.TestCase):
    def test_unplanted_tree_passes(self):
        with tempfile.TemporaryDirectory() as root:
            make_tree(root)
            run = check(root)
            self.assertEqual(run.returncode, 0, run.stdout + run.stderr)

    def test_each_planting_fails(self):
        for planting, path, line in PLANTINGS:
            with self.subTest(planting), tempfile.TemporaryDirectory() as root:
                make_tree(root)
                with open(os.path.join(root, path), "a") as f:
                    f.write(line + "\n")
                lineno = TREE[path].count("\n") + 1
                run = check(root)
                self.assertEqual(run.returncode, 1, run.stdout + run.stderr)
                flagged = [v for v in run.stdout.splitlines() if v.startswith(f"{path}:{lineno}: ")]
                self.assertEqual(len(flagged), 1, run.stdout)
                self.assertIn(line.split()[-1], flagged[0])
                self.assertIn("library stack: 1 violation(s)", run.stdout)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
