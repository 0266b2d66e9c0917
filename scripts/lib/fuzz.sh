# Shared by scripts/test and scripts/fuzz: the clang build of the fuzz harnesses (build-fuzz),
# their seeds, and one run of every harness with a summary.

BRENMAR_FUZZ_DIR=${BRENMAR_FUZZ_DIR:-build-fuzz}
BRENMAR_HARNESSES=(incoming data_file settings port_names wave_names name_files)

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

# fuzz_run SECONDS WORK_ROOT [HARNESS...]: runs each harness (all when none is named) for
# SECONDS with its seeds, adding what it learns to WORK_ROOT/HARNESS. Prints one line per
# harness and returns 1 when any of them found something; the inputs that did are kept in
# $BRENMAR_FUZZ_DIR/findings.
fuzz_run() {
  local seconds=$1 work=$2
  shift 2
  local harnesses=("$@")
  [ ${#harnesses[@]} -gt 0 ] || harnesses=("${BRENMAR_HARNESSES[@]}")
  local logs="$BRENMAR_FUZZ_DIR/logs" findings="$BRENMAR_FUZZ_DIR/findings" failed=0
  mkdir -p "$logs" "$findings"
  printf '%-12s %8s %14s %10s\n' harness seconds executions findings
  for h in "${harnesses[@]}"; do
    local corpora=("$work/$h")
    mkdir -p "$work/$h"
    [ -d "fuzz/corpus/$h" ] && corpora+=("fuzz/corpus/$h")
    [ -d "$BRENMAR_FUZZ_DIR/seeds/$h" ] && corpora+=("$BRENMAR_FUZZ_DIR/seeds/$h")
    local options=(-max_total_time="$seconds" -timeout=10 -print_final_stats=1 -artifact_prefix="$findings/$h-")
    local max_len
    max_len=$(fuzz_max_len "$h")
    [ -n "$max_len" ] && options+=(-max_len="$max_len")
    local before after status=0 start=$SECONDS
    before=$(find "$findings" -name "$h-*" | wc -l)
    "$BRENMAR_FUZZ_DIR/fuzz/fuzz_$h" "${options[@]}" "${corpora[@]}" >"$logs/$h.log" 2>&1 || status=$?
    after=$(find "$findings" -name "$h-*" | wc -l)
    local runs
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$logs/$h.log" | tail -n 1)
    local found=$((after - before))
    [ "$status" -ne 0 ] && [ "$found" -eq 0 ] && found=1
    printf '%-12s %8d %14s %10d\n' "$h" $((SECONDS - start)) "${runs:-?}" "$found"
    if [ "$found" -ne 0 ]; then
      failed=1
      echo "  $h: see $logs/$h.log; the input is kept in $findings" >&2
      grep -E "ERROR|check failed|SUMMARY" "$logs/$h.log" | head -n 5 | sed 's/^/  /' >&2
    fi
  done
  return $failed
}
