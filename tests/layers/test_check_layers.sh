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
# pupils/selection. An INCLUDE in angle brackets is written so; for a CMakeLists.txt it is a
# line of CMake written as it is (\n for a line break).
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
    if [ -z "$include" ]; then
      :
    elif [[ $file == */CMakeLists.txt ]]; then
      printf '%b\n' "$include" >>"$src/$file"
    elif [[ $include == \<* ]]; then
      echo "#include $include" >>"$src/$file"
    else
      echo "#include \"$include\"" >>"$src/$file"
    fi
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
  pupils/record/f.cpp:pupils/selection/g.h kernel/h.cpp:ui/i.h start/j.cpp:tools/k.h \
  supplies/l.cpp:tools/m.h "tools/n.cpp:<kernel/o.h>" "ui/p.cpp:<QtWidgets/QWidget>" "platform/q.cpp:<sys/stat.h>" \
  pupils/selection/r.cpp:settings/s.h enrolment/t.cpp:pupils/record/u.h pupils/record/v.cpp:exchange/import/w.h \
  maintenance/x.cpp:attendance/entry/y.h settings/s.h: exchange/import/w.h: attendance/entry/y.h:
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
case_ angle_brackets 1 'src/ui/b.cpp includes <kernel/globals.h>: ui may not include kernel, a layer above it' "" \
  "ui/b.cpp:<kernel/globals.h>"
case_ relative_path 1 'src/ui/b.cpp includes "../kernel/globals.h": name its folder from src/' "" \
  ui/b.cpp:../kernel/globals.h
case_ modules_in_a_cycle 1 'src/accounts, src/supplies and src/tools include each other in a cycle' "" \
  supplies/a.cpp:tools/b.h tools/c.cpp:accounts/d.h accounts/e.cpp:supplies/f.h
case_ libraries_in_a_cycle 1 'src/pupils/printing, src/pupils/record and src/pupils/selection include each other in a cycle' "" \
  pupils/printing/CMakeLists.txt: pupils/record/a.cpp:pupils/selection/b.h \
  pupils/selection/c.cpp:pupils/printing/d.h pupils/printing/e.cpp:pupils/record/f.h
case_ links_down 0 "" "" \
  "platform/CMakeLists.txt:add_library(platform STATIC a.cpp)\ntarget_link_libraries(platform PUBLIC Qt6::Core)" \
  "ui/CMakeLists.txt:perlinor_library(ui platform Qt6::Widgets) # not kernel" \
  "kernel/CMakeLists.txt:perlinor_library(kernel ui platform)" \
  "pupils/selection/CMakeLists.txt:perlinor_library(pupils_selection kernel)" \
  "pupils/record/CMakeLists.txt:perlinor_library(pupils_record\n  pupils_selection kernel ui)"
case_ link_above 1 'src/ui/CMakeLists.txt links kernel: ui may not link kernel, a layer above it' "" \
  "ui/CMakeLists.txt:perlinor_library(ui db platform Qt6::Widgets kernel)"
case_ link_above_spread 1 'src/ui/CMakeLists.txt links kernel: ui may not link kernel' "" \
  "ui/CMakeLists.txt:add_library(ui STATIC a.cpp)\nTARGET_LINK_LIBRARIES(ui\n  PRIVATE platform\n  PUBLIC kernel)"
case_ link_by_declared_name 1 'src/kernel/CMakeLists.txt links choix: kernel may not link pupils' "" \
  "pupils/selection/CMakeLists.txt:perlinor_library(choix kernel)" "kernel/CMakeLists.txt:perlinor_library(kernel choix)"
case_ links_both_ways 1 'src/accounts and src/tools link each other' "" \
  "tools/CMakeLists.txt:perlinor_library(tools accounts)" "accounts/CMakeLists.txt:perlinor_library(accounts tools)"
case_ include_and_link_both_ways 1 'src/accounts and src/tools depend on each other' "" \
  "tools/CMakeLists.txt:perlinor_library(tools accounts)" accounts/a.cpp:tools/b.h
case_ link_exception 0 "" "ui/CMakeLists.txt kernel" \
  "ui/CMakeLists.txt:perlinor_library(ui kernel)"
case_ settings_below_modules 1 'src/settings/a.cpp includes "tools/b.h": settings may not include tools, a module above it' "" \
  settings/a.cpp:tools/b.h
case_ settings_links_below_modules 1 'src/settings/CMakeLists.txt links pupils_selection: settings may not link pupils' "" \
  "settings/CMakeLists.txt:perlinor_library(settings pupils_selection kernel)"
case_ exchange_below_record 1 'src/exchange/import/a.cpp includes "pupils/record/b.h": exchange may not include pupils/record' "" \
  exchange/import/a.cpp:pupils/record/b.h
case_ attendance_entry_below_record 1 'attendance/entry may not include pupils/record, a module above it' "" \
  attendance/entry/a.cpp:pupils/record/b.h
case_ pupils_below_enrolment 1 'src/pupils/selection/a.cpp includes "enrolment/b.h": pupils may not include enrolment' "" \
  pupils/selection/a.cpp:enrolment/b.h enrolment/b.h:
case_ exchange_below_enrolment 1 'src/exchange/a.cpp includes "enrolment/b.h": exchange may not include enrolment' "" \
  exchange/a.cpp:enrolment/b.h enrolment/b.h:
case_ attendance_entry_below_maintenance 1 'attendance/entry may not include maintenance, a module above it' "" \
  attendance/entry/a.cpp:maintenance/b.h maintenance/b.h:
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
