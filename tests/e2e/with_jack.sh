#!/usr/bin/env bash
# Runs a command with a JACK server of its own: a dummy server named after the test, started here
# and stopped afterwards, so that tests side by side (or a musician's own server) never share or
# stop each other's server. Exits 77 (skipped) with the reason when JACK cannot run here; under
# CI (CI=true) that is a failure (exit 1) instead.
# usage: [JACK_MODE=async] with_jack.sh TEST COMMAND [ARGS...]
# The server is "brenmar-TEST", the same in every checkout: libjack keeps eight server slots per
# machine and frees a killed server's slot only when a server of the same name starts again, so
# a run that was killed leaves a slot that the next run of the same test takes back. An exclusive
# lock on /tmp/brenmar-TEST.lock, held while the server runs, keeps two checkouts from sharing
# it. The server's pid is kept beside the lock, so that a server left running by a killed run is
# stopped before a new one starts.
# JACK_MODE=async starts the server in its default asynchronous mode, the one musicians run:
# there a client that is late in a cycle makes the server drop MIDI messages. The server's
# xrun count is printed at the end. The command finds the server's name in JACK_DEFAULT_SERVER
# and the flags it was started with in BRENMAR_JACKD_FLAGS, to start it again after killing it.
set -u
[ $# -ge 2 ] || {
  echo "usage: with_jack.sh TEST COMMAND [ARGS...]" >&2
  exit 2
}
test_name=$1
shift
server="brenmar-$test_name"
lock="/tmp/$server.lock"
pidfile="/tmp/$server.pid"
jackd_pid=""
log=$(mktemp)

stop_server() {
  local pid=$1
  kill -TERM "$pid" 2>/dev/null || return 0
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || return 0
    # Killed by the command and not yet reaped: gone.
    [ "$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null)" = Z ] && return 0
    sleep 0.1
  done
  echo "with_jack.sh: the JACK server $server (pid $pid) did not stop on SIGTERM" >&2
}
cleanup() {
  if [ -n "$jackd_pid" ]; then
    stop_server "$jackd_pid"
    wait "$jackd_pid" 2>/dev/null
    # One the command started in its place (and left running, if it was cut short).
    replacement=$(cat "$pidfile" 2>/dev/null)
    if [ -n "$replacement" ] && [ "$replacement" != "$jackd_pid" ] && [ "$(cat "/proc/$replacement/comm" 2>/dev/null)" = jackd ]; then
      stop_server "$replacement"
    fi
    rm -f "$pidfile"
  fi
  rm -f "$log"
}
trap cleanup EXIT

skip() {
  if [ "${CI:-}" = true ]; then
    echo "FAILED (CI): $*"
    exit 1
  fi
  echo "SKIPPED: $*"
  exit 77
}

command -v jack_lsp >/dev/null || skip "jack_lsp is not installed (Debian package jackd2)"
command -v jackd >/dev/null || skip "jackd is not installed (Debian package jackd2)"
command -v flock >/dev/null || skip "flock is not installed (Debian package util-linux)"

exec 9>>"$lock"
flock -x -w 600 9 || skip "another run of $test_name held $lock for ten minutes"

# A server that a killed run of this test left running (its pid file names a jackd still there).
if [ -s "$pidfile" ]; then
  stale=$(cat "$pidfile")
  if [ "$(cat "/proc/$stale/comm" 2>/dev/null)" = jackd ] &&
    tr '\0' ' ' <"/proc/$stale/cmdline" 2>/dev/null | grep -q -- "-n $server "; then
    stop_server "$stale"
  fi
  rm -f "$pidfile"
fi

# Every JACK client started below finds this server by the name.
export JACK_DEFAULT_SERVER="$server"
# Synchronous mode without realtime scheduling makes the server wait for a late client instead
# of dropping its cycle, so a busy machine slows the tests down but loses no MIDI. The default
# mode is the server as musicians start it, asynchronous and realtime: a cycle a client misses
# is dropped with its MIDI. Short periods keep the many request/reply round trips of a
# transfer to seconds.
mode_flags="-S -r"
[ "${JACK_MODE:-sync}" = async ] && mode_flags=""
export BRENMAR_JACKD_FLAGS="$mode_flags -d dummy -p 128"
# shellcheck disable=SC2086
jackd -n "$server" $BRENMAR_JACKD_FLAGS >"$log" 2>&1 &
jackd_pid=$!
echo "$jackd_pid" >"$pidfile"
# A test that kills the server and starts another under the same name writes that one's pid here.
export BRENMAR_JACKD_PIDFILE="$pidfile"
for _ in $(seq 50); do
  jack_lsp >/dev/null 2>&1 && break
  kill -0 "$jackd_pid" 2>/dev/null || break
  sleep 0.1
done
jack_lsp >/dev/null 2>&1 || skip "jackd -n $server $mode_flags -d dummy did not start: $(tail -n 3 "$log" | tr '\n' ' ')"
"$@"
status=$?
echo "JACK server $server (${JACK_MODE:-sync} mode): $(grep -ci xrun "$log") xrun lines in its log"
exit $status
