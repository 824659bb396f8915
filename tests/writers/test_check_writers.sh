#!/usr/bin/env bash
# The writers' check on small trees: each case lays its files (FILE=TEXT, \n for a line break),
# its exceptions and its table, and says whether the check passes (0) or fails (1) and what it
# must print.
set -uo pipefail
check=$(dirname "$0")/check_writers.sh
work=$(mktemp -d "${TMPDIR:-/tmp}/perlinor-writers.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0

# Every tree holds a group of two files and its writer, which writes both.
readonly TAG='struct GroupeListe {\n    static constexpr char step[] = "liste";\n    static constexpr const char* files[] = {"A.INI", "b.ini"};\n};\nusing VerrouListe = plat::GroupLock<GroupeListe>;'
readonly WRITER='void Ecrit(const VerrouListe& verrou)\n{\n    plat::writeLines(verrou.file("A.INI"), {});\n    plat::RecordFile f(verrou.file("b.ini"), 4);\n    f.write(1, r);\n}'
readonly ROW='| la liste, `GroupeListe` (`.perlinor-liste`) | `A.INI`, `b.ini` | module/liste | before or after |'

# case NAME STATUS MESSAGE EXCEPTIONS TABLE_ROWS FILE=TEXT...
case_() {
  local name=$1 status=$2 message=$3 exceptions=$4 rows=$5
  shift 5
  local src=$work/$name/src
  mkdir -p "$src/module" "$src/platform"
  printf '%b\n' "$TAG" >"$src/module/liste.h"
  printf '%b\n' "$WRITER" >"$src/module/liste.cpp"
  printf '%b\n' 'void writeLines(const QString&, const QStringList&) { }' >"$src/platform/textfile.cpp"
  local entry
  for entry in "$@"; do
    mkdir -p "$(dirname "$src/${entry%%=*}")"
    printf '%b\n' "${entry#*=}" >"$src/${entry%%=*}"
  done
  printf '%b\n' "$exceptions" >"$work/$name/exceptions.txt"
  printf '%b\n' "Intro\n\n| group, lock | files | writers | after a kill |\n|---|---|---|---|\n$rows\n\nAfter." >"$work/$name/ARCHITECTURE.md"
  local out rc
  out=$(bash "$check" "$src" "$work/$name/exceptions.txt" "$work/$name/ARCHITECTURE.md" 2>&1)
  rc=$?
  if [ "$rc" -ne "$status" ] || ! grep -qF -- "$message" <<<"$out"; then
    echo "FAIL $name: status $rc (want $status), output:"
    echo "$out"
    failures=$((failures + 1))
  fi
}

case_ clean 0 "" "" "$ROW" \
  'module/lecture.cpp=QString Lit()\n{\n    plat::RecordFile f(chemin, 4);\n    return f.read(1); // f.write(1, r) in a comment\n}' \
  'module/forme.cpp=void Forme::Clic()\n{\n    plat::writeUnder<GroupeListe>(DossierDonnees, [&](const VerrouListe& v) { Ecrit(v); });\n}'
case_ function_outside 1 'src/module/forme.cpp writes the data folder and holds no group writer' "" "$ROW" \
  'module/forme.cpp=void Forme::Clic()\n{\n    plat::writeFileAtomically(DossierDonnees + "A.INI", octets);\n}'
case_ record_outside 1 'src/module/forme.cpp:4: f.append(r);' "" "$ROW" \
  'module/forme.cpp=void Forme::Clic()\n{\n    plat::RecordFile f(DossierDonnees + "b.ini", 4);\n    f.append(r);\n}'
case_ record_member 1 'src/module/rapport.cpp:3: fichier_->resize(0);' "" "$ROW" \
  'module/rapport.h=class Rapport {\n    std::unique_ptr<plat::RecordFile> fichier_;\n};' \
  'module/rapport.cpp=void Rapport::vide()\n{\n    fichier_->resize(0);\n}'
case_ record_temporary 1 'plat::RecordFile(chemin, 4).write(1, r);' "" "$ROW" \
  'module/forme.cpp=void f()\n{\n    plat::RecordFile(chemin, 4).write(1, r);\n}'
case_ copy_outside 1 'src/module/forme.cpp:1: void f() { plat::fileCopy(a, b); }' "" "$ROW" \
  'module/forme.cpp=void f() { plat::fileCopy(a, b); }'
case_ lock_taken_in_its_module 0 "" "" "$ROW" \
  'module/reconstruit.cpp=void Reconstruit()\n{\n    const VerrouListe verrou(DossierDonnees);\n    plat::writeFileAtomically(verrou.file("A.INI"), octets);\n}'
case_ lock_taken_elsewhere 1 'src/ailleurs/forme.cpp writes the data folder and holds no group writer' "" "$ROW" \
  'ailleurs/forme.cpp=void Forme::Clic()\n{\n    const VerrouListe verrou(DossierDonnees);\n    plat::writeFileAtomically(verrou.file("A.INI"), octets);\n}'
case_ excepted 0 "" "# the run's own\nmodule/forme.cpp  this run's document" "$ROW" \
  'module/forme.cpp=void f() { plat::kill(document); }'
case_ exception_without_why 1 'module/forme.cpp says not why it may write' "module/forme.cpp" "$ROW" \
  'module/forme.cpp=void f() { plat::kill(document); }'
case_ exception_stale 1 'src/module/forme.cpp is listed as an exception but writes nothing' "module/forme.cpp  gone" "$ROW" \
  'module/forme.cpp=void f() { }'
case_ table_file_missing 1 'ARCHITECTURE.md gives GroupeListe the files A.INI; src/module/liste.h declares A.INI, b.ini' "" \
  '| la liste, `GroupeListe` (`.perlinor-liste`) | `A.INI` | module/liste | before |'
case_ table_by_alias 0 "" "" \
  '| la liste, `VerrouListe` (`module/liste.h`, `.perlinor-liste`) | `A.INI`, the rows of `b.ini` (and its `.bak` copies) | x | y |'
case_ table_wrong_lock 1 'ARCHITECTURE.md gives GroupeListe the lock .perlinor-listes; src/module/liste.h says .perlinor-liste' "" \
  '| la liste, `GroupeListe` (`.perlinor-listes`) | `A.INI`, `b.ini` | x | y |'
case_ table_unknown_tag 1 'ARCHITECTURE.md names GroupeAutre, which no header of src/ declares' "" \
  "$ROW\n| l'autre, \`GroupeAutre\` (\`.perlinor-autre\`) | \`C.INI\` | x | y |"
case_ table_left_out 1 'src/module/liste.h declares GroupeListe, which the table of ARCHITECTURE.md leaves out' "" ""

[ "$failures" -eq 0 ] || exit 1
echo "all cases pass"
