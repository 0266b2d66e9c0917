#!/usr/bin/env bash
# brenmar-cli find with the built-in instrument and brenmar-instrument on a JACK server: both
# are offered, each on its own pair of ports with its device id, and nothing else. Run it
# under with_jack.sh, which provides the JACK server (or skips).
# usage: jack_find.sh BRENMAR_CLI BRENMAR_INSTRUMENT
set -u
cli=$1
instrument=$2
name="brenmar-find-$$"
# shellcheck source=instrument_on_jack.sh
source "$(dirname "$0")/instrument_on_jack.sh"

start_instrument "$name" "$work/instrument.log" --device 17

"$cli" find >"$work/found.log" 2>"$work/cli.log" || fail "brenmar-cli find failed"
found=$(cat "$work/found.log")
[ "$(wc -l <"$work/found.log")" -eq 2 ] || fail "expected two instruments, found: $found"
grep -qx "In Virtual XV-5080 / Out Virtual XV-5080 / Device ID 17" "$work/found.log" ||
  fail "the built-in instrument was not offered: $found"
# The instrument's answers come from its output port and its requests go to its input port.
grep -qx "In [^/]*$name:out / Out [^/]*$name:in / Device ID 18" "$work/found.log" ||
  fail "the instrument on JACK was not offered on its own pair: $found"

stop_instrument
# One output was asked at a time, and this one answered the first time.
grep -q "done; 1 identity requests," "$work/instrument.log" || fail "the instrument was not asked exactly once"
echo "PASSED: $(tr '\n' ';' <"$work/found.log")"
