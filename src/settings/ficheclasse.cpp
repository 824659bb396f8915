/*
 * Converts a class record to and from its stored bytes, keeping the blanks when read.
 */
#include "settings/ficheclasse.h"
#include "platform/recordfile.h"

FicheClasse FicheClasse::read(const QByteArray& rec)
{
    plat::FieldReader r(rec);
    return {r.text(Length, false)};
}

QByteArray FicheClasse::write() const
{
    plat::FieldWriter w;
    w.text(nom, Length);
    return w.data();
}
