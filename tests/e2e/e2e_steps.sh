# The steps every end-to-end script shares: its verdicts, the test helper in
# the run folder, the run's database. Sourced after ROOT and RUN are set.
# shellcheck shell=bash

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }
helper() { (cd "$RUN" && "$ROOT/scripts/wine-run" qerno-e2e-helper.exe "$@" 2>/dev/null) | tr -d '\r'; }
sql() { sqlite3 -cmd ".timeout 3000" "$RUN/database.db" "$1"; }

# Replies of the given test hosts dropped by nftables (table $NFT_TABLE of
# the caller), and let through again.
drop_replies() {
  nft delete table $NFT_TABLE 2>/dev/null
  { echo "table $NFT_TABLE {"
    echo "  chain input { type filter hook input priority -10; policy accept;"
    for ip in "$@"; do echo "    ip saddr $ip icmp type echo-reply drop"; done
    echo "  }"
    echo "}"; } | nft -f - || fail "nftables rules"
}
let_replies_through() { nft delete table $NFT_TABLE 2>/dev/null; }

# The prefix made, with a virtual desktop of $DESK (whose task bar holds the
# notification area). A new prefix's first boot already started its desktop
# without these settings (no task bar, the icon docked elsewhere): the server
# is ended so that the program's start brings up the desktop they describe.
prepare_desktop_prefix() {
  "$ROOT/scripts/wine-prefix" "$WINEPREFIX" >/dev/null 2>&1
  "$ROOT/scripts/wine-run" reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
  "$ROOT/scripts/wine-run" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d "$DESK" /f >/dev/null 2>&1
  wineserver -k 2>/dev/null
}

# A display of its own (scripts/xvfb.sh; the caller's cleanup calls
# stop_xvfb): what these tests read off the screen is never covered by
# another prefix's desktop left on a shared display. The prefix's server is
# ended first so that it starts on this display.
start_own_display() {
  source "$ROOT/scripts/xvfb.sh"
  wineserver -k 2>/dev/null
  unset DISPLAY
  start_xvfb || { echo "FAIL: no display of its own"; exit 1; }
}

# The verdict line and the exit code of the whole script.
finish() {
  [ "$failures" = 0 ] && echo "PASSED" || echo "FAILED: $failures"
  exit $((failures > 0))
}
