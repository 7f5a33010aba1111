#!/usr/bin/env bash
# Outage rows end to end: the real program under Wine, inside a test
# namespace of scripts/netns, with another program (sqlite3) holding the
# file's write lock and a kill in the middle of an outage. Replies of a test
# host are dropped with nftables; the rows are read from database.db.
#   1. the write lock held 12 s while the host goes down and comes back: its
#      row has the episode's real start and end, and no log row is missing;
#   2. the lock taken after the host is already down: the row is closed;
#   3. the program killed during an outage, on a file with 12,000 log rows
#      more and no statistics, then started: the row ends at the last time the
#      killed run monitored the host, not at the new start;
#   4. "退出" while the host is down: no row is left open.
#
# Usage (inside the namespace, as root):
#   tests/e2e/outage_rows_e2e.sh BUILD_DIR
# The Wine prefix is $QERNO_WINEPREFIX (one of its own, with a virtual desktop).
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD="$1"
export WINEPREFIX="${QERNO_WINEPREFIX:?the prefix of this test}"
export QERNO_WINEPREFIX="$WINEPREFIX"
export QERNO_TEST_HOLDBACK_SECONDS=3

TITLE="Qerno网络检测"
LIMIT=60           # seconds a row may take to show
HOLD_SECONDS=12    # the other program's write lock
DESK=1280x800
NFT_TABLE="inet qerno_outage_rows_e2e"
OLD_LOG_ROWS=12000
# A host down: three unanswered cycles of 2 s each, and some slack.
DOWN_SECONDS=9

RUN="$(mktemp -d "$BUILD/outage-rows-run.XXXXXX")"
source "$ROOT/tests/e2e/e2e_steps.sh"
HOLDER_PID=""
PROGRAM_PID=""
cleanup() {
  nft delete table $NFT_TABLE 2>/dev/null
  [ -n "$HOLDER_PID" ] && kill "$HOLDER_PID" 2>/dev/null
  wineserver -k 2>/dev/null
  stop_xvfb
  rm -rf "$RUN"
}
trap cleanup EXIT

start_own_display


# Seconds since the epoch of a date text of the file (the program's local
# time is this machine's).
seconds_of() { date -d "$1" +%s; }

# Waits until the query gives a non-empty, non-zero answer; prints it.
wait_sql() {
  local query="$1" out
  for _ in $(seq 1 $((LIMIT * 2))); do
    out=$(sql "$query")
    if [ -n "$out" ] && [ "$out" != 0 ]; then echo "$out"; return 0; fi
    sleep 0.5
  done
  return 1
}

# Another program holds the file's write lock for HOLD_SECONDS, from now.
hold_write_lock() {
  ( printf 'BEGIN IMMEDIATE;\n'; sleep "$HOLD_SECONDS"; printf 'COMMIT;\n' ) |
    sqlite3 "$RUN/database.db" >/dev/null 2>&1 &
  HOLDER_PID=$!
  # Held once a write of ours finds the file busy.
  for _ in $(seq 1 20); do
    if ! sqlite3 "$RUN/database.db" "BEGIN IMMEDIATE; ROLLBACK;" >/dev/null 2>&1; then
      pass "another program holds the write lock"; return 0
    fi
    sleep 0.1
  done
  fail "the other program did not get the write lock"
}
lock_released() { wait "$HOLDER_PID" 2>/dev/null; HOLDER_PID=""; }

start_program() {
  (cd "$RUN" && exec "$ROOT/scripts/wine-run" qerno.exe >/dev/null 2>&1) &
  PROGRAM_PID=$!
  helper find "$TITLE" >/dev/null || { fail "the program did not start"; exit 1; }
}

# Host 1's log rows (one per unanswered cycle) between the two times, in
# order: at least `least` of them, no two consecutive ones further apart
# than a cycle with no answer (2 s) and some slack.
log_is_continuous() {
  local from="$1" to="$2" least="$3" what="$4" gap count
  count=$(sql "SELECT count(*) FROM record WHERE list_id = 1 AND date >= '$from' AND date <= '$to'")
  gap=$(sql "SELECT max(strftime('%s', date) - strftime('%s', prev)) FROM
               (SELECT date, lag(date) OVER (ORDER BY id) AS prev FROM record
                WHERE list_id = 1 AND date >= '$from' AND date <= '$to')")
  if [ "$count" -ge "$least" ] && [ -n "$gap" ] && [ "$gap" -le 4 ]; then
    pass "$what: $count log rows, none missing (largest gap ${gap}s)"
  else fail "$what: $count log rows (at least $least), largest gap ${gap}s"; fi
}
now_text() { date '+%Y-%m-%d %H:%M:%S'; }

# Within [low, high] seconds.
expect_between() {
  local what="$1" value="$2" low="$3" high="$4"
  if [ "$value" -ge "$low" ] && [ "$value" -le "$high" ]; then pass "$what"
  else fail "$what: $(date -d @"$value" '+%T'), not within $(date -d @"$low" '+%T')..$(date -d @"$high" '+%T')"; fi
}

# --- The program in a run folder of its own: two logging hosts. ---
prepare_desktop_prefix
cp "$BUILD/app/qerno.exe" "$BUILD/tests/e2e/helper/qerno-e2e-helper.exe" "$RUN/"
sql "PRAGMA journal_mode = WAL;
     CREATE TABLE serverlist (id INTEGER PRIMARY KEY, servername TEXT, serverip TEXT,
       time1 INTEGER, color1 INTEGER, time2 INTEGER, color2 INTEGER, time3 INTEGER, color3 INTEGER,
       time4 INTEGER, color4 INTEGER, auto INTEGER, record INTEGER, handle INTEGER);
     INSERT INTO serverlist VALUES
       (1, '办公网关', '198.18.1.1', 0, 49152, 100, 49344, 200, 33023, 2000, 255, 0, 1, 0),
       (2, '远端服务器', '198.18.1.4', 0, 49152, 100, 49344, 200, 33023, 2000, 255, 0, 1, 0);
     CREATE TABLE record (id INTEGER PRIMARY KEY, name TEXT, ip TEXT, list_id INTEGER,
       time INTEGER, color INTEGER, date TEXT, type INTEGER);" >/dev/null
start_program
# Both hosts answering (answered cycles below the high levels are not logged).
wait_running() {
  for _ in $(seq 1 $((LIMIT * 2))); do
    [ "$(helper cells "$TITLE" 2 | grep -c '网络可通')" = 2 ] && return 0
    sleep 0.5
  done
  fail "the hosts do not answer: $(helper cells "$TITLE" 2 | tr '\n' '|')"
}
wait_running

# --- 1. The write lock held while the host goes down and comes back. ---
hold_write_lock
locked_at=$(date +%s); locked_text=$(now_text)
drop_replies 198.18.1.1
dropped_at=$(date +%s)
sleep "$DOWN_SECONDS"
# Nothing written while the file is held: the lock is the program's to meet.
held_rows=$(sql "SELECT (SELECT count(*) FROM outage) + (SELECT count(*) FROM record WHERE date >= '$locked_text')")
[ "$held_rows" = 0 ] && pass "nothing written while the file is held" ||
  fail "$held_rows rows written while another program held the file"
let_replies_through
through_at=$(date +%s)
lock_released
released_at=$(date +%s)
[ $((released_at - through_at)) -ge 1 ] && pass "the host came back while the file was held" ||
  fail "the lock ended before the host came back (hold longer)"
row=$(wait_sql "SELECT start || '|' || end FROM outage WHERE list_id = 1 AND kind = 1 AND end <> ''") ||
  fail "no closed outage row after the lock (rows: $(sql 'SELECT * FROM outage'))"
if [ -n "$row" ]; then
  expect_between "the row starts when the host stopped answering" "$(seconds_of "${row%%|*}")" \
    "$dropped_at" $((dropped_at + 3))
  expect_between "the row ends when the host answered again, not when the file was free" \
    "$(seconds_of "${row##*|}")" "$through_at" $((through_at + 4))
fi
sleep 3
log_is_continuous "$locked_text" "$(now_text)" $((DOWN_SECONDS / 2 - 1)) "under the lock"

# --- 2. The lock taken after the host is already down. ---
drop_replies 198.18.1.1
wait_sql "SELECT count(*) FROM outage WHERE list_id = 1 AND end = ''" >/dev/null ||
  fail "no open row for the second outage"
hold_write_lock
sleep 2
let_replies_through
through_at=$(date +%s)
lock_released
end=$(wait_sql "SELECT end FROM outage WHERE list_id = 1 AND id = (SELECT max(id) FROM outage) AND end <> ''") ||
  fail "the second outage's row stayed open (rows: $(sql 'SELECT * FROM outage'))"
[ -n "$end" ] && expect_between "the second row ends when the host answered" "$(seconds_of "$end")" \
  "$through_at" $((through_at + 4))

# --- 3. Killed during an outage; started again on a file without statistics. ---
drop_replies 198.18.1.1
wait_sql "SELECT count(*) FROM outage WHERE list_id = 1 AND end = ''" >/dev/null ||
  fail "no open row for the third outage"
# A log of a week ago, as a long-used file has (written meanwhile by
# another program: the program's writers wait for it).
sql "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $OLD_LOG_ROWS)
     INSERT INTO record (name, ip, list_id, time, color, date, type)
       SELECT '远端服务器', '198.18.1.4', 2, 20, 49152,
              datetime('now', 'localtime', '-7 days', '+' || i || ' seconds'), 1 FROM n;" >/dev/null
sleep 5
wineserver -k 2>/dev/null  # every process of the prefix ends at once, as kill -9
wait "$PROGRAM_PID" 2>/dev/null
last_log=$(sql "SELECT date FROM record WHERE list_id = 1 ORDER BY id DESC LIMIT 1")
rows=$(sql "SELECT count(*) FROM record")
[ "$rows" -ge $OLD_LOG_ROWS ] && pass "the file holds $rows log rows" || fail "only $rows log rows"
sql "DROP TABLE IF EXISTS sqlite_stat1; DROP TABLE IF EXISTS sqlite_stat4;" >/dev/null
sleep 5  # the new start is well after the last monitored time
started_at=$(date +%s)
start_program
end=$(wait_sql "SELECT end FROM outage WHERE list_id = 1 AND id = (SELECT max(id) FROM outage
                WHERE start < '$last_log') AND end <> ''") || fail "the killed run's row stayed open"
if [ -n "$end" ]; then
  expect_between "the killed run's row ends at its last monitored time ($last_log)" "$(seconds_of "$end")" \
    "$(seconds_of "$last_log")" $(($(seconds_of "$last_log") + 2))
  [ "$(seconds_of "$end")" -lt "$started_at" ] && pass "not at the new start" || fail "ended at the new start: $end"
fi

# --- 4. "退出" while the host is still down. ---
wait_sql "SELECT count(*) FROM outage WHERE list_id = 1 AND end = ''" >/dev/null ||
  fail "no open row in the new run"
helper tray-menu "$TITLE" >/dev/null && helper menu-choose "退出" >/dev/null || fail "no 退出 in the tray menu"
for _ in $(seq 1 40); do kill -0 "$PROGRAM_PID" 2>/dev/null || break; sleep 0.5; done
kill -0 "$PROGRAM_PID" 2>/dev/null && fail "the program did not end"
open=$(sql "SELECT count(*) FROM outage WHERE end = '' OR end IS NULL")
[ "$open" = 0 ] && pass "no row open after 退出" || fail "$open rows open after 退出"
let_replies_through

echo "outage rows: $(sql "SELECT list_id, kind, start, end FROM outage" | tr '\n' '|')"
finish
