#!/usr/bin/env bash
# Builds the three programs (Release, in build/run) and starts one of them on
# this terminal.
#   scripts/run.sh              oneway
#   scripts/run.sh contrasts    or control
# Needs the compiler and CMake; the libraries the programs are built with
# (GMP and MPFR for the exact figures, Boost.Math, nlohmann-json) are
# installed through apt-get when they are missing.  Uses Ninja when it is
# there, else Makefiles, on every core either way.  The build shows its progress; the
# configuration is logged to build/run/configure.log and shown when it fails.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
program="${1:-oneway}"
case "$program" in
  oneway | contrasts | control) ;;
  *) echo "usage: scripts/run.sh [oneway|contrasts|control]" >&2; exit 2 ;;
esac
libraries=(libgmp-dev libmpfr-dev libboost-math1.81-dev nlohmann-json3-dev)
"$root/scripts/install-packages.sh" "${libraries[@]}"

build="$root/build/run"
generator="Unix Makefiles"
command -v ninja >/dev/null && generator="Ninja"
mkdir -p "$build"

if [ ! -f "$build/CMakeCache.txt" ]; then
  echo "configuring $build ($generator)"
  log="$build/configure.log"
  if ! cmake -S "$root" -B "$build" -G "$generator" -DCMAKE_BUILD_TYPE=Release \
         -DBUILD_TESTING=OFF -DANOVA_BUILD_BENCH=OFF >"$log" 2>&1; then
    cat "$log" >&2
    # A failed first configuration is not kept: the next run starts afresh.
    rm -f "$build/CMakeCache.txt"
    exit 1
  fi
fi
cmake --build "$build" --parallel "$(nproc)" --target oneway contrasts control
exec "$build/programs/$program/$program"
