#!/usr/bin/env bash
# Installs every Debian package that the build, the tests and the tools need. Safe to run again.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache git clang libclang-rt-dev
  juce-modules-source fst-dev
  libboost-all-dev libpoco-dev libssl-dev zlib1g-dev libsqlite3-dev libsndfile1-dev libhunspell-dev hunspell-en-us
  nlohmann-json3-dev librapidxml-dev libmsgpack-cxx-dev libutfcpp-dev libmsgsl-dev libfftw3-dev robin-map-dev
  libfreetype-dev libfontconfig1-dev libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev
  libgl-dev libgl1-mesa-dri libasound2-dev
  libpng-dev libjpeg-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth
  zip unzip sox jq sqlite3 strace
  fonts-inter fonts-font-awesome python3-fonttools
)

# The walk in Ardour (scripts/ardour-editor-check.sh), only when asked for: Ardour is large.
if [ "${TARSEL_HOST_WALK_PACKAGES:-0}" = 1 ]; then
  packages+=(ardour xdotool x11-utils)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if ((${#missing[@]})); then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
