#!/usr/bin/env bash
# Runs a command with a JACK server: the one already running, or a dummy one started here and
# stopped afterwards. Exits 77 (skipped) with the reason when JACK cannot run here.
# usage: [JACK_MODE=async] with_jack.sh COMMAND [ARGS...]
# JACK_MODE=async starts the server in its default asynchronous mode, the one musicians run:
# there a client that is late in a cycle makes the server drop MIDI messages.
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
if ! jack_lsp >/dev/null 2>&1; then
  command -v jackd >/dev/null || skip "no JACK server runs and jackd is not installed"
  # Synchronous mode makes the server wait for a late client instead of dropping its cycle, so
  # a busy machine slows the tests down but loses no MIDI; short periods keep the many
  # request/reply round trips of a transfer to seconds.
  sync_flag=-S
  [ "${JACK_MODE:-sync}" = async ] && sync_flag=""
  # shellcheck disable=SC2086
  jackd $sync_flag -r -d dummy -p 128 >"$log" 2>&1 &
  jackd_pid=$!
  for _ in $(seq 50); do
    jack_lsp >/dev/null 2>&1 && break
    kill -0 "$jackd_pid" 2>/dev/null || break
    sleep 0.1
  done
  jack_lsp >/dev/null 2>&1 || skip "jackd $sync_flag -r -d dummy did not start: $(tail -n 3 "$log" | tr '\n' ' ')"
fi
"$@"
