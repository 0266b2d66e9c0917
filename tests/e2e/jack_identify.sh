#!/usr/bin/env bash
# The identity request over a real JACK MIDI link: brenmar-instrument on one side, brenmar-cli
# on the other. Starts a dummy JACK server when none runs and stops it again. Exits 77 (skipped)
# with the reason when JACK cannot run here.
# usage: jack_identify.sh BRENMAR_CLI BRENMAR_INSTRUMENT
set -u
cli=$1
instrument=$2
work=$(mktemp -d)
name="brenmar-e2e-$$"
jackd_pid=""
instrument_pid=""

cleanup() {
  [ -n "$instrument_pid" ] && kill "$instrument_pid" 2>/dev/null && wait "$instrument_pid" 2>/dev/null
  if [ -n "$jackd_pid" ]; then
    kill "$jackd_pid" 2>/dev/null
    wait "$jackd_pid" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT

skip() {
  echo "SKIPPED: $*"
  exit 77
}
fail() {
  echo "FAILED: $*"
  for log in "$work"/*.log; do
    [ -f "$log" ] && { echo "--- $(basename "$log")"; cat "$log"; }
  done
  exit 1
}

command -v jack_lsp >/dev/null || skip "jack_lsp is not installed (Debian package jackd2)"
if ! jack_lsp >/dev/null 2>&1; then
  command -v jackd >/dev/null || skip "no JACK server runs and jackd is not installed"
  jackd -r -d dummy >"$work/jackd.log" 2>&1 &
  jackd_pid=$!
  for _ in $(seq 50); do
    jack_lsp >/dev/null 2>&1 && break
    kill -0 "$jackd_pid" 2>/dev/null || break
    sleep 0.1
  done
  jack_lsp >/dev/null 2>&1 || skip "jackd -r -d dummy did not start: $(tail -n 3 "$work/jackd.log" | tr '\n' ' ')"
fi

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
