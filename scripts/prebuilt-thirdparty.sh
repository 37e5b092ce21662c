#!/usr/bin/env bash
# Prints the main build's folder (TARSEL_BUILD_DIR, default build) when it holds the toolkit and SDK
# archives that the check-only builds (race detector, fuzzers) link instead of compiling them again;
# prints nothing otherwise, and those builds compile their own.
set -euo pipefail
cd "$(dirname "$0")/.."
main=${TARSEL_BUILD_DIR:-build}
if [ -f "$main/cmake/thirdparty/libjuce_modules.a" ] && [ -f "$main/cmake/thirdparty/libvst3sdk.a" ]; then
  realpath "$main"
fi
