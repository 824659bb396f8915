#include "settings/ficheenseignant.h"
#include "platform/recordfile.h"

FicheEnseignant FicheEnseignant::read(const QByteArray& rec)
{
    plat::FieldReader r(rec);
    FicheEnseignant f;
    f.prenom = r.text(LongueurPrenom);
    f.nom = r.text(LongueurNom);
    f.classe = r.text(LongueurClasse);
    f.drapeaux = r.text(LongueurDrapeaux);
    return f;
}

QByteArray FicheEnseignant::write() const
{
    plat::FieldWriter w;
    w.text(prenom, LongueurPrenom).text(nom, LongueurNom).text(classe, LongueurClasse).text(drapeaux, LongueurDrapeaux);
    return w.data();
}
