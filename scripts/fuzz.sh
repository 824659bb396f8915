#!/usr/bin/env bash
# scripts/fuzz.sh TARGET MINUTES: a campaign on one reader, under the sanitized build, with
# fresh seeds. Each input that fails (a wrong error, an exception, too long a read, or a
# sanitizer report or crash that ends the process) is saved into tests/data/fuzz/TARGET, where
# the replay tests (CTest label fuzz) read it from then on. The targets are those of
# tests/fuzz/CMakeLists.txt.
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: scripts/fuzz.sh TARGET MINUTES" >&2
  exit 2
fi
source "$(dirname "$0")/sanitizer-env.sh"
TARGET=$1
MINUTES=$2
CORPUS=$ROOT/tests/data/fuzz/$TARGET
[ -d "$CORPUS" ] || { echo "no corpus for $TARGET in $CORPUS" >&2; exit 2; }
sanitize_build fuzzreplay
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
# Past the longest bound of an input (the jet target's), the process is taken for hung.
BOUND=${PERLINOR_FUZZ_BOUND:-30}
end=$((SECONDS + MINUTES * 60))
runs=0
found=0
while [ $SECONDS -lt $end ]; do
  seed=$(od -An -N8 -tu8 /dev/urandom | tr -d ' ')
  left=$((end - SECONDS))
  rm -f "$WORK/current" "$WORK/current.name"

  timeout --signal=KILL $((left + BOUND + 60)) "$SANITIZE_BUILD/tests/fuzz/fuzzreplay" "$TARGET" "$CORPUS" \
    --campaign --mutants 0 --seed "$seed" --seconds "$left" --save "$CORPUS" --current "$WORK/current" \
    2>&1 | tee -a "$WORK/log" | grep -E "^(FAIL|$TARGET:)" || true
  runs=$((runs + 1))
  # The input being read when the process died is left behind: that is the one to keep.
  if [ -f "$WORK/current" ]; then
    name=$(cat "$WORK/current.name")
    cp "$WORK/current" "$CORPUS/$name"
    echo "saved $CORPUS/$name (the process ended under it)"
    found=$((found + 1))
  fi
done
echo "$TARGET: $runs runs in $MINUTES min, $found inputs saved after a death, failing inputs found by the replay saved as *@found-*"
