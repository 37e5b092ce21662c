#!/usr/bin/env bash
# Runs the VST3 SDK's validator on a copy of a built bundle: its default suite, then its extensive
# one (-e). Prints each suite's counts against the counts expected and the tests that failed; exits 1
# when a test failed, a suite ran fewer tests than expected or did not report its result, 2 on wrong
# usage.
# Usage: scripts/vst3-validate.sh VALIDATOR BUNDLE
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 VALIDATOR BUNDLE" >&2; exit 2; }
[ -x "$1" ] || { echo "no validator at $1" >&2; exit 2; }
# Run from a scratch folder: the path is made absolute first.
validator="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
bundle=$2
[ -d "$bundle" ] || { echo "no bundle at $bundle" >&2; exit 2; }

# The instrument's files (preferences, the factory content, the preset database) go to a scratch
# home and system root, never the user's or the machine's.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -a "$bundle" "$work/"
mkdir -p "$work/home" "$work/system"
copy="$work/$(basename "$bundle")"

# How many tests each suite runs on this instrument (its one class, its buses and its programs); a
# suite that runs fewer skipped some, which is no pass.
expected_default=47 expected_extensive=537
echo "VST3 validator: expecting $expected_default tests in the default suite, $expected_extensive in the extensive one"

status=0
for suite in default extensive; do
  expected=$expected_default
  [ "$suite" = extensive ] && expected=$expected_extensive
  flags=()
  [ "$suite" = extensive ] && flags=(-e)
  log="$work/$suite.log"
  set +e
  (cd "$work" && env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME HOME="$work/home" \
    NORVANE_SYSTEM_ROOT="$work/system" "$validator" "${flags[@]}" "$copy") >"$log" 2>&1
  rc=$?
  set -e
  passed=$(grep -c '^\[Succeeded\]' "$log" || true)
  failed=$(grep -c '^\[Failed\]' "$log" || true)
  result=$(grep -m1 '^Result:' "$log" || true)
  echo "VST3 validator, $suite suite: $passed passed of $expected expected, $failed failed (exit $rc; ${result:-no result line})"
  if [ "$((passed + failed))" -lt "$expected" ]; then
    echo "VST3 validator, $suite suite: only $((passed + failed)) tests ran, $expected expected"
    status=1
  fi
  if [ "$rc" -ne 0 ] || [ "$failed" -ne 0 ] || [ -z "$result" ]; then
    status=1
    # Each failed test with the lines it printed before its verdict.
    grep -B8 '^\[Failed\]' "$log" || tail -40 "$log"
  fi
done
exit "$status"
