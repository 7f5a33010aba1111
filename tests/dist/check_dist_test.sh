#!/usr/bin/env bash
# check_dist_test.sh ROOT NATIVE_TREE: lays out a program folder from the
# native tree's tools (a stand-in file for qerno.exe) and checks that
# scripts/check-dist takes it whole and names each tool taken out of it.
# Every program a tools/*/CMakeLists.txt adds is a tool dist/tools/ holds.
set -uo pipefail
root="${1:?usage: check_dist_test.sh ROOT NATIVE_TREE}"
native="${2:?usage: check_dist_test.sh ROOT NATIVE_TREE}"
source "$root/scripts/lib.sh"
export ASAN_OPTIONS=detect_leaks=0  # the tools of a sanitized tree, run once each
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/win32/app"
: >"$work/win32/app/qerno.exe"
lay_out_dist "$work/dist" "$native" "$work/win32" || { echo "could not lay out $work/dist"; exit 1; }

status=0
if ! "$root/scripts/check-dist" --new "$work/dist"; then
  echo "FAIL: a complete folder is refused"; status=1
fi
tools=$(sed -n 's/^ *add_executable(\([^ )]*\).*/\1/p' "$root"/tools/*/CMakeLists.txt)
[ -n "$tools" ] || { echo "FAIL: no tool found in tools/*/CMakeLists.txt"; exit 1; }
for tool in $tools; do
  mv "$work/dist/tools/$tool" "$work/held" || { echo "FAIL: tools/$tool was not laid out"; status=1; continue; }
  said=$("$root/scripts/check-dist" --new "$work/dist" 2>&1)
  rc=$?
  if [ "$rc" = 0 ] || ! grep -q "tools/$tool\b" <<<"$said"; then
    echo "FAIL: without tools/$tool check-dist exits $rc and says: $said"; status=1
  fi
  mv "$work/held" "$work/dist/tools/$tool"
done
[ "$status" = 0 ] && echo "check-dist names each of: $(echo $tools)"
exit $status
