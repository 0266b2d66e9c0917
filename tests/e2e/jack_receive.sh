#!/usr/bin/env bash
# brenmar-cli receive and a verified transmit over a real JACK MIDI link to brenmar-instrument in
# another process, checked byte for byte against the memory the instrument writes on SIGTERM.
# Run it under with_jack.sh, which provides the JACK server (or skips).
# usage: [BUSY_LOOPS=N] jack_receive.sh BRENMAR_CLI BRENMAR_INSTRUMENT
# BUSY_LOOPS=N keeps N processes spinning during the transfers, as on a busy machine: with the
# server in asynchronous mode, late cycles then drop messages, and the transfers must still
# come out byte-exact.
set -u
cli=$1
instrument=$2
name="brenmar-rx-$$"
busy_pids=()

stop_busy() {
  for pid in "${busy_pids[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${busy_pids[@]}"; do wait "$pid" 2>/dev/null; done
  busy_pids=()
}
start_busy() {
  for _ in $(seq "${BUSY_LOOPS:-0}"); do
    sh -c 'while :; do :; done' &
    busy_pids+=($!)
  done
}

more_cleanup() { stop_busy; }
# shellcheck source=instrument_on_jack.sh
source "$(dirname "$0")/instrument_on_jack.sh"

# The reference: all user data of random memory, received from the CLI's built-in instrument.
# Random memory gives most patches a structure byte other than 0 or 1; neither a receive nor a
# transmit touches their tone blocks, so those stay zero here, and the instrument on JACK is
# filled from this file rather than from the same random seed.
"$cli" receive all-user --fill random:2024 -o "$work/reference.xv5" 2>"$work/reference.log" ||
  fail "receiving from the built-in instrument failed"

start_busy

# Receive over JACK.
start_instrument "$name" "$work/instrument-rx.log" --fill "$work/reference.xv5" --dump-user "$work/rx-dump.xv5"
"$cli" receive all-user --in "$name" --out "$name" --gap 0 -o "$work/received.xv5" 2>"$work/receive.log" ||
  fail "brenmar-cli receive all-user over JACK failed: $(tail -n 1 "$work/receive.log")"
grep -q "^Received!" "$work/receive.log" || fail "the receive did not end with Received!"
stop_instrument
cmp "$work/received.xv5" "$work/rx-dump.xv5" || fail "the received file differs from the instrument's memory"
cmp "$work/received.xv5" "$work/reference.xv5" || fail "the received file differs from the file the instrument was filled with"
grep -q " 0 unanswered," "$work/instrument-rx.log" || fail "the instrument left requests unanswered"

# The instrument killed in the middle of a receive: the receive ends with the time-out text and
# exit status 1 (never a crash on the way out), and writes nothing.
start_instrument "$name-killed" "$work/instrument-killed.log" --fill "$work/reference.xv5" --latency 2
"$cli" receive all-user --in "$name-killed" --out "$name-killed" --gap 0 --timeout 300 -o "$work/killed.xv5" \
  2>"$work/killed.log" &
cli_pid=$!
for _ in $(seq 600); do
  grep -q "receive all-user: 10%" "$work/killed.log" && break
  kill -0 "$cli_pid" 2>/dev/null || fail "the receive ended before the instrument was killed"
  sleep 0.1
done
grep -q "receive all-user: 10%" "$work/killed.log" || fail "the receive did not get under way"
kill -KILL "$instrument_pid"
wait "$instrument_pid" 2>/dev/null
instrument_pid=""
wait "$cli_pid"
status=$?
[ "$status" -eq 1 ] || fail "brenmar-cli receive ended with status $status after the instrument was killed"
grep -q "No reply to the request for " "$work/killed.log" || fail "no time-out text after the instrument was killed"
[ ! -e "$work/killed.xv5" ] || fail "a file was written after the instrument was killed"

# A verified transmit over JACK to an instrument whose memory starts empty: every block is read
# back, and what a late cycle lost is sent again.
start_instrument "$name-tx" "$work/instrument-tx.log" --dump-user "$work/tx-dump.xv5"
"$cli" transmit "$work/reference.xv5" --in "$name-tx" --out "$name-tx" --gap 1 --verify 2>"$work/transmit.log" ||
  fail "brenmar-cli transmit --verify over JACK failed: $(tail -n 1 "$work/transmit.log")"
grep -q "^Verified: " "$work/transmit.log" || fail "the transmit was not verified"
stop_instrument
stop_busy
cmp "$work/tx-dump.xv5" "$work/reference.xv5" || fail "the instrument's memory differs from the file transmitted"
grep -q " 0 refused," "$work/instrument-tx.log" || fail "the instrument refused data sets"

# A .syx file, the format other librarians exchange, sent over JACK with a read-back: the
# instrument's rhythm bank then equals the bank the .syx file was made from.
"$cli" receive rhythm-bank --fill random:77 -o "$work/kits.xbr" 2>"$work/kits.log" || fail "receiving the rhythm bank failed"
"$cli" convert "$work/kits.xbr" "$work/kits.syx" >"$work/convert.log" 2>&1 || fail "convert to .syx failed: $(cat "$work/convert.log")"
start_busy
start_instrument "$name-syx" "$work/instrument-syx.log" --dump-user "$work/syx-dump.xv5"
"$cli" transmit "$work/kits.syx" --in "$name-syx" --out "$name-syx" --gap 1 --verify 2>"$work/transmit-syx.log" ||
  fail "brenmar-cli transmit kits.syx over JACK failed: $(tail -n 1 "$work/transmit-syx.log")"
stop_instrument
stop_busy
cmp -i 357696:0 -n 69128 "$work/syx-dump.xv5" "$work/kits.xbr" || fail "the instrument's rhythm bank differs from the .syx file sent"

echo "PASSED (JACK ${JACK_MODE:-sync}, ${BUSY_LOOPS:-0} busy loops): $(grep -o '[0-9]* data requests answered' "$work/instrument-rx.log"); $(grep "^Received!" "$work/receive.log"); $(grep "^Verified: " "$work/transmit.log")"
