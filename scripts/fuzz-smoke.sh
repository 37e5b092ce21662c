#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each one for a bounded time from its seed corpus.
# Usage: scripts/fuzz-smoke.sh [seconds per fuzzer, default 30]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-30}
build=${TARSEL_FUZZ_BUILD_DIR:-build-fuzz}
# The instrumented libraries compile in batches of sources: this build exists only to run the fuzzers.
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTARSEL_FUZZ=ON -DTARSEL_TESTS=OFF -DTARSEL_BENCH=OFF -DTARSEL_PLUGIN=OFF -DTARSEL_UNITY=ON -DTARSEL_UNITY_LIBRARIES=ON
cmake --build "$build" --target tarsel_fuzzers --parallel "$(nproc)"

status=0
while read -r name corpus; do
  [ -n "$name" ] || continue
  work="$(mktemp -d)"
  [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/
  echo "== $name: ${seconds}s"
  if ! "$build/fuzzers/$name" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$build/fuzzers/$name-" "$work" 2>"$build/fuzzers/$name.log"; then
    echo "!! $name failed; see $build/fuzzers/$name.log"
    tail -40 "$build/fuzzers/$name.log"
    status=1
  fi
  rm -rf "$work"
done < "$build/fuzzers.txt"
exit $status
