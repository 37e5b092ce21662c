#!/usr/bin/env bash
# Installs what is needed, builds everything (benchmarks included) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
build=${TARSEL_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --parallel "$(nproc)"
# Tests run under a fresh home so that user folders never touch the real ones.
export HOME="$(mktemp -d)"
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout 300
