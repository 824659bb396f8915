/*
 * Reads and changes the class list, one fixed-length record a class, and carries a class's new
 * name over to the pupils' database. Reading takes a path; changing the list takes a
 * VerrouClasses, so the caller holds the lock from the search to the write. A rename or removal
 * finds its record again by the name shown, as its number may have changed meanwhile.
 * ElevesSuiventLaClasse is a separate step that RenommeClasse does not call.
 */
#include "settings/classes.h"
#include "db/database.h"
#include "kernel/globals.h"
#include "platform/etatfichier.h"
#include "platform/files.h"
#include "platform/recordfile.h"
#include "platform/vb.h"
#include "settings/ficheclasse.h"

QString FichierClasses()
{
    return DossierDonnees + QStringLiteral("classe.ini");
}

ListesClasses LitListesClasses(const QString& fichier)
{
    ListesClasses listes;
    if (!plat::readableFile(fichier))
        return listes;
    plat::RecordReader f(plat::toRead(fichier), FicheClasse::Length);
    const int nombre = f.count();
    for (int n = 1; n <= nombre; ++n) {
        const QString nom = FicheClasse::read(f.read(n)).nom;
        listes.lignes << nom;
        // A blank record enters lignes but not noms, so only a position in lignes, plus one, is a
        // record number.
        if (!vb::Trim(nom).isEmpty())
            listes.noms << vb::Trim(nom);
    }
    return listes;
}

QStringList ClassesProposees(const QString& fichier)
{
    // Must come before the reading, which returns empty lists for a missing file without creating
    // it.
    plat::RecordReader(plat::toRead(fichier), FicheClasse::Length).close(); // made empty where missing
    return LitListesClasses(fichier).noms;
}

QString NomClasseStocke(const QString& saisie)
{
    return vb::UCase(vb::Trim(saisie)).left(FicheClasse::Length);
}

bool ClasseExiste(const QString& fichier, const QString& saisie)
{
    // Compared in the form the add would store, so two names sharing their first 20
    // characters count as one.
    const QString cle = vb::Trim(NomClasseStocke(saisie));
    plat::RecordReader f(plat::toRead(fichier), FicheClasse::Length);
    const int nombre = f.count();
    for (int n = 1; n <= nombre; ++n) {
        if (vb::UCase(vb::Trim(FicheClasse::read(f.read(n)).nom)) == cle)
            return true;
    }
    return false;
}

bool AjouteClasse(const VerrouClasses& verrou, const QString& saisie)
{
    if (ClasseExiste(verrou.file().windows(), saisie))
        return false;
    AjouteEnregistrement(verrou, "classe.ini", FicheClasse::Length, FicheClasse{NomClasseStocke(saisie)}.write());
    return true;
}

QString LitClasse(const QString& fichier, int numero)
{
    plat::RecordReader f(plat::toRead(fichier), FicheClasse::Length);
    return FicheClasse::read(f.read(numero)).nom;
}

namespace {

Choisi classeAffichee(LigneMontree ligne, const QString& nomAffiche)
{
    // The test compares the whole stored name, padding included, so nomAffiche must come untrimmed
    // from the list; a trimmed name shorter than 20 characters would match no record.
    return {Liste::Classes, ligne, [nomAffiche](const QByteArray& rec) { return FicheClasse::read(rec).nom == nomAffiche; },
            vb::RTrim(nomAffiche)};
}

} // namespace

bool RenommeClasse(const VerrouClasses& verrou, LigneMontree ligne, const QString& nomAffiche, const QString& reponse)
{
    plat::RecordFile f(verrou.file(), FicheClasse::Length);
    QByteArray tout;
    for (int n = 1; n <= f.count(); ++n)
        tout += f.read(n);
    const QList<int> trouve = RetrouveChoisis(tout, FicheClasse::Length, {classeAffichee(ligne, nomAffiche)});
    if (trouve.isEmpty())
        return false;
    QString nom = reponse.left(FicheClasse::Length);
    nom += QString(FicheClasse::Length - nom.size(), QLatin1Char(' '));
    // True here means that the record was found, not that it was changed.
    if (vb::Trim(nom).isEmpty())
        return true;
    f.write(trouve.first(), FicheClasse{vb::UCase(nom)}.write());
    return true;
}

bool SupprimeClasse(const VerrouClasses& verrou, LigneMontree ligne, const QString& nomAffiche)
{
    return RetireChoisis(verrou, "classe.ini", FicheClasse::Length,
                         {classeAffichee(ligne, nomAffiche)});
}

qint64 ElevesSuiventLaClasse(const QString& ancien, const QString& nouveau)
{
    // A card holds the first 16 characters of a class's name, as a teacher's record does.
    constexpr int LongueurCours = 16;
    const QString avant = vb::Trim(ancien).left(LongueurCours);
    // Cut to 20 before the trim, as RenommeClasse cuts the answer: leading blanks use up part of
    // the 20 characters. Two names that differ only from the 17th character on give the same card
    // text, and no card is updated.
    const QString apres = vb::Trim(NomClasseStocke(nouveau.left(FicheClasse::Length))).left(LongueurCours);
    if (avant.isEmpty() || apres.isEmpty() || apres == avant)
        return 0;
    const QString eleves = DossierDonnees + QStringLiteral("ELEVES2000.MDB");
    // Only a missing pupils' file holds no card; an odd or unreadable one is said by its opening.
    if (plat::fileState(eleves) == plat::FileState::Absent)
        return 0;
    auto base = db::Database::open(eleves);
    // The parameters fill the question marks in order: the new name for SET, then the old one for
    // WHERE. Other values of Sélection are kept.
    return base->execute(QStringLiteral("UPDATE eleves SET cours = ?, Sélection = IIf(Sélection = 1, 0, "
                                        "IIf(Sélection = 11, 10, Sélection)) WHERE Trim(cours) = ?"),
                         {apres, avant});
}
