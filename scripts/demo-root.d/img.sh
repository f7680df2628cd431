#!/usr/bin/env bash
# The status-bar icon pictures of "/pim/img/", drawn by our imggen tool:
#   scripts/demo-root.d/img.sh ROOT BUILD_DIR
set -euo pipefail
"$2/assets/imggen/imggen" "$1/pim/img"
