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
# last the three steps that build their own (the package, the fuzz targets and
# the page).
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
# The page is built, then checked in headless chromium as soon as it is
# built, beside the other two: its runs are on the page's own simulated
# clock, so the machine's load changes how long it takes, never what it sees.
start "web: the page, built and checked in chromium" env CMAKE_BUILD_PARALLEL_LEVEL=$third tools/web_test.sh build/sanitize
finish

echo "== all tests passed"
