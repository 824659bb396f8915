#!/bin/sh
# The default word processor: opens its document in LibreOffice Writer when installed,
# otherwise with the desktop's program for that kind of file.
# The program's documents that are not RTF (~liste.txt, the mail-merge .DOC...) are
# Windows-1252 text with CR LF line ends, which LibreOffice would read as UTF-8: a text
# document is opened through the filter of that text. RTF, whatever its name (the help pages),
# a binary document (one holding a NUL byte) and a text that reads as UTF-8 are left to
# LibreOffice's own detection.
# With PERLINOR_WRITE_CONVERT set to an output format ("pdf", "txt:Text (encoded):UTF8"...),
# the document is converted headless into the current folder, through the same filter,
# instead of being opened.
filtre=
if [ $# -gt 0 ] && [ -f "$1" ] && [ -r "$1" ]; then
    debut=$(head -c 5 "$1" | tr -d '\000')
    if [ "$debut" != '{\rtf' ] && LC_ALL=C tr -d '\000' <"$1" | cmp -s - "$1" \
        && ! iconv -f UTF-8 -t UTF-8 <"$1" >/dev/null 2>&1; then
        filtre='--infilter=Text (encoded):WIN1252,CRLF,,,'
    fi
fi
if command -v libreoffice >/dev/null 2>&1; then
    if [ -n "${PERLINOR_WRITE_CONVERT:-}" ]; then
        exec libreoffice --headless ${filtre:+"$filtre"} --convert-to "$PERLINOR_WRITE_CONVERT" "$@"
    fi
    exec libreoffice --writer ${filtre:+"$filtre"} "$@"
fi
if command -v xdg-open >/dev/null 2>&1; then
    [ $# -gt 0 ] || exit 0 # nothing to open
    exec xdg-open "$1"
fi
echo "WRITE.EXE : ni LibreOffice ni xdg-open ne sont installés." >&2
exit 127
