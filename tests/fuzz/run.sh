#!/usr/bin/env bash
# Runs both fuzz targets at once for SECONDS each (default 60), starting from the stored corpus and
# the session inputs. The stored corpus is left as it is: what a run adds goes to
# BUILD/fuzz-corpus/TARGET, and an input that makes a target fail to BUILD/fuzz-artifacts/, where
# "BUILD/tests/fuzz/TARGET_fuzz FILE" replays it. Exits non-zero when either target failed.
set -uo pipefail
build=${1:-build-fuzz}
seconds=${2:-60}
here=$(cd "$(dirname "$0")" && pwd)

pids=()
for target in oxel oxel_tt; do
  corpus="$build/fuzz-corpus/$target"
  mkdir -p "$corpus" "$build/fuzz-artifacts"
  cp "$here"/../sessions/*.in "$corpus"/
  "$build/tests/fuzz/${target}_fuzz" -dict="$here/oxel.dict" -max_total_time="$seconds" -max_len=4096 \
    -timeout=20 -print_final_stats=1 -artifact_prefix="$build/fuzz-artifacts/$target-" \
    "$corpus" "$here/corpus" >"$build/fuzz-$target.log" 2>&1 &
  pids+=($!)
done

passed=0 failed=0
for i in 0 1; do
  target=$([ "$i" = 0 ] && echo oxel || echo oxel_tt)
  log="$build/fuzz-$target.log"
  if wait "${pids[$i]}"; then
    passed=$((passed + 1))
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    edges=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | cut -d" " -f2)
    echo "${target}_fuzz: $runs runs in $seconds s, $edges edges covered, no fault"
  else
    failed=$((failed + 1))
    echo "${target}_fuzz FAILED; the end of $log:"
    tail -n 60 "$log"
  fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" = 0 ]
