#!/usr/bin/env bash
# The include check must fail, naming the file and the include, on a tree whose link folder
# reaches up into editing.
# usage: check_includes_refuses.sh CHECK_INCLUDES FIXTURE_DIR
set -u
out=$("$1" "$2")
status=$?
echo "$out"
[ "$status" -eq 1 ] || { echo "FAILED: the check exited $status, not 1"; exit 1; }
grep -q "link/frame.h:3: link includes core/editing/catalogue.h, which is above it" <<<"$out" ||
  { echo "FAILED: the upward include was not named"; exit 1; }
grep -q "editing/catalogue.h" <<<"$(grep -v 'link/frame.h' <<<"$out")" &&
  { echo "FAILED: the downward include was reported"; exit 1; }
echo "PASSED"
