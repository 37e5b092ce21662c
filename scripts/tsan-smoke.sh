#!/usr/bin/env bash
# Builds the framework's tests with ThreadSanitizer on the project's own code and runs the tests that
# drive several threads at once (audio thread, user interface, timers, swaps); the whole binaries run,
# so every test that starts a thread is checked (the console and its messaging library included).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${TARSEL_TSAN_BUILD_DIR:-build-tsan}
jobs=${TARSEL_JOBS:-$(nproc)}
# Everything compiles in batches of sources: this build exists only to run the checks. The toolkit
# is never instrumented: its archives come from the main build when it has them.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARSEL_SANITIZE=thread -DTARSEL_BENCH=OFF \
  -DTARSEL_UNITY=ON -DTARSEL_UNITY_LIBRARIES=ON -DTARSEL_PREBUILT_THIRDPARTY="$(bash scripts/prebuilt-thirdparty.sh)"
# Of the widget library's UI side only the OpenGL tests, the feedback-stream queue and the log view
# run (and only they are built here): the rest lives on the message thread alone (its entry points
# assert it), while the editor's render thread walks the widget tree, the audio thread feeds the
# queue and any thread logs into the log view.
targets=(wrapperlib_tests ipc_tests wrapperlib_remote_tests jucenorvanelib_tests jucenorvanelib_ui_tests)
cmake --build "$build" --target "${targets[@]}" --parallel "$jobs"

filter=${TARSEL_TSAN_FILTER:-*}
# The longest access history: the toolkit's message objects are freed by its own uninstrumented code,
# and a report against one can only be matched to the suppressions above when the other access's stack
# is still in the history (with the default, some were printed as "failed to restore the stack").
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 history_size=7 suppressions=$PWD/scripts/tsan.supp ${TSAN_OPTIONS:-}"
for t in "${targets[@]}"; do
  bin=$(find "$build" -name "$t" -type f -executable | head -1)
  # The widget tests render headless; the few that open windows need a display, as under ctest.
  run=()
  if [ "$t" = jucenorvanelib_ui_tests ] && [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    run=(xvfb-run -a -s "-screen 0 1600x1200x24")
  fi
  target_filter=$filter
  [ "$t" = jucenorvanelib_ui_tests ] && target_filter=${TARSEL_TSAN_UI_FILTER:-OpenGL*:HistoryRing*:LoggerOutputView*}
  echo "== $t ($target_filter)"
  # A fresh home and system-wide folder, as under ctest: the machine's own are never touched.
  env -u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME="$(mktemp -d)" NORVANE_SYSTEM_ROOT="$(mktemp -d)" \
    "${run[@]}" "$bin" --gtest_filter="$target_filter"
done
