#!/usr/bin/env bash
# Builds the programs (not the tests), lays the program folder C:\Perlinor in the root and
# starts perlin2001.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${PERLINOR_BUILD:-build}
ROOT=${PERLINOR_ROOT:-$HOME/.local/share/perlinor}
if [ -x "$BUILD/apps/perlin2001/perlin2001" ]; then
  echo "Mise à jour de Perlinor (quelques secondes, davantage après une modification du code)..."
else
  echo "Première construction de Perlinor : les logiciels nécessaires sont installés si besoin, puis"
  echo "les programmes sont compilés (de 5 à 20 minutes selon l'ordinateur, une seule fois)..."
fi
# The programs, the Jet reader the start-up uses to convert a Windows data folder, and the
# templates and help of the program folder: what the installation below lays. The package
# manager's and the compiler's lines go to logs that setup.sh names.
PERLINOR_QUIET_BUILD=1 bash scripts/setup.sh perlin2001 enrolpad jetreader templates
echo "Installation du dossier des programmes dans $ROOT/C/Perlinor..."
mkdir -p "$ROOT/C"
if ! cmake --install "$BUILD" --prefix "$ROOT/C/Perlinor" >"$BUILD/installation-programmes.log" 2>&1; then
  echo "Échec de l'installation du dossier des programmes ; dernières lignes de $BUILD/installation-programmes.log :" >&2
  tail -n 30 "$BUILD/installation-programmes.log" >&2
  exit 1
fi
export PERLINOR_ROOT="$ROOT"
echo "Lancement de Perlinor. Ses fichiers sont dans $ROOT (C:\Perlinor : les programmes,"
echo "C:\Perlinor\datas par défaut : les données de l'école)."
exec "$BUILD/apps/perlin2001/perlin2001" "$@"
