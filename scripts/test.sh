#!/usr/bin/env bash
# Installs what is needed, builds everything (benchmarks included), runs every test, walks the bundle
# in Ardour where Ardour is installed (TARSEL_HOST_WALK, below), runs the framework's tests again
# under ThreadSanitizer (TARSEL_TSAN=0 skips it), then gives each fuzzer a bounded run
# (TARSEL_FUZZ_SECONDS, default 20; 0 skips them), the fuzzers side by side. Both need a build of
# their own, so below four processors they run only when asked (TARSEL_TSAN=1, TARSEL_FUZZ_SECONDS=N).
set -euo pipefail
cd "$(dirname "$0")/.."

# Each phase says the wall time so far and the processor time its commands used so far.
# (times runs in this shell, not in a subshell, so that it sees the commands this script ran.)
phase() {
  local cpu
  cpu=$(mktemp)
  times >"$cpu"
  echo "== [$(date -u +%H:%M:%S), ${SECONDS}s, cpu user/sys $(tail -1 "$cpu")] $*"
  rm -f "$cpu"
}

phase "installing packages"
bash scripts/install-deps.sh
# The race-detector and fuzzing builds link the toolkit archives of this build (scripts/prebuilt-thirdparty.sh).
export TARSEL_BUILD_DIR=${TARSEL_BUILD_DIR:-build}
build=$TARSEL_BUILD_DIR
# Parallel compile jobs and fuzzers (default: one per processor).
export TARSEL_JOBS=${TARSEL_JOBS:-$(nproc)}
# Most tests spend their time waiting (for the display server, the event loop's timers, a worker's
# answer) rather than computing: run one test per processor, the suite kept two processors busy a
# sixth of the time, and three per processor took a third of the time. Below four processors three
# tests run per processor; TARSEL_TEST_JOBS sets it.
if [ -z "${TARSEL_TEST_JOBS:-}" ]; then
  if [ "$TARSEL_JOBS" -lt 4 ]; then TARSEL_TEST_JOBS=$((TARSEL_JOBS * 3)); else TARSEL_TEST_JOBS=$TARSEL_JOBS; fi
fi
phase "building everything in $build"
# The libraries, test programs and benchmarks compile in batches (TARSEL_UNITY=OFF compiles them file
# by file; TARSEL_UNITY_LIBRARIES=OFF the libraries alone).
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARSEL_UNITY="${TARSEL_UNITY:-ON}" \
  -DTARSEL_UNITY_LIBRARIES="${TARSEL_UNITY_LIBRARIES:-${TARSEL_UNITY:-ON}}"
cmake --build "$build" --parallel "$TARSEL_JOBS"
phase "checking the test names the docs cite"
# Every test README.md and DEVELOPING.md name must be in the built list (a second or two).
python3 scripts/check-doc-test-names.py "$build"
phase "running the tests"
# Tests run under a fresh home so that user folders never touch the real ones (nor the desktop's
# configuration and data folders, which would otherwise be named apart from the home). Each test
# program has a system-wide folder of its own in the build tree: an earlier run's leftovers go first.
rm -rf "$build/test-roots"
# A failure inside a program that runs as one entry scrolls far up the log: the run ends by naming what failed.
ctest_status=0
env -u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME="$(mktemp -d)" ctest --test-dir "$build" --output-on-failure --parallel "$TARSEL_TEST_JOBS" --timeout 600 || ctest_status=$?
if [ "$ctest_status" != 0 ]; then
  phase "what failed"
  python3 scripts/ctest-failures.py "$build"
  exit "$ctest_status"
fi

# The VST3 SDK's own validator, when the machine has it (../shared/tools/vst3-validator, whose README
# says how it was built; TARSEL_VST3_VALIDATOR names another): its default and extensive suites on a
# copy of the bundle, so that nothing it does touches the build.
validator=${TARSEL_VST3_VALIDATOR:-../shared/tools/vst3-validator/validator}
if [ -x "$validator" ]; then
  phase "VST3 validator"
  bash scripts/vst3-validate.sh "$validator" "$build/Tarsel3.vst3"
else
  echo "== no VST3 validator at $validator: skipped"
fi

# The musician's walk in Ardour (scripts/ardour-editor-check.sh, both faces) and its own test, which
# plants faults in copies of the bundle and wants each to fail the walk naming it: wherever Ardour and
# the walk's tools are installed (TARSEL_HOST_WALK_PACKAGES=1 bash scripts/install-deps.sh installs
# them). TARSEL_HOST_WALK=0 skips both; =1 asks for them, and their tools missing then fail the run.
# They run alone, nothing beside them: the walk measures the instrument's idle processor time.
walk_failed=0
walk_missing=""
for tool in ardour ardour7-lua xdotool xwininfo Xvfb; do
  command -v "$tool" >/dev/null || walk_missing+=" $tool"
done
if [ "${TARSEL_HOST_WALK:-}" = 0 ]; then
  echo "== the Ardour walk is skipped (TARSEL_HOST_WALK=0)"
elif [ -n "$walk_missing" ]; then
  echo "== the Ardour walk is skipped: missing$walk_missing (TARSEL_HOST_WALK_PACKAGES=1 bash scripts/install-deps.sh installs them)"
  [ "${TARSEL_HOST_WALK:-}" != 1 ] || walk_failed=1
else
  phase "the Ardour walk"
  bash scripts/ardour-editor-check.sh "$build" || walk_failed=1
  phase "the Ardour walk's planted faults"
  python3 scripts/tests/walk-faults-test.py "$build" || walk_failed=1
fi

# Takes of the VST2 face in Qtractor (scripts/qtractor-take-check.sh): a sound edited live, saved and
# reopened twice, each take's notes against the live one's. Off unless TARSEL_QTRACTOR_TAKE=1 asks for
# it (Qtractor, JACK, jack_capture; where the machine has no ALSA sequencer, TARSEL_ALSA_STAND_IN).
if [ "${TARSEL_QTRACTOR_TAKE:-0}" = 1 ]; then
  phase "the Qtractor takes"
  bash scripts/qtractor-take-check.sh "$build" || walk_failed=1
fi

# The race detector's and the fuzzers' builds each add most of the main build's compile time; on fewer
# than four processors they would take the whole run past fifty minutes, so there they run only when
# TARSEL_TSAN=1 or TARSEL_FUZZ_SECONDS asks for them.
processors=$(nproc)
if [ -z "${TARSEL_TSAN:-}" ] && [ "$processors" -lt 4 ]; then
  echo "== the race detector is skipped on $processors processors (TARSEL_TSAN=1 runs it)"
  TARSEL_TSAN=0
fi
if [ "${TARSEL_TSAN:-1}" != 0 ]; then
  phase "ThreadSanitizer build and run"
  bash scripts/tsan-smoke.sh
fi

default_fuzz_seconds=20
if [ -z "${TARSEL_FUZZ_SECONDS:-}" ] && [ "$processors" -lt 4 ]; then
  echo "== the fuzzers are skipped on $processors processors (TARSEL_FUZZ_SECONDS=N runs them)"
  default_fuzz_seconds=0
fi
fuzz_seconds=${TARSEL_FUZZ_SECONDS:-$default_fuzz_seconds}
if [ "$fuzz_seconds" -gt 0 ]; then
  phase "fuzzers"
  bash scripts/fuzz-smoke.sh "$fuzz_seconds"
fi
if [ "$walk_failed" != 0 ]; then
  echo "== the Ardour walk or its planted faults failed (above)"
  exit 1
fi
phase "done"
