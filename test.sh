#!/usr/bin/env bash
# Installs what is missing, builds Reelside and runs every test and check:
# the unit tests in a Debug build with AddressSanitizer and
# UndefinedBehaviorSanitizer, smoke runs of the real executable (headless, bad
# input, a replay, the maths tool, a real window under Xvfb on every screen),
# the release build installed and packed as a .deb, the browser build in a
# headless chromium, and each libFuzzer target for a minute. The benchmarks are built, not run. With CI=true warnings are
# errors.
#
# Each step is one line below, most of them a script in tools/ci/ that also
# runs alone; a step's output is in build/ci/<step>.log. The first build runs
# alone; the tests and smoke runs then run side by side on its programs, and
# last the two steps that build their own (the package and the fuzz targets).
# The unit tests do not share the machine with a build, so a slow test never
# waits behind compilers.
set -euo pipefail
cd "$(dirname "$0")"

./setup.sh
. tools/ci/steps.sh

step "build: Debug with the sanitizers" tools/ci/build.sh sanitize

start "unit tests (sanitizers)" tools/ci/unit_tests.sh sanitize
start "smoke: headless" tools/ci/smoke.sh build/sanitize
start "smoke: window" tools/ci/window_smoke.sh build/sanitize
wait_steps

# Three builds side by side, each on a third of the cores.
third=$(( ($(nproc) + 2) / 3 ))
start "package: install, .deb, lintian" env CMAKE_BUILD_PARALLEL_LEVEL=$third tools/ci/package.sh
start "fuzz: every target for 60 s" env CMAKE_BUILD_PARALLEL_LEVEL=$third tools/fuzz.sh 60
start "web: build the page" env CMAKE_BUILD_PARALLEL_LEVEL=$third tools/web_test.sh --build-only
wait_steps

# The page is checked in real time in a browser, so it runs once the builds
# and the fuzzers have the machine no more (it was built beside them).
step "web: the page in headless chromium" tools/web_test.sh build/sanitize
finish

echo "== all tests passed"
