#!/usr/bin/env bash
# Builds one program (Release) and starts it on this terminal.
#   scripts/run.sh              oneway
#   scripts/run.sh contrasts    or control
# Needs only the compiler and CMake; uses Ninja when it is there.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
program="${1:-oneway}"
case "$program" in
  oneway | contrasts | control) ;;
  *) echo "usage: scripts/run.sh [oneway|contrasts|control]" >&2; exit 2 ;;
esac
build="$root/build/run"
generator="Unix Makefiles"
command -v ninja >/dev/null && generator="Ninja"
mkdir -p "$build"
log="$build/build.log"
# The build says nothing unless it fails: the program clears the screen anyway.
if ! { [ -f "$build/CMakeCache.txt" ] ||
       cmake -S "$root" -B "$build" -G "$generator" -DCMAKE_BUILD_TYPE=Release \
         -DBUILD_TESTING=OFF -DANOVA_BUILD_BENCH=OFF; } >"$log" 2>&1 ||
   ! cmake --build "$build" --target "$program" >>"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi
exec "$build/programs/$program/$program"
