#!/usr/bin/env bash
# brenmar-cli find with the built-in instrument and brenmar-instrument on a JACK server: both
# are offered, each on its own pair of ports with its device id, and nothing else. Run it
# under with_jack.sh, which provides the JACK server (or skips).
# usage: jack_find.sh BRENMAR_CLI BRENMAR_INSTRUMENT
set -u
cli=$1
instrument=$2
work=$(mktemp -d)
name="brenmar-find-$$"
instrument_pid=""

cleanup() {
  [ -n "$instrument_pid" ] && kill "$instrument_pid" 2>/dev/null && wait "$instrument_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAILED: $*"
  for log in "$work"/*.log; do
    [ -f "$log" ] && { echo "--- $(basename "$log")"; cat "$log"; }
  done
  exit 1
}

"$instrument" --jack "$name" --device 17 >"$work/instrument.log" 2>&1 &
instrument_pid=$!
for _ in $(seq 50); do
  grep -q "ready" "$work/instrument.log" && break
  kill -0 "$instrument_pid" 2>/dev/null || fail "brenmar-instrument exited before it was ready"
  sleep 0.1
done
grep -q "ready" "$work/instrument.log" || fail "brenmar-instrument did not get ready"

"$cli" find >"$work/found.log" 2>"$work/cli.log" || fail "brenmar-cli find failed"
found=$(cat "$work/found.log")
[ "$(wc -l <"$work/found.log")" -eq 2 ] || fail "expected two instruments, found: $found"
grep -qx "In Virtual XV-5080 / Out Virtual XV-5080 / Device ID 17" "$work/found.log" ||
  fail "the built-in instrument was not offered: $found"
# The instrument's answers come from its output port and its requests go to its input port.
grep -qx "In [^/]*$name:out / Out [^/]*$name:in / Device ID 18" "$work/found.log" ||
  fail "the instrument on JACK was not offered on its own pair: $found"

kill -TERM "$instrument_pid"
wait "$instrument_pid"
status=$?
instrument_pid=""
[ "$status" -eq 0 ] || fail "brenmar-instrument ended with status $status"
# One output was asked at a time, and this one answered the first time.
grep -q "done; 1 identity requests," "$work/instrument.log" || fail "the instrument was not asked exactly once"
echo "PASSED: $(tr '\n' ';' <"$work/found.log")"
