#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks, then configures and builds into build/: the
# targets given as arguments (scripts/run.sh: the programs and what their installation needs),
# everything without one (the tests and benchmarks too).
# The package manager's own lines go to a log file, named on the terminal, which only says in
# French what is installed and how long it may take; on a failure the log's end is shown.
# PERLINOR_QUIET_BUILD=1 (run.sh) keeps the compiler's lines in a log too.
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD=${PERLINOR_BUILD:-build}
mkdir -p "$BUILD"
LOGS=$(cd "$BUILD" && pwd)
LOG_APT="$LOGS/installation-paquets.log"
LOG_BUILD="$LOGS/construction.log"

# Runs the command with its output in the log; on a failure, says so and shows the log's end.
quietly() {
  local log=$1
  shift
  if ! "$@" >>"$log" 2>&1; then
    echo "Échec de : $*" >&2
    echo "Dernières lignes du journal $log :" >&2
    tail -n 30 "$log" >&2
    exit 1
  fi
}

packages=(cmake g++ make qt6-base-dev libsqlite3-dev libicu-dev libgtest-dev libgmock-dev libbenchmark-dev xdotool fonts-liberation2 mdbtools mdbtools-dev strace xvfb qt6-qpa-plugins poppler-utils)
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done
# LibreOffice Writer, in which the default word processor opens the documents (its test
# converts through it), with its window: the Writer without an interface
# (libreoffice-writer-nogui) cannot show a document, and apt replaces it and its core by the
# Writer's. Its recommended packages are not needed.
writer=()
installed libreoffice-writer || writer=(libreoffice-writer)
# Its French menus and dictionaries: the documents handed to it are French.
installed libreoffice-l10n-fr || writer+=(libreoffice-l10n-fr)
if [ ${#missing[@]} -gt 0 ] || [ ${#writer[@]} -gt 0 ]; then
  SUDO=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "Lancez en administrateur : apt-get install ${missing[*]} ${writer[*]}" >&2
      exit 1
    fi
    SUDO=(sudo)
  fi
  echo "Installation des logiciels nécessaires : ${missing[*]} ${writer[*]}"
  if ! installed libreoffice-writer; then
    echo "(LibreOffice Writer compris : de 5 à 20 minutes selon la connexion, environ 500 Mo à télécharger.)"
  elif [ ${#missing[@]} -gt 3 ]; then
    echo "(de 2 à 10 minutes selon la connexion.)"
  else
    echo "(une minute environ.)"
  fi
  echo "Le détail de l'installation est écrit dans $LOG_APT."
  : >"$LOG_APT"
  # sudo asks its password, if it must, before the quiet lines.
  [ ${#SUDO[@]} -eq 0 ] || sudo -v
  # Through env, as sudo does not pass the caller's environment on.
  quietly "$LOG_APT" "${SUDO[@]}" apt-get update
  if [ ${#missing[@]} -gt 0 ]; then
    quietly "$LOG_APT" "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
  fi
  if [ ${#writer[@]} -gt 0 ]; then
    quietly "$LOG_APT" "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${writer[@]}"
  fi
  echo "Logiciels installés."
fi

build=(cmake --build "$BUILD" -j"$(nproc)")
[ $# -eq 0 ] || build+=(--target "$@")
if [ "${PERLINOR_QUIET_BUILD:-}" = 1 ]; then
  echo "Le détail de la compilation est écrit dans $LOG_BUILD."
  : >"$LOG_BUILD"
  quietly "$LOG_BUILD" cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo
  quietly "$LOG_BUILD" "${build[@]}"
else
  cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  "${build[@]}"
fi
