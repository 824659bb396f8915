/*
 * Converts teacher records between stored bytes and fields, reads the whole list, and builds a
 * record from the panel's entries. read and write must keep the same field order and lengths,
 * first name before name, or existing files would be misread.
 */
#include "settings/ficheenseignant.h"
#include "platform/files.h"
#include "platform/recordfile.h"
#include "platform/vb.h"

FicheEnseignant FicheEnseignant::read(const QByteArray& rec, bool trim)
{
    plat::FieldReader r(rec);
    FicheEnseignant f;
    f.prenom = r.text(LongueurPrenom, trim);
    f.nom = r.text(LongueurNom, trim);
    f.classe = r.text(LongueurClasse, trim);
    f.drapeaux = r.text(LongueurDrapeaux, trim);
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
    plat::RecordReader f(plat::toRead(cheminListe), FicheEnseignant::Length);
    // Whole records: the gate names a file cut inside one.
    const int nombre = f.count();
    QList<FicheEnseignant> fiches;
    for (int n = 1; n <= nombre; ++n)
        fiches << FicheEnseignant::read(f.read(n));
    return fiches;
}

bool FicheEnseignant::drapeau(int position) const
{
    const QString d = vb::Trim(drapeaux);
    // Positions count from 1: with "101", 1 and 3 are true, 2 is false, and so are 0 and 4, being
    // out of range.
    return position >= 1 && position <= d.size() && d.at(position - 1) == QLatin1Char('1');
}

FicheEnseignant FicheEnseignant::saisie(const QString& nom, const QString& prenom, const QString& classe,
                                        const std::array<bool, NombreDrapeaux>& coches)
{
    FicheEnseignant f;
    f.nom = vb::Trim(vb::UCase(nom));
    f.prenom = vb::Trim(prenom);
    f.classe = vb::Trim(classe);
    // One character a box, in order, so box k of the array is read back as drapeau(k + 1).
    for (bool c : coches)
        f.drapeaux += c ? QLatin1Char('1') : QLatin1Char('0');
    return f;
}
