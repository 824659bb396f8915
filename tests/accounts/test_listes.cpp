// The operation lists: the grid's rows and the lines of ~liste.txt.
#include "accounts/bilans.h"
#include "accounts/listes.h"
#include "comptesfixture.h"
#include <QStringEncoder>

namespace {

// Between the fields of a grid row. An empty field still gets its tab, so a row without a label
// shows two tabs side by side and the amount stays in the eighth column.
const QString T9(u'\t');

QString ligne(std::initializer_list<const char*> champs)
{
    QStringList l;
    for (const char* c : champs)
        l << u(c);
    return l.join(T9);
}

// Four operations chosen so that each filter gives another set: one pointed, two not pointed, one
// in neither state. The third names an account with no record, so it shows in the plain list and
// under its class but in no account's group.
class ListesOperations : public Comptes {
protected:
    void SetUp() override
    {
        Comptes::SetUp();
        base();
        // 45537 is 02/09/2024 and .75 is 18:00 on that day. The lists must still print 02/09/2024:
        // the time is dropped, not rounded up to the next day.
        QByteArray autre = operation("Banque", "CP", "Sans chapitre", E(1), false, 45537.75);
        autre[186] = 1; // neither pointed nor not: only "all" takes it
        // The spaces around "Gouter" must be gone in both the grid and the file. The records' sums
        // are not recomputed after this write, so the totals expected below are those of the
        // operations themselves.
        ecrit(Fichier::Finances, {operation("Banque", "CP", "Kermesse", E(1234, 50), true, 45537, "Livres"),
                                  operation("Caisse", "Sans classe", "Kermesse", E(-20), false, 45540, "  Gouter  "),
                                  operation("Perdu", "CP", "Sans chapitre", E(5)), autre});
    }
};

} // namespace

// An operation in the file: mark, date, label and amount on a line, where it goes under the
// label; the label's column w wide, the amounts' m.
QStringList fichier(const char* p, const char* date, const char* libelle, const char* montant, const char* ou, int w,
                    int m)
{
    // Mark, date and their two spaces take 1 + 1 + 10 + 1 = 13 characters, hence the 13 spaces
    // that put the second line under the label. leftJustified pads but does not cut, so w must be
    // at least the label's length.
    QString ligne = u(p) + u' ' + u(date) + u' ' + u(libelle).leftJustified(w) + u' ' + u(montant).rightJustified(m);
    return {ligne, QString(13, u' ') + u(ou)};
}

TEST_F(ListesOperations, AllOperationsByPointedState)
{
    // The grid: the eight fields, the amount as the entry card writes it.
    const QString op1 = ligne({"O", "02/09/2024", "Banque", "CP", "Kermesse", "", "Livres", "1 234,50 €"});
    const QString op2 = ligne({"N", "05/09/2024", "Caisse", "Sans classe", "Kermesse", "", "Gouter", "-20,00 €"});
    const QString op3 = ligne({"N", "02/09/2024", "Perdu", "CP", "Sans chapitre", "", "", "5,00 €"});
    const QString op4 = ligne({"N", "02/09/2024", "Banque", "CP", "Sans chapitre", "", "", "1,00 €"});
    // The file: columns within the page, the amount as the list's format says.
    const auto f1 = [](int w, int m) { return fichier("O", "02/09/2024", "Livres", "1234,50 €", "Banque / CP / Kermesse", w, m); };
    // w and m are left open because they depend on which operations are listed together, not on
    // the operation alone.
    const auto f2 = [](int w, int m) {
        return fichier("N", "05/09/2024", "Gouter", "-20,00 €", "Caisse / Sans classe / Kermesse", w, m);
    };
    const auto f3 = [](int w, int m) { return fichier("N", "02/09/2024", "", "5,00 €", "Perdu / CP / Sans chapitre", w, m); };
    const auto f4 = [](int w, int m) { return fichier("N", "02/09/2024", "", "1,00 €", "Banque / CP / Sans chapitre", w, m); };
    struct Cas {
        OptionAffichage pointage;
        const char* titre;
        QStringList lignes;
        QStringList fichier;
        const char* total;
    };
    // w is the longest text of the label column, second lines included: 31 for "Caisse / Sans
    // classe / Kermesse", 22 when only "Banque / CP / Kermesse" is left. m is the longest amount:
    // 9 for "1234,50 €", 8 for "-20,00 €". The total in francs is the euro total at 6.55957:
    // 1220,50 € gives 8005,96 F.
    const Cas cas[] = {
        {OptionAffichage::Tous, "Liste de l'ensemble des opérations effectuées", {op1, op2, op3, op4},
         f1(31, 9) + f2(31, 9) + f3(31, 9) + f4(31, 9), "1220,50 €  (8005,96 F)"},
        {OptionAffichage::Pointees, "Liste des opérations effectuées pointées", {op1}, f1(22, 9),
         "1234,50 €  (8097,79 F)"},
        {OptionAffichage::NonPointees, "Liste des opérations effectuées non pointées", {op2, op3},
         f2(31, 8) + f3(31, 8), "-15,00 €  (-98,39 F)"},
    };
    for (const Cas& c : cas) {
        const ListeOperations l = ConstruitListe(fichiers_, Fichier::Finances, {}, c.pointage);
        EXPECT_EQ(l.lignes, c.lignes) << c.titre;
        // Title, empty line, two lines for each operation, empty line, total.
        EXPECT_EQ(l.fichier, QStringList({u(c.titre), u("")}) + c.fichier
                      + QStringList({u(""), u("Total des Opérations listées: ") + u(c.total)}))
            << c.titre << "\n" << l.fichier.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(l.total, u("Total des Opérations affichées: ") + u(c.total));
    }
}

TEST_F(ListesOperations, GroupedOverEveryRecord)
{
    // "Tous les comptes" is the name of no record: it selects the groups over every account and
    // ends the title.
    const ListeOperations l = ConstruitListe(fichiers_, Fichier::Comptes, u("Tous les comptes"), OptionAffichage::Tous);
    // Groups follow the order of the account records, and operations keep their file order inside
    // a group: the fourth operation comes right after the first, both being on Banque. 1234,50 +
    // 1,00 gives the group's 1 235,50 €.
    const QStringList grille = {
        ligne({"", "Nom du Compte ", "Banque"}),
        ligne({"O", "02/09/2024", "Banque", "CP", "Kermesse", "", "Livres", "1 234,50 €"}),
        ligne({"N", "02/09/2024", "Banque", "CP", "Sans chapitre", "", "", "1,00 €"}),
        ligne({"Total Compte Banque", "1 235,50 €", "(8 104,35 F)"}),
        u(""),
        ligne({"", "Nom du Compte ", "Caisse"}),
        ligne({"N", "05/09/2024", "Caisse", "Sans classe", "Kermesse", "", "Gouter", "-20,00 €"}),
        ligne({"Total Compte Caisse", "-20,00 €", "(-131,19 F)"}),
        u(""),
    };
    // "Perdu" is in no group and in no total.
    EXPECT_EQ(l.lignes, grille);
    // In the file the headings and totals as in the grid, the operations in columns.
    QStringList corps = grille;
    // Here the amounts keep the grid's thousands separator, so "1 234,50 €" makes m 10. Both
    // groups share one width, 31, set by the Caisse operation.
    corps.replace(1, fichier("O", "02/09/2024", "Livres", "1 234,50 €", "Banque / CP / Kermesse", 31, 10).join(u'\n'));
    corps.replace(2, fichier("N", "02/09/2024", "", "1,00 €", "Banque / CP / Sans chapitre", 31, 10).join(u'\n'));
    corps.replace(6, fichier("N", "05/09/2024", "Gouter", "-20,00 €", "Caisse / Sans classe / Kermesse", 31, 10).join(u'\n'));
    // Each replaced entry holds two lines in one string, which keeps the indexes 1, 2 and 6 valid
    // until the last replacement; joining and splitting then gives one entry per line.
    corps = corps.join(u'\n').split(u'\n');
    EXPECT_EQ(l.fichier, QStringList({u("Liste de toutes les opérations pour le compte: Tous les comptes"), u("")})
                  + corps + QStringList({u(""), u("Total des Opérations listées: 1 215,50 €  (7 973,16 F)")}))
        << l.fichier.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(l.total, u("Total des Opérations affichées: 1 215,50 €  (7 973,16 F)"));
    // Nothing picked: the same groups, the title ending with ": ".
    const ListeOperations rien = ConstruitListe(fichiers_, Fichier::Comptes, {}, OptionAffichage::Tous);
    EXPECT_EQ(rien.fichier.first(), u("Liste de toutes les opérations pour le compte: "));
    EXPECT_EQ(rien.lignes, grille);
    // A group without operations keeps its heading and its zero total.
    const ListeOperations pointees = ConstruitListe(fichiers_, Fichier::Chapitres, {}, OptionAffichage::Pointees);
    // Two operations are in "Sans chapitre", but neither is pointed, so nothing stands between its
    // heading and its total.
    EXPECT_EQ(pointees.lignes.mid(0, 3),
              QStringList({ligne({"", "Nom du chapitre ", "Sans chapitre"}),
                           ligne({"Total Chapitre Sans chapitre", "0,00 €", "(0,00 F)"}), u("")}));
    // The file holds the lines as built, CR LF and Windows-1252.
    EcritListeTexte(Donnees, l.fichier);
    QStringEncoder ansi("windows-1252");
    // The last line ends with CR LF too.
    EXPECT_EQ(lit(u("~liste.txt")), QByteArray(ansi.encode(l.fichier.join(u("\r\n")) + u("\r\n"))));
}

TEST_F(ListesOperations, OneRecordAndEmptyFiles)
{
    const QString cp = NomSur30(u("CP"));
    const ListeOperations l = ConstruitListe(fichiers_, Fichier::Classes, cp, OptionAffichage::NonPointees);
    // Of the three operations in CP, one is pointed and one is in neither state, which leaves the
    // one on "Perdu". A single record gets no heading and no group total.
    EXPECT_EQ(l.lignes, QStringList({ligne({"N", "02/09/2024", "Perdu", "CP", "Sans chapitre", "", "", "5,00 €"})}));
    // The title carries the name as it was passed, in the form NomSur30 gives it.
    EXPECT_EQ(l.fichier.first(), u("Liste des opérations non pointées pour la classe: ") + cp);
    // 26 is the length of "Perdu / CP / Sans chapitre", 6 that of "5,00 €".
    EXPECT_EQ(l.fichier.mid(1), QStringList({u("")}) + fichier("N", "02/09/2024", "", "5,00 €", "Perdu / CP / Sans chapitre", 26, 6)
                                    + QStringList({u(""), u("Total des Opérations listées: 5,00 €  (32,80 F)")}));

    ecrit(Fichier::Finances, {});
    ecrit(Fichier::Chapitres, {});
    // With nothing to list, the empty line after the title and the one before the total both stay.
    const QStringList vide = {u("Liste de l'ensemble des opérations effectuées"), u(""), u(""),
                              u("Total des Opérations listées: 0,00 €  (0,00 F)")};
    EXPECT_EQ(ConstruitListe(fichiers_, Fichier::Finances, {}, OptionAffichage::Tous).fichier, vide);
    const ListeOperations sansFiche = ConstruitListe(fichiers_, Fichier::Chapitres, {}, OptionAffichage::Tous);
    EXPECT_TRUE(sansFiche.lignes.isEmpty());
    // Without any chapter record there is no group at all, so only the title differs from the
    // empty plain list.
    EXPECT_EQ(sansFiche.fichier.mid(1), vide.mid(1));
}
