#!/usr/bin/env bash
# Installs the build into a temporary prefix, as `cmake --install` does for a musician, and
# checks what a desktop and a package manager read: the programs run from there (answering
# --help and --version without a display), the desktop entry and the metainfo pass their
# validators, the icon sizes and the man pages are in place.
# usage: install_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$1 version=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

id=org.brenmar.Brenmar
expected=(
  bin/brenmar bin/brenmar-cli bin/brenmar-instrument
  share/applications/$id.desktop
  share/metainfo/$id.metainfo.xml
  share/icons/hicolor/scalable/apps/$id.svg
  share/man/man1/brenmar.1 share/man/man1/brenmar-cli.1 share/man/man1/brenmar-instrument.1
  share/brenmar/resources/instrument/preset_patches.csv
  share/brenmar/resources/help/brenmar.html
)
for size in 16 24 32 48 64 128 256; do expected+=("share/icons/hicolor/${size}x${size}/apps/$id.png"); done
for file in "${expected[@]}"; do [ -s "$prefix/$file" ] || fail "not installed: $file"; done
# The version reached every file that names it.
grep -q "version=\"$version\"" "$prefix/share/metainfo/$id.metainfo.xml" || fail "metainfo without version $version"
grep -q "Brenmar $version" "$prefix/share/man/man1/brenmar.1" || fail "man page without version $version"

# No display: these must not need one.
unset DISPLAY WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb
for program in brenmar brenmar-cli brenmar-instrument; do
  [ "$("$prefix/bin/$program" --version)" = "$program $version" ] || fail "$program --version"
  # Read whole first: grep -q leaves at the first match, and a program still writing its help
  # into the closed pipe would fail the pipeline.
  help=$("$prefix/bin/$program" --help) || fail "$program --help exits with $?"
  grep -q "usage: $program" <<<"$help" || fail "$program --help"
done

# The installed programs work from the prefix: the CLI reads what the package ships.
"$prefix/bin/brenmar-cli" dt1 10000000 01 | grep -q "^F0 41 10 00 10 12 10 00 00 00 01 6F F7$" \
  || fail "installed brenmar-cli dt1"

if command -v man >/dev/null; then
  for page in "$prefix"/share/man/man1/*.1; do
    warnings=$(man --warnings -l -Tutf8 "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
  done
fi

skipped=()
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "desktop-file-validate"
else
  skipped+=("desktop-file-validate is not installed (Debian package desktop-file-utils)")
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" >/dev/null || fail "appstreamcli validate"
else
  skipped+=("appstreamcli is not installed (Debian package appstream)")
fi
if [ ${#skipped[@]} -gt 0 ]; then
  printf 'SKIPPED: %s\n' "${skipped[@]}"
  exit 77
fi
echo "installed and valid: $prefix"
