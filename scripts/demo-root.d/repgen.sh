#!/usr/bin/env bash
# The report generator, installed as "/pim/bin/RepGen" and, under the name it
# answers to as the PDF converter, "/pim/bin/PDFRep":
#   scripts/demo-root.d/repgen.sh ROOT BUILD_DIR
set -euo pipefail
mkdir -p "$1/pim/bin"
for name in RepGen PDFRep; do
  ln -sfn "$(cd "$2" && pwd)/repgen/repgen" "$1/pim/bin/$name"
done
