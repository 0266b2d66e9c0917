#!/usr/bin/env bash
# Makes the Debian package as `cpack -G DEB` does and checks that a musician's package manager
# gets what it needs: the three programs under /usr, the desktop entry, the icon and the man
# pages, and the libraries they need as dependencies.
# usage: deb_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$1 version=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v dpkg-deb >/dev/null || { echo "SKIPPED: dpkg-deb is not installed"; exit 77; }

(cd "$build" && cpack -G DEB -B "$out" >/dev/null) || fail "cpack -G DEB"
deb=$(ls "$out"/brenmar_"$version"_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "no package brenmar_${version}_*.deb in $(ls "$out")"

contents=$(dpkg-deb -c "$deb")
for file in ./usr/bin/brenmar ./usr/bin/brenmar-cli ./usr/bin/brenmar-instrument \
            ./usr/share/applications/org.brenmar.Brenmar.desktop \
            ./usr/share/icons/hicolor/scalable/apps/org.brenmar.Brenmar.svg \
            ./usr/share/man/man1/brenmar.1; do
  grep -q " $file\$" <<<"$contents" || fail "$file not in the package"
done
depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 librtmidi libjack; do
  grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
done
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version"
echo "package: $(basename "$deb"), depends: $depends"
