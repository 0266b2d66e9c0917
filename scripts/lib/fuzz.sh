# Shared by scripts/test and scripts/fuzz: the clang build of the fuzz harnesses (build-fuzz),
# their seeds, and one run of every harness with a summary.

BRENMAR_FUZZ_DIR=${BRENMAR_FUZZ_DIR:-build-fuzz}
BRENMAR_HARNESSES=(incoming data_file settings port_names wave_names name_files syx mfx_presets library_files collection_user)

# Longest input per harness; empty: libFuzzer's own choice from the corpus. The incoming
# stream needs no whole bank to reach every decoder, and shorter inputs run much faster.
fuzz_max_len() {
  case $1 in
    incoming) echo 8192 ;;
    *) echo "" ;;
  esac
}

# Builds the harnesses and writes the seeds that the virtual instrument makes (data files of
# every kind at their real length, its replies during transfers) to $BRENMAR_FUZZ_DIR/seeds.
fuzz_prepare() {
  configure "$BRENMAR_FUZZ_DIR" RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DBRENMAR_FUZZ=ON
  cmake --build "$BRENMAR_FUZZ_DIR"
  rm -rf "$BRENMAR_FUZZ_DIR/seeds"
  "$BRENMAR_FUZZ_DIR/fuzz/make_fuzz_seeds" "$BRENMAR_FUZZ_DIR/seeds"
}

# fuzz_one HARNESS SECONDS WORK_ROOT: one run; writes "SECONDS EXECUTIONS FINDINGS" to
# $BRENMAR_FUZZ_DIR/logs/HARNESS.result, the fuzzer's output to HARNESS.log beside it.
fuzz_one() {
  local h=$1 seconds=$2 work=$3
  local logs="$BRENMAR_FUZZ_DIR/logs" findings="$BRENMAR_FUZZ_DIR/findings"
  local corpora=("$work/$h")
  mkdir -p "$work/$h"
  [ -d "fuzz/corpus/$h" ] && corpora+=("fuzz/corpus/$h")
  [ -d "$BRENMAR_FUZZ_DIR/seeds/$h" ] && corpora+=("$BRENMAR_FUZZ_DIR/seeds/$h")
  local options=(-max_total_time="$seconds" -timeout=10 -print_final_stats=1 -artifact_prefix="$findings/$h-")
  local max_len
  max_len=$(fuzz_max_len "$h")
  [ -n "$max_len" ] && options+=(-max_len="$max_len")
  local before after status=0 start=$SECONDS runs found
  before=$(find "$findings" -name "$h-*" | wc -l)
  "$BRENMAR_FUZZ_DIR/fuzz/fuzz_$h" "${options[@]}" "${corpora[@]}" >"$logs/$h.log" 2>&1 || status=$?
  after=$(find "$findings" -name "$h-*" | wc -l)
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$logs/$h.log" | tail -n 1)
  found=$((after - before))
  # A harness that failed without leaving an input (out of memory at start, say) counts too.
  [ "$status" -ne 0 ] && [ "$found" -eq 0 ] && found=1
  echo "$((SECONDS - start)) ${runs:-?} $found" >"$logs/$h.result"
}

# fuzz_run SECONDS WORK_ROOT [HARNESS...]: runs each harness (all when none is named) for
# SECONDS with its seeds, adding what it learns to WORK_ROOT/HARNESS; BRENMAR_FUZZ_JOBS of them
# at a time (default 1). Prints one line per harness and returns 1 when any of them found
# something; the inputs that did are kept in $BRENMAR_FUZZ_DIR/findings.
fuzz_run() {
  local seconds=$1 work=$2
  shift 2
  local harnesses=("$@")
  [ ${#harnesses[@]} -gt 0 ] || harnesses=("${BRENMAR_HARNESSES[@]}")
  local logs="$BRENMAR_FUZZ_DIR/logs" findings="$BRENMAR_FUZZ_DIR/findings" jobs=${BRENMAR_FUZZ_JOBS:-1} failed=0
  mkdir -p "$logs" "$findings"
  for h in "${harnesses[@]}"; do
    rm -f "$logs/$h.result"
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
    fuzz_one "$h" "$seconds" "$work" &
  done
  wait
  printf '%-12s %8s %14s %10s\n' harness seconds executions findings
  for h in "${harnesses[@]}"; do
    local took=? runs=? found=1
    [ -f "$logs/$h.result" ] && read -r took runs found <"$logs/$h.result"
    printf '%-12s %8s %14s %10s\n' "$h" "$took" "$runs" "$found"
    if [ "$found" != 0 ]; then
      failed=1
      echo "  $h: see $logs/$h.log; the input is kept in $findings" >&2
      grep -E "ERROR|check failed|SUMMARY" "$logs/$h.log" | head -n 5 | sed 's/^/  /' >&2
    fi
  done
  return $failed
}
