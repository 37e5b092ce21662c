#!/usr/bin/env bash
# Compiler launcher for batched translation units (CMake's unity sources): most of a test file's
# compile time goes into code that every file of its program instantiates again (test framework,
# toolkit, standard library), and a batch instantiates it once.
#
# Sources written to be compiled alone may clash in a batch (two helpers of the same name in
# anonymous namespaces, different `using namespace` lines). A batch that fails is cut before the
# source the first error arose in and both parts are compiled the same way; the parts are joined into
# the one object the build expects. So a new file never breaks the build by its neighbours, and an
# error of a file on its own is reported as usual, from that file compiled alone.
#
# Usage: unity-compile.sh <compiler command ... -MF <dep> -o <object> -c <source>>
set -u

args=("$@")
src="" out="" dep=""
for ((i = 0; i < ${#args[@]}; i++)); do
  case ${args[i]} in
    -c) src=${args[i + 1]} ;;
    -o) out=${args[i + 1]} ;;
    -MF) dep=${args[i + 1]} ;;
  esac
done
case $src in
  */Unity/unity_*) ;;
  *) exec "$@" ;;
esac

# A failing batch stops at its first error: the rest of its diagnostics would be discarded anyway.
case " ${args[*]} " in
  *clang*) stop_early=-ferror-limit=1 ;;
  *) stop_early=-fmax-errors=1 ;;
esac

# A scratch folder of this run's own: two runs for the same object at once (two builds of one build
# folder) would otherwise empty each other's folder, and a part's messages would be gone before they
# are shown.
work=$(mktemp -d "$out.parts.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
parts=()
deps=()

# attempt <name> <source> <extra flags...>: compiles one source into $work/<name>.o.
attempt() {
  local name=$1 source=$2
  shift 2
  local cmd=("${args[@]}")
  for ((i = 0; i < ${#cmd[@]}; i++)); do
    case ${cmd[i]} in
      -c) cmd[i + 1]=$source ;;
      -o) cmd[i + 1]=$work/$name.o ;;
      -MF) cmd[i + 1]=$work/$name.d ;;
    esac
  done
  "${cmd[@]}" "$@" 2>"$work/$name.err"
}

# culprit <error file> <sources...>: the position of the last source named up to the first error.
culprit() {
  local context
  context=$(sed -n '1,/ error: /p' "$1")
  shift
  local i
  for ((i = $#; i >= 1; i--)); do
    if grep -qF -- "${!i}" <<<"$context"; then
      echo $((i - 1))
      return
    fi
  done
  echo 0
}

# compile_group <name> <sources...>: objects for the sources, as few as compile.
compile_group() {
  local name=$1
  shift
  # A batch of one source that failed once (a compiler killed for memory, a full disk for a moment)
  # may compile alone: its empty remainder has nothing to compile, and splitting it would never end.
  (($# > 0)) || return 0
  if (($# == 1)); then
    if attempt "$name" "$1"; then
      cat "$work/$name.err" >&2
      parts+=("$work/$name.o")
      deps+=("$work/$name.d")
      return 0
    fi
    cat "$work/$name.err" >&2
    return 1
  fi
  printf '#include "%s"\n' "$@" >"$work/$name.cxx"
  if attempt "$name" "$work/$name.cxx" "$stop_early"; then
    cat "$work/$name.err" >&2
    parts+=("$work/$name.o")
    deps+=("$work/$name.d")
    return 0
  fi
  split_group "$name" "$work/$name.err" "$@"
}

# split_group <name> <error file> <sources...>: compiles the sources before the failing one
# together, then the rest.
split_group() {
  local name=$1 err=$2
  shift 2
  local cut
  cut=$(culprit "$err" "$@")
  ((cut > 0)) || cut=1
  compile_group "${name}a" "${@:1:cut}" && compile_group "${name}b" "${@:cut+1}"
}

mapfile -t files < <(sed -n 's/^#include "\(.*\)"$/\1/p' "$src")
if "$@" "$stop_early" 2>"$work/all.err"; then
  cat "$work/all.err" >&2
  exit 0
fi
if ((${#files[@]} == 0)); then
  # Not a batch this script can read: its sources cannot be compiled apart.
  cat "$work/all.err" >&2
  echo "error: $src: the batch failed and names no source to compile apart" >&2
  exit 1
fi
echo "note: $src: its sources clash when compiled together; compiling them in smaller groups:" >&2
grep -m1 -e ' error: ' "$work/all.err" >&2
split_group p "$work/all.err" "${files[@]}" || exit 1
ld -r -o "$out" "${parts[@]}" || exit 1
if [ -n "$dep" ]; then
  {
    printf '%s: \\\n' "$out"
    for d in "${deps[@]}"; do
      sed -e '1s/^[^:]*://' -e '$s/$/ \\/' "$d"
    done
    echo
  } >"$dep"
fi
