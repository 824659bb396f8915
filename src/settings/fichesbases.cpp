/*
 * Converts town and doctor records between bytes and text, and hands additions and removals in the
 * lookup bases to the shared list writers. The caller gives the record length, which must fit the
 * chosen file.
 */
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
    // Fields are read in stored order, name in bytes 0 to 29 and address in 30 to 89, so write
    // must keep this order.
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

void AjouteEntreeBase(const VerrouBases& verrou, FichierBase fichier, int longueur, const QByteArray& entree)
{
    AjouteEnregistrement(verrou, fichier, longueur, entree);
}

bool RetireEntreesBase(const VerrouBases& verrou, FichierBase fichier, int longueur, const QList<Choisi>& choisis)
{
    return RetireChoisis(verrou, fichier, longueur, choisis);
}
