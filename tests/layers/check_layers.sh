#!/usr/bin/env bash
# The layers of src/, read from its #include "folder/..." lines.
#   check_layers.sh SRC_DIR [EXCEPTIONS_FILE]
# Fails when a folder includes a folder of a higher layer, when two folders include each
# other (top folders, and the folders that build a library of their own), when a top folder
# has no layer, or when a listed exception is no longer met. An exception is one line
# "FILE HEADER", both relative to SRC_DIR: an include allowed for now although it breaks
# the layers.
set -euo pipefail

# Bottom to top; the folders on one line are one layer and may include each other one way.
readonly LAYERS='
platform
db
ui
kernel
pupils enrolment attendance accounts supplies tools maintenance exchange settings
start
'

src=${1:?usage: check_layers.sh SRC_DIR [EXCEPTIONS_FILE]}
exceptions=${2:-$(dirname "$0")/exceptions.txt}
exceptions=$(realpath "$exceptions")
cd "$src"

# The folders that build a library of their own (a CMakeLists.txt), deepest first.
units=$(find . -mindepth 2 -name CMakeLists.txt -printf '%h\n' | sed 's#^\./##' | awk -F/ '{print NF, $0}' | sort -rn | cut -d' ' -f2-)
folders=$(find . -mindepth 1 -maxdepth 1 -type d -printf '%f\n' | sort)

{
  n=0
  while read -r line; do
    [ -z "$line" ] && continue
    n=$((n + 1))
    for f in $line; do printf 'LAYER\t%s\t%d\n' "$f" "$n"; done
  done <<<"$LAYERS"
  for f in $folders; do printf 'FOLDER\t%s\n' "$f"; done
  for u in $units; do printf 'UNIT\t%s\n' "$u"; done
  if [ -f "$exceptions" ]; then
    { grep -vE '^[[:space:]]*(#|$)' "$exceptions" || true; } | awk '{printf "EXCEPT\t%s\t%s\n", $1, $2}'
  fi
  { grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"/]+/[^"]*"' --include='*.h' --include='*.cpp' . || true; } |
    sed -E 's#^\./([^:]+):[0-9]+:[^"]*"([^"]+)".*#INCLUDE\t\1\t\2#' | sort
} | awk -F'\t' -v exceptions="$exceptions" -v script="$0" '
function top(p) { sub(/\/.*/, "", p); return p }
function unit(p,   i) {
  for (i = 1; i <= nunits; i++)
    if (index(p, units[i] "/") == 1) return units[i]
  return top(p)
}
$1 == "LAYER" { rank[$2] = $3; name[$3] = name[$3] (name[$3] == "" ? "" : " ") $2; next }
$1 == "FOLDER" { isfolder[$2] = 1; if (!($2 in rank)) { print "layers: folder src/" $2 " has no layer: add it to the table of " script; bad = 1 } next }
$1 == "UNIT" { units[++nunits] = $2; next }
$1 == "EXCEPT" { allowed[$2 " " $3] = 1; next }
$1 == "INCLUDE" {
  file = $2; header = $3
  from = top(file); to = top(header)
  if (!(to in isfolder) || from == to && unit(file) == unit(header)) next
  if ((file " " header) in allowed) { used[file " " header] = 1; next }
  if (from != to && rank[to] > rank[from]) {
    print "layers: src/" file " includes \"" header "\": " from " may not include " to ", a layer above it"
    bad = 1
  }
  if (from != to && !((from SUBSEP to) in edge)) edge[from, to] = "src/" file " includes \"" header "\""
  uf = unit(file); ut = unit(header)
  if (uf != ut && !((uf SUBSEP ut) in edge)) edge[uf, ut] = "src/" file " includes \"" header "\""
}
END {
  for (k in edge) {
    split(k, p, SUBSEP)
    if (p[1] < p[2] && ((p[2] SUBSEP p[1]) in edge)) {
      print "layers: src/" p[1] " and src/" p[2] " include each other: " edge[k] "; " edge[p[2], p[1]]
      bad = 1
    }
  }
  for (k in allowed)
    if (!(k in used)) {
      print "layers: the exception \"" k "\" is no longer met: remove it from " exceptions
      bad = 1
    }
  exit bad
}'
