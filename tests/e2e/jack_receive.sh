#!/usr/bin/env bash
# brenmar-cli receive and transmit over a real JACK MIDI link to brenmar-instrument in another
# process, checked byte for byte against the memory the instrument writes on SIGTERM. Run it under
# with_jack.sh, which provides the JACK server (or skips).
# usage: jack_receive.sh BRENMAR_CLI BRENMAR_INSTRUMENT
set -u
cli=$1
instrument=$2
work=$(mktemp -d)
name="brenmar-rx-$$"
instrument_pid=""

cleanup() {
  [ -n "$instrument_pid" ] && kill "$instrument_pid" 2>/dev/null && wait "$instrument_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAILED: $*"
  for log in "$work"/*.log; do
    [ -f "$log" ] && { echo "--- $(basename "$log")"; tail -n 20 "$log"; }
  done
  exit 1
}

# start_instrument CLIENT LOG ARGS...: runs brenmar-instrument on JACK until it is ready.
start_instrument() {
  local client=$1 log=$2
  shift 2
  "$instrument" --jack "$client" "$@" >"$log" 2>&1 &
  instrument_pid=$!
  for _ in $(seq 50); do
    grep -q "ready" "$log" && return 0
    kill -0 "$instrument_pid" 2>/dev/null || fail "brenmar-instrument exited before it was ready"
    sleep 0.1
  done
  fail "brenmar-instrument did not get ready"
}
# stop_instrument: SIGTERM, after which it writes its memory dump.
stop_instrument() {
  kill -TERM "$instrument_pid"
  wait "$instrument_pid"
  local status=$?
  instrument_pid=""
  [ "$status" -eq 0 ] || fail "brenmar-instrument ended with status $status"
}

# The reference: all user data of random memory, received from the CLI's built-in instrument.
# Random memory gives most patches a structure byte other than 0 or 1; neither a receive nor a
# transmit touches their tone blocks, so those stay zero here, and the instrument on JACK is
# filled from this file rather than from the same random seed.
"$cli" receive all-user --fill random:2024 -o "$work/reference.xv5" 2>"$work/reference.log" ||
  fail "receiving from the built-in instrument failed"

# Receive over JACK.
start_instrument "$name" "$work/instrument-rx.log" --fill "$work/reference.xv5" --dump-user "$work/rx-dump.xv5"
"$cli" receive all-user --in "$name" --out "$name" --gap 0 -o "$work/received.xv5" 2>"$work/receive.log" ||
  fail "brenmar-cli receive all-user over JACK failed: $(tail -n 1 "$work/receive.log")"
grep -qx "Received!" "$work/receive.log" || fail "the receive did not end with Received!"
stop_instrument
cmp "$work/received.xv5" "$work/rx-dump.xv5" || fail "the received file differs from the instrument's memory"
cmp "$work/received.xv5" "$work/reference.xv5" || fail "the received file differs from the file the instrument was filled with"
grep -q " 0 unanswered," "$work/instrument-rx.log" || fail "the instrument left requests unanswered"

# Transmit over JACK to an instrument whose memory starts empty.
start_instrument "$name-tx" "$work/instrument-tx.log" --dump-user "$work/tx-dump.xv5"
"$cli" transmit "$work/reference.xv5" --in "$name-tx" --out "$name-tx" --gap 1 2>"$work/transmit.log" ||
  fail "brenmar-cli transmit over JACK failed: $(tail -n 1 "$work/transmit.log")"
# JACK MIDI keeps the order of messages, so once the identity reply is back every data set
# before it has been taken.
"$cli" identify --in "$name-tx" --out "$name-tx" >"$work/identify.out" 2>"$work/identify.log" ||
  fail "the instrument did not answer after the transmit"
stop_instrument
cmp "$work/tx-dump.xv5" "$work/reference.xv5" || fail "the instrument's memory differs from the file transmitted"
grep -q " 0 refused," "$work/instrument-tx.log" || fail "the instrument refused data sets"

echo "PASSED: $(grep -o '[0-9]* data requests answered' "$work/instrument-rx.log"), $(grep -o '[0-9]* data sets stored' "$work/instrument-tx.log")"
