#!/usr/bin/env bash
# Runs every unit test of a built preset (default sanitize), one process per
# test, as many at once as the machine has cores.
#   tools/ci/unit_tests.sh [PRESET]
set -euo pipefail
cd "$(dirname "$0")/../.."
ctest --preset "${1:-sanitize}" --parallel "$(nproc)"
