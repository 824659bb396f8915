#!/usr/bin/env bash
# Runs the tests of a real full disk or a read-only medium (the suites whose name begins
# SmallFilesystem) on a file system of their own: a small tmpfs mounted in a private mount
# namespace (unshare -rm: as root, or through a user namespace), which also holds their
# temporary folders. Where no such mount is allowed they run without it and skip; where the
# machine must have everything (PERLINOR_REQUIRE_MACHINE=1, as CI sets it) that fails instead.
#   small_fs.sh TEST_BINARY
set -u
bin=$1
dir=$(mktemp -d "${TMPDIR:-/tmp}/perlinor-smallfs.XXXXXX")
trap 'rmdir "$dir"' EXIT
if unshare -rm true 2>/dev/null; then
  unshare -rm sh -c '
    if mount -t tmpfs -o size=512k perlinor "$1" 2>/dev/null; then
      export PERLINOR_SMALL_FS="$1" TMPDIR="$1"
    elif [ "${PERLINOR_REQUIRE_MACHINE:-}" = 1 ]; then
      echo "missing on this machine: a small tmpfs mounted in a namespace of its own" >&2
      exit 1
    fi
    "$2" --gtest_filter="SmallFilesystem*"' sh "$dir" "$bin"
  exit $?
fi
if [[ ${PERLINOR_REQUIRE_MACHINE:-} == 1 ]]; then
  echo "missing on this machine: unshare -rm (a mount namespace of its own)" >&2
  exit 1
fi
"$bin" --gtest_filter='SmallFilesystem*'
