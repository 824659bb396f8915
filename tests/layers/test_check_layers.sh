#!/usr/bin/env bash
# The layer check on small trees: each case lays its files, each holding the includes given,
# and says whether the check passes (0) or fails (1) and which message it must print.
set -uo pipefail
check=$(dirname "$0")/check_layers.sh
work=$(mktemp -d "${TMPDIR:-/tmp}/perlinor-layers.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0

# case NAME STATUS MESSAGE EXCEPTIONS FILE:INCLUDE...
# Every tree has the libraries platform, ui, kernel, tools, accounts, pupils/record and
# pupils/selection.
case_() {
  local name=$1 status=$2 message=$3 exceptions=$4
  shift 4
  local src=$work/$name/src
  for d in platform ui kernel tools accounts pupils/record pupils/selection; do
    mkdir -p "$src/$d" && touch "$src/$d/CMakeLists.txt"
  done
  local entry file include
  for entry in "$@"; do
    file=${entry%%:*} include=${entry#*:}
    mkdir -p "$(dirname "$src/$file")"
    [ -n "$include" ] && echo "#include \"$include\"" >>"$src/$file"
    touch "$src/$file"
  done
  printf '%s\n' "$exceptions" >"$work/$name/exceptions.txt"
  local out rc
  out=$(bash "$check" "$src" "$work/$name/exceptions.txt" 2>&1)
  rc=$?
  if [ "$rc" -ne "$status" ] || ! grep -qF -- "$message" <<<"$out"; then
    echo "FAIL $name: status $rc (want $status), output:"
    echo "$out"
    failures=$((failures + 1))
  fi
}

case_ downward 0 "" "" \
  tools/a.cpp:kernel/globals.h ui/b.cpp:platform/c.h "tools/d.cpp:accounts/e.h" \
  pupils/record/f.cpp:pupils/selection/g.h kernel/h.cpp:ui/i.h start/j.cpp:tools/k.h
case_ upward 1 'src/ui/b.cpp includes "kernel/globals.h": ui may not include kernel, a layer above it' "" \
  ui/b.cpp:kernel/globals.h
case_ kernel_to_module 1 'src/kernel/a.h includes "tools/b.h": kernel may not include tools' "" \
  kernel/a.h:tools/b.h
case_ module_to_start 1 'src/tools/a.cpp includes "start/depart.h": tools may not include start' "" \
  tools/a.cpp:start/depart.h start/depart.h:
case_ modules_both_ways 1 'src/accounts and src/tools include each other' "" \
  tools/a.cpp:accounts/b.h accounts/c.cpp:tools/d.h
case_ libraries_both_ways 1 'src/pupils/record and src/pupils/selection include each other' "" \
  pupils/record/a.cpp:pupils/selection/b.h pupils/selection/c.cpp:pupils/record/d.h
case_ same_library 0 "" "" \
  pupils/record/a.cpp:pupils/record/b.h pupils/record/b.h:pupils/record/c.h
case_ folder_without_layer 1 'folder src/outils has no layer' "" \
  outils/a.cpp:platform/b.h
case_ exception_allows 0 "" "kernel/a.cpp tools/b.h" \
  kernel/a.cpp:tools/b.h tools/c.cpp:kernel/d.h
case_ exception_is_exact 1 'src/kernel/a.cpp includes "tools/e.h"' "kernel/a.cpp tools/b.h" \
  kernel/a.cpp:tools/b.h kernel/a.cpp:tools/e.h
case_ exception_no_longer_met 1 'the exception "kernel/a.cpp tools/b.h" is no longer met' "kernel/a.cpp tools/b.h" \
  kernel/a.cpp:platform/c.h

[ "$failures" -eq 0 ] && echo "layer check: all cases pass"
exit $((failures > 0))
