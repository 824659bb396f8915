// The statements of the bilans tab, screen and file, from the stored sums.
#include "accounts/bilans.h"
#include "comptesfixture.h"

namespace {

// Splits the screen text at its line feeds. The closing feed leaves an empty last piece, which is
// checked and removed, so sizes and indexes count real lines: "a\nb\n" gives two. A blank line
// ending the statement stays in the list as an empty string.
QStringList lignesEcran(const QString& ecran)
{
    QStringList l = ecran.split(u'\n');
    EXPECT_EQ(l.takeLast(), QString()) << "every line ends with a line feed";
    return l;
}

} // namespace

TEST_F(Comptes, GroupOfOneAccountOnScreenAndInTheFile)
{
    // The sums are the start, the present balance and their difference: 60 - 100 = -40.
    ecrit(Fichier::Comptes, {compte("Banque", E(100), E(60), E(-40))});
    const QList<FicheCompte> fiches = FichesDe(fichiers_, Fichier::Comptes);
    // Names keep the blanks that pad them to 30 characters: 6 letters and 24 blanks here.
    const QString nom = u("Banque") + QString(24, u' ');
    // Each amount is converted to francs and rounded by itself, at 6.55957: 655,96 - 262,38 would
    // give 393,58, but 60 € reads 393,57. The screen ends with a blank line that the file's list
    // lacks, and the two pad their amounts differently.
    EXPECT_EQ(lignesEcran(GroupeDe(fiches, Fichier::Comptes).ecran),
              QStringList({u("Compte: ") + nom, u("     Somme de départ: 100,00 €   (655,96 F)"),
                           u("     Bilan:          -40,00 €   (-262,38 F)"),
                           u("     Solde du compte: 60,00 €   (393,57 F)"), u(""),
                           u("     Sommes totales de départ: 100,00 €   (655,96 F)"),
                           u("     Bilan total:             -40,00 €   (-262,38 F)"),
                           u("     Solde des comptes:       60,00 €   (393,57 F)"), u("")}));
    EXPECT_EQ(GroupeDe(fiches, Fichier::Comptes).fichier,
              QStringList({u("Compte: ") + nom, u("     Somme de départ: 100,00 €   (655,96 F)"),
                           u("     Bilan:           -40,00 €   (-262,38 F)"),
                           u("     Solde du compte: 60,00 €   (393,57 F)"), u(""),
                           u("     Sommes totales de départ: 100,00 €   (655,96 F)"),
                           u("     Bilan total:              -40,00 €   (-262,38 F)"),
                           u("     Solde des comptes:        60,00 €   (393,57 F)")}));
}

TEST_F(Comptes, GroupsOfClassesAndChaptersWithTheirTotals)
{
    // Thousands grouped, negative totals, and each file its own totals.
    ecrit(Fichier::Classes, {compte("Sans classe", E(0), E(-1500), E(-1500)), compte("CP", E(1234, 50), E(1000), E(-234, 50))});
    ecrit(Fichier::Chapitres, {});
    const QStringList classes = GroupeDe(FichesDe(fichiers_, Fichier::Classes), Fichier::Classes).fichier;
    // Four lines for each of the two records, one blank, three totals. The assertion stops the
    // test before the indexes below can run past the list.
    ASSERT_EQ(classes.size(), 12);
    EXPECT_EQ(classes[5], u("     Somme affectée au départ: 1 234,50 €   (8 097,79 F)"));
    EXPECT_EQ(classes[6], u("     Bilan:                    -234,50 €   (-1 538,22 F)"));
    EXPECT_EQ(classes[7], u("     Solde de la somme affectée à la classe: 1 000,00 €   (6 559,57 F)"));
    EXPECT_EQ(classes[8], u(""));
    // -1500 and -234,50 added.
    EXPECT_EQ(classes[10], u("     Bilan total:                        -1 734,50 €   (-11 377,57 F)"));
    // -1500 + 1000 = -500, which is exactly 3279,785 F: the half cent rounds away from zero, for a
    // negative sum too.
    EXPECT_EQ(classes[11], u("     Solde des sommes affectées aux classes: -500,00 €   (-3 279,79 F)"));
    const QStringList ecran = lignesEcran(GroupeDe(FichesDe(fichiers_, Fichier::Classes), Fichier::Classes).ecran);
    EXPECT_EQ(ecran[2], u("     Bilan: -1 500,00 €   (-9 839,36 F)"));
    // One place later than in the file, where this total is at 10: the screen has one more line
    // before its totals when there are two records.
    EXPECT_EQ(ecran[11], u("     Bilan total: -1 734,50 €   (-11 377,57 F)"));
    // A file without records: the totals alone, at 0.
    EXPECT_EQ(GroupeDe({}, Fichier::Chapitres).fichier,
              QStringList({u("     Sommes totales affectées au départ: 0,00 €   (0,00 F)"),
                           u("     Bilan total:                        0,00 €   (0,00 F)"),
                           u("     Solde des sommes affectées aux chapitres: 0,00 €   (0,00 F)")}));
    // The three totals and the closing blank line; with no record, no blank comes before the
    // totals.
    EXPECT_EQ(lignesEcran(GroupeDe({}, Fichier::Chapitres).ecran).size(), 4);
}

TEST_F(Comptes, GeneralBilanShowsTheThreeGroups)
{
    base();
    // The bilan shows the stored sums: an operation file that disagrees changes nothing.
    ecrit(Fichier::Finances, {operation("Banque", "CP", "Kermesse", E(-999))});
    const Etat e = EtatGeneral(fichiers_);
    EXPECT_EQ(e.titre, u("Bilans général"));
    const QStringList ecran = lignesEcran(e.ecran);
    const QString tirets(41, u'-');
    // Two rules of dashes part the three groups; none follows the last.
    EXPECT_EQ(ecran.count(tirets), 2);
    EXPECT_EQ(ecran[ecran.indexOf(tirets) - 1], u(""));
    EXPECT_EQ(ecran.last(), u(""));
    EXPECT_TRUE(ecran.contains(u("     Solde des comptes:       120,00 €   (787,15 F)")));
    EXPECT_EQ(e.fichier.mid(0, 4), QStringList({u("           Bilans général"), u(""), u(""), u("Compte: Banque") + QString(24, u' ')}));
    // Two blanks ahead of each of the three groups, and one before the totals of each.
    EXPECT_EQ(e.fichier.count(u("")), 2 * 3 + 3);
    EXPECT_EQ(e.fichier.last(), u("     Solde des sommes affectées aux chapitres: 0,00 €   (0,00 F)"));
    // Written twice: one statement in the file.
    EcritListeTexte(Donnees, e.fichier);
    EcritListeTexte(Donnees, e.fichier);
    const QByteArray octets = lit(u("~liste.txt"));
    // The text searched stops before the accented letter, so the count doesn't depend on the
    // encoding.
    EXPECT_EQ(octets.count("Bilans g"), 1);
    // The file is in Windows-1252, with CR LF line ends: é is the byte E9, and the euro sign below
    // is 80.
    EXPECT_TRUE(octets.startsWith("           Bilans g\xE9n\xE9ral\r\n\r\n\r\nCompte: Banque"));
    EXPECT_TRUE(octets.contains(" \x80   ("));
}

TEST_F(Comptes, StatementsOfOneRecordAndOfAllRecords)
{
    base();
    ecrit(Fichier::Chapitres, {compte("Sans chapitre", E(0), E(0), E(0)), compte("Kermesse", E(50), E(30), E(-20))});
    struct Cas {
        Fichier f;
        int p;
        // Ends with a name of one word, without its padding: the length check below takes the last
        // blank as the end of the fixed words.
        const char* titre;
        const char* solde; // the balance line of the file
    };
    const Cas cas[] = {
        {Fichier::Comptes, 1, "Bilans et soldes du compte Caisse", "     Solde du compte: 20,00 €   (131,19 F)"},
        {Fichier::Classes, 1, "Bilans et soldes de la classe CP",
         "     Solde de la somme affectée à la classe: 300,00 €   (1 967,87 F)"},
        {Fichier::Chapitres, 1, "Bilans et soldes du chapitre Kermesse",
         "     Solde de la somme affectée au chapitre:        30,00 €   (196,79 F)"},
    };
    for (const Cas& c : cas) {
        // Positions count from 0, so 1 is the second record.
        const Etat e = EtatUn(fichiers_, c.f, c.p);
        EXPECT_TRUE(e.titre.startsWith(u(c.titre))) << c.titre;
        // For Caisse, 27 characters of fixed words and 30 of padded name make 57.
        EXPECT_EQ(e.titre.size(), u(c.titre).lastIndexOf(u' ') + 1 + 30) << "the name keeps its blanks";
        const QStringList ecran = lignesEcran(e.ecran);
        EXPECT_EQ(ecran.size(), 4);
        EXPECT_TRUE(ecran[0].startsWith(u("     Somme"))) << "no name line on screen";
        ASSERT_EQ(e.fichier.size(), 7);
        EXPECT_EQ(e.fichier[0], u("           ") + e.titre);
        EXPECT_EQ(e.fichier[5], u(c.solde));
        EXPECT_EQ(e.fichier[6], u(""));
    }
    // The file's title and the two lines after it put this at index 4; on screen, where the title
    // is apart, the same line is at 1.
    EXPECT_EQ(EtatUn(fichiers_, Fichier::Classes, 1).fichier[4], u("     Bilan:                    0,00 €   (0,00 F)"));
    EXPECT_EQ(lignesEcran(EtatUn(fichiers_, Fichier::Comptes, 0).ecran)[1], u("     Bilan:          0,00 €   (0,00 F)"));
    // "Tous les comptes": the general bilan's first group, under its own title.
    const Etat tous = EtatTous(fichiers_, Fichier::Comptes);
    EXPECT_EQ(tous.titre, u("Bilans et soldes de tous les comptes"));
    EXPECT_EQ(tous.ecran, GroupeDe(FichesDe(fichiers_, Fichier::Comptes), Fichier::Comptes).ecran);
    // Skips the title and the two lines under it; the rest must equal the group's own lines.
    EXPECT_EQ(tous.fichier.mid(3), GroupeDe(FichesDe(fichiers_, Fichier::Comptes), Fichier::Comptes).fichier);
    EXPECT_EQ(tous.fichier[0], u("           Bilans et soldes de tous les comptes"));
}
