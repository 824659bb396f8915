#!/usr/bin/env bash
# The readers' check on small trees: each case lays its files (FILE=TEXT, \n for a line break) and
# its exceptions, and says whether the check passes (0) or fails (1) and what it must print. Then
# on a copy of src/: it passes as it stands, and fails on each read around the gate planted in one
# of its files, naming that read.
set -uo pipefail
check=$(dirname "$0")/check_readers.sh
work=$(mktemp -d "${TMPDIR:-/tmp}/perlinor-readers.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0

# case NAME STATUS MESSAGE EXCEPTIONS FILE=TEXT...
case_() {
  local name=$1 status=$2 message=$3 exceptions=$4
  shift 4
  local src=$work/$name/src
  mkdir -p "$src/module" "$src/platform"
  printf '%b\n' 'QByteArray readAll(const QString& p) { QFile f(p); f.open(QIODevice::ReadOnly); return f.readAll(); }' \
    >"$src/platform/textfile.cpp"
  local entry
  for entry in "$@"; do
    mkdir -p "$(dirname "$src/${entry%%=*}")"
    printf '%b\n' "${entry#*=}" >"$src/${entry%%=*}"
  done
  printf '%b\n' "$exceptions" >"$work/$name/exceptions.txt"
  local out rc
  out=$(bash "$check" "$src" "$work/$name/exceptions.txt" 2>&1)
  rc=$?
  if [ "$rc" -ne "$status" ] || ! grep -qF -- "$message" <<<"$out"; then
    echo "FAIL $name: status $rc (want $status), output:"
    echo "$out"
    failures=$((failures + 1))
  fi
}

case_ through_the_gate 0 "" "" \
  'module/liste.cpp=QStringList Lit(const QString& c)\n{\n    if (!plat::readableFile(c))\n        return {};\n    plat::RecordReader f(plat::toRead(c), 4); // QFile g(c); g.open(QIODevice::ReadOnly) in a comment\n    return {};\n}'
case_ qfile_read 1 'src/module/liste.cpp:4: Lit reads around the gate and is no exception: if (!f.open(QIODevice::ReadOnly))' "" \
  'module/liste.cpp=QByteArray Lit(const QString& c)\n{\n    QFile f(c);\n    if (!f.open(QIODevice::ReadOnly))\n        return {};\n    return f.readAll();\n}'
case_ stream_read 1 'Lit reads around the gate and is no exception: std::ifstream in(c);' "" \
  'module/liste.cpp=void Lit(const char* c)\n{\n    std::ifstream in(c);\n}'
case_ settings_read 1 'Lit reads around the gate and is no exception: QSettings ini(c, QSettings::IniFormat);' "" \
  'module/liste.cpp=void Lit(const QString& c)\n{\n    QSettings ini(c, QSettings::IniFormat);\n}'
case_ exists_then_read 1 'src/module/liste.cpp:3: Lit decides by existence before a read and is no exception' "" \
  'module/liste.cpp=QByteArray Lit(const QString& c)\n{\n    if (!plat::fileExists(c))\n        return {};\n    return plat::readAll(plat::toRead(c));\n}'
# A helper that only answers whether a file exists is that question wherever it is called.
case_ exists_through_a_helper 1 'src/module/liste.cpp:5: Fiche::lit decides by existence before a read and is no exception: if (!existe())' "" \
  'module/liste.cpp=bool Fiche::existe() const { return plat::fileExists(c_); }\nint Fiche::lit() const\n{\n    // the helper\n    if (!existe())\n        return 0;\n    return plat::RecordReader(plat::toRead(c_), 4).count();\n}'
# Across functions: the read is in a helper of the same file.
case_ exists_then_helper_reads 1 'src/module/liste.cpp:7: Compte decides by existence before a read through a helper and is no exception: if (!QFileInfo::exists(c))' "" \
  'module/liste.cpp=int Lit(const QString& c)\n{\n    return plat::RecordReader(plat::toRead(c), 4).count();\n}\nint Compte(const QString& c)\n{\n    if (!QFileInfo::exists(c))\n        return 0;\n    return Lit(c);\n}'
# A name two files define is each file's own: one that asks only whether a file exists makes no
# question of the other's, which looks through the gate.
case_ asker_of_another_file 0 "" "" \
  'module/a.cpp=bool present(const QString& c) { return plat::fileExists(c); }' \
  'module/b.cpp=bool present(const QString& c) { return plat::examine(c) != plat::Finding::Missing; }\nint Compte(const QString& c)\n{\n    if (!present(c))\n        return 0;\n    return plat::RecordReader(plat::toRead(c), 4).count();\n}'
case_ exists_without_read 0 "" "" \
  'module/liste.cpp=bool Present(const QString& c)\n{\n    return plat::fileExists(c);\n}'
case_ excepted 0 "" 'module/liste.cpp  Lit  reads a file of the program, no file of the school' \
  'module/liste.cpp=void Lit(const char* c)\n{\n    std::ifstream in(c);\n}'
case_ exception_unused 1 'Autre reads no more around the gate: remove the exception' 'module/liste.cpp  Autre  no longer' \
  'module/liste.cpp=void Lit(const QString& c)\n{\n    plat::readAll(c);\n}'
case_ exception_without_why 1 'a line is not FILE FUNCTION why' 'module/liste.cpp  Lit' \
  'module/liste.cpp=void Lit(const char* c)\n{\n    std::ifstream in(c);\n}'

# The real tree: it passes as it stands, and each planted read fails, named.
copy=$work/copy
mkdir -p "$copy"
cp -r "$(dirname "$0")/../../src" "$copy/src"
out=$(bash "$check" "$copy/src" "$(dirname "$0")/exceptions.txt" 2>&1)
if [ $? -ne 0 ]; then
  echo "FAIL the tree as it stands:"
  echo "$out"
  failures=$((failures + 1))
fi

# plant NAME FILE TEXT LINE: TEXT added at the end of FILE; the check must name LINE in FILE.
# Every read is planted in the one copy, and one run of the check must name each of them.
planted=()
plant() {
  local name=$1 file=$2 text=$3 line=$4
  printf '%b\n' "$text" >>"$copy/src/$file"
  planted+=("$name|$file|$line")
}

plant "a QFile read of a settings file" settings/parascol.cpp \
  'QByteArray PlanteLecture()\n{\n    QFile f(FichierParascol());\n    f.open(QIODevice::ReadOnly);\n    return f.readAll();\n}' \
  'f.open(QIODevice::ReadOnly);'
plant "an existence test before a list's read" settings/classes.cpp \
  'int PlanteCompte(const QString& c)\n{\n    if (!plat::fileExists(c))\n        return 0;\n    return plat::RecordReader(plat::toRead(c), FicheClasse::Length).count();\n}' \
  'if (!plat::fileExists(c))'
plant "an existence test in a file with exceptions" supplies/tva.cpp \
  'QByteArray PlanteTaux(const QString& c)\n{\n    return QFileInfo::exists(c) ? plat::readAll(plat::toRead(c)) : QByteArray();\n}' \
  'return QFileInfo::exists(c) ? plat::readAll(plat::toRead(c)) : QByteArray();'
plant "a stream over an accounts file" accounts/fichiersfinanciers.cpp \
  'void PlanteFlux(const char* c)\n{\n    std::ifstream in(c);\n}' \
  'std::ifstream in(c);'

plant "a QFile opened with a mode chosen before" settings/parascol.cpp \
  'QByteArray PlanteMode()\n{\n    QFile f(FichierParascol());\n    const auto mode = QIODevice::ReadOnly;\n    f.open(mode);\n    return f.readAll();\n}' \
  'f.open(mode);'
plant "a copy that reads a data file" supplies/tva.cpp \
  'bool PlanteCopie(const QString& c)\n{\n    return QFile::copy(c, c + QStringLiteral(".bak"));\n}' \
  'return QFile::copy(c, c + QStringLiteral(".bak"));'
plant "a system read of a data file" accounts/fichiersfinanciers.cpp \
  'int PlanteSysteme(const char* c)\n{\n    return ::open(c, 0);\n}' \
  'return ::open(c, 0);'
plant "a picture read by its name" settings/classes.cpp \
  'bool PlanteImage(const QString& chemin)\n{\n    return !QImage(chemin).isNull();\n}' \
  'return !QImage(chemin).isNull();'
plant "an existence test, then a read in a helper of the file" settings/parascol.cpp \
  'QByteArray PlanteAide(const QString& c)\n{\n    return plat::readAll(plat::toRead(c));\n}\nQByteArray PlanteAppel(const QString& c)\n{\n    if (!QFile(c).exists())\n        return {};\n    return PlanteAide(c);\n}' \
  'if (!QFile(c).exists())'
plant "an unqualified existence test before a read" start/lanceurs.cpp \
  'using plat::fileExists;\nint PlanteCompte(const QString& c)\n{\n    if (!fileExists(c))\n        return 0;\n    return plat::RecordReader(plat::toRead(c), 4).count();\n}' \
  'if (!fileExists(c))'

plant "a QFile opened through a pointer" settings/parascol.cpp \
  'QByteArray PlantePointeur()\n{\n    auto f = std::make_unique<QFile>(DossierDonnees + QStringLiteral("X"));\n    f->open(QIODevice::ReadOnly);\n    return f->readAll();\n}' \
  'f->open(QIODevice::ReadOnly);'
plant "the C library's opening" settings/classes.cpp \
  'void PlanteFopen(const char* c)\n{\n    std::FILE* f = fopen(c, "rb");\n}' \
  'std::FILE* f = fopen(c, "rb");'
plant "the C library's opening, qualified" settings/classes.cpp \
  'void PlanteFopenSysteme(const char* c)\n{\n    std::FILE* f = ::fopen(c, "rb");\n}' \
  'std::FILE* f = ::fopen(c, "rb");'
plant "a system opening, unqualified" accounts/fichiersfinanciers.cpp \
  'int PlanteOpen(const char* c)\n{\n    return open(c, O_RDONLY);\n}' \
  'return open(c, O_RDONLY);'
plant "a mapping, unqualified" accounts/fichiersfinanciers.cpp \
  'void* PlanteMmap(int fd)\n{\n    return mmap(nullptr, 10, PROT_READ, MAP_PRIVATE, fd, 0);\n}' \
  'return mmap(nullptr, 10, PROT_READ, MAP_PRIVATE, fd, 0);'
plant "settings made by make_unique" supplies/tva.cpp \
  'int PlanteReglages(const QString& c)\n{\n    auto ini = std::make_unique<QSettings>(c, QSettings::IniFormat);\n    return ini->value("a").toInt();\n}' \
  'auto ini = std::make_unique<QSettings>(c, QSettings::IniFormat);'
plant "a saved file opened to read" supplies/tva.cpp \
  'QByteArray PlanteSauve(const QString& c)\n{\n    QSaveFile f(c);\n    f.open(QIODevice::ReadWrite);\n    return f.readAll();\n}' \
  'f.open(QIODevice::ReadWrite);'
plant "a native call that reads past the gate" settings/classes.cpp \
  'QByteArray PlanteNatif(const QString& c)\n{\n    return plat::native::readFile(c);\n}' \
  'return plat::native::readFile(c);'
plant "a QFileInfo kept, asked its size before a read" supplies/tva.cpp \
  'QByteArray PlanteTaille(const QString& c)\n{\n    const QFileInfo fi(c);\n    if (fi.size() == 0)\n        return {};\n    return plat::readAll(plat::toRead(c));\n}' \
  'if (fi.size() == 0)'
plant "a listing picking the files read" supplies/tva.cpp \
  'QByteArray PlanteListe(const QString& d)\n{\n    QByteArray tout;\n    for (const QString& n : QDir(d).entryList(QDir::Files))\n        tout += plat::readAll(plat::toRead(d + n));\n    return tout;\n}' \
  'for (const QString& n : QDir(d).entryList(QDir::Files))'
plant "an existence test, then a reader of another file" settings/classes.cpp \
  'QStringList PlanteAutreFichier(const QString& c)\n{\n    if (!QFile::exists(c))\n        return {};\n    return LegendesDivers(c);\n}' \
  'if (!QFile::exists(c))'

out=$(bash "$check" "$copy/src" "$(dirname "$0")/exceptions.txt" 2>&1)
rc=$?
for p in "${planted[@]}"; do
  IFS='|' read -r name file line <<<"$p"
  if [ "$rc" -ne 1 ] || ! grep -F -- "src/$file:" <<<"$out" | grep -qF -- "is no exception: $line"; then
    echo "FAIL planted $name in $file: status $rc, output:"
    echo "$out"
    failures=$((failures + 1))
  fi
done

[ "$failures" -eq 0 ] || exit 1
echo "all cases pass"
