#!/usr/bin/env bash
# Every catch of src/ that goes on says why: see check_catches.py.
#   check_catches.sh SRC_DIR [--list]
exec python3 "$(dirname "$0")/check_catches.py" "$@"
