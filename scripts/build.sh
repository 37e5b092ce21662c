#!/usr/bin/env bash
# Installs what is needed, builds the engine and the bundle, and runs the main job.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
build=${TARSEL_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --parallel "$(nproc)"

# The main job: the built bundle loaded through its VST3 entry, as a host does, playing into a WAV file.
"$build/tools/tarsel_bundle_play" --bundle "$build/Tarsel3.vst3" --out "$build/Tarsel3-demo.wav"
echo "Demo written to $build/Tarsel3-demo.wav"
# The same notes through the engine alone, loaded by path.
"$build/tools/tarsel_play" --engine "$build/processor/libtarselProcessor.so" --out "$build/Tarsel3-engine-demo.wav"
echo "Engine demo written to $build/Tarsel3-engine-demo.wav"
