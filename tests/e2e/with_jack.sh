#!/usr/bin/env bash
# Runs a command with a JACK server of its own: a dummy server under a name of its own, started
# here and stopped afterwards, so that test runs side by side (or a musician's own server) never
# share or stop each other's server. Exits 77 (skipped) with the reason when JACK cannot run here.
# usage: [JACK_MODE=async] with_jack.sh COMMAND [ARGS...]
# JACK_MODE=async starts the server in its default asynchronous mode, the one musicians run:
# there a client that is late in a cycle makes the server drop MIDI messages. The server's
# xrun count is printed at the end.
set -u
jackd_pid=""
log=$(mktemp)
cleanup() {
  if [ -n "$jackd_pid" ]; then
    kill "$jackd_pid" 2>/dev/null
    wait "$jackd_pid" 2>/dev/null
  fi
  rm -f "$log"
}
trap cleanup EXIT

skip() {
  echo "SKIPPED: $*"
  exit 77
}

command -v jack_lsp >/dev/null || skip "jack_lsp is not installed (Debian package jackd2)"
command -v jackd >/dev/null || skip "jackd is not installed (Debian package jackd2)"
# Every JACK client started below, libjack's and RtMidi's alike, finds this server by the name.
export JACK_DEFAULT_SERVER="brenmar-test-$$"
# Synchronous mode without realtime scheduling makes the server wait for a late client instead
# of dropping its cycle, so a busy machine slows the tests down but loses no MIDI. The default
# mode is the server as musicians start it, asynchronous and realtime: a cycle a client misses
# is dropped with its MIDI. Short periods keep the many request/reply round trips of a
# transfer to seconds.
mode_flags="-S -r"
[ "${JACK_MODE:-sync}" = async ] && mode_flags=""
# shellcheck disable=SC2086
jackd -n "$JACK_DEFAULT_SERVER" $mode_flags -d dummy -p 128 >"$log" 2>&1 &
jackd_pid=$!
for _ in $(seq 50); do
  jack_lsp >/dev/null 2>&1 && break
  kill -0 "$jackd_pid" 2>/dev/null || break
  sleep 0.1
done
jack_lsp >/dev/null 2>&1 || skip "jackd $mode_flags -d dummy did not start: $(tail -n 3 "$log" | tr '\n' ' ')"
"$@"
status=$?
echo "JACK server (${JACK_MODE:-sync} mode): $(grep -ci xrun "$log") xrun lines in its log"
exit $status
