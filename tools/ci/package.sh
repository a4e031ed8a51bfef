#!/usr/bin/env bash
# The release build as players get it (preset "package": the release build
# with the game in games/, as Debian keeps games). First installed into a
# fresh prefix and started from another folder, its desktop entry and
# metainfo validated; then packed as a .deb with CPack, checked by lintian,
# which must report no error, installed with apt, started from /, and
# removed again. Installing the package needs root or sudo.
#   tools/ci/package.sh
set -euo pipefail
cd "$(dirname "$0")/../.."

# Warnings are errors under CI, as in the other builds. The package holds
# the game alone, so the tests and benchmarks are not built here.
werror=OFF
if [ "${CI:-}" = "true" ]; then
  werror=ON
fi
cmake --preset package -DREELSIDE_WERROR="$werror"
cmake --build --preset package

echo "== install: the package build into a fresh prefix, started from another folder"
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install build/package --prefix "$prefix"
(cd / && "$prefix/games/reelside" --headless --frames 60)
for f in games/reelside share/reelside/game.json share/reelside/icon.png \
  share/icons/hicolor/256x256/apps/org.reelside.Reelside.png \
  share/doc/reelside/copyright share/doc/reelside/changelog.gz share/man/man6/reelside.6.gz; do
  test -f "$prefix/$f" || { echo "install: $f is missing" >&2; exit 1; }
done
desktop-file-validate "$prefix/share/applications/org.reelside.Reelside.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/org.reelside.Reelside.metainfo.xml"

echo "== package: the .deb"
rm -f build/package/reelside_*.deb
(cd build/package && cpack -G DEB)
deb=$(ls build/package/reelside_*.deb)
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"

echo "== package: lintian"
# Warnings are listed; an error fails the step.
lintian --fail-on error --tag-display-limit 0 "$deb"

echo "== package: installed with apt, started from /, removed"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
lock=(-o DPkg::Lock::Timeout=300)
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get "${lock[@]}" install -y -q --no-install-recommends --reinstall "./$deb"
trap '$SUDO apt-get "${lock[@]}" remove -y -q reelside >/dev/null 2>&1 || true; rm -rf "$prefix"' EXIT
for f in /usr/games/reelside /usr/share/reelside/game.json /usr/share/reelside/icon.png \
  /usr/share/applications/org.reelside.Reelside.desktop \
  /usr/share/metainfo/org.reelside.Reelside.metainfo.xml \
  /usr/share/icons/hicolor/256x256/apps/org.reelside.Reelside.png; do
  dpkg -S "$f" | grep -q '^reelside:' || { echo "package: $f is not the package's" >&2; exit 1; }
done
(cd / && /usr/games/reelside --headless --frames 60)
$SUDO apt-get "${lock[@]}" remove -y -q reelside
if dpkg-query -W -f='${Status}' reelside 2>/dev/null | grep -q "install ok installed"; then
  echo "package: reelside is still installed after its removal" >&2
  exit 1
fi
test ! -e /usr/games/reelside || { echo "package: /usr/games/reelside is left behind" >&2; exit 1; }
trap 'rm -rf "$prefix"' EXIT
