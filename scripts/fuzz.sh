#!/usr/bin/env bash
# A bounded run of every libFuzzer harness under fuzz/ (about a minute and a
# half in all), starting from the seed inputs in fuzz/corpus/.  Skipped
# with a message when clang with libFuzzer is not installed.
#   scripts/fuzz.sh              15 seconds per harness
#   FUZZ_SECONDS=600 scripts/fuzz.sh
#   FUZZ_HARNESSES="data_file_fuzz file_report_fuzz" scripts/fuzz.sh
# New inputs the run finds go to a scratch directory, not into the tree; a
# finding stops the script with the harness's report, and the input that
# shows it is kept in build/fuzz/findings/<harness>/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${FUZZ_SECONDS:-15}"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
probe="$scratch/probe"
mkdir "$probe"
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' \
  >"$probe/probe.cpp"
if ! command -v clang++ >/dev/null 2>&1 ||
  ! clang++ -fsanitize=fuzzer "$probe/probe.cpp" -o "$probe/probe" >/dev/null 2>&1; then
  echo "fuzz: clang++ with libFuzzer not found; the fuzz run is skipped"
  exit 0
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

# The longest input each harness is given: typed lines are at most 255
# characters; key sequences are short; whole runs and data files need room
# for a design.
# Whole reports need room for a design of several spool blocks (a block is
# 1024 values); their messages and reports are not shown (-close_fd_mask).
declare -A max_len=([number_parse_fuzz]=300 [key_decoder_fuzz]=512 [line_editor_fuzz]=2048
  [program_fuzz]=4096 [data_file_fuzz]=16384 [file_report_fuzz]=65536)
declare -A extra=([file_report_fuzz]=-close_fd_mask=3)
harnesses="${FUZZ_HARNESSES:-number_parse_fuzz key_decoder_fuzz line_editor_fuzz program_fuzz data_file_fuzz file_report_fuzz}"
for harness in $harnesses; do
  findings="build/fuzz/findings/$harness"
  mkdir -p "$scratch/$harness/corpus" "$findings"
  echo "fuzz: $harness for ${seconds}s"
  if ! build/fuzz/fuzz/"$harness" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len="${max_len[$harness]}" -print_final_stats=1 ${extra[$harness]:-} \
    -artifact_prefix="$findings/" \
    "$scratch/$harness/corpus" "fuzz/corpus/$harness" >"$scratch/$harness/log" 2>&1; then
    tail -n 60 "$scratch/$harness/log"
    echo "fuzz: $harness found a fault; its input is in $findings/"
    exit 1
  fi
  grep -E '^#[0-9]+[[:space:]]+DONE' "$scratch/$harness/log" || true
done
