# Sourced by the scripts that run brenmar-instrument on a JACK server (under with_jack.sh): a
# work folder cleaned up on exit, `fail` that prints the logs, and the instrument started and
# stopped. Expects `instrument` (the brenmar-instrument program) to be set. A script that needs
# more on its way out defines `more_cleanup`.
work=$(mktemp -d)
instrument_pid=""

cleanup() {
  declare -F more_cleanup >/dev/null && more_cleanup
  [ -n "$instrument_pid" ] && kill "$instrument_pid" 2>/dev/null && wait "$instrument_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAILED: $*"
  for log in "$work"/*.log; do
    [ -f "$log" ] && { echo "--- $(basename "$log")"; tail -n 40 "$log"; }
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

# stop_instrument: SIGTERM, after which it writes its memory dumps; fails on any other end.
stop_instrument() {
  kill -TERM "$instrument_pid"
  wait "$instrument_pid"
  local status=$?
  instrument_pid=""
  [ "$status" -eq 0 ] || fail "brenmar-instrument ended with status $status"
}
