#!/usr/bin/env bash
# Builds, lays the program folder C:\Perlinor in the root and starts perlin2001.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD=${PERLINOR_BUILD:-build}
ROOT=${PERLINOR_ROOT:-$HOME/.local/share/perlinor}
mkdir -p "$ROOT/C"
cmake --install "$BUILD" --prefix "$ROOT/C/Perlinor" >/dev/null
export PERLINOR_ROOT="$ROOT"
if [ -x "$BUILD/apps/perlin2001/perlin2001" ]; then
  exec "$BUILD/apps/perlin2001/perlin2001" "$@"
fi
echo "perlin2001 n'est pas encore construit."
