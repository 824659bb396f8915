/*
 * Lists, adds, renames and removes the records of accounts, classes and chapters with one set of
 * functions, the Fichier given choosing the kind. A record picked on screen is found again by its
 * name, since its number may have moved since. The writing functions then read the current bytes,
 * work on copies and apply old and new contents as one change. Operations refer to these records
 * by name, which is why removal counts them first and a modification recomputes the balances of
 * the three files.
 */
#include "accounts/parametrage.h"
#include "accounts/reparation.h"
#include "accounts/sortes.h"
#include "settings/listesfichiers.h"

QStringList NomsDesFiches(const FichiersFinanciers& fichiers, Fichier f)
{
    const QByteArray tout = fichiers.contenu(f);
    QStringList noms;
    for (int i = 0; i + FicheCompte::Length <= tout.size(); i += FicheCompte::Length)
        noms << FicheCompte::read(tout.mid(i, FicheCompte::Length)).nom;
    return noms;
}

int NomDejaPris(const FichiersFinanciers& fichiers, Fichier f, const QString& nom)
{
    // Looser than the comparison used to find a record or count its operations: "Livret" and "
    // LIVRET " clash here, while RetrouveFiche and OperationsDe tell them apart by case.
    const QString voulu = vb::UCase(vb::Trim(nom));
    const QStringList noms = NomsDesFiches(fichiers, f);
    for (int i = 0; i < noms.size(); ++i)
        if (vb::UCase(vb::Trim(noms[i])) == voulu)
            return i + 1;
    return 0;
}

int AjouteFiche(const FichiersFinanciers& fichiers, const VerrouComptes& verrou, Fichier f, const QString& nom,
                vb::Currency depart)
{
    TermineChangementInterrompu(fichiers, verrou);
    // Checked after the interrupted change is finished, so a name which that change adds is seen
    // too.
    if (NomDejaPris(fichiers, f, nom))
        return 0;
    FicheCompte c;
    c.nom = NomSur30(nom);
    c.depart = depart;
    c.solde = depart;
    const int n = fichiers.nombre(f) + 1;
    ChangementComptes change;
    change.ecrit(f, n, c.write());
    change.applique(fichiers, verrou);
    return n;
}

Liste ListeDe(Fichier f)
{
    // Finances has no list of its own here and falls to Liste::Comptes.
    return f == Fichier::Classes ? Liste::ClassesComptes : f == Fichier::Chapitres ? Liste::Chapitres : Liste::Comptes;
}

Choisi FicheAffichee(Liste liste, LigneMontree ligne, const QString& nomAffiche)
{
    const QString voulu = NomSur30(nomAffiche);
    // voulu is captured by value because the test is called after this function has returned. The
    // name shown and the name stored both go through NomSur30, so they are compared in the same
    // form.
    return {liste, ligne, [voulu](const QByteArray& rec) { return NomSur30(FicheCompte::read(rec).nom) == voulu; },
            vb::RTrim(nomAffiche)};
}

int RetrouveFiche(const FichiersFinanciers& fichiers, Fichier f, LigneMontree ligne, const QString& nomAffiche)
{
    return RetrouveChoisi(fichiers.contenu(f), FicheCompte::Length, FicheAffichee(ListeDe(f), ligne, nomAffiche));
}

bool ModifieFiche(const FichiersFinanciers& fichiers, const VerrouComptes& verrou, Fichier f, LigneMontree ligne,
                  const QString& nomAffiche, const QString& nom, std::optional<vb::Currency> depart)
{
    TermineChangementInterrompu(fichiers, verrou);
    const int n = RetrouveFiche(fichiers, f, ligne, nomAffiche);
    if (n == 0)
        return false;
    std::array<QByteArray, 3> avant;
    // Kept untouched to the end: the change is built from these old contents and the new ones.
    for (int k = 0; k < 3; ++k)
        avant[k] = fichiers.contenu(FichiersDeComptes[k]);
    std::array<QByteArray, 3> fiches = avant;
    // A reference into fiches, so the record replaced below is already in what SommesRecalculees
    // receives. The index has to follow the order of FichiersDeComptes.
    QByteArray& contenu = fiches[size_t(f == Fichier::Comptes ? 0 : f == Fichier::Classes ? 1 : 2)];
    const qsizetype at = qsizetype(n - 1) * FicheCompte::Length;
    FicheCompte c = FicheCompte::read(contenu.mid(at, FicheCompte::Length));
    // Only this record takes the new name; the operations are not rewritten, and the sums below
    // count those that bear the new name.
    c.nom = NomSur30(nom);
    if (depart)
        c.depart = *depart;
    contenu.replace(at, FicheCompte::Length, c.write());
    // The new départ and name counted at once: no balance is left to a later repair.
    const std::array<QByteArray, 3> nouveaux = SommesRecalculees(fiches, fichiers.contenu(Fichier::Finances));
    ChangementComptes change;
    for (int k = 0; k < 3; ++k)
        change.remplace(FichiersDeComptes[k], avant[k], nouveaux[k]);
    change.applique(fichiers, verrou);
    return true;
}

int OperationsDe(const FichiersFinanciers& fichiers, Fichier f, const QString& nom)
{
    const QString voulu = NomSur30(nom);
    const QByteArray tout = fichiers.contenu(Fichier::Finances);
    int nombre = 0;
    // Bytes at the end too few for a whole record are not read.
    for (int i = 0; i + FicheOperation::Length <= tout.size(); i += FicheOperation::Length)
        if (NomSur30(NomDansOperation(FicheOperation::read(tout.mid(i, FicheOperation::Length)), f)) == voulu)
            ++nombre;
    return nombre;
}

std::optional<int> SupprimeFiche(const FichiersFinanciers& fichiers, const VerrouComptes& verrou, Fichier f,
                                 LigneMontree ligne, const QString& nomAffiche)
{
    TermineChangementInterrompu(fichiers, verrou);
    const int n = RetrouveFiche(fichiers, f, ligne, nomAffiche);
    if (n == 0)
        return std::nullopt;
    const QByteArray tout = fichiers.contenu(f);
    const int l = FicheCompte::Length;
    // Record 1 gets the same answer as a record no longer found, because the totals of a dropped
    // class or chapter go to it.
    if (n < 2)
        return std::nullopt;
    // An operation charged to it meanwhile by another program forbids it still.
    const int operations = OperationsDe(fichiers, f, FicheCompte::read(tout.mid((n - 1) * l, l)).nom);
    if (operations > 0)
        return operations;
    // Joins what stands before record n to what follows it: for n = 3, records 1 and 2, then 4
    // onwards.
    QByteArray garde = tout.left((n - 1) * l) + tout.mid(n * l);
    // n is at least 2, so garde still begins with record 1. If that one has solde 200 and the
    // dropped one 50, it is written with 250.
    if (SorteDe(f).reportSurPremier) {
        const FicheCompte jete = FicheCompte::read(tout.mid((n - 1) * l, l));
        FicheCompte premier = FicheCompte::read(garde.left(l));
        premier.solde += jete.solde;
        premier.bilan += jete.bilan;
        garde.replace(0, l, premier.write());
    }
    ChangementComptes change;
    change.remplace(f, tout, garde);
    change.applique(fichiers, verrou);
    return 0;
}
