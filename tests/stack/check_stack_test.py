#!/usr/bin/env python3
"""The stack check against a small tree of its own: the tree as made passes,
and each planted include fails it, named by file and line. And the same kind
of tree built with cmake/KivaroLibrary.cmake: it builds, and an engine source
that uses a widget type without including it fails the build, though a
screen's source of its library includes the widgets.

  check_stack_test.py CHECK_SCRIPT QT_HEADERS_DIR CMAKE KIVARO_LIBRARY_CMAKE CXX
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

CHECK, QT, CMAKE, LIBRARY_CMAKE, CXX = sys.argv[1:6]

TREE = {
    "CMakeLists.txt": (
        "kivaro_library(platform   platform   LINKS Qt6::Core)\n"
        "kivaro_library(core       core       DEPS platform)\n"
        "kivaro_library(foundation foundation DEPS core)\n"
        "kivaro_library(toolkit    toolkit    DEPS core LINKS Qt6::Widgets Qt6::Gui)\n"
        "kivaro_library(measure_pim measure/pim DEPS foundation toolkit\n"
        "               ENGINES\n"
        "                 LiveEngine)\n"
    ),
    "platform/Path.h": "#include <QString>\n#include <QtCore/QDir>\n",
    "core/Global.h": '#include "platform/Path.h"\n#include <platform/Path.h>\n#include <QRecursiveMutex>\n',
    "foundation/Client.h": "#include <core/Global.h>\n#include <QObject>\n#include <vector>\n",
    "foundation/Tables.inc": "#include <vector>\n",
    "toolkit/Graph.h": "#include <QPainter>\n#include <QtWidgets/QWidget>\n#include <core/Global.h>\n",
    "measure/pim/LiveEngine.h": "#include <QObject>\n#include <foundation/Client.h>\n",
    "measure/pim/LiveEngine.cpp": '#include "LiveEngine.h"\n#include <cmath>\n',
    "measure/pim/Live_Form.cpp": "#include <QPainter>\n#include <QWidget>\n#include <toolkit/Graph.h>\n",
}

# (planting, file, include line added at its end)
PLANTINGS = [
    ("upward angle include", "core/Global.h", "#include <measure/pim/LiveEngine.h>"),
    ("angle include of a library beside", "foundation/Client.h", "#include <toolkit/Graph.h>"),
    ("QtWidgets in platform", "platform/Path.h", "#include <QtWidgets/QWidget>"),
    ("QtWidgets in core", "core/Global.h", "#include <QtWidgets/QWidget>"),
    ("QtWidgets in foundation", "foundation/Client.h", "#include <QtWidgets/QWidget>"),
    ("bare Gui class in foundation", "foundation/Client.h", "#include <QColor>"),
    ("QtWidgets in an included fragment", "foundation/Tables.inc", "#include <QtWidgets/QWidget>"),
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


# A tree of the same stack for the build: a screen's source of measure_pim
# that sorts before the engine (in one batch with it, were they one target).
BUILD_TREE = {
    "CMakeLists.txt": (
        "cmake_minimum_required(VERSION 3.25)\n"
        "project(planting CXX)\n"
        "set(CMAKE_CXX_STANDARD 17)\n"
        "set(CMAKE_UNITY_BUILD ON)\n"
        "set(CMAKE_UNITY_BUILD_BATCH_SIZE 0)\n"
        "find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets)\n"
        "include(\"${KIVARO_LIBRARY_CMAKE}\")\n"
        "kivaro_library(core core LINKS Qt6::Core)\n"
        "kivaro_library(toolkit toolkit DEPS core LINKS Qt6::Widgets Qt6::Gui)\n"
        "kivaro_library(measure_pim measure/pim DEPS toolkit\n"
        "               ENGINES\n"
        "                 LiveEngine)\n"
    ),
    "core/Global.h": "#pragma once\n#include <QString>\nQString globalName();\n",
    "core/Global.cpp": '#include "core/Global.h"\nQString globalName() { return QStringLiteral("core"); }\n',
    "toolkit/Graph.h": "#pragma once\n#include <QWidget>\nint graphWidth(QWidget* w);\n",
    "toolkit/Graph.cpp": '#include "toolkit/Graph.h"\nint graphWidth(QWidget* w) { return w->width(); }\n',
    "measure/pim/A_Form.cpp": '#include <QWidget>\n#include "toolkit/Graph.h"\nint formWidth(QWidget* w) { return graphWidth(w); }\n',
    "measure/pim/LiveEngine.h": "#pragma once\n#include <QObject>\nint liveLevel();\n",
    "measure/pim/LiveEngine.cpp": '#include "measure/pim/LiveEngine.h"\n#include "core/Global.h"\nint liveLevel() { return int(globalName().size()); }\n',
}


class EngineBuild(unittest.TestCase):
    def test_engine_using_an_unincluded_widget_fails_to_build(self):
        with tempfile.TemporaryDirectory() as root:
            src, build = os.path.join(root, "src"), os.path.join(root, "build")
            for path, text in BUILD_TREE.items():
                os.makedirs(os.path.join(src, os.path.dirname(path)), exist_ok=True)
                with open(os.path.join(src, path), "w") as f:
                    f.write(text)
            generator = ["-G", "Ninja"] if shutil.which("ninja") else []
            run = subprocess.run([CMAKE, "-S", src, "-B", build, *generator, f"-DCMAKE_CXX_COMPILER={CXX}",
                                  f"-DKIVARO_LIBRARY_CMAKE={LIBRARY_CMAKE}"], capture_output=True, text=True)
            self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
            run = subprocess.run([CMAKE, "--build", build], capture_output=True, text=True)
            self.assertEqual(run.returncode, 0, run.stdout + run.stderr)

            with open(os.path.join(src, "measure/pim/LiveEngine.cpp"), "a") as f:
                f.write("int liveWidth() { QDialog box; return box.width(); }\n")
            run = subprocess.run([CMAKE, "--build", build], capture_output=True, text=True)
            self.assertNotEqual(run.returncode, 0, run.stdout)
            self.assertRegex(run.stdout + run.stderr, r"LiveEngine\.cpp:4:\d+: error: .*QDialog")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
