#!/usr/bin/env bash
# A full disk end to end: the real program under Wine, inside a test
# namespace of scripts/netns, its folder on a small tmpfs. Many hosts that
# never answer log every cycle; the disk is filled, then freed. The user is
# told once as it fills and once when the kept rows are written; every host's
# log rows go on without a gap; after "退出" no outage row is open.
#
# Usage (inside the namespace, as root):
#   tests/e2e/full_disk_e2e.sh BUILD_DIR [SHOTS_DIR]
# SHOTS_DIR: also save the screenshot of the full-disk balloon there.
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD="$1"
SHOTS="${2:-}"
export WINEPREFIX="${QERNO_WINEPREFIX:?the prefix of this test}"
export QERNO_WINEPREFIX="$WINEPREFIX"
export QERNO_TEST_HOLDBACK_SECONDS=3

TITLE="Qerno网络检测"
LIMIT=90
DESK=1280x800
HOSTS=60          # 198.18.2.1 ..: no answer, every cycle logged
SPARE_KIB=16384   # room for the database beside the program's files
FULL_SECONDS=20

RUN="$(mktemp -d "$BUILD/full-disk-run.XXXXXX")"
source "$ROOT/tests/e2e/e2e_steps.sh"
BALLOONS="$RUN/../full-disk-balloons.$$.log"
WATCH_PID=""
PROGRAM_PID=""
cleanup() {
  kill "$WATCH_PID" 2>/dev/null
  wineserver -k 2>/dev/null
  stop_xvfb
  umount "$RUN" 2>/dev/null
  rm -rf "$RUN" "$BALLOONS"
}
trap cleanup EXIT

start_own_display

wait_for_balloon() {
  local text="$1"
  for _ in $(seq 1 $((LIMIT * 2))); do
    grep -qF -- "$text" "$BALLOONS" && { pass "balloon: $text"; return 0; }
    sleep 0.5
  done
  fail "no balloon \"$text\" within ${LIMIT}s (seen: $(uniq "$BALLOONS" | tr '\n' '|'))"
}

prepare_desktop_prefix
programs_kib=$(du -ck "$BUILD/app/qerno.exe" "$BUILD/tests/e2e/helper/qerno-e2e-helper.exe" | tail -1 | cut -f1)
mount -t tmpfs -o size=$((programs_kib + SPARE_KIB))k tmpfs "$RUN" || { fail "no tmpfs"; finish; }
cp "$BUILD/app/qerno.exe" "$BUILD/tests/e2e/helper/qerno-e2e-helper.exe" "$RUN/"
sql "CREATE TABLE serverlist (id INTEGER PRIMARY KEY, servername TEXT, serverip TEXT,
       time1 INTEGER, color1 INTEGER, time2 INTEGER, color2 INTEGER, time3 INTEGER, color3 INTEGER,
       time4 INTEGER, color4 INTEGER, auto INTEGER, record INTEGER, handle INTEGER);
     WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $HOSTS)
     INSERT INTO serverlist SELECT i, '主机' || i, '198.18.2.' || i, 0, 49152, 100, 49344, 200, 33023,
       2000, 255, 0, 1, 0 FROM n;" >/dev/null
(cd "$RUN" && exec "$ROOT/scripts/wine-run" qerno.exe >/dev/null 2>&1) &
PROGRAM_PID=$!
helper find "$TITLE" >/dev/null || { fail "the program did not start"; finish; }
: >"$BALLOONS"
# Every visible tip text, each poll: a balloon shown while another is still
# up is caught as well.
( while :; do
    helper tooltips | awk -F'\t' '$1 == "1" { print $3 }' >>"$BALLOONS"
    sleep 0.5
  done ) &
WATCH_PID=$!

# Every host down, with its outage row open, before the disk fills.
for _ in $(seq 1 $LIMIT); do
  [ "$(sql "SELECT count(*) FROM outage WHERE end = ''")" = "$HOSTS" ] && break
  sleep 1
done
[ "$(sql "SELECT count(*) FROM outage WHERE end = ''")" = "$HOSTS" ] && pass "$HOSTS open outage rows" ||
  fail "open rows: $(sql "SELECT count(*) FROM outage WHERE end = ''")"
# The local network's balloon gone first: the desktop shows a balloon that
# comes while another is up only if the earlier one is gone.
wait_for_balloon "本地网络中断"
for _ in $(seq 1 $LIMIT); do
  [ -z "$(helper tooltips | awk -F'\t' '$1 == "1" { print $3 }')" ] && break
  sleep 1
done
full_from=$(date '+%Y-%m-%d %H:%M:%S')
dd if=/dev/zero of="$RUN/filler" bs=64k 2>/dev/null
wait_for_balloon "磁盘已满，记录暂未保存"
[ -n "$SHOTS" ] && import -window root -crop "$DESK+0+0" "$SHOTS/tray-disk-full.png" 2>/dev/null
sleep "$FULL_SECONDS"
rm -f "$RUN/filler"
freed_at=$(date '+%Y-%m-%d %H:%M:%S')
wait_for_balloon "磁盘空间已恢复"
# No host's log has a gap over the full disk: the kept rows were written.
gap=$(sql "SELECT max(strftime('%s', date) - strftime('%s', prev)) FROM
             (SELECT date, lag(date) OVER (PARTITION BY list_id ORDER BY id) AS prev FROM record
              WHERE date >= '$full_from' AND date <= '$freed_at')")
count=$(sql "SELECT count(*) FROM record WHERE date >= '$full_from' AND date <= '$freed_at'")
[ -n "$gap" ] && [ "$gap" -le 4 ] && pass "$count log rows over the full disk, none missing (largest gap ${gap}s)" ||
  fail "log rows over the full disk: $count, largest gap ${gap}s"

helper tray-menu "$TITLE" >/dev/null && helper menu-choose "退出" >/dev/null || fail "no 退出 in the tray menu"
for _ in $(seq 1 60); do kill -0 "$PROGRAM_PID" 2>/dev/null || break; sleep 0.5; done
kill -0 "$PROGRAM_PID" 2>/dev/null && fail "the program did not end"
open=$(sql "SELECT count(*) FROM outage WHERE end = '' OR end IS NULL")
[ "$open" = 0 ] && pass "no row open after 退出" || fail "$open rows open after 退出"
echo "balloons seen: $(uniq "$BALLOONS" | tr '\n' '|')"
finish
