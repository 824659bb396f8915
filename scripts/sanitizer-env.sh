# Sourced, not run, by sanitize.sh and fuzz.sh: the sanitized build in build-sanitize/ and the options
# its programs run with.
if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  echo "scripts/sanitizer-env.sh is sourced by scripts/sanitize.sh and scripts/fuzz.sh; run one of them" >&2
  exit 2
fi
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
SANITIZE_BUILD=${PERLINOR_SANITIZE_BUILD:-$ROOT/build-sanitize}
# GCC's undefined does not check a double converted to an integer it cannot hold, which a
# number read from a file can ask for: float-cast-overflow does.
SANITIZE_FLAGS="-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all -fno-omit-frame-pointer"
JOBS=${PERLINOR_JOBS:-$(nproc)}

# Configures build-sanitize/ and builds the targets given (everything with none).
sanitize_build() {
  local launcher=()
  command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  # -O1 and line tables only: the reports keep their lines, and the build and the runs stay
  # within CI's time.
  cmake -S "$ROOT" -B "$SANITIZE_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
    -DCMAKE_CXX_FLAGS="$SANITIZE_FLAGS" -DCMAKE_EXE_LINKER_FLAGS="$SANITIZE_FLAGS" \
    -DCMAKE_SHARED_LINKER_FLAGS="$SANITIZE_FLAGS" -DPERLINOR_BENCH=OFF >/dev/null
  local targets=()
  for t in "$@"; do targets+=(--target "$t"); done
  cmake --build "$SANITIZE_BUILD" -j"$JOBS" "${targets[@]}"
}

# The first report ends the process with a failing status; leaks count as reports. The
# leaks suppressed, of third-party libraries only, are in one file with their reasons.
SUPPRESSIONS=$ROOT/tests/sanitizers.supp
export ASAN_OPTIONS="halt_on_error=1:detect_stack_use_after_return=1:check_initialization_order=1:detect_leaks=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$SUPPRESSIONS:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export QT_QPA_PLATFORM=offscreen
# This build checks the contracts (platform/contract.h): a test of them that finds them compiled
# away fails rather than skips (tests/support/machineneeds.h).
export PERLINOR_REQUIRE_CONTRACTS=1
