#!/usr/bin/env bash
# Checks the manual pages: mandoc's lint at every level, style included, and a
# rendering that fits 80 columns.
#   scripts/lint-man.sh [PAGE.1 ...]       default: man/*.1
# The pages refer to each other; mandoc looks such references up in
# /usr/share/man only, so a reference to one of the three pages is no fault
# before they are installed.  Every other message is.
set -euo pipefail
export LC_ALL=C.UTF-8
cd "$(dirname "$0")/.."
(($#)) || set -- man/*.1

status=0
messages="$(mandoc -T lint -W style "$@" 2>&1 || true)"
faults="$(grep -Ev 'STYLE: referenced manual not found: Xr (oneway|contrasts|control) 1$' \
          <<<"$messages" || true)"
if [ -n "$faults" ]; then
  echo "$faults" >&2
  status=1
fi
for page in "$@"; do
  width="$(mandoc -T utf8 -O width=80 "$page" | sed "s/.\x08//g" | wc -L)"
  if ((width > 80)); then
    echo "$page: a rendered line takes $width columns, more than 80" >&2
    status=1
  fi
done
((status == 0)) && echo "manual pages: lint clean, rendered within 80 columns: $*"
exit "$status"
