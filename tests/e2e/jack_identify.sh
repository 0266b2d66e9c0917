#!/usr/bin/env bash
# The identity request over a real JACK MIDI link: brenmar-instrument on one side, brenmar-cli
# on the other. Run it under with_jack.sh, which provides the JACK server (or skips).
# usage: jack_identify.sh BRENMAR_CLI BRENMAR_INSTRUMENT
set -u
cli=$1
instrument=$2
name="brenmar-e2e-$$"
# shellcheck source=instrument_on_jack.sh
source "$(dirname "$0")/instrument_on_jack.sh"

start_instrument "$name" "$work/instrument.log" --device 17 --fill random:7 --dump-user "$work/user.dat" \
  --dump-buffer "$work/buffer.dat"

ports=$(jack_lsp)
grep -qx "$name:in" <<<"$ports" || fail "no JACK port $name:in; JACK has: $ports"
grep -qx "$name:out" <<<"$ports" || fail "no JACK port $name:out; JACK has: $ports"

caption=$("$cli" identify --in "$name" --out "$name" 2>"$work/cli.log") || fail "brenmar-cli identify failed"
expected="MIDI OK - Roland XV-5080, Soft Ver.01.00 *** Dev. ID: 18"
[ "$caption" = "$expected" ] || fail "caption was '$caption', expected '$expected'"

stop_instrument
grep -q "1 identity requests" "$work/instrument.log" || fail "the instrument did not count the request"
# The memory is written on the way out, whole.
[ "$(stat -c %s "$work/user.dat" 2>/dev/null)" = 426825 ] || fail "the user memory was not written on SIGTERM"
[ "$(stat -c %s "$work/buffer.dat" 2>/dev/null)" = 638467 ] || fail "the buffer was not written on SIGTERM"
echo "PASSED: $caption"
