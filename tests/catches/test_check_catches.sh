#!/usr/bin/env bash
# The catches' check on small trees: each case lays one file (\n for a line break) and says
# whether the check passes (0) or fails (1) and what it must print. Then on a copy of src/: it
# passes as it stands, and fails on each catch planted in one of its files, naming it.
set -uo pipefail
check=$(dirname "$0")/check_catches.sh
work=$(mktemp -d "${TMPDIR:-/tmp}/perlinor-catches.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0

# case NAME STATUS MESSAGE TEXT
case_() {
  local name=$1 status=$2 message=$3 text=$4
  local src=$work/$name/src
  mkdir -p "$src/module"
  printf '%b\n' "$text" >"$src/module/a.cpp"
  local out rc
  out=$(bash "$check" "$src" 2>&1)
  rc=$?
  if [ "$rc" -ne "$status" ] || ! grep -qF -- "$message" <<<"$out"; then
    echo "FAIL $name: status $rc (want $status), output:"
    echo "$out"
    failures=$((failures + 1))
  fi
}

said='a catch that goes on says no reason'
case_ empty 1 "src/module/a.cpp:4: $said: catch (const plat::Error&) {  }" \
  'void f()\n{\n    try {\n    } catch (const plat::Error&) {\n    }\n}'
case_ returns_a_default 1 "src/module/a.cpp:3: $said: catch (const plat::Error&) { return 0; }" \
  'int f()\n{\n    try { return g(); } catch (const plat::Error&) {\n        return 0;\n    }\n}'
case_ everything_taken 1 "$said: catch (...) { ok = false; }" \
  'void f()\n{\n    try { g(); } catch (...) { ok = false; }\n}'
case_ named_but_unused 1 "$said: catch (const std::exception& e) { return; }" \
  'void f()\n{\n    try { g(); } catch (const std::exception& e) { return; }\n}'
# A comment in a string or before the catch is no reason.
case_ reason_outside 1 "$said" \
  'void f()\n{\n    // a reason here is not in the block\n    try { g(); } catch (const plat::Error&) { h("// no"); }\n}'
case_ lock_refusal_taken 1 "a catch of the lock checks' refusal goes on: catch (const plat::LockRefusal&)" \
  'void f()\n{\n    try { g(); } catch (const plat::LockRefusal&) {\n        // taken for an ordinary failure\n    }\n}'
case_ commented 0 "" \
  'int f()\n{\n    try { return g(); } catch (const plat::Error&) {\n        // a number too large counts as none\n        return 0;\n    }\n}'
case_ block_comment 0 "" \
  'void f()\n{\n    try { g(); } catch (...) { /* the box itself failed */ }\n}'
case_ uses_its_error 0 "" \
  'void f()\n{\n    try { g(); } catch (const plat::Error& e) {\n        AfficheErreur(e);\n    }\n}'
case_ raises_again 0 "" \
  'void f()\n{\n    try { g(); } catch (...) {\n        annule();\n        throw;\n    }\n}'
case_ kept_for_later 0 "" \
  'void f()\n{\n    try { g(); } catch (...) {\n        echec_ = std::current_exception();\n    }\n}'
case_ lock_refusal_raised_again 0 "" \
  'void f()\n{\n    try { g(); } catch (const plat::LockRefusal&) {\n        annule();\n        throw;\n    }\n}'

# The real tree: it passes as it stands, and each planted catch fails, named.
copy=$work/copy
mkdir -p "$copy"
cp -r "$(dirname "$0")/../../src" "$copy/src"
out=$(bash "$check" "$copy/src" 2>&1)
if [ $? -ne 0 ]; then
  echo "FAIL the tree as it stands:"
  echo "$out"
  failures=$((failures + 1))
fi

# plant NAME FILE TEXT WHAT: TEXT added at the end of FILE; the check must name FILE and WHAT.
plant() {
  local name=$1 file=$2 text=$3 what=$4
  cp "$copy/src/$file" "$work/saved"
  printf '%b\n' "$text" >>"$copy/src/$file"
  local out rc
  out=$(bash "$check" "$copy/src" 2>&1)
  rc=$?
  if [ "$rc" -ne 1 ] || ! grep -F -- "src/$file:" <<<"$out" | grep -qF -- "$what"; then
    echo "FAIL planted $name in $file: status $rc, output:"
    echo "$out"
    failures=$((failures + 1))
  fi
  cp "$work/saved" "$copy/src/$file"
}

plant "a failed cleaning dropped" maintenance/reprise.cpp \
  'void PlanteNettoyage()\n{\n    try {\n        RetireFichiersDeTravail();\n    } catch (const plat::Error&) {\n    }\n}' \
  "$said: catch (const plat::Error&) {  }"
plant "a failed write of the last good check dropped" start/dernieresverifications.cpp \
  'void PlanteEcrit(const DernieresVerifications& d)\n{\n    try {\n        d.ecrit();\n    } catch (...) {\n        return;\n    }\n}' \
  "$said: catch (...) { return; }"
plant "the lock checks' refusal taken as a failure" maintenance/restauration.cpp \
  'void PlanteRefus()\n{\n    try {\n        RestaureDepuis({}, {});\n    } catch (const plat::LockRefusal& e) {\n        ui::MsgBox(e.description());\n    }\n}' \
  "a catch of the lock checks' refusal goes on"

[ "$failures" -eq 0 ] || exit 1
echo "all cases pass"
