#!/usr/bin/env bash
# The identity request over a real JACK MIDI link: brenmar-instrument on one side, brenmar-cli
# on the other. Run it under with_jack.sh, which provides the JACK server (or skips).
# usage: jack_identify.sh BRENMAR_CLI BRENMAR_INSTRUMENT
set -u
cli=$1
instrument=$2
work=$(mktemp -d)
name="brenmar-e2e-$$"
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

"$instrument" --jack "$name" --device 17 --fill random:7 --dump-user "$work/user.dat" \
  --dump-buffer "$work/buffer.dat" >"$work/instrument.log" 2>&1 &
instrument_pid=$!
for _ in $(seq 50); do
  grep -q "ready" "$work/instrument.log" && break
  kill -0 "$instrument_pid" 2>/dev/null || fail "brenmar-instrument exited before it was ready"
  sleep 0.1
done
grep -q "ready" "$work/instrument.log" || fail "brenmar-instrument did not get ready"

ports=$(jack_lsp)
grep -qx "$name:in" <<<"$ports" || fail "no JACK port $name:in; JACK has: $ports"
grep -qx "$name:out" <<<"$ports" || fail "no JACK port $name:out; JACK has: $ports"

caption=$("$cli" identify --in "$name" --out "$name" 2>"$work/cli.log") || fail "brenmar-cli identify failed"
expected="MIDI OK - Roland XV-5080, Soft Ver.01.00 *** Dev. ID: 18"
[ "$caption" = "$expected" ] || fail "caption was '$caption', expected '$expected'"

kill -TERM "$instrument_pid"
wait "$instrument_pid"
status=$?
instrument_pid=""
[ "$status" -eq 0 ] || fail "brenmar-instrument ended with status $status"
grep -q "1 identity requests" "$work/instrument.log" || fail "the instrument did not count the request"
# The memory is written on the way out, whole.
[ "$(stat -c %s "$work/user.dat" 2>/dev/null)" = 426825 ] || fail "the user memory was not written on SIGTERM"
[ "$(stat -c %s "$work/buffer.dat" 2>/dev/null)" = 638467 ] || fail "the buffer was not written on SIGTERM"
echo "PASSED: $caption"
