#!/usr/bin/env bash
# The pictures of "/pim/img/" (status-bar icons, graph axis titles), drawn by
# our imggen tool:
#   scripts/demo-root.d/img.sh ROOT BUILD_DIR
set -euo pipefail
"$2/assets/imggen/imggen" "$1/pim/img"
