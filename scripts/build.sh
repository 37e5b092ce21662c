#!/usr/bin/env bash
# Installs what is needed, builds the engine and the bundle, and runs the main job.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
build=${TARSEL_BUILD_DIR:-build}
# Configured as command 2 (scripts/test.sh) configures, so that it reuses everything built here; but
# only what the main job runs and what the README has a user run is built (the bundle with its
# engine, the two players, the console client, the strip writer and the preset writer), the libraries in batches of
# sources: the test programs and benchmarks are command 2's.
unity=${TARSEL_UNITY:-ON}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARSEL_UNITY="$unity" \
  -DTARSEL_UNITY_LIBRARIES="${TARSEL_UNITY_LIBRARIES:-$unity}"
cmake --build "$build" --parallel "${TARSEL_JOBS:-$(nproc)}" --target Tarsel3 tarsel_bundle_play tarsel_play tarsel_console tarsel_strip_writer tarsel_preset_writer

# The main job: the built bundle loaded through its VST3 entry, as a host does, playing into a WAV file.
"$build/tools/tarsel_bundle_play" --bundle "$build/Tarsel3.vst3" --out "$build/Tarsel3-demo.wav"
echo "Demo written to $build/Tarsel3-demo.wav"
# The same notes through the engine alone, loaded by path.
"$build/tools/tarsel_play" --engine "$build/processor/libtarselProcessor.so" --out "$build/Tarsel3-engine-demo.wav"
echo "Engine demo written to $build/Tarsel3-engine-demo.wav"
