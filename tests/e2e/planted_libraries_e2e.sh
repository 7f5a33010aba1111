#!/usr/bin/env bash
# Libraries planted beside the program are never loaded. A first run, with
# nothing planted and one host probed on loopback, lists every library the
# program's process loads (Wine's load trace); the second run has a marker
# library (tests/e2e/planted) beside the program under each of those names
# and Windows' search order for them (WINEDLLOVERRIDES native-then-builtin:
# Wine otherwise prefers its own copies wherever a file lies). The program
# must start, probe, and leave no marker. Also checked: at load time the
# program imports only Kernel32 and the C runtime, and a system library that
# cannot be loaded at start is named in the runtime error box.
#
# Not planted: ntdll, kernel32 and kernelbase, which the system maps before
# the program and Wine never takes from a file; msvcrt, the C runtime, which
# loads with the program itself (Windows takes it from its known libraries
# only; Wine would take a planted one). Drivers (.drv) come by full path.
#
# Usage: tests/e2e/planted_libraries_e2e.sh BUILD_DIR OBJDUMP
# The Wine prefix is $QERNO_WINEPREFIX; a display must be set (DISPLAY).
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD="$1"
OBJDUMP="$2"
export WINEPREFIX="${QERNO_WINEPREFIX:?the prefix of this test}"
export QERNO_WINEPREFIX="$WINEPREFIX"

TITLE="Qerno网络检测"
PROGRAM="$BUILD/app/qerno.exe"
MARKER="$BUILD/tests/e2e/planted/marker_library.dll"
HELPER="$BUILD/tests/e2e/helper/qerno-e2e-helper.exe"
LOADED_BEFORE_THE_PROGRAM="ntdll.dll kernel32.dll kernelbase.dll msvcrt.dll"
PROBE_WAIT_S=20

RUN="$(mktemp -d "$BUILD/planted-run.XXXXXX")"
source "$ROOT/tests/e2e/e2e_steps.sh"
# From the build tree: a helper in the run folder would meet the plants too.
helper() { "$ROOT/scripts/wine-run" "$HELPER" "$@" 2>/dev/null | tr -d '\r'; }
cleanup() {
  [ -n "${PROGRAM_PID:-}" ] && kill "$PROGRAM_PID" 2>/dev/null
  wineserver -k 2>/dev/null
  [ -n "${PLANTED_E2E_KEEP:-}" ] || rm -rf "$RUN"
}
trap cleanup EXIT

# --- The import table: Kernel32 and the C runtime, nothing else. ---
imports=$("$OBJDUMP" -p "$PROGRAM" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort | tr '\n' ' ')
[ "$imports" = "kernel32.dll msvcrt.dll " ] && pass "load-time imports: $imports" ||
  fail "load-time imports: $imports(expected kernel32.dll msvcrt.dll)"

# --- One host on loopback, so that the probe's libraries load too. ---
cp "$PROGRAM" "$RUN/"
sql "CREATE TABLE serverlist (id INTEGER PRIMARY KEY, servername TEXT, serverip TEXT,
       time1 INTEGER, color1 INTEGER, time2 INTEGER, color2 INTEGER, time3 INTEGER, color3 INTEGER,
       time4 INTEGER, color4 INTEGER, auto INTEGER, record INTEGER, handle INTEGER);
     INSERT INTO serverlist (servername, serverip, time1, color1, time2, color2, time3, color3,
                             time4, color4, auto, record, handle)
       VALUES ('本机', '127.0.0.1', 100, 65280, 300, 65535, 1000, 255, 0, 255, 1, 0, 0);"

# The libraries (lower case, .dll only) the program's process loaded, from
# a load trace; the process is the one that loaded qerno.exe.
process_libraries() {
  local pid
  pid=$(grep -m1 'Loaded L".*\\qerno\.exe"' "$1" | cut -d: -f1)
  [ -n "$pid" ] || return 0
  grep "^$pid:.*trace:loaddll:.* Loaded L\"" "$1" | sed 's/.*Loaded L"\([^"]*\)".*/\1/' |
    sed 's/.*\\//' | tr 'A-Z' 'a-z' | grep '\.dll$' | sort -u
}

# Runs the program from the run folder with a load trace in $1 and the
# given overrides; true once its window is there and ICMP.DLL has loaded.
run_program() {
  local trace="$1" overrides="$2"
  (cd "$RUN" && WINEDEBUG=+pid,+loaddll WINEDLLOVERRIDES="$overrides" \
     exec "$ROOT/scripts/wine-run" qerno.exe >/dev/null 2>"$trace") &
  PROGRAM_PID=$!
  helper find "$TITLE" >/dev/null || return 1
  for _ in $(seq 1 $((PROBE_WAIT_S * 2))); do
    process_libraries "$trace" | grep -qx 'icmp.dll' && return 0
    sleep 0.5
  done
  return 1
}

# Ends the program and waits for its process to go (it allows one instance).
end_program() {
  kill "$PROGRAM_PID" 2>/dev/null
  wait "$PROGRAM_PID" 2>/dev/null
  PROGRAM_PID=""
}

# --- 1: nothing planted: which libraries the program loads. ---
run_program "$RUN/first.trace" "mscoree,mshtml=" && pass "first run: window shown, ICMP.DLL loaded" ||
  fail "first run: no window or no ICMP.DLL within ${PROBE_WAIT_S}s"
end_program
planted=()
for library in $(process_libraries "$RUN/first.trace"); do
  case " $LOADED_BEFORE_THE_PROGRAM " in *" $library "*) continue ;; esac
  planted+=("$library")
done
# The program's own and those the issue named must be among them.
for needed in user32.dll comctl32.dll winmm.dll version.dll icmp.dll iphlpapi.dll ws2_32.dll; do
  printf '%s\n' "${planted[@]}" | grep -qx "$needed" || fail "$needed not loaded in the first run"
done
pass "${#planted[@]} libraries to plant: ${planted[*]}"

# --- 2: each of them planted beside the program, native first. ---
names=""
for library in "${planted[@]}"; do
  cp "$MARKER" "$RUN/$library"
  names="$names${names:+,}${library%.dll}"
done
rm -f "$RUN"/*.loaded
run_program "$RUN/second.trace" "$names=n,b;mscoree,mshtml=" &&
  pass "with the plants: window shown, ICMP.DLL loaded" ||
  fail "with the plants: no window or no ICMP.DLL within ${PROBE_WAIT_S}s"
end_program
markers=$(cd "$RUN" && ls -- *.loaded 2>/dev/null | tr '\n' ' ')
[ -z "$markers" ] && pass "no planted library was loaded" || fail "planted libraries loaded: $markers"
from_run=$(grep -c "Loaded L\"Z:.*planted-run[^\"]*\.dll\"" "$RUN/second.trace")
[ "$from_run" = 0 ] || fail "$from_run libraries loaded from the run folder"

# --- 3: a system library that cannot be loaded (Wine told to take only a
# native winmm.dll, which the system folder lacks): the runtime error box
# names it and a function bound from it, and the program ends with -1. ---
rm -f "$RUN"/*.dll "$RUN"/*.loaded
(cd "$RUN" && WINEDLLOVERRIDES="winmm=n;mscoree,mshtml=" exec "$ROOT/scripts/wine-run" qerno.exe >/dev/null 2>&1) &
PROGRAM_PID=$!
helper find "错误" >/dev/null  # waits for the box; answer-box does not
box=$(helper answer-box "错误" 1 | grep "错误信息")
[ "$box" = "错误信息：无法找到指定DLL库文件“winmm.dll”中的输出命令“PlaySoundW”" ] &&
  pass "missing library reported: $box" || fail "missing library box: \"$box\""
wait "$PROGRAM_PID"
code=$?
PROGRAM_PID=""
[ "$code" = 255 ] && pass "ended with -1" || fail "exit code $code after the box (expected 255)"

finish
