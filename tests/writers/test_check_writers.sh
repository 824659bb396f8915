#!/usr/bin/env bash
# The writers' check on small trees: each case lays its files (FILE=TEXT, \n for a line break),
# its exceptions and its table, and says whether the check passes (0) or fails (1) and what it
# must print. Then on a copy of src/: it passes as it stands, and fails on each lockless write
# planted in one of its files, naming that write: every spelling of a write the types let compile.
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
case_ function_outside 1 'src/module/forme.cpp:3: Forme::Clic writes under no lock and is no exception' "" "$ROW" \
  'module/forme.cpp=void Forme::Clic()\n{\n    plat::writeFileAtomically(DossierDonnees + "A.INI", octets);\n}'
case_ record_outside 1 'src/module/forme.cpp:4: Forme::Clic writes under no lock and is no exception: f.append(r);' "" "$ROW" \
  'module/forme.cpp=void Forme::Clic()\n{\n    plat::RecordFile f(DossierDonnees + "b.ini", 4);\n    f.append(r);\n}'
case_ record_member 1 'src/module/rapport.cpp:3: Rapport::vide writes under no lock and is no exception: fichier_->resize(0);' "" "$ROW" \
  'module/rapport.h=class Rapport {\n    std::unique_ptr<plat::RecordFile> fichier_;\n};' \
  'module/rapport.cpp=void Rapport::vide()\n{\n    fichier_->resize(0);\n}'
case_ record_temporary 1 'plat::RecordFile(chemin, 4).write(1, r);' "" "$ROW" \
  'module/forme.cpp=void f()\n{\n    plat::RecordFile(chemin, 4).write(1, r);\n}'
case_ copy_outside 1 'src/module/forme.cpp:1: f writes under no lock and is no exception: void f() { plat::fileCopy(a, b); }' "" "$ROW" \
  'module/forme.cpp=void f() { plat::fileCopy(a, b); }'
case_ lock_taken_in_its_module 0 "" "" "$ROW" \
  'module/reconstruit.cpp=void Reconstruit()\n{\n    const VerrouListe verrou(DossierDonnees);\n    plat::writeFileAtomically(verrou.file("A.INI"), octets);\n}'
# A lock taken is a proof in any module: the group's types decide which files it may write.
case_ lock_taken_elsewhere 0 "" "" "$ROW" \
  'ailleurs/forme.cpp=void Forme::Clic()\n{\n    const VerrouListe verrou(DossierDonnees);\n    plat::writeFileAtomically(verrou.file("A.INI"), octets);\n}'
case_ excepted 0 "" "# the run's own\nmodule/forme.cpp  f  this run's document" "$ROW" \
  'module/forme.cpp=void f() { plat::kill(document); }'
case_ excepted_member 0 "" "module/forme.cpp  Forme::efface  this run's document" "$ROW" \
  'module/forme.cpp=void Forme::efface()\n{\n    QFile::remove(document);\n}'
case_ exception_without_why 1 'module/forme.cpp f says not which function may write and why' "module/forme.cpp  f" "$ROW" \
  'module/forme.cpp=void f() { plat::kill(document); }'
case_ exception_stale 1 'module/forme.cpp f is listed as an exception but writes nothing there' "module/forme.cpp  f  gone" "$ROW" \
  'module/forme.cpp=void f() { }'
# The lock must stand where the write stands: not in a scope closed before it, nor as the
# parameter of a lambda that has ended, nor in another function of the file.
case_ lock_in_a_closed_scope 1 'src/module/forme.cpp:7: f writes under no lock and is no exception: plat::kill(x);' "" "$ROW" \
  'module/forme.cpp=void f()\n{\n    {\n        const VerrouListe verrou(DossierDonnees);\n        Ecrit(verrou);\n    }\n    plat::kill(x);\n}'
case_ lock_of_an_ended_lambda 1 'src/module/forme.cpp:4: f writes under no lock and is no exception: plat::kill(x);' "" "$ROW" \
  'module/forme.cpp=void f()\n{\n    plat::writeUnder<GroupeListe>(DossierDonnees, [&](const auto& v) { Ecrit(v); });\n    plat::kill(x);\n}'
case_ lock_of_another_function 1 'src/module/forme.cpp:4: g writes under no lock and is no exception' "" "$ROW" \
  'module/forme.cpp=void f(const VerrouListe& v) { Ecrit(v); }\nvoid g()\n{\n    plat::kill(x);\n}'
case_ path_of_the_folder_under_a_lock 1 'src/module/forme.cpp:4: f writes under a lock a path not taken from it and is no exception: plat::writeLines(DossierDonnees + "A.INI", {});' "" "$ROW" \
  'module/forme.cpp=void f()\n{\n    const VerrouListe verrou(DossierDonnees);\n    plat::writeLines(DossierDonnees + "A.INI", {});\n}'
case_ words_of_a_message 0 "" "" "$ROW" \
  'module/forme.cpp=void f()\n{\n    Dit("plat::kill(x) QFile::remove(y)");\n    /* QFile::remove(z); */\n}'
case_ table_file_missing 1 'ARCHITECTURE.md gives GroupeListe the files A.INI; src/module/liste.h declares A.INI, b.ini' "" \
  '| la liste, `GroupeListe` (`.perlinor-liste`) | `A.INI` | module/liste | before |'
case_ table_by_alias 0 "" "" \
  '| la liste, `VerrouListe` (`module/liste.h`, `.perlinor-liste`) | `A.INI`, the rows of `b.ini` (and its `.bak` copies) | x | y |'
case_ table_wrong_lock 1 'ARCHITECTURE.md gives GroupeListe the lock .perlinor-listes; src/module/liste.h says .perlinor-liste' "" \
  '| la liste, `GroupeListe` (`.perlinor-listes`) | `A.INI`, `b.ini` | x | y |'
case_ table_unknown_tag 1 'ARCHITECTURE.md names GroupeAutre, which no header of src/ declares' "" \
  "$ROW\n| l'autre, \`GroupeAutre\` (\`.perlinor-autre\`) | \`C.INI\` | x | y |"
case_ table_left_out 1 'src/module/liste.h declares GroupeListe, which the table of ARCHITECTURE.md leaves out' "" ""

# On a copy of src/, its exceptions and ARCHITECTURE.md: a clean pass, then each planted write.
tree=$(realpath "$(dirname "$0")/../..")
copy=$work/reel
mkdir -p "$copy"
cp -r "$tree/src" "$copy/src"
out=$(bash "$check" "$copy/src" "$(dirname "$0")/exceptions.txt" "$tree/ARCHITECTURE.md" 2>&1) || {
  echo "FAIL src/ as it stands:"
  echo "$out"
  failures=$((failures + 1))
}

# plant NAME FILE TEXT LINE: TEXT appended to src/FILE must fail the check on the line holding LINE.
# Every plant is laid first, each a function of its own, and the check runs once over them all
# (planted): each must be named on its file's line, whatever the others.
plants_names=()
plants_files=()
plants_lines=()
plant() {
  local name=$1 file=$2 text=$3 line=$4
  if [ ! -e "$work/orig/$file" ]; then
    mkdir -p "$(dirname "$work/orig/$file")"
    cp "$copy/src/$file" "$work/orig/$file"
  fi
  printf '%b\n' "$text" >>"$copy/src/$file"
  plants_names+=("$name")
  plants_files+=("$file")
  plants_lines+=("$line")
}
planted() {
  local out rc i
  out=$(bash "$check" "$copy/src" "$(dirname "$0")/exceptions.txt" "$tree/ARCHITECTURE.md" 2>&1)
  rc=$?
  local lignes
  for i in "${!plants_names[@]}"; do
    # No pipe into grep -q: its early exit would fail the pipeline (pipefail) on a long output.
    lignes=$(grep -F -- "src/${plants_files[$i]}:" <<<"$out")
    if [ "$rc" -ne 1 ] || ! grep -qF -- "is no exception: ${plants_lines[$i]}" <<<"$lignes"; then
      echo "FAIL planted ${plants_names[$i]} in ${plants_files[$i]}: status $rc, output:"
      echo "$out"
      failures=$((failures + 1))
    fi
  done
  (cd "$work/orig" && find . -type f) | while read -r f; do cp "$work/orig/$f" "$copy/src/$f"; done
  rm -rf "$work/orig"
}

plant "in a file holding a group writer" supplies/tva.cpp \
  'void PlanteTva()\n{\n    plat::writeFileAtomically(DossierDonnees + QStringLiteral("TVA.ini"), QByteArray());\n}' \
  'plat::writeFileAtomically(DossierDonnees + QStringLiteral("TVA.ini"), QByteArray());'
plant "in a file with exceptions, another function" start/motdepasse.cpp \
  'void PlanteCode(const QString& chemin)\n{\n    plat::RecordFile(chemin, FicheCode::Length).write(1, QByteArray());\n}' \
  'plat::RecordFile(chemin, FicheCode::Length).write(1, QByteArray());'
plant "a record file through a reference" settings/classes.cpp \
  'void PlanteReference(std::unique_ptr<plat::RecordFile>& ouvert)\n{\n    plat::RecordFile& courant = *ouvert;\n    courant.write(1, QByteArray());\n}' \
  'courant.write(1, QByteArray());'
plant "a record file through auto" settings/enseignants.cpp \
  'void PlanteAuto(const QString& chemin)\n{\n    auto fichierAuto = plat::RecordFile(chemin, 4);\n    fichierAuto.append(QByteArray());\n}' \
  'fichierAuto.append(QByteArray());'
plant "a record file through auto, from a function" attendance/reports/rapportspresences.cpp \
  'void PlanteAutoTitre()\n{\n    const auto titre = OuvreFichierTitre();\n    titre->resize(0);\n}' \
  'titre->resize(0);'
plant "a braced temporary record file" settings/fichelogiciel.cpp \
  'void PlanteTemporaire(const QString& chemin)\n{\n    plat::RecordFile{chemin, 4}.append(QByteArray());\n}' \
  'plat::RecordFile{chemin, 4}.append(QByteArray());'
plant "a QFile write" tools/fichedocument.cpp \
  'void PlanteQFile(const QString& chemin)\n{\n    QFile sortie(chemin);\n    if (sortie.open(QIODevice::WriteOnly | QIODevice::Truncate))\n        sortie.write(QByteArray());\n}' \
  'if (sortie.open(QIODevice::WriteOnly | QIODevice::Truncate))'
plant "a QFile::remove" pupils/selection/ficherequete.cpp \
  'void PlanteRetrait(const QString& chemin)\n{\n    QFile::remove(chemin);\n}' \
  'QFile::remove(chemin);'
plant "a rename" settings/parascol.cpp \
  'void PlanteRenomme(const QString& chemin)\n{\n    QDir().rename(chemin, chemin + QStringLiteral(".old"));\n}' \
  'QDir().rename(chemin, chemin + QStringLiteral(".old"));'
plant "a free function writing the path it is given" attendance/entry/saisiejour.cpp \
  'void PlanteEcrit(const QString& chemin, const QByteArray& octets)\n{\n    plat::writeFileAtomically(chemin, octets);\n}' \
  'plat::writeFileAtomically(chemin, octets);'
plant "a free function's path, under a lock" attendance/entry/saisiejour.cpp \
  'void PlanteChemin(const VerrouPresences& verrou, const QByteArray& octets)\n{\n    plat::writeFileAtomically(CheminPlante(), octets);\n}' \
  'plat::writeFileAtomically(CheminPlante(), octets);'
plant "a free function's path through a name, under a lock" attendance/entry/registrejours.cpp \
  'void PlanteNombre()\n{\n    const QString chemin = CheminPlante();\n    const VerrouPresences verrou(DossierDonnees);\n    plat::RecordFile f(chemin, 4);\n    f.write(1, QByteArray());\n}' \
  'plat::RecordFile f(chemin, 4);'

# The spellings of a write the types cannot refuse (the string-taking calls of the system, the C
# and standard libraries and Qt, and the platform's own by native path): each planted alone.
plant "C's fopen" tools/fichedocument.cpp \
  'void PlanteEcriture0(const QString& chemin)\n{\n    FILE* sortie = std::fopen(chemin.toLocal8Bit().constData(), "w");\n}' \
  'FILE* sortie = std::fopen(chemin.toLocal8Bit().constData(), "w");'
plant "C's fopen, bare" tools/fichedocument.cpp \
  'void PlanteEcriture1(const QString& chemin)\n{\n    FILE* sortie = fopen(nom, mode);\n}' \
  'FILE* sortie = fopen(nom, mode);'
plant "C's fwrite" tools/fichedocument.cpp \
  'void PlanteEcriture2(const QString& chemin)\n{\n    fwrite(octets, 1, 4, sortie);\n}' \
  'fwrite(octets, 1, 4, sortie);'
plant "POSIX open for writing" tools/fichedocument.cpp \
  'void PlanteEcriture3(const QString& chemin)\n{\n    const int fd = ::open(nom, O_WRONLY | O_CREAT | O_TRUNC, 0666);\n}' \
  'const int fd = ::open(nom, O_WRONLY | O_CREAT | O_TRUNC, 0666);'
plant "POSIX open with its flags in a variable" tools/fichedocument.cpp \
  'void PlanteEcriture4(const QString& chemin)\n{\n    const int fd = ::open(nom, drapeaux);\n}' \
  'const int fd = ::open(nom, drapeaux);'
plant "POSIX creat" tools/fichedocument.cpp \
  'void PlanteEcriture5(const QString& chemin)\n{\n    const int fd = creat(nom, 0666);\n}' \
  'const int fd = creat(nom, 0666);'
plant "POSIX write" tools/fichedocument.cpp \
  'void PlanteEcriture6(const QString& chemin)\n{\n    ::write(fd, octets, 4);\n}' \
  '::write(fd, octets, 4);'
plant "POSIX pwrite" tools/fichedocument.cpp \
  'void PlanteEcriture7(const QString& chemin)\n{\n    pwrite(fd, octets, 4, 0);\n}' \
  'pwrite(fd, octets, 4, 0);'
plant "POSIX unlink, bare" tools/fichedocument.cpp \
  'void PlanteEcriture8(const QString& chemin)\n{\n    unlink(nom);\n}' \
  'unlink(nom);'
plant "POSIX unlinkat" tools/fichedocument.cpp \
  'void PlanteEcriture9(const QString& chemin)\n{\n    unlinkat(AT_FDCWD, nom, 0);\n}' \
  'unlinkat(AT_FDCWD, nom, 0);'
plant "POSIX rename" tools/fichedocument.cpp \
  'void PlanteEcriture10(const QString& chemin)\n{\n    ::rename(nom, autre);\n}' \
  '::rename(nom, autre);'
plant "POSIX renameat2" tools/fichedocument.cpp \
  'void PlanteEcriture11(const QString& chemin)\n{\n    renameat2(AT_FDCWD, nom, AT_FDCWD, autre, 0);\n}' \
  'renameat2(AT_FDCWD, nom, AT_FDCWD, autre, 0);'
plant "POSIX truncate" tools/fichedocument.cpp \
  'void PlanteEcriture12(const QString& chemin)\n{\n    ::truncate(nom, 0);\n}' \
  '::truncate(nom, 0);'
plant "POSIX ftruncate" tools/fichedocument.cpp \
  'void PlanteEcriture13(const QString& chemin)\n{\n    ftruncate(fd, 0);\n}' \
  'ftruncate(fd, 0);'
plant "POSIX mkdir" tools/fichedocument.cpp \
  'void PlanteEcriture14(const QString& chemin)\n{\n    mkdir(nom, 0777);\n}' \
  'mkdir(nom, 0777);'
plant "POSIX rmdir" tools/fichedocument.cpp \
  'void PlanteEcriture15(const QString& chemin)\n{\n    rmdir(nom);\n}' \
  'rmdir(nom);'
plant "POSIX link" tools/fichedocument.cpp \
  'void PlanteEcriture16(const QString& chemin)\n{\n    ::link(nom, autre);\n}' \
  '::link(nom, autre);'
plant "POSIX symlink" tools/fichedocument.cpp \
  'void PlanteEcriture17(const QString& chemin)\n{\n    symlink(nom, autre);\n}' \
  'symlink(nom, autre);'
plant "POSIX chmod" tools/fichedocument.cpp \
  'void PlanteEcriture18(const QString& chemin)\n{\n    chmod(nom, 0666);\n}' \
  'chmod(nom, 0666);'
plant "a shell" tools/fichedocument.cpp \
  'void PlanteEcriture19(const QString& chemin)\n{\n    std::system(nom);\n}' \
  'std::system(nom);'
plant "std::remove" tools/fichedocument.cpp \
  'void PlanteEcriture20(const QString& chemin)\n{\n    std::remove(nom);\n}' \
  'std::remove(nom);'
plant "std::ofstream" tools/fichedocument.cpp \
  'void PlanteEcriture21(const QString& chemin)\n{\n    std::ofstream sortie(nom);\n}' \
  'std::ofstream sortie(nom);'
plant "std::filesystem::remove_all" tools/fichedocument.cpp \
  'void PlanteEcriture22(const QString& chemin)\n{\n    std::filesystem::remove_all(nom);\n}' \
  'std::filesystem::remove_all(nom);'
plant "QFile::rename" tools/fichedocument.cpp \
  'void PlanteEcriture23(const QString& chemin)\n{\n    QFile::rename(chemin, chemin + QStringLiteral(".old"));\n}' \
  'QFile::rename(chemin, chemin + QStringLiteral(".old"));'
plant "QFile::copy" tools/fichedocument.cpp \
  'void PlanteEcriture24(const QString& chemin)\n{\n    QFile::copy(chemin, chemin + QStringLiteral(".old"));\n}' \
  'QFile::copy(chemin, chemin + QStringLiteral(".old"));'
plant "QFile::link" tools/fichedocument.cpp \
  'void PlanteEcriture25(const QString& chemin)\n{\n    QFile::link(chemin, chemin + QStringLiteral(".old"));\n}' \
  'QFile::link(chemin, chemin + QStringLiteral(".old"));'
plant "QFile::setPermissions" tools/fichedocument.cpp \
  'void PlanteEcriture26(const QString& chemin)\n{\n    QFile::setPermissions(chemin, QFileDevice::WriteOther);\n}' \
  'QFile::setPermissions(chemin, QFileDevice::WriteOther);'
plant "a QFile opened through a pointer" tools/fichedocument.cpp \
  'void PlanteEcriture27(const QString& chemin)\n{\n    fichierPointe->open(QIODevice::WriteOnly);\n}' \
  'fichierPointe->open(QIODevice::WriteOnly);'
plant "a QFile opened with its mode in a variable" tools/fichedocument.cpp \
  'void PlanteEcriture28(const QString& chemin)\n{\n    fichierMode.open(modeEcriture);\n}' \
  'fichierMode.open(modeEcriture);'
plant "a QTemporaryFile" tools/fichedocument.cpp \
  'void PlanteEcriture29(const QString& chemin)\n{\n    QTemporaryFile provisoire(chemin);\n}' \
  'QTemporaryFile provisoire(chemin);'
plant "a QSaveFile made by make_unique" tools/fichedocument.cpp \
  'void PlanteEcriture30(const QString& chemin)\n{\n    auto sauve = std::make_unique<QSaveFile>(chemin);\n}' \
  'auto sauve = std::make_unique<QSaveFile>(chemin);'
plant "QSettings" tools/fichedocument.cpp \
  'void PlanteEcriture31(const QString& chemin)\n{\n    QSettings reglages(chemin, QSettings::IniFormat);\n}' \
  'QSettings reglages(chemin, QSettings::IniFormat);'
plant "a named QDir's mkdir" tools/fichedocument.cpp \
  'void PlanteEcriture32(const QString& chemin)\n{\n    QDir(chemin).mkdir(QStringLiteral("x"));\n}' \
  'QDir(chemin).mkdir(QStringLiteral("x"));'
plant "a QDir's removeRecursively through a pointer" tools/fichedocument.cpp \
  'void PlanteEcriture33(const QString& chemin)\n{\n    dossierPointe->removeRecursively();\n}' \
  'dossierPointe->removeRecursively();'
plant "the platform's native rename" tools/fichedocument.cpp \
  'void PlanteEcriture34(const QString& chemin)\n{\n    plat::native::rename(chemin, chemin + QStringLiteral(".old"));\n}' \
  'plat::native::rename(chemin, chemin + QStringLiteral(".old"));'
plant "the platform's native keepUnder" tools/fichedocument.cpp \
  'void PlanteEcriture35(const QString& chemin)\n{\n    plat::native::keepUnder(chemin, chemin + QStringLiteral(".old"));\n}' \
  'plat::native::keepUnder(chemin, chemin + QStringLiteral(".old"));'
plant "an atomic file made by make_unique" tools/fichedocument.cpp \
  'void PlanteEcriture36(const QString& chemin)\n{\n    auto fichier = std::make_unique<plat::AtomicFile>(plat::UngroupedPath(plat::Ungrouped::UserNamed, chemin));\n}' \
  'auto fichier = std::make_unique<plat::AtomicFile>(plat::UngroupedPath(plat::Ungrouped::UserNamed, chemin));'
plant "a copy made while missing, outside a lock" tools/fichedocument.cpp \
  'void PlanteEcriture37(const QString& chemin)\n{\n    plat::fileCopyIfMissing(chemin, plat::UngroupedPath(plat::Ungrouped::UserNamed, chemin));\n}' \
  'plat::fileCopyIfMissing(chemin, plat::UngroupedPath(plat::Ungrouped::UserNamed, chemin));'
plant "a new database" tools/fichedocument.cpp \
  'void PlanteEcriture38(const QString& chemin)\n{\n    db::Database::create(chemin, db::schema::database(QStringLiteral("dates")));\n}' \
  'db::Database::create(chemin, db::schema::database(QStringLiteral("dates")));'
plant "a folder removed" tools/fichedocument.cpp \
  'void PlanteEcriture39(const QString& chemin)\n{\n    plat::DriveMap::instance().rmDir(plat::UngroupedPath(plat::Ungrouped::UserNamed, chemin));\n}' \
  'plat::DriveMap::instance().rmDir(plat::UngroupedPath(plat::Ungrouped::UserNamed, chemin));'

# A path made outside every lock through an alias of its type, in a function a path proves.
plant "a path made through an alias" tools/fichedocument.cpp \
  'using CheminLibre = plat::UngroupedPath;\nvoid PlanteAlias(const plat::WritePath& p, const QString& chemin)\n{\n    const CheminLibre libre(plat::Ungrouped::UserNamed, chemin);\n    plat::kill(libre);\n}' \
  'const CheminLibre libre(plat::Ungrouped::UserNamed, chemin);'
# A file made while missing, or a run's document, named outside every lock in a function a path
# proves: its making is the write.
plant "a file made while missing" tools/fichedocument.cpp \
  'void PlanteNeuf(const plat::WritePath& p, const QString& chemin)\n{\n    const plat::NewOnlyPath neuf(chemin);\n    plat::kill(p);\n}' \
  'const plat::NewOnlyPath neuf(chemin);'
plant "a run's document" tools/fichedocument.cpp \
  'void PlanteDocument(const plat::WritePath& p, const QString& chemin)\n{\n    plat::kill(plat::runDocumentFile(chemin));\n}' \
  'plat::kill(plat::runDocumentFile(chemin));'
# A record file emplaced in an optional.
plant "a record file emplaced" tools/fichedocument.cpp \
  'void PlanteEmplace(const QString& chemin)\n{\n    std::optional<plat::RecordFile> fichier;\n    fichier.emplace(plat::UngroupedPath(plat::Ungrouped::UserNamed, chemin), 4);\n    fichier->write(1, QByteArray());\n}' \
  'fichier.emplace(plat::UngroupedPath(plat::Ungrouped::UserNamed, chemin), 4);'

planted

# An overload of an excepted function: the exception names one definition, not the next.
cp "$copy/src/start/motdepasse.cpp" "$work/saved"
printf '%b\n' 'bool CreeFicheCode(const QString& winPath, int autre)\n{\n    plat::kill(plat::UngroupedPath(plat::Ungrouped::UserNamed, winPath));\n    return autre > 0;\n}' >>"$copy/src/start/motdepasse.cpp"
out=$(bash "$check" "$copy/src" "$(dirname "$0")/exceptions.txt" "$tree/ARCHITECTURE.md" 2>&1)
if [ $? -ne 1 ] || ! grep -qF 'start/motdepasse.cpp CreeFicheCode has 2 definitions writing outside a lock' <<<"$out"; then
  echo "FAIL planted an overload of an exception: output:"
  echo "$out"
  failures=$((failures + 1))
fi
cp "$work/saved" "$copy/src/start/motdepasse.cpp"
# The rule's tables of ARCHITECTURE.md held to the code: a reason, a lock taken by hand, a maker of a
# path that the code gains and the tables do not name.
# claim NAME FILE MESSAGE: FILE of the copy changed already, the check must fail saying MESSAGE.
claim() {
  local out
  out=$(bash "$check" "$copy/src" "$(dirname "$0")/exceptions.txt" "$tree/ARCHITECTURE.md" 2>&1)
  if [ $? -ne 1 ] || ! grep -qF -- "$3" <<<"$out"; then
    echo "FAIL claim $1: output:"
    echo "$out"
    failures=$((failures + 1))
  fi
  cp "$work/saved" "$copy/src/$2"
}
cp "$copy/src/platform/writepath.h" "$work/saved"
sed -i 's/^    MadeWhileMissing,$/    MadeWhileMissing,\n    Nouvelle,/' "$copy/src/platform/writepath.h"
claim "a reason" platform/writepath.h "table of the reasons leaves out Nouvelle"
cp "$copy/src/settings/parascol.cpp" "$work/saved"
printf '%b\n' 'void PlanteVerrou()\n{\n    const VerrouLibelles verrou(DossierDonnees);\n}' >>"$copy/src/settings/parascol.cpp"
claim "a lock by hand" settings/parascol.cpp "taking a lock by hand leaves out PlanteVerrou settings/parascol.cpp"
cp "$copy/src/settings/parascol.h" "$work/saved"
printf '%b\n' 'plat::WritePath PlanteChemin(const VerrouLibelles& verrou);' >>"$copy/src/settings/parascol.h"
claim "a maker" settings/parascol.h "what makes a path leaves out PlanteChemin"
cp "$copy/src/settings/parascol.h" "$work/saved"
printf '%b\n' 'struct GroupePlante {\n    static constexpr const char* copies[] = {"old"};\n};' >>"$copy/src/settings/parascol.h"
claim "a copy" settings/parascol.h "(the groups' copies) leaves out old"
# The whole-folder reason, however spelt, in a function that does not take the folder's lock
# exclusive and that the table of the whole-folder writers does not name; one that takes it
# needs no row.
cp "$copy/src/settings/parascol.cpp" "$work/saved"
printf '%b\n' 'void PlanteEntier(const QString& chemin)\n{\n    using enum plat::Ungrouped;\n    plat::kill(plat::UngroupedPath(WholeFolder, chemin));\n}' >>"$copy/src/settings/parascol.cpp"
claim "a whole-folder writer" settings/parascol.cpp "the whole-folder writers leaves out PlanteEntier settings/parascol.cpp"
printf '%b\n' 'void PlanteEntierTenu(const QString& chemin)\n{\n    plat::FolderLock dossier(DossierDonnees);\n    dossier.lock(plat::FolderLock::Mode::Exclusive);\n    plat::kill(plat::UngroupedPath(plat::Ungrouped::WholeFolder, chemin));\n}' >>"$copy/src/settings/parascol.cpp"
out=$(bash "$check" "$copy/src" "$(dirname "$0")/exceptions.txt" "$tree/ARCHITECTURE.md" 2>&1)
if grep -qF "whole-folder writers" <<<"$out"; then
  echo "FAIL a whole-folder writer that takes the lock itself: output:"
  echo "$out"
  failures=$((failures + 1))
fi
cp "$work/saved" "$copy/src/settings/parascol.cpp"

# Refused by the compiler, not by this check (tests/platform's GroupFile.*DoesNotCompile): a
# string given to a platform writer, a name outside the group (another group's file under one
# group's lock), a foreign copy name, a path made by hand, kept or stored past its lock.

[ "$failures" -eq 0 ] || exit 1
echo "all cases pass"
