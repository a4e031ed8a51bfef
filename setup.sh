#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Reelside need.
# Safe to run again: it only installs what is missing.
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev
  nlohmann-json3-dev libcli11-dev
  fonts-dejavu-core fonts-noto-color-emoji
  xvfb xauth sox python3
  gettext
  clang libclang-rt-14-dev
  desktop-file-utils appstream
  gnuplot-nox
  ccache
  dpkg-dev file lintian time
  emscripten node-acorn chromium
  python3-fonttools brotli
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    SUDO="sudo"
  else
    echo "setup: need root or sudo to install: ${missing[*]}" >&2
    exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
# Another install running on the same machine holds the package lock for a
# while: wait for it rather than fail.
lock=(-o DPkg::Lock::Timeout=300)
$SUDO apt-get "${lock[@]}" update -q
$SUDO apt-get "${lock[@]}" install -y -q --no-install-recommends "${missing[@]}"
