#!/usr/bin/env bash
# Runs one scenario in a fresh root and compares its transcript with the expected one.
#   run_scenario.sh PROGRAM FILE.scn FILE.expected BUILD_DIR SOURCE_DIR
# The root gets the program folder C:\Perlinor as the installation lays it, then the files of
# FILE.root/ when that folder exists. "# today: dd/mm/yyyy" and "# now: hh:mm:ss" lines of the
# scenario set the date and time of the run; "# files: C:\folder" lines list a folder's files
# after the transcript, and "# compare:" lines then say whether a file holds a reference's bytes.
# A transcript ending with "SCENARIO ERROR" (before those lines) must come with exit status 3,
# any other with 0.
set -uo pipefail
program=$1 scn=$2 expected=$3 build=$4 source=$5

root=$(mktemp -d "${TMPDIR:-/tmp}/perlinor-scenario.XXXXXX")
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/C/Perlinor"
if ! cmake --install "$build" --prefix "$root/C/Perlinor" >"$root/install.log" 2>&1; then
  # Not everything is built: lay what the installation would, from the build tree.
  [ -d "$build/image" ] && cp -R "$build/image/." "$root/C/Perlinor/"
  mkdir -p "$root/C/WINDOWS"
  install -m 755 "$source/resources/WRITE.EXE.sh" "$root/C/WINDOWS/WRITE.EXE"
fi
rm -f "$root/install.log"
setup="${scn%.scn}.root"
[ -d "$setup" ] && cp -R "$setup/." "$root/"

today=$(sed -n 's/^#[[:space:]]*today:[[:space:]]*\([0-9/]*\).*/\1/p' "$scn" | head -n 1)
now=$(sed -n 's/^#[[:space:]]*now:[[:space:]]*\([0-9:]*\).*/\1/p' "$scn" | head -n 1)
[ -n "$today" ] && export PERLINOR_TODAY="$today"
[ -n "$now" ] && export PERLINOR_NOW="$now"
export PERLINOR_ROOT="$root"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"

actual="$root.out"
trap 'rm -rf "$root" "$actual" "$actual.err"' EXIT
[ -x "$program" ] || { echo "program not built: $program"; exit 1; }
(cd "$root" && "$program" --scenario "$scn") >"$actual" 2>"$actual.err"
status=$?

# "# files: C:\folder" lines: once the run is over, the files of each folder follow the
# transcript, one "FILE C:\folder\NAME" line each, in name order; the programs' lock files of a
# data folder (".perlinor-verrou", a step's ".perlinor-NAME"), which hold no data, are left out.
# The folder is found as the programs find it: drive letter in upper case, each name without
# regard to case (an exact match first).
resolve() {
  set -f
  local path=$1 dir part found
  dir="$root/$(printf '%s' "${path:0:1}" | tr '[:lower:]' '[:upper:]')"
  local IFS='\\'
  for part in ${path:3}; do
    [ -n "$part" ] || continue
    if [ -e "$dir/$part" ]; then
      dir="$dir/$part"
      continue
    fi
    found=$(find "$dir" -mindepth 1 -maxdepth 1 -iname "$part" -printf '%f\n' 2>/dev/null | LC_ALL=C sort | head -n 1)
    [ -n "$found" ] || return 1
    dir="$dir/$found"
  done
  printf '%s' "$dir"
}
sed -n 's/^#[[:space:]]*files:[[:space:]]*\(.*[^[:space:]]\)[[:space:]]*$/\1/p' "$scn" | while IFS= read -r folder; do
  folder=${folder%\\}
  native=$(resolve "$folder") && [ -d "$native" ] || continue
  find "$native" -mindepth 1 -maxdepth 1 -type f ! -name '.perlinor-*' -printf '%f\n' | LC_ALL=C sort |
    while IFS= read -r name; do printf 'FILE %s\\%s\n' "$folder" "$name"; done
done >>"$actual"

# "# compare: C:\folder\NAME = REFERENCE" lines: then one line each, SAME when the file holds the
# bytes of REFERENCE (a file beside the scenario, or a Windows path of the root), DIFFERENT or
# MISSING otherwise.
sed -n 's/^#[[:space:]]*compare:[[:space:]]*\(.*[^[:space:]]\)[[:space:]]*$/\1/p' "$scn" | while IFS= read -r line; do
  path=${line%% = *} reference=${line#* = }
  case $reference in
    [A-Za-z]:\\*) reference=$(resolve "$reference") || reference=/nonexistent ;;
    *) reference="$(dirname "$scn")/$reference" ;;
  esac
  if ! native=$(resolve "$path") || [ ! -f "$native" ] || [ ! -f "$reference" ]; then
    echo "MISSING $path"
  elif cmp -s "$native" "$reference"; then
    echo "SAME $path"
  else
    echo "DIFFERENT $path"
    { echo "--- $path against $reference:"; diff <(cat -A "$reference") <(cat -A "$native"); } >>"$actual.err"
  fi
done >>"$actual"

failed=0
# PERLINOR_LAYOUT_CHECK=1: the run also reports the layout faults of its forms; the transcript
# must be the same without them, and there must be none.
if [ "${PERLINOR_LAYOUT_CHECK:-}" = 1 ]; then
  grep '^LAYOUT ' "$actual" >"$actual.layout"
  grep -v '^LAYOUT ' "$actual" >"$actual.plain"
  mv "$actual.plain" "$actual"
  if [ -s "$actual.layout" ]; then
    cat "$actual.layout"
    failed=1
  fi
  rm -f "$actual.layout"
fi
if ! diff -u "$expected" "$actual"; then
  failed=1
fi
want=0
# The transcript's last line, before the lines of "# files:" and "# compare:".
grep -Ev '^(FILE|SAME|DIFFERENT|MISSING) ' "$expected" | tail -n 1 | grep -q '^SCENARIO ERROR' && want=3
if [ "$status" -ne "$want" ]; then
  echo "exit status $status, expected $want"
  failed=1
fi
if [ "$failed" -ne 0 ]; then
  echo "--- standard error:"
  cat "$actual.err"
fi
exit "$failed"
