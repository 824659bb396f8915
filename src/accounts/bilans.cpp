/*
 * Turns the stored sums of accounts, classes and chapters into statements, each built twice in one
 * pass: as text for the screen and as a list of lines for the file. Records are read whole by
 * FichesDe, laid out by GroupeDe with their totals, and the general and one-kind statements wrap
 * those groups in titles and blank lines. One-record statements share etatDe instead, whether the
 * record is found by position or by its displayed name. Labels come from the kind's Sorte, and
 * nothing here recomputes a balance.
 */
#include "accounts/bilans.h"
#include "accounts/parametrage.h"
#include "accounts/sortes.h"
#include "kernel/document.h"
#include "platform/rundocuments.h"
#include <QHash>

namespace {

const QString Tirets(41, u'-');
const QString Marge = QStringLiteral("           ");

QString ligneEcran(const QString& texte)
{
    return texte + QLatin1Char('\n');
}

} // namespace

QString PaireMontants(vb::Currency euros)
{
    return vb::Format(euros, QStringLiteral("##,##0.00 €")) + QStringLiteral("   (")
        + vb::FormatFrancs(euros, QStringLiteral("##,##0.00 F")) + QLatin1Char(')');
}

QList<FicheCompte> FichesDe(const FichiersFinanciers& fichiers, Fichier f)
{
    const QByteArray tout = fichiers.contenu(f);
    QList<FicheCompte> fiches;
    fiches.reserve(tout.size() / FicheCompte::Length);
    // Stops at the last whole record: 110 bytes give two records of 54 and the last 2 bytes are
    // ignored.
    for (int i = 0; i + FicheCompte::Length <= tout.size(); i += FicheCompte::Length)
        fiches << FicheCompte::read(tout.mid(i, FicheCompte::Length));
    return fiches;
}

Groupe GroupeDe(const QList<FicheCompte>& fiches, Fichier f)
{
    const Sorte& s = SorteDe(f);
    Groupe g;
    // Room for four lines a record plus one block of totals, at a guess of 80 characters a line; a
    // longer text still fits, by growing.
    g.ecran.reserve((fiches.size() + 1) * 4 * 80);
    g.fichier.reserve(fiches.size() * 4 + 4);
    // Sums repeat (a balance equal to its starting sum, bilans at 0): each is formatted once.
    QHash<qint64, QString> paires;
    // Keyed on the raw integer of the amount, so equal sums share one text. It returns a copy,
    // since a later insertion may move the table's entries.
    auto paire = [&paires](vb::Currency v) {
        auto it = paires.constFind(v.value);
        if (it == paires.cend())
            it = paires.insert(v.value, PaireMontants(v));
        return *it;
    };
    const QString prefixe = T(s.prefixeNom);
    const QChar fin(u'\n');
    vb::Currency departs, bilans, soldes;
    for (const FicheCompte& c : fiches) {
        const QString nom = prefixe + c.nom;
        const QString depart = paire(c.depart);
        const QString bilan = paire(c.bilan);
        const QString solde = paire(c.solde);
        g.ecran += nom;
        g.ecran += fin;
        g.ecran += s.somme;
        g.ecran += depart;
        g.ecran += fin;
        g.ecran += s.bilanEcran;
        g.ecran += bilan;
        g.ecran += fin;
        g.ecran += s.solde;
        g.ecran += solde;
        g.ecran += fin;
        g.ecran += fin;
        g.fichier << nom << s.somme + depart << s.bilanFichier + bilan << s.solde + solde;
        departs += c.depart;
        bilans += c.bilan;
        soldes += c.solde;
    }
    // The blank line parts the records from the totals, so an empty file gives the three total
    // lines alone.
    if (!fiches.isEmpty())
        g.fichier << QString();
    const QString depart = PaireMontants(departs);
    const QString bilan = PaireMontants(bilans);
    const QString solde = PaireMontants(soldes);
    g.ecran += s.totalSommes + depart + u'\n' + s.totalBilansEcran + bilan + u'\n' + s.totalSoldesEcran + solde
        + QStringLiteral("\n\n");
    g.fichier << s.totalSommes + depart << s.totalBilansFichier + bilan << s.totalSoldesFichier + solde;
    return g;
}

Etat EtatGeneral(const FichiersFinanciers& fichiers)
{
    Etat e;
    e.titre = QStringLiteral("Bilans général");
    e.fichier << Marge + e.titre;
    for (const Fichier f : FichiersDeComptes) {
        const Groupe g = GroupeDe(FichesDe(fichiers, f), f);
        e.ecran += g.ecran;
        // The rule only separates groups, so none follows the chapters.
        if (f != Fichier::Chapitres)
            e.ecran += ligneEcran(Tirets);
        e.fichier << QString() << QString() << g.fichier;
    }
    return e;
}

Etat EtatTous(const FichiersFinanciers& fichiers, Fichier f)
{
    const Groupe g = GroupeDe(FichesDe(fichiers, f), f);
    Etat e;
    e.titre = T(SorteDe(f).titreTous);
    e.ecran = g.ecran;
    e.fichier << Marge + e.titre << QString() << QString() << g.fichier;
    return e;
}

namespace {

Etat etatDe(Fichier f, const FicheCompte& c)
{
    // The file's balance label for a single record (soldeUnFichier) is not the one GroupeDe uses,
    // while the screen shares its label with the groups.
    const Sorte& s = SorteDe(f);
    Etat e;
    e.titre = T(s.titreUn) + c.nom;
    e.ecran = ligneEcran(s.somme + PaireMontants(c.depart)) + ligneEcran(s.bilanEcran + PaireMontants(c.bilan))
        + ligneEcran(s.solde + PaireMontants(c.solde)) + QLatin1Char('\n');
    e.fichier << Marge + e.titre << QString() << QString() << s.somme + PaireMontants(c.depart)
              << s.bilanFichier + PaireMontants(c.bilan) << s.soldeUnFichier + PaireMontants(c.solde) << QString();
    return e;
}

} // namespace

Etat EtatUn(const FichiersFinanciers& fichiers, Fichier f, int p)
{
    // Positions count from 0 and records from 1: position 0 is record 1.
    return etatDe(f, fichiers.fiche(f, p + 1));
}

Liste ListeBilanDe(Fichier f)
{
    return f == Fichier::Comptes ? Liste::BilansComptes : f == Fichier::Classes ? Liste::BilansClasses : Liste::BilansChapitres;
}

std::optional<Etat> EtatChoisi(const QByteArray& contenu, Fichier f, LigneMontree ligne, const QString& nomAffiche)
{
    // The search gives a record number from 1, with 0 for no match.
    const int n = RetrouveChoisi(contenu, FicheCompte::Length, FicheAffichee(ListeBilanDe(f), ligne, nomAffiche));
    if (n == 0)
        return std::nullopt;
    // Record 3 starts at byte 2 * 54 = 108. Widening before the multiplication keeps the offset
    // from overflowing an int.
    return etatDe(f, FicheCompte::read(contenu.mid(qsizetype(n - 1) * FicheCompte::Length, FicheCompte::Length)));
}

void EcritListeTexte(const QString& dossier, const QStringList& lignes)
{
    DocumentTexte doc(plat::runDocument(dossier, QStringLiteral("~liste.txt")));
    for (const QString& l : lignes)
        doc.ligne(l);
    doc.termine();
}
