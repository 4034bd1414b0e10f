#!/usr/bin/env bash
# Checks that a terminal's scrollback holds an interactive session once:
# oneway runs in a tmux pane of 80x25 (tmux keeps in its history what an
# erase of the whole display wipes), is suspended with Ctrl-Z and continued,
# the pane is resized twice, and the session is typed to its report; then
# the pane's history and screen must be the piped session's text exactly.
#   scripts/check-scrollback.sh [PROGRAM]    default: build/run/programs/oneway/oneway
# Without tmux the check is skipped.
set -euo pipefail
program="$(realpath "${1:-build/run/programs/oneway/oneway}")"
command -v tmux >/dev/null || { echo "scrollback check: tmux is not installed, skipped"; exit 0; }
work="$(mktemp -d)"
socket="$work/socket"
t() { tmux -S "$socket" -f /dev/null "$@"; }
trap 't kill-server 2>/dev/null || true; rm -rf "$work"' EXIT

printf '%s\n' 2 3 1 2 3 3 4 5 6 | "$program" > "$work/piped.txt"
wait_for() {  # `text` on the pane's screen, within 10 s
  for _ in $(seq 100); do
    t capture-pane -p | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  echo "scrollback check: '$1' did not come" >&2
  t capture-pane -p >&2
  return 1
}

t new-session -d -x 80 -y 25 "$program"
t set-option -g remain-on-exit on
t set-option -g history-limit 10000
pid="$(t display-message -p '#{pane_pid}')"
wait_for "Enter number of treatments"
t send-keys 2 Enter 3 Enter 1 Enter 2 Enter
wait_for "y( 1 , 3 )=?"
# Ctrl-Z, then continued (as fg would, without a shell's lines in between).
t send-keys C-z
for _ in $(seq 50); do
  [ "$(ps -o stat= -p "$pid" | cut -c1)" = T ] && break
  sleep 0.1
done
kill -CONT "$pid"
wait_for "y( 1 , 3 )=?"
t resize-window -x 100 -y 30
sleep 0.3
t resize-window -x 90 -y 26
sleep 0.3
t send-keys 3 Enter 3 Enter 4 Enter 5 Enter 6 Enter
wait_for "Estimate of"
sleep 0.3

# Trailing blanks and trailing empty lines aside, and tmux's own line.
t capture-pane -p -S - -E - | sed -e 's/[[:space:]]*$//' -e '/^Pane is dead/d' > "$work/held.txt"
sed 's/[[:space:]]*$//' "$work/piped.txt" > "$work/want.txt"
sed -i -e :a -e '/^\n*$/{$d;N;ba' -e '}' "$work/held.txt" "$work/want.txt"
if ! diff -u "$work/want.txt" "$work/held.txt"; then
  echo "scrollback check: tmux's history and screen are not the session once" >&2
  exit 1
fi
echo "scrollback check: tmux holds the session once ($(wc -l < "$work/want.txt") lines)"
