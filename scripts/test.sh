#!/usr/bin/env bash
# Installs what the build and the tests need when it is missing (Debian
# packages), then configures, builds and runs every test of one preset.
#   scripts/test.sh            the Release build, warnings as errors
#   scripts/test.sh sanitize   the Debug build with ASan and UBSan
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-ci}"

packages=(g++ cmake ninja-build libgtest-dev libgmock-dev libmpfr-dev libgmp-dev libvterm-dev pkg-config
          dpkg-dev mandoc libboost-math1.81-dev nlohmann-json3-dev librsvg2-bin libxml2-utils)
scripts/install-packages.sh "${packages[@]}"

cmake --preset "$preset"
cmake --build --preset "$preset"
# ctest pads every result line with dots out to the longest test name; each
# line here is only as long as its own name needs.
ctest --preset "$preset" | sed -u -E 's/ \.{3,} *(\*\*\*)?/  \1/'
