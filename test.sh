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
# then the package, which builds its own. The page and the fuzz targets build
# their own beside the tests and run on beside the package.
set -euo pipefail
cd "$(dirname "$0")"

./setup.sh
. tools/ci/steps.sh

step "build: Debug with the sanitizers" tools/ci/build.sh sanitize

# A third of the cores, for each of the steps that build their own.
third=$(( ($(nproc) + 2) / 3 ))

# The page and the fuzz targets build beside the tests and then run on,
# beside the package: the page is checked in headless chromium, whose played
# runs are on the page's simulated clock, and each fuzz target runs for its
# minute on a core of its own, so the load beside them changes how long they
# take, never what they see.
start_long "web: the page, built and checked in chromium" env CMAKE_BUILD_PARALLEL_LEVEL=$third tools/web_test.sh build/sanitize
start_long "fuzz: every target for 60 s" env CMAKE_BUILD_PARALLEL_LEVEL=$third tools/fuzz.sh 60

start "unit tests (sanitizers)" tools/ci/unit_tests.sh sanitize
start "smoke: headless" tools/ci/smoke.sh build/sanitize
start "smoke: window" tools/ci/window_smoke.sh build/sanitize
wait_steps

start "package: install, .deb, lintian" env CMAKE_BUILD_PARALLEL_LEVEL=$third tools/ci/package.sh
finish

echo "== all tests passed"
