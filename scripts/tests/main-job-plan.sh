#!/usr/bin/env bash
# Command 1 builds what its main job runs and what the README has a user run after it, and nothing
# else: its targets must give the bundle, the engine inside it, both players, the console client and
# the two writers, without a test program, benchmark or fuzzer among their steps.
# Usage: main-job-plan.sh <ninja> <configured build folder>
set -euo pipefail
ninja=$1
build=$2
script="$(dirname "$0")/../build.sh"

targets=$(sed -n 's/^cmake --build .*--target \(.*\)$/\1/p' "$script")
if [ -z "$targets" ]; then
  echo "scripts/build.sh names no targets: it builds the whole tree" >&2
  exit 1
fi
# shellcheck disable=SC2086 # one word per target
plan=$("$ninja" -C "$build" -t commands $targets)

status=0
for output in Tarsel3.vst3/Contents/x86_64-linux/Tarsel3.so Tarsel3.vst3/Contents/libtarselProcessor.so \
              tools/tarsel_bundle_play tools/tarsel_play tools/tarsel_console tools/tarsel_strip_writer \
              tools/tarsel_preset_writer; do
  if ! grep -q -- "$output" <<<"$plan"; then
    echo "the main job's build does not make $output" >&2
    status=1
  fi
done
extra=$(grep -o -E -- '-o [^ ]*(_tests|_bench|bench/|fuzz)[^ ]*' <<<"$plan" | head -5 || true)
if [ -n "$extra" ]; then
  echo "the main job's build compiles what only command 2 needs:" >&2
  echo "$extra" >&2
  status=1
fi
echo "$(grep -c . <<<"$plan") steps for: $targets"
exit $status
