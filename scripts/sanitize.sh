#!/usr/bin/env bash
# Builds everything under AddressSanitizer and UndefinedBehaviorSanitizer in build-sanitize/ and
# runs CTest there with the arguments given (the whole suite with none). A sanitizer report ends
# the process that carries it with a failing status, so its test fails; the scenarios and the
# programs the tests start run the sanitized build too.
set -euo pipefail
source "$(dirname "$0")/sanitizer-env.sh"
sanitize_build
cd "$SANITIZE_BUILD"
ctest --output-on-failure -j"$JOBS" --timeout 1200 "$@"
