#include "settings/fichelogiciel.h"
#include "platform/recordfile.h"

FicheLogiciel FicheLogiciel::read(const QByteArray& rec)
{
    plat::FieldReader r(rec);
    FicheLogiciel f;
    f.nom = r.text(LongueurNom, false);
    f.chemin = r.text(LongueurChemin, false);
    return f;
}

QByteArray FicheLogiciel::write() const
{
    plat::FieldWriter w;
    w.text(nom, LongueurNom).text(chemin, LongueurChemin);
    return w.data();
}
