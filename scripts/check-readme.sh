#!/usr/bin/env bash
# Runs every command of the README, in order, in a fresh clone of the
# committed HEAD, as a new user would type them.
#   scripts/check-readme.sh [README]          default: README.md
#   scripts/check-readme.sh --list [README]   only list the commands found
#
# The commands are the lines of the README's ```sh blocks (blank lines and
# comments aside), each run with bash from the clone's top directory, with no
# standard input and HOME set to an empty directory of its own; each must end
# with status 0.  A line of the form
#   <!-- check: keys KEYS -->
# right before a block runs each of its commands in a pseudo-terminal of 80x25
# with KEYS typed (printf %b escapes: \r is Enter); and
#   <!-- check: skip REASON -->
# skips the block, naming the reason.  Indented code blocks are refused: a
# command in one would not be checked.  Output and other text that is not a
# command goes in ```text blocks.
set -euo pipefail
source_root="$(cd "$(dirname "$0")/.." && pwd)"
list_only=0
if [ "${1:-}" = --list ]; then
  list_only=1
  shift
fi
readme="${1:-$source_root/README.md}"
[ -f "$readme" ] || { echo "no such file: $readme" >&2; exit 2; }

# One record per command: kind (run, pty, skip), its argument (the keys or the
# reason), the command; tab-separated.
records="$(awk '
  function fault(message) { printf "%s:%d: %s\n", FILENAME, FNR, message > "/dev/stderr"; bad = 1 }
  /^<!-- check: .* -->$/ && !in_block {
    directive = $0
    sub(/^<!-- check: /, "", directive)
    sub(/ -->$/, "", directive)
    if (directive !~ /^(keys|skip) ./) fault("unknown check line: " directive)
    next
  }
  /^```sh$/ && !in_block { in_block = 1; next }
  /^```/ && in_block { in_block = 0; directive = ""; next }
  /^```(bash|shell|console|sh .*)$/ { fault("command block not marked ```sh: " $0) }
  /^```/ { in_other = !in_other; next }
  in_block {
    if ($0 ~ /^[[:space:]]*(#.*)?$/) next
    if (directive ~ /^skip /) print "skip\t" substr(directive, 6) "\t" $0
    else if (directive ~ /^keys /) print "pty\t" substr(directive, 6) "\t" $0
    else print "run\t-\t" $0
    next
  }
  !in_other && /^    [^ ]/ && after_blank { fault("indented code block: put commands in a ```sh block") }
  { after_blank = ($0 ~ /^[[:space:]]*$/) }
  # A check line belongs to the block right after it, blank lines aside.
  !in_other && !after_blank { directive = "" }
  END { if (in_block) fault("unterminated ```sh block"); exit bad }
' "$readme")"
[ -n "$records" ] || { echo "$readme: no commands found" >&2; exit 1; }
if ((list_only)); then
  awk -F '\t' '{ printf "%-5s %s%s\n", $1, $3, $1 == "run" ? "" : "  (" $2 ")" }' <<<"$records"
  exit 0
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
clone="$work/clone"
head="$(git -C "$source_root" rev-parse HEAD)"
git clone -q --no-checkout "$source_root" "$clone"
git -C "$clone" checkout -q "$head"
if [ -n "$(git -C "$source_root" status --porcelain)" ]; then
  echo "note: uncommitted changes in $source_root are not part of the check"
fi
mkdir "$work/home"
echo "README commands in a fresh clone of $(git -C "$clone" log -1 --format='%h %s')"

run=0
typed=0
skipped=0
number=0
while IFS=$'\t' read -r kind argument command; do
  number=$((number + 1))
  log="$work/command-$number.log"
  case "$kind" in
    skip)
      echo "skip  $command  ($argument)"
      skipped=$((skipped + 1))
      continue
      ;;
    run)
      echo "run   $command"
      status=0
      (cd "$clone" && HOME="$work/home" timeout 3600 bash -o pipefail -c "$command") \
        </dev/null >"$log" 2>&1 || status=$?
      run=$((run + 1))
      ;;
    pty)
      echo "pty   $command  (typing $argument)"
      status=0
      printf '%b' "$argument" |
        (cd "$clone" && HOME="$work/home" SHELL=/bin/bash timeout 600 \
           script -qec "stty rows 25 cols 80; $command" /dev/null) >"$log" 2>&1 || status=$?
      typed=$((typed + 1))
      ;;
  esac
  if ((status != 0)); then
    echo "--- last lines of its output:" >&2
    tail -n 40 "$log" >&2
    echo "FAILED with status $status: $command" >&2
    exit 1
  fi
done <<<"$records"
echo "README: $run commands run, $typed in a pseudo-terminal, $skipped skipped; all ended with status 0"
