#!/bin/sh
# The default word processor: opens its document in LibreOffice Writer when installed,
# otherwise with the desktop's program for that kind of file.
if command -v libreoffice >/dev/null 2>&1; then
    exec libreoffice --writer "$@"
fi
if command -v xdg-open >/dev/null 2>&1; then
    [ $# -gt 0 ] || exit 0 # nothing to open
    exec xdg-open "$1"
fi
echo "WRITE.EXE : ni LibreOffice ni xdg-open ne sont installés." >&2
exit 127
