#include "settings/fichelogiciel.h"
#include "platform/files.h"
#include "platform/recordfile.h"
#include "platform/vb.h"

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

void AjouteLogiciel(const VerrouLogiciels& verrou, const FicheLogiciel& fiche)
{
    const plat::WritePath fichier = verrou.file();
    plat::RecordFile f(fichier, FicheLogiciel::Length);
    f.write(f.count() + 1, fiche.write());
}

bool RetireLogiciels(const VerrouLogiciels& verrou, const QList<Choisi>& choisis)
{
    return RetireChoisis(verrou, "LOGEXT.INI", FicheLogiciel::Length, choisis);
}
