#include "settings/ficheenseignant.h"
#include "platform/files.h"
#include "platform/recordfile.h"
#include "platform/vb.h"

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

QList<FicheEnseignant> LitFichesEnseignants(const QString& cheminListe)
{
    plat::RecordFile f(cheminListe, FicheEnseignant::Length);
    // A last record cut short still counts when it holds at least half a record.
    const int nombre = vb::CInt(double(plat::fileLen(cheminListe)) / FicheEnseignant::Length);
    QList<FicheEnseignant> fiches;
    for (int n = 1; n <= nombre; ++n)
        fiches << FicheEnseignant::read(f.read(n));
    return fiches;
}
