/*
 * Turns one fixed-width record into a town and its postal code and back; both directions must keep
 * the same field order.
 */
#include "pupils/record/fichecodepostal.h"
#include "platform/recordfile.h"

FicheCodePostal FicheCodePostal::read(const QByteArray& rec)
{
    plat::FieldReader r(rec);
    FicheCodePostal f;
    f.ville = r.text(LongueurVille, false);
    f.code = r.text(LongueurCode, false);
    return f;
}

QByteArray FicheCodePostal::write() const
{
    plat::FieldWriter w;
    w.text(ville, LongueurVille).text(code, LongueurCode);
    return w.data();
}
