#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) and runs them side by side, each for
# SECONDS on its corpus: the seeds kept in tests/fuzz/corpus and what earlier runs found.
# Fails when any target finds a crash; the input that crashed is kept under BUILD/crashes.
# Value profiles reward inputs that come closer to a comparison's other side, so the fuzzers
# work their way to limits such as the readers' nesting depth by themselves.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
build=${FUZZ_BUILD:-build-fuzz}
jobs=${JOBS:-$(nproc)}
targets=(record_list favourites script)

if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPOLLORA_SANITIZE=ON -DPOLLORA_FUZZ=ON -DPOLLORA_TESTS=OFF -DPOLLORA_BENCH=OFF >/dev/null
fi
cmake --build "$build" -j "$jobs" --target "${targets[@]/#/fuzz_}"

mkdir -p "$build/crashes"
pids=()
for t in "${targets[@]}"; do
  mkdir -p "$build/corpus/$t"
  dict=()
  if [ -f "tests/fuzz/$t.dict" ]; then dict=(-dict="tests/fuzz/$t.dict"); fi
  "$build/tests/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -use_value_profile=1 \
    "${dict[@]}" \
    -print_final_stats=1 -artifact_prefix="$build/crashes/$t-" \
    "$build/corpus/$t" "tests/fuzz/corpus/$t" >"$build/$t.log" 2>&1 &
  pids+=($!)
done
status=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  if wait "${pids[$i]}"; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/$t.log")
    cov=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$build/$t.log" | tail -1)
    echo "fuzz $t: $runs runs in ${seconds} s, $cov"
  else
    echo "fuzz $t: FAILED, see $build/$t.log and $build/crashes/"
    tail -n 40 "$build/$t.log"
    status=1
  fi
done
exit $status
