#include "settings/fichesbases.h"
#include "platform/recordfile.h"

FicheVille FicheVille::read(const QByteArray& rec)
{
    plat::FieldReader r(rec);
    return {r.text(Length, false)};
}

QByteArray FicheVille::write() const
{
    plat::FieldWriter w;
    w.text(ville, Length);
    return w.data();
}

FicheMedecin FicheMedecin::read(const QByteArray& rec)
{
    plat::FieldReader r(rec);
    FicheMedecin f;
    f.nom = r.text(LongueurNom, false);
    f.adresse = r.text(LongueurAdresse, false);
    return f;
}

QByteArray FicheMedecin::write() const
{
    plat::FieldWriter w;
    w.text(nom, LongueurNom).text(adresse, LongueurAdresse);
    return w.data();
}

void AjouteEntreeBase(const VerrouBases&, const QString& fichier, int longueur, const QByteArray& entree)
{
    detail::AjouteEnregistrement(fichier, longueur, entree);
}

bool RetireEntreesBase(const VerrouBases&, const QString& fichier, int longueur, const QList<Choisi>& choisis)
{
    return detail::RetireChoisis(fichier, longueur, choisis);
}
