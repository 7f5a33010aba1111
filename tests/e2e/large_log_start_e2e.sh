#!/usr/bin/env bash
# The first start on a long-used file: a log of 12,000 rows (and one of
# 30,000) without its indexes or statistics, so that start-up builds them
# and the log upkeep analyses the table on its own connection while the
# hosts' tasks start. Every host's row must show an answer within LIMIT
# seconds, on each of several starts (the upkeep's timing against the
# staged start differs from one start to the next).
#
# Usage (inside the namespace, as root):
#   tests/e2e/large_log_start_e2e.sh BUILD_DIR
# The Wine prefix is $QERNO_WINEPREFIX (one of its own, with a virtual desktop).
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD="$1"
export WINEPREFIX="${QERNO_WINEPREFIX:?the prefix of this test}"
export QERNO_WINEPREFIX="$WINEPREFIX"

TITLE="Qerno网络检测"
LIMIT=20           # seconds every row may take to show an answer
DESK=1280x800
# Hosts that answer in the test namespace (scripts/netns).
ADDRESSES="198.18.1.1 198.18.1.4 198.18.1.2 198.18.0.1"
# Each start's log: below the size whose index start-up defers (the
# program's own connection builds it), then above it (the upkeep does).
LOG_ROWS_PER_START="12000 12000 12000 30000"

RUN="$(mktemp -d "$BUILD/large-log-start-run.XXXXXX")"
source "$ROOT/tests/e2e/e2e_steps.sh"
PROGRAM_PID=""
cleanup() {
  wineserver -k 2>/dev/null
  stop_xvfb
  rm -rf "$RUN"
}
trap cleanup EXIT

start_own_display

# A file as an earlier version left it: the hosts, and `rows` log rows of a
# week ago in a log table without indexes; no statistics.
make_file() {
  local rows="$1" id=0 values="" ip
  rm -f "$RUN/database.db" "$RUN/database.db-wal" "$RUN/database.db-shm"
  for ip in $ADDRESSES; do
    id=$((id + 1))
    values+="${values:+,}($id, '主机$id', '$ip', 0, 49152, 100, 49344, 200, 33023, 2000, 255, 0, 1, 0)"
  done
  sql "PRAGMA journal_mode = WAL;
       CREATE TABLE serverlist (id INTEGER PRIMARY KEY, servername TEXT, serverip TEXT,
         time1 INTEGER, color1 INTEGER, time2 INTEGER, color2 INTEGER, time3 INTEGER, color3 INTEGER,
         time4 INTEGER, color4 INTEGER, auto INTEGER, record INTEGER, handle INTEGER);
       INSERT INTO serverlist VALUES $values;
       CREATE TABLE record (id INTEGER PRIMARY KEY, name TEXT, ip TEXT, list_id INTEGER,
         time INTEGER, color INTEGER, date TEXT, type INTEGER);
       WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $rows)
       INSERT INTO record (name, ip, list_id, time, color, date, type)
         SELECT '主机1', '198.18.1.1', 1, 2000, 255,
                datetime('now', 'localtime', '-7 days', '+' || i || ' seconds'), 3 FROM n;" >/dev/null
}

# The rows whose status cell does not show an answer, one line each.
rows_without_answer() { helper cells "$TITLE" 2 | grep -v '网络可通'; }

prepare_desktop_prefix
cp "$BUILD/app/qerno.exe" "$BUILD/tests/e2e/helper/qerno-e2e-helper.exe" "$RUN/"
hosts=$(echo $ADDRESSES | wc -w)
start=0
for rows in $LOG_ROWS_PER_START; do
  start=$((start + 1))
  make_file "$rows"
  (cd "$RUN" && exec "$ROOT/scripts/wine-run" qerno.exe >/dev/null 2>&1) &
  PROGRAM_PID=$!
  helper find "$TITLE" >/dev/null || { fail "start $start: the program did not start"; continue; }
  shown=""
  for _ in $(seq 1 $((LIMIT * 2))); do
    listed=$(helper cells "$TITLE" 2 | grep -c .)
    if [ "$listed" = "$hosts" ] && [ -z "$(rows_without_answer)" ]; then shown=yes; break; fi
    sleep 0.5
  done
  if [ -n "$shown" ]; then pass "start $start ($rows log rows): every host's row shows an answer"
  else fail "start $start ($rows log rows): rows without an answer after ${LIMIT}s: $(rows_without_answer | tr '\t\n' ' |')"; fi
  for _ in $(seq 1 $((LIMIT * 2))); do
    indexes=$(sql "SELECT count(*) FROM sqlite_master WHERE name IN ('record_type', 'record_date')")
    [ "$indexes" = 2 ] && break
    sleep 0.5
  done
  [ "$indexes" = 2 ] || fail "start $start: the log's indexes were not built ($indexes of 2)"
  wineserver -k 2>/dev/null
  wait "$PROGRAM_PID" 2>/dev/null
done
finish
