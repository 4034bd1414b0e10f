#!/usr/bin/env bash
# The one-way analysis of data that live in PostgreSQL, without exporting
# the rows: the server adds up each treatment's count, sum and sum of squares
# over an exact NUMERIC column (one GROUP BY, k rows back), and `oneway
# --sums -` does the exact analysis from them.  As a check, the same rows
# exported whole give the same figures with --accurate, to every digit.
#
# A throw-away cluster in a temporary folder, started and stopped here; the
# server refuses to run as root, so as root it runs as the postgres user the
# Debian package creates.
#   examples/postgresql.sh            ONEWAY=path/to/oneway ROWS=1000000
set -euo pipefail
oneway="$(command -v "${ONEWAY:-oneway}")"
rows="${ROWS:-1000000}"
bin="$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)"

work="$(mktemp -d)"
as_server_user() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
[ "$(id -u)" -ne 0 ] || chown postgres "$work"
stop() {
  as_server_user "$bin/pg_ctl" -D "$work/data" -m fast -w stop >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap stop EXIT

# The cluster: no TCP port, its socket in the temporary folder.
as_server_user "$bin/initdb" -D "$work/data" -U postgres -A trust --no-sync >/dev/null
as_server_user "$bin/pg_ctl" -D "$work/data" -l "$work/server.log" -w \
  -o "-c listen_addresses='' -k $work -c fsync=off" start >/dev/null
sql() { as_server_user psql -h "$work" -U postgres -d postgres -X -q -v ON_ERROR_STOP=1 "$@"; }

# A table of 7 varieties: yields near 10^5 with one to three decimals, the
# kind of data whose float variance loses its digits.
sql <<SQL
CREATE TABLE yields (id bigint, variety text, yield numeric);
INSERT INTO yields
SELECT i, 'variety-' || (i % 7),
       100000 + (i % 7) * 0.5
              + ((i * 7919) % 1009) * (CASE i % 3 WHEN 0 THEN 0.1 WHEN 1 THEN 0.01 ELSE 0.001 END)
FROM generate_series(1::bigint, $rows) AS i;
SQL

# The exact sums of each variety, in the order the varieties first appear.
sql -c "COPY (SELECT variety AS label, count(*) AS n, sum(yield) AS sum,
                     sum(yield * yield) AS sum_squares
              FROM yields GROUP BY variety ORDER BY min(id)) TO STDOUT CSV HEADER" |
  "$oneway" --sums - --json >"$work/from-sums.json"

# The check: every row exported, and read with the exact computation.
sql -c "COPY (SELECT variety, yield FROM yields ORDER BY id) TO STDOUT CSV HEADER" >"$work/rows.csv"
"$oneway" "$work/rows.csv" --accurate --json >"$work/from-rows.json"

exact_texts() { jq -c '[.figures | .. | objects | select(has("exact_text")) | .exact_text]' "$1"; }
# The report's twelve figures, each to every digit.
if [ "$(exact_texts "$work/from-sums.json" | jq length)" -lt 12 ] ||
  [ "$(exact_texts "$work/from-sums.json")" != "$(exact_texts "$work/from-rows.json")" ]; then
  echo "postgresql: the figures from the sums differ from those of the rows" >&2
  exit 1
fi
echo "postgresql: $rows rows, $(jq '.design.k' "$work/from-sums.json") varieties;" \
  "f = $(jq -r '.figures.f.exact_text' "$work/from-sums.json") from the sums and from the rows"
