#!/usr/bin/env bash
# Who reads the school's files, read by read: see check_readers.py.
#   check_readers.sh SRC_DIR [EXCEPTIONS_FILE] [--list]
exec python3 "$(dirname "$0")/check_readers.py" "$@"
