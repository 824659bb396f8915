// The reports between two dates: half-day absences and service presences, for every pupil,
// one class or one pupil, over a register whose day numbers are not in date order.
#include "platform/error.h"
#include "rapportsfixture.h"

namespace {

// Days: 08/12 is number 1, 10/12 number 2, 09/12 number 3.
const std::vector<FicheTest> Eleves = {
    {"DUPONT Marie", "CP", {0, 4, 1, 2}},
    {"MARTIN Léo", "CE1", {0, 2, 3, 1}},
    {"ROUX Anna", "  CP  ", {0, 5, 0, 2}, false},
    {"BERNARD Inès", "cp", {0, 3, 4, 2}},
    {"PETIT Hugo", "CP", {0, 2, 2, 2}},
    {"FAURE Jules", "CP", {0, 0, 4, 4}},
};

// Besides dates, the tests pass class and pupil names through this. Decoding as UTF-8 is what lets
// an accented name such as "MARTIN Léo" equal the text read back from the register.
QString d(const char* date)
{
    return QString::fromUtf8(date);
}

// Screen lines, total, state flags and written file are each compared whole, so a change of
// spacing or wording in the report fails here as surely as a wrong count.
TEST_F(Rapports, HalfDayAbsencesOfEveryPupilByteForByte)
{
    // The second argument is the service whose day codes are filled. For class attendance (3),
    // code 1 reads as the morning, 2 as the evening, 3 as the whole day; 0, 4 and 5 give no line.
    fiches(Eleves, 3);
    demarre(30, 3);
    choisit(d("10/12/2026")); // the later day first
    // The second date is earlier than the first, yet the texts below run from 08/12 to 10/12: the
    // report must put its two bounds in order itself.
    choisit(d("08/12/2026"));
    // Codes are indexed by day number but printed by date. DUPONT Marie's {0, 4, 1, 2} is 4 on
    // 08/12, 2 on 09/12 (number 3) and 1 on 10/12 (number 2), hence evening, then morning. A
    // pupil's later lines carry dots in place of the name, and FAURE Jules, never absent, has no
    // line.
    EXPECT_EQ(ecran.affpres, (QStringList{
                                 "DUPONT Marie  - le 09/12/2026, la soirée",
                                 ".................  - le 10/12/2026, le matin",
                                 "MARTIN Léo  - le 08/12/2026, la soirée",
                                 ".................  - le 09/12/2026, le matin",
                                 ".................  - le 10/12/2026, toute la journée",
                                 "ROUX Anna  - le 09/12/2026, la soirée",
                                 "BERNARD Inès  - le 08/12/2026, toute la journée",
                                 ".................  - le 09/12/2026, la soirée",
                                 "PETIT Hugo  - le 08/12/2026, la soirée",
                                 ".................  - le 09/12/2026, la soirée",
                                 ".................  - le 10/12/2026, la soirée",
                             }));
    // A whole day counts as two half-days: DUPONT 2, MARTIN 1 + 1 + 2 = 4, ROUX 1, BERNARD 2 + 1 =
    // 3, PETIT 3, which makes 13.
    EXPECT_EQ(ecran.messagerie_, QStringLiteral(" 13 ½ jrn. d'absences entre le 08/12/2026 et le 10/12/2026"));
    EXPECT_EQ(ecran.etat_.NumJour, 2.0f); // the last day walked: 10/12
    EXPECT_TRUE(ecran.impr);
    // The file is laid out differently from the screen: the name goes through nomImprime and is
    // followed by a tab, a pupil's later days start with the tab alone, and a blank line stands
    // before the total.
    EXPECT_EQ(sortie(), lignesFichier({
                            " Absences entre le 08/12/2026 et le 10/12/2026",
                            "",
                            nomImprime("DUPONT Marie") + "\t  - le 09/12/2026, la soirée",
                            "\t  - le 10/12/2026, le matin",
                            nomImprime("MARTIN Léo") + "\t  - le 08/12/2026, la soirée",
                            "\t  - le 09/12/2026, le matin",
                            "\t  - le 10/12/2026, toute la journée",
                            nomImprime("ROUX Anna") + "\t  - le 09/12/2026, la soirée",
                            nomImprime("BERNARD Inès") + "\t  - le 08/12/2026, toute la journée",
                            "\t  - le 09/12/2026, la soirée",
                            nomImprime("PETIT Hugo") + "\t  - le 08/12/2026, la soirée",
                            "\t  - le 09/12/2026, la soirée",
                            "\t  - le 10/12/2026, la soirée",
                            "",
                            " 13 demi-journée(s) d'absences entre le 08/12/2026 et le 10/12/2026",
                        }));
}

// With mode 40 a third choice, the class, follows the two dates; with mode 50 it is the pupil. The
// report is produced only after that third choice.
TEST_F(Rapports, HalfDayAbsencesOfAClassAndOfAPupil)
{
    fiches(Eleves, 3);
    demarre(40, 3);
    choisit(d("09/12/2026"));
    EXPECT_TRUE(ecran.impr); // from the first day on
    choisit(d("10/12/2026"));
    // The class filter must ignore spaces around the stored name but keep its case, so ROUX Anna
    // is in and BERNARD Inès is out.
    choisit(d("CP"));
    // "  CP  " is CP, "cp" is not.
    EXPECT_EQ(ecran.affpres, (QStringList{"DUPONT Marie  - le 09/12/2026, la soirée",
                                          ".................  - le 10/12/2026, le matin",
                                          "ROUX Anna  - le 09/12/2026, la soirée",
                                          "PETIT Hugo  - le 09/12/2026, la soirée",
                                          ".................  - le 10/12/2026, la soirée",
                                          "Élèves comptés dans la classe de leur fiche à ce jour, pour toute la période."}));
    // Only numbers 3 and 2 are in the period: DUPONT 1 + 1, ROUX 1, PETIT 1 + 1, so 5. The code
    // for 08/12, number 1, must not leak in.
    EXPECT_EQ(ecran.messagerie_, QStringLiteral(" 5 ½ jrn. d'absences entre le 09/12/2026 et le 10/12/2026"));
    // A class's report of a period says the classes are those of today.
    EXPECT_TRUE(sortie().startsWith(
        lignesFichier({" Absences entre le 09/12/2026 et le 10/12/2026 - Classe : CP",
                       "Élèves comptés dans la classe de leur fiche à ce jour, pour toute la période.", ""})));

    // One pupil over one day picked twice; every record is offered, struck-off ones too.
    demarre(50, 3);
    // Picking the same day for both bounds is valid and gives a period of one day, walked once: a
    // second walk would double the line and the total.
    choisit(d("10/12/2026"));
    choisit(d("10/12/2026"));
    EXPECT_EQ(ecran.listRec.size(), int(Eleves.size()));
    choisit(d("MARTIN Léo"));
    EXPECT_EQ(ecran.affpres, (QStringList{"MARTIN Léo", "", "  - le 10/12/2026, toute la journée"}));
    // One line but two half-days: MARTIN Léo's code on 10/12, day number 2, is 3, the whole day.
    EXPECT_EQ(ecran.messagerie_, QStringLiteral(" 2 ½ jrn. d'absences entre le 10/12/2026 et le 10/12/2026"));
    // For a single pupil the title bears the name and the period, so the day lines carry no name
    // and the total does not repeat the dates.
    EXPECT_EQ(sortie(), lignesFichier({"Présences de l'élève MARTIN Léo entre le 10/12/2026 et le 10/12/2026", "",
                                       "  - le 10/12/2026, toute la journée", "", " 2 demi-journée(s) d'absences"}));
}

// A period with nothing to list still produces a complete report: codes of 4 on both days leave
// the screen list empty, while the total and the file are still written with 0.
TEST_F(Rapports, PeriodWithoutAnyLine)
{
    fiches({{"FAURE Jules", "CP", {0, 4, 4, 4}}}, 3);
    demarre(30, 3);
    choisit(d("08/12/2026"));
    choisit(d("09/12/2026"));
    EXPECT_TRUE(ecran.affpres.isEmpty());
    EXPECT_EQ(ecran.messagerie_, QStringLiteral(" 0 ½ jrn. d'absences entre le 08/12/2026 et le 09/12/2026"));
    // The two blank lines in a row are the one after the title and the one before the total, with
    // no pupil line between them.
    EXPECT_EQ(sortie(), lignesFichier({" Absences entre le 08/12/2026 et le 09/12/2026", "", "",
                                       " 0 demi-journée(s) d'absences entre le 08/12/2026 et le 09/12/2026"}));
}

// The same code table is read as service codes here, where only 2 means present. Codes 3 and 4 on
// BERNARD Inès's other days, or 1 on DUPONT Marie's 10/12, therefore add nothing.
TEST_F(Rapports, ServicePresencesOfEveryPupil)
{
    // Each service has its own wording, and screen and file differ too. The strings hold the exact
    // leading and inner spaces expected, so they must not be tidied without changing the report.
    const struct {
        int service;
        const char* titreEcran;
        const char* titreFichier;
        const char* presenceEcran;
        const char* presenceFichier;
        const char* total;
        const char* totalFichier;
    } cas[] = {
        {4, " Rationnaires entre le ", " Rationnaire(s) entre le ", " a mangé ", "a mangé ",
         " 7 rationnaires entre le ", " 7 repas pris entre le "},
        {5, " Présences entre le ", "Présence(s) à la garderie du matin entre le ", " était présent ",
         " était présent ", " 7 présents entre le ", " 7présence(s) entre le "},
        {7, " Présences entre le ", "Présence(s) à l'étude du soir entre le ", " était présent ", " était présent ",
         " 7 présents entre le ", " 7 présence(s) à l'étude du soir entre le "},
    };
    for (const auto& c : cas) {
        fiches(Eleves, c.service);
        demarre(30, c.service);
        choisit(d("08/12/2026"));
        choisit(d("10/12/2026"));
        const QString p = d("08/12/2026 et le 10/12/2026");
        // Registered or not, the codes alone count: ROUX Anna is listed.
        EXPECT_EQ(ecran.affpres, (QStringList{QString("DUPONT Marie") + c.presenceEcran + "  le 09/12/2026",
                                              QString("MARTIN Léo") + c.presenceEcran + "  le 08/12/2026",
                                              QString("ROUX Anna") + c.presenceEcran + "  le 09/12/2026",
                                              QString("BERNARD Inès") + c.presenceEcran + "  le 09/12/2026",
                                              QString("PETIT Hugo") + c.presenceEcran + "  le 08/12/2026",
                                              QString(30, '.') + "  le 09/12/2026",
                                              QString(30, '.') + "  le 10/12/2026"}))
            << c.service;
        // DUPONT, MARTIN, ROUX and BERNARD are present once each and PETIT on three days, so every
        // service gives 7.
        EXPECT_EQ(ecran.messagerie_, QString::fromUtf8(c.total) + p) << c.service;
        // In the file a pupil's later days start with 40 dots and two tabs, against 30 dots and no
        // tab on the screen.
        const QString points = QString(40, '.') + "\t\t" + c.presenceFichier;
        EXPECT_EQ(sortie(), lignesFichier({QString::fromUtf8(c.titreFichier) + p, "",
                                           nomImprime("DUPONT Marie") + "\t" + c.presenceFichier + "  le 09/12/2026",
                                           nomImprime("MARTIN Léo") + "\t" + c.presenceFichier + "  le 08/12/2026",
                                           nomImprime("ROUX Anna") + "\t" + c.presenceFichier + "  le 09/12/2026",
                                           nomImprime("BERNARD Inès") + "\t" + c.presenceFichier + "  le 09/12/2026",
                                           nomImprime("PETIT Hugo") + "\t" + c.presenceFichier + "  le 08/12/2026",
                                           points + "  le 09/12/2026", points + "  le 10/12/2026", "",
                                           QString::fromUtf8(c.totalFichier) + p}))
            << c.service;
        // The attendance file is emptied so that the next service starts from no record: pupils
        // left over from this pass would add lines and change the count.
        root.writeFile(Donnees + QStringLiteral("ELEVES2.PRS"), {});
    }
}

// A class's service report must add the note on classes both at the end of the screen list and
// under the file's title.
TEST_F(Rapports, ServicePresencesOfAClass)
{
    const QString ClassesDuJour =
        QStringLiteral("Élèves comptés dans la classe de leur fiche à ce jour, pour toute la période.");
    const struct {
        int service;
        // Whether impr is already set after the first date alone, which differs by service: true
        // for 4, false for 5 and 6.
        bool imprDesLeDebut;
        QStringList fichier; // after the name lines
    } cas[] = {
        {4, true,
         {" Repas pris entre le 09/12/2026 et le 10/12/2026 - Classe : CP", ClassesDuJour, "",
          nomImprime("DUPONT Marie") + "\t a mangé   le 09/12/2026", nomImprime("ROUX Anna") + "\t a mangé   le 09/12/2026",
          nomImprime("PETIT Hugo") + "\t a mangé   le 09/12/2026",
          QString(40, '.') + "\t\t a mangé   le 10/12/2026", "",
          " 4 repas pris entre le 09/12/2026 et le 10/12/2026 dans la classe de CP"}},
        {5, false,
         {"Présence(s) des élèves de la classe de CP entre le 09/12/2026 et le 10/12/2026", ClassesDuJour, "",
          nomImprime("DUPONT Marie") + "\t était présent   le 09/12/2026",
          nomImprime("ROUX Anna") + "\t était présent   le 09/12/2026",
          nomImprime("PETIT Hugo") + "\t était présent   le 09/12/2026",
          QString(40, '.') + "\t\t était présent   le 10/12/2026", "",
          " 4 présence(s) entre le 09/12/2026 et le 10/12/2026 pour la classe de CP"}},
        {6, false,
         {"Présence(s) à la garderie du soir entre le 09/12/2026 et le 10/12/2026 - Classe de CP", ClassesDuJour, "",
          nomImprime("DUPONT Marie") + "\t était présent   le 09/12/2026",
          nomImprime("ROUX Anna") + "\t était présent   le 09/12/2026",
          nomImprime("PETIT Hugo") + "\t était présent   le 09/12/2026",
          QString(40, '.') + "\t\t était présent   le 10/12/2026",
          " 4 présence(s) à la garderie du soir entre le 09/12/2026 et le 10/12/2026 pour la classe de CP"}},
    };
    for (const auto& c : cas) {
        fiches(Eleves, c.service);
        // Each pass ends with impr true, so without this reset the check after the first date
        // would see the previous pass's value and fail for services 5 and 6.
        ecran.impr = false;
        demarre(40, c.service);
        choisit(d("10/12/2026"));
        EXPECT_EQ(ecran.impr, c.imprDesLeDebut) << c.service;
        choisit(d("09/12/2026"));
        choisit(d("CP"));
        // The 4 is DUPONT and ROUX on 09/12 plus PETIT on both days. BERNARD Inès also has code 2
        // on 09/12, but her class is "cp".
        EXPECT_EQ(ecran.messagerie_, QStringLiteral(" 4 %1 entre le 09/12/2026 et le 10/12/2026")
                                         .arg(c.service == 4 ? "repas pris" : "présent(s)"))
            << c.service;
        // Four presence lines and the closing note about classes.
        EXPECT_EQ(ecran.affpres.size(), 5) << c.service;
        EXPECT_EQ(ecran.affpres.last(), ClassesDuJour) << c.service;
        // Service 6 has no blank line before its total, unlike 4 and 5, so the expected lines are
        // kept whole per service instead of being built from a common pattern.
        EXPECT_EQ(sortie(), lignesFichier(c.fichier)) << c.service;
        EXPECT_TRUE(ecran.impr);
        root.writeFile(Donnees + QStringLiteral("ELEVES2.PRS"), {});
    }
}

// Unlike the reports on every pupil or a class, this one gives a line for each day of the period,
// whatever the code, and the total counts only the presences.
TEST_F(Rapports, ServicePresencesOfOnePupil)
{
    fiches(Eleves, 4);
    demarre(50, 4);
    choisit(d("08/12/2026"));
    choisit(d("10/12/2026"));
    // Only the registered pupils are offered.
    EXPECT_EQ(ecran.listRec, (QStringList{"DUPONT Marie", "MARTIN Léo", "BERNARD Inès", "PETIT Hugo", "FAURE Jules"}));
    choisit(d("DUPONT Marie"));
    // DUPONT Marie's codes by date are 4, 2, 1, which read as not registered, ate, absent.
    EXPECT_EQ(ecran.affpres, (QStringList{"DUPONT Marie", "", "  non inscrit le 08/12/2026",
                                          "  a mangé le 09/12/2026", "  absent le 10/12/2026"}));
    EXPECT_EQ(ecran.messagerie_, QStringLiteral(" 1 repas pris entre le 08/12/2026 et le 10/12/2026"));
    EXPECT_EQ(sortie(), lignesFichier({"Repas pris par l'élève DUPONT Marie entre le 08/12/2026 et le 10/12/2026", "",
                                       "  non inscrit le 08/12/2026", "  a mangé le 09/12/2026",
                                       "  absent le 10/12/2026", "",
                                       "L'élève DUPONT Marie a pris  1 repas entre le 08/12/2026 et le 10/12/2026"}));

    fiches(Eleves, 6);
    // Five records of 1708 bytes are cut from the head, so the file now begins with a record of
    // FAURE Jules, the sixth of Eleves. The pupil must be found by that record's new place.
    root.writeFile(Donnees + QStringLiteral("ELEVES2.PRS"), root.readFile(Donnees + QStringLiteral("ELEVES2.PRS")).mid(5 * 1708));
    demarre(50, 6);
    choisit(d("09/12/2026"));
    choisit(d("09/12/2026"));
    choisit(d("FAURE Jules"));
    // FAURE Jules's code on 09/12, day number 3, is 4: the day is listed as not registered and the
    // total is written as 0 rather than left out.
    EXPECT_EQ(sortie(), lignesFichier({"Présence(s) à la garderie du soir de l'élève FAURE Jules entre le 09/12/2026 et le "
                                       "09/12/2026",
                                       "", "  non inscrit le 09/12/2026", "",
                                       " 0 présence(s) à la garderie du soir entre le 09/12/2026 et le 09/12/2026 pour "
                                       "l'élève FAURE Jules"}));
}

} // namespace
