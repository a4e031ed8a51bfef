#!/usr/bin/env bash
# Configures and builds one CMake preset (debug, release, sanitize) with
# warnings as errors when CI=true, and without otherwise.
#   tools/ci/build.sh PRESET [CMAKE_ARG...] [-- BUILD_ARG...]
set -euo pipefail
cd "$(dirname "$0")/../.."

preset=$1
shift
configure=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  configure+=("$1")
  shift
done
[ $# -gt 0 ] && shift

# Set both ways: a build folder remembers the last setting otherwise.
werror=OFF
if [ "${CI:-}" = "true" ]; then
  werror=ON
fi
cmake --preset "$preset" -DREELSIDE_WERROR="$werror" "${configure[@]}"
cmake --build --preset "$preset" "$@"
