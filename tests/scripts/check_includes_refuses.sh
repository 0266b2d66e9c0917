#!/usr/bin/env bash
# The include check must fail on a small tree with includes that point up, naming each of them
# (file, line and include) and nothing else: the tree's downward includes are not reported.
# usage: check_includes_refuses.sh CHECK_INCLUDES --core|--ui FIXTURE_DIR EXPECTED_REPORT...
#   each EXPECTED_REPORT is a line of the check's output, its path relative to FIXTURE_DIR
set -u
check=$1 option=$2 fixture=$3
shift 3
out=$("$check" "$option" "$fixture")
status=$?
echo "$out"
[ "$status" -eq 1 ] || { echo "FAILED: the check exited $status, not 1"; exit 1; }
got=$(sed "s|^$fixture/||" <<<"$out" | sort)
want=$(printf '%s\n' "$@" | sort)
[ "$got" = "$want" ] || { printf 'FAILED: the check reported\n%s\ninstead of\n%s\n' "$got" "$want"; exit 1; }
echo "PASSED"
