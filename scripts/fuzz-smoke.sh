#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each one for a bounded time from its seed corpus.
# Usage: scripts/fuzz-smoke.sh [seconds per fuzzer, default 30]
# The fuzzers run side by side, TARSEL_JOBS at a time (default: one per processor); each is one process.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-30}
build=${TARSEL_FUZZ_BUILD_DIR:-build-fuzz}
jobs=${TARSEL_JOBS:-$(nproc)}
# The instrumented libraries compile in batches of sources: this build exists only to run the fuzzers.
# The toolkit and the plug-in SDK are never instrumented: their archives come from the main build
# (compiled by g++, linked as they are) when it has them.
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTARSEL_FUZZ=ON -DTARSEL_TESTS=OFF -DTARSEL_BENCH=OFF -DTARSEL_PLUGIN=OFF -DTARSEL_UNITY=ON -DTARSEL_UNITY_LIBRARIES=ON \
  -DTARSEL_PREBUILT_THIRDPARTY="$(bash scripts/prebuilt-thirdparty.sh)"
cmake --build "$build" --target tarsel_fuzzers --parallel "$jobs"

# run_fuzzer <name> <corpus> [flags...]: a bounded run from a copy of the seeds with the fuzzer's
# own options (its .flags file); its log goes beside the fuzzer. An input still running after a
# minute is a hang: reported then, not after the twenty minutes libFuzzer waits by default.
run_fuzzer() {
  local name=$1 corpus=$2 work
  shift 2
  work="$(mktemp -d)"
  [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/
  local status=0
  "$build/fuzzers/$name" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=2048 -print_final_stats=1 "$@" \
    -artifact_prefix="$build/fuzzers/$name-" "$work" 2>"$build/fuzzers/$name.log" || status=$?
  rm -rf "$work"
  if [ "$status" -ne 0 ]; then
    echo "!! $name failed; see $build/fuzzers/$name.log"
    tail -40 "$build/fuzzers/$name.log"
    return 1
  fi
  echo "== $name: ${seconds}s, $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$build/fuzzers/$name.log" | grep -o '[0-9]*$') runs"
}

status=0
running=0
while read -r name corpus flags; do
  [ -n "$name" ] || continue
  if ((running >= jobs)); then
    wait -n || status=1
    running=$((running - 1))
  fi
  # shellcheck disable=SC2086 # the flags are separate words
  run_fuzzer "$name" "$corpus" $flags &
  running=$((running + 1))
done < "$build/fuzzers.txt"
while ((running > 0)); do
  wait -n || status=1
  running=$((running - 1))
done
exit $status
