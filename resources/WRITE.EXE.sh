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
# instead of being opened. A LibreOffice that cannot show a window (libreoffice-writer-nogui)
# only converts: to open a document it counts as absent, and says so.

# The word processor speaks French whatever the machine's locale: it is started on a profile of
# its own for the school's documents, in French, without its start-up picture (the program's notice
# stays in sight until its window shows); the user's own LibreOffice settings are not touched.
profil=${XDG_CONFIG_HOME:-${HOME:-/tmp}/.config}/perlinor/libreoffice
profil_url=file://$(printf '%s' "$profil" | sed 's/%/%25/g; s/ /%20/g')

# LibreOffice shows its windows through a VCL plug-in beside its program (libvclplug_gen for
# X11, _gtk3, _kf5, _qt5...); the build without an interface has none. A libreoffice that
# does not lead to such a program folder (a wrapper) is taken at its word.
a_une_fenetre() {
    dossier=$(dirname "$(readlink -f "$(command -v libreoffice)")")
    [ -e "$dossier/soffice.bin" ] || return 0
    for plug in "$dossier"/libvclplug_*; do
        case ${plug##*/} in
        'libvclplug_*' | libvclplug_svp*) ;;
        *) return 0 ;;
        esac
    done
    return 1
}

filtre=
sans_fenetre=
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
    if a_une_fenetre; then
        exec libreoffice "-env:UserInstallation=$profil_url" --language=fr-FR --nologo --writer \
            ${filtre:+"$filtre"} "$@"
    fi
    echo "WRITE.EXE : LibreOffice est installé sans fenêtre (libreoffice-writer-nogui) : il ne peut pas montrer le document. Installez libreoffice-writer." >&2
    sans_fenetre=1
fi
if command -v xdg-open >/dev/null 2>&1; then
    [ $# -gt 0 ] || exit 0 # nothing to open
    exec xdg-open "$1"
fi
[ -n "$sans_fenetre" ] || echo "WRITE.EXE : ni LibreOffice ni xdg-open ne sont installés." >&2
exit 127
