#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks, then configures and builds into build/: the
# targets given as arguments (scripts/run.sh: the programs and what their installation needs),
# everything without one (the tests and benchmarks too).
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake g++ make qt6-base-dev libsqlite3-dev libicu-dev libgtest-dev libgmock-dev libbenchmark-dev xdotool fonts-liberation2 mdbtools mdbtools-dev strace xvfb qt6-qpa-plugins)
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
  echo "Installation de : ${missing[*]} ${writer[*]}"
  SUDO=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "Lancez en administrateur : apt-get install ${missing[*]} ${writer[*]}" >&2
      exit 1
    fi
    SUDO=(sudo)
  fi
  # Through env, as sudo does not pass the caller's environment on.
  "${SUDO[@]}" apt-get update -qq
  if [ ${#missing[@]} -gt 0 ]; then
    "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
  fi
  if [ ${#writer[@]} -gt 0 ]; then
    "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${writer[@]}"
  fi
fi

BUILD=${PERLINOR_BUILD:-build}
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
if [ $# -gt 0 ]; then
  cmake --build "$BUILD" -j"$(nproc)" --target "$@"
else
  cmake --build "$BUILD" -j"$(nproc)"
fi
