#!/usr/bin/env bash
# Who writes the data folder, write by write: see check_writers.py.
#   check_writers.sh SRC_DIR [EXCEPTIONS_FILE [ARCHITECTURE_FILE]] [--list]
exec python3 "$(dirname "$0")/check_writers.py" "$@"
