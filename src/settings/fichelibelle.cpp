/*
 * Converts a label record of a single text field to and from bytes, at one fixed width.
 */
#include "settings/fichelibelle.h"
#include "platform/recordfile.h"

FicheLibelle FicheLibelle::read(const QByteArray& rec)
{
    plat::FieldReader r(rec);
    return {r.text(Length, false)};
}

QByteArray FicheLibelle::write() const
{
    plat::FieldWriter w;
    w.text(texte, Length);
    return w.data();
}
