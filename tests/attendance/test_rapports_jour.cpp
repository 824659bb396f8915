// The report frame and the steps of every kind, and the reports of one day, without a window.
#include "support/baseessai.h"
#include "support/cheminessai.h"
#include "platform/error.h"
#include "platform/files.h"
#include "rapportsfixture.h"
#include "support/comptesgroupe.h"
#include "support/machineneeds.h"
#include <QFile>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The four numbers are the pupil's codes indexed by day number; index 0 is a filler, as days count
// from 1. The numbers don't follow the calendar: 1 is 08/12, 2 is 10/12 and 3 is 09/12, so DUPONT
// Marie has code 4 on 08/12, 1 on 10/12 and 2 on 09/12. The odd spellings of CP serve the class
// filter, and the false on ROUX Anna takes her out of the services that list registered pupils
// only.
const std::vector<FicheTest> Eleves = {
    {"DUPONT Marie", "CP", {0, 4, 1, 2}},
    {"MARTIN Léo", "CE1", {0, 2, 3, 1}},
    {"ROUX Anna", "  CP  ", {0, 5, 0, 2}, false},
    {"BERNARD Inès", "cp", {0, 3, 4, 2}},
};

// Walks each kind of report from its start to its last choice, one table row per double-click, and
// checks the screen state after every click. All runs use service 4, the canteen.
TEST_F(Rapports, StepsOfEveryKind)
{
    // The records must be in place before demarre, since the pupil list of kind 50 is expected to
    // come from them.
    fiches(Eleves, 4);
    const QStringList jours = {"08/12/2026", "09/12/2026", "10/12/2026"};
    const QStringList classes = {"CP", "CE1"};
    const struct Pas {
        // The expected state is the kind plus the number of choices made so far: kind 20 reaches
        // 21 after the day and 22 after the class, while kind 50 needs two days and a pupil to
        // reach 53.
        int genre;
        const char* ligne;
        int etat;                 // after the double-click
        QStringList liste;        // ListRec afterwards
        // Kept apart from liste because an empty list can still be shown: kinds 20, 40 and 50 end
        // with an empty visible list, while kinds 10 and 30 hide it.
        bool listeVisible;
        const char* messagerie;   // "" : not checked (a report's title)
    } pas[] = {
        {10, "10/12/2026", 11, {}, false, ""},
        {20, "10/12/2026", 21, classes, true, "Cliquez deux fois sur la classe choisie"},
        {20, "CE1", 22, {}, true, ""},
        {30, "10/12/2026", 31, jours, true, "Cliquez deux fois sur une date"},
        {30, "08/12/2026", 32, {}, false, ""},
        {40, "09/12/2026", 41, jours, true, "Cliquez deux fois sur une date"},
        {40, "09/12/2026", 42, classes, true, "Cliquez deux fois sur la classe choisie"},
        {40, "CP", 43, {}, true, ""},
        {50, "08/12/2026", 51, jours, true, "Cliquez deux fois sur une date"},
        // The canteen lists its registered pupils only.
        {50, "10/12/2026", 52, {"DUPONT Marie", "MARTIN Léo", "BERNARD Inès"}, true,
         "Cliquez deux fois sur l'élève choisi"},
        {50, "BERNARD Inès", 53, {}, true, ""},
    };
    int genre = 0;
    for (const Pas& p : pas) {
        // Rows of one kind form a single run, so the report is restarted only when the kind
        // changes. Rows of the same kind must therefore stay together and in click order; a row
        // moved elsewhere would start again from the first step.
        if (p.genre != genre)
            demarre(genre = p.genre, 4);
        choisit(QString::fromUtf8(p.ligne));
        const std::string ou = std::to_string(p.genre) + " " + p.ligne;
        EXPECT_EQ(ecran.etat_.EtatAffichage, p.etat) << ou;
        EXPECT_EQ(ecran.listRec, p.liste) << ou;
        EXPECT_EQ(ecran.listRecVisible_, p.listeVisible) << ou;
        // Rows with an empty text skip this check, because the message then holds the title of the
        // finished report rather than a prompt.
        if (*p.messagerie) {
            EXPECT_EQ(ecran.messagerie_, QString::fromUtf8(p.messagerie)) << ou;
        }
    }
    // No step of a normal run may open a message box; the transcript covers all five kinds at
    // once, as nothing clears it in between.
    EXPECT_TRUE(boites->transcript().isEmpty()) << boites->transcript().join('\n').toStdString();
    // What the steps stored: kind 50 picked the later day first.
    const EtatRapport& e = ecran.etat_;
    // These values come from the last run, where kind 50 took 08/12 and then 10/12, so the first
    // pick is also the sorted start. PeriodOrdering covers days picked in reverse.
    EXPECT_EQ(e.DateDebut, QDate(2026, 12, 8));
    EXPECT_EQ(e.DateDebutTriee, QDate(2026, 12, 8));
    EXPECT_EQ(e.DateFin, QDate(2026, 12, 10));
    EXPECT_EQ(e.ChoixRapport, QStringLiteral("BERNARD Inès"));
}

// Checks that a period can be picked in either order. DateDebut keeps the first pick as it was,
// while DateDebutTriee and DateFin hold the earlier and the later day: picking 10/12 then 08/12
// gives 10/12, 08/12 and 10/12. The same day picked twice is a valid period of one day.
TEST_F(Rapports, PeriodOrdering)
{
    fiches(Eleves, 3);
    const struct {
        const char* premier;
        const char* second;
        QDate debut, debutTriee, fin;
    } cas[] = {
        {"09/12/2026", "10/12/2026", {2026, 12, 9}, {2026, 12, 9}, {2026, 12, 10}},
        {"10/12/2026", "08/12/2026", {2026, 12, 10}, {2026, 12, 8}, {2026, 12, 10}},
        {"09/12/2026", "09/12/2026", {2026, 12, 9}, {2026, 12, 9}, {2026, 12, 9}},
    };
    for (const auto& c : cas) {
        // A fresh start for each pair, so that the first pick is taken as the start of a period
        // and not as a further step of the previous one.
        demarre(30, 3);
        choisit(QString::fromUtf8(c.premier));
        choisit(QString::fromUtf8(c.second));
        EXPECT_EQ(ecran.etat_.DateDebut, c.debut) << c.premier << " " << c.second;
        EXPECT_EQ(ecran.etat_.DateDebutTriee, c.debutTriee) << c.premier << " " << c.second;
        EXPECT_EQ(ecran.etat_.DateFin, c.fin) << c.premier << " " << c.second;
    }
}

// Pins the whole output of one report: the lines on screen, the title, the text file and the small
// title file. A changed space, tab or line end fails here.
TEST_F(Rapports, ClassAttendanceOfOneDayByteForByte)
{
    fiches(Eleves, 3);
    demarre(10, 3);
    choisit(QStringLiteral("09/12/2026")); // day 3
    // 09/12 is the second day by date but has number 3, and it is the number that selects the
    // code. DUPONT Marie's codes {0, 4, 1, 2} thus give 2, absent in the evening; index 2 would
    // have given 1, absent in the morning.
    EXPECT_EQ(ecran.etat_.NumJour, 3.0f);
    const QString titre = QStringLiteral("Etat des présences le 09/12/2026");
    EXPECT_EQ(ecran.messagerie_, titre);
    EXPECT_EQ(ecran.affpres, (QStringList{"DUPONT Marie  -  Absent la soirée", "MARTIN Léo  -  Absent le matin",
                                          "ROUX Anna  -  Absent la soirée", "BERNARD Inès  -  Absent la soirée"}));
    EXPECT_TRUE(ecran.affpresVisible);
    EXPECT_TRUE(ecran.impr);
    // The file differs from the screen lines: it opens with the title and a blank line, and a tab
    // stands between the padded name and the status.
    EXPECT_EQ(sortie(), lignesFichier({titre, "", nom60("DUPONT Marie") + "\t  -  Absent la soirée",
                                       nom60("MARTIN Léo") + "\t  -  Absent le matin",
                                       nom60("ROUX Anna") + "\t  -  Absent la soirée",
                                       nom60("BERNARD Inès") + "\t  -  Absent la soirée"}));
    // The title file holds the title without its line end, hence chopped(2) for the CR and LF,
    // filled up with spaces to a fixed 50 bytes.
    EXPECT_EQ(root.readFile(Donnees + QStringLiteral("~ficimp.tmp")), lignesFichier({titre}).chopped(2).leftJustified(50, ' '));
}

// Checks the wording of each code for two kinds and three services. In class attendance (service
// 3) all six codes read differently; in services 4 and 6 only 1 (absent) and 2 (came) have their
// own text, and 0, 3, 4 and 5 all read as not registered that day.
TEST_F(Rapports, StatusTextsByServiceAndCode)
{
    // Day 2 (10/12) holds the codes 1, 0, 3 / 4 / 5: every text of each member.
    const struct {
        int service;
        int genre;
        // The exact spelling matters: the line for code 0 has one space on each side of the dash
        // where the others have two, and its first letter is a capital in kind 10 but not in kind
        // 20.
        QStringList lignes;
    } cas[] = {
        {3, 10, {"A  -  Absent le matin", "B  -  Absent toute la journée", "C - Non inscrit à cette date",
                 "D  -  Présent", "E  -  Radié à cette date", "F  -  Absent la soirée"}},
        {3, 20, {"A  -  Absent le matin", "B  -  Absent toute la journée", "C - non inscrit à cette date",
                 "D  -  Présent", "E  -  Radié à cette date", "F  -  Absent la soirée"}},
        {4, 10, {"A  était absent", "B non inscrit ce jour", "C non inscrit ce jour", "D non inscrit ce jour",
                 "E non inscrit ce jour", "F  a mangé"}},
        {6, 20, {"A  était absent", "B non inscrit ce jour", "C non inscrit ce jour", "D non inscrit ce jour",
                 "E non inscrit ce jour", "F  était présent"}},
    };
    for (const auto& c : cas) {
        // One pupil per code, all in class CP so that the class choice of kind 20 keeps them all.
        // E has code 5 and is marked as struck off; G is not registered for the service.
        fiches({{"A", "CP", {0, 0, 1, 0}}, {"B", "CP", {0, 0, 3, 0}}, {"C", "CP", {0, 0, 0, 0}},
                {"D", "CP", {0, 0, 4, 0}}, {"E", "CP", {0, 0, 5, 0}, true, true}, {"F", "CP", {0, 0, 2, 0}},
                {"G", "CP", {0, 0, 2, 0}, false}},
               c.service);
        demarre(c.genre, c.service);
        choisit(QStringLiteral("10/12/2026"));
        if (c.genre == 20)
            choisit(QStringLiteral("CP"));
        QStringList attendu = c.lignes;
        // The class-attendance reports list every record; the services their registered pupils.
        if (c.service == 3)
            attendu << QStringLiteral("G  -  Absent la soirée");
        EXPECT_EQ(ecran.affpres, attendu) << c.service << " " << c.genre;
        // The attendance file is emptied so that the next case starts without the records of this
        // one.
        root.writeFile(Donnees + QStringLiteral("ELEVES2.PRS"), {});
    }
}

// Code 5 is written by the entry for a struck-off pupil, and by the rebuild on the days before a
// pupil had his record (he came later, or his lost days were given back as new): only the first
// reads "Radié". Days in number order: 1 is 08/12, 2 the day read (10/12), 3 is 09/12.
TEST_F(Rapports, ADayBeforeThePupilCameIsNotAStrikingOff)
{
    // Each pupil has code 5 on day 2, and the days around it, taken by number and not by date,
    // decide the text. With only 5 before and another code after, as in {5, 5, 4}, he had not come
    // yet, even if struck off since. A code other than 5 before it, as in {4, 5, 5}, or 5
    // throughout for a pupil marked as struck off, reads "Radié". By date 10/12 comes last, so
    // nothing would follow it.
    const struct {
        const char* cas;
        FicheTest fiche;
        const char* etat;
    } cas[] = {
        {"came on day 3", {"ARRIVE", "CP", {0, 5, 5, 4}}, " - Non inscrit à cette date"},
        {"came on day 3, struck off since", {"ARRIVE", "CP", {0, 5, 5, 4}, true, true}, " - Non inscrit à cette date"},
        {"days lost and given back as new", {"RENDU", "CP", {0, 5, 5, 0}}, " - Non inscrit à cette date"},
        {"struck off after day 1", {"PARTI", "CP", {0, 4, 5, 5}, true, true}, "  -  Radié à cette date"},
        {"struck off, then back on the roll", {"REVENU", "CP", {0, 3, 5, 4}}, "  -  Radié à cette date"},
        {"struck off before any day", {"RAYE", "CP", {0, 5, 5, 5}, true, true}, "  -  Radié à cette date"},
    };
    for (const auto& c : cas) {
        // Both kinds must reach the same verdict, since each lists the pupils of a day in its own
        // way.
        for (const int genre : {10, 20}) {
            fiches({c.fiche}, 3);
            demarre(genre, 3);
            choisit(QStringLiteral("10/12/2026"));
            if (genre == 20)
                choisit(QStringLiteral("CP"));
            QString etat = QString::fromUtf8(c.etat);
            // Kind 20 writes this status with a small letter, so the expected text is adapted
            // rather than listed twice; the "Radié" rows are left unchanged.
            if (genre == 20)
                etat.replace(QStringLiteral("Non inscrit"), QStringLiteral("non inscrit"));
            EXPECT_EQ(ecran.affpres, QStringList{QString::fromUtf8(c.fiche.nom) + etat}) << c.cas << ", " << genre;
            root.writeFile(Donnees + QStringLiteral("ELEVES2.PRS"), {});
        }
    }
}

// Checks the class filter with its total, then the title and total of each service for a whole
// day.
TEST_F(Rapports, ClassFilterAndTotals)
{
    fiches(Eleves, 5);
    demarre(20, 5);
    choisit(QStringLiteral("10/12/2026"));
    choisit(QStringLiteral("CP"));
    // "  CP  " is the class CP, "cp" is not; ROUX Anna is not registered.
    EXPECT_EQ(ecran.affpres, QStringList{"DUPONT Marie  était absent"});
    EXPECT_EQ(ecran.messagerie_, QStringLiteral("Garderie du matin le 10/12/2026 classe : CP"));
    // The total is the number present, not the number of lines: DUPONT Marie is listed but has
    // code 1 on day 2, so the report ends with 0.
    EXPECT_EQ(sortie(),
              lignesFichier({"Présence(s) à la garderie du matin le 10/12/2026 - Classe : CP", "",
                             nom60("DUPONT Marie") + "\t  était absent", "",
                             " 0 enfant(s) de la classe de CP présent(s) à la garderie du matin le 10/12/2026"}));

    const struct {
        int service;
        const char* titre;
        const char* total;
    } jour[] = {
        {4, "Présences au Restaurant Scolaire le 08/12/2026", " 1 repas pris le 08/12/2026"},
        {5, "Présences à la garderie du matin le 08/12/2026", " 1 présence(s) à la date du 08/12/2026"},
        {6, "Présence(s) à la garderie du soir le 08/12/2026", " 1 présence(s) à la garderie du soir le 08/12/2026"},
        {7, "Présence(s) à l'étude du soir le 08/12/2026", " 1 présence(s) à l'étude du soir le 08/12/2026"},
    };
    // On day 1 the registered pupils have codes 4, 2 and 3, and only code 2 counts as present, so
    // MARTIN Léo alone makes the total of 1 in all four services.
    for (const auto& j : jour) {
        fiches(Eleves, j.service);
        demarre(10, j.service);
        choisit(QStringLiteral("08/12/2026"));
        const QByteArray attendu = lignesFichier({j.titre});
        EXPECT_TRUE(sortie().startsWith(attendu)) << j.service;
        // The leading line end proves that a blank line comes before the total. The pupil lines
        // between title and total are not compared here.
        EXPECT_TRUE(sortie().endsWith("\r\n" + lignesFichier({"", j.total}))) << j.service;
        root.writeFile(Donnees + QStringLiteral("ELEVES2.PRS"), {});
    }
}

// Makes a report fail in two ways, by a day number out of range and by a missing database, then
// runs a normal one to show that the failures left no file open.
TEST_F(Rapports, ErrorTailFor53And9AndTheFilesClosed)
{
    // A day numbered beyond the arrays: error 9 at the first pupil, after the title.
    fiches(Eleves, 7);
    {
        auto base = db::Database::open(Donnees + QStringLiteral("dates.mdb"));
        // The SQL date literal is month first, so #12/10/2026# is 10 December. Only that day is
        // renumbered; the other days keep their valid numbers.
        base->execute(QStringLiteral("UPDATE datalpha SET [Numéro] = 161 WHERE JOURS = #12/10/2026#"));
    }
    // The answer must be queued before the choice, because the box opens while choisit runs.
    boites->answer(ui::vbOK);
    demarre(10, 7);
    choisit(QStringLiteral("10/12/2026"));
    ASSERT_EQ(boites->transcript().size(), 1);
    EXPECT_EQ(boites->transcript()[0],
              QStringLiteral("MSGBOX PERLINOR | Erreur n° 9 (L'indice n'appartient pas à la sélection) Retournez à "
                             "Write (Alt+Echap plusieurs fois)\\net fermez-le (Alt+F4) pour\\npour pouvoir "
                             "continuer... -> ok"));
    // The title and the blank line were written before the first pupil failed, and they stay in
    // the file. The screen list stays empty and printing stays disabled.
    EXPECT_EQ(sortie(), lignesFichier({"Présence(s) à l'étude du soir le 10/12/2026", ""}));
    EXPECT_TRUE(ecran.affpres.isEmpty());
    EXPECT_FALSE(ecran.impr);

    // The class attendance shows it too (and for 53, a missing register).
    boites->clear();
    boites->answer(ui::vbOK);
    demarre(20, 3);
    // The database goes only after demarre, so the run starts normally and the failure falls on
    // the choice of the day.
    plat::kill(CheminEssai(Donnees + QStringLiteral("dates.mdb")));
    choisit(QStringLiteral("08/12/2026"));
    ASSERT_EQ(boites->transcript().size(), 1);
    EXPECT_TRUE(boites->transcript()[0].startsWith(
        QStringLiteral("MSGBOX PERLINOR | Erreur n° 3024 (Erreur définie par l'application ou par l'objet) ")))
        << boites->transcript()[0].toStdString();

    // Nothing stays open: the next report rebuilds ~Liste.txt.
    BaseEssai(Donnees + QStringLiteral("dates.mdb"), db::schema::database(QStringLiteral("dates")));
    // The recreated database has the tables but no days, so the day has to be put back before it
    // can be picked.
    TrouveOuCreeJour(QDate(2026, 12, 8), 3);
    demarre(10, 3);
    choisit(QStringLiteral("08/12/2026"));
    EXPECT_TRUE(sortie().startsWith(lignesFichier({"Etat des présences le 08/12/2026"})));
}

// The attendance file replaced by something else or closed to this account: the report names
// it, with its cause and what to do, and does not send the user back to the word processor.
TEST_F(Rapports, AnAttendanceFileThatCannotBeReadIsNamed)
{
    const QString prs = Donnees + QStringLiteral("ELEVES2.PRS");
    const QByteArray natif = QFile::encodeName(root.native(prs));
    struct Cas {
        const char* quoi;
        // Returns void because ASSERT_EQ leaves the function it stands in with a plain return,
        // which a lambda returning a value would not accept.
        std::function<void()> prepare;
        QString dit;
        bool autreCompte = false;
    };
    // In the first two cases something other than a regular file stands at the path; in the third
    // the file is a normal one, but mode 0600 leaves it to its owner alone. Each cause must have
    // its own wording in the message.
    const std::vector<Cas> cas = {
        {"a folder", [&] { QDir().mkpath(root.native(prs)); }, QStringLiteral(" se trouve un dossier")},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(natif.constData(), 0666), 0); },
         QStringLiteral(" se trouve un tube ou un périphérique")},
        {"closed to this account",
         [&] {
             fiches(Eleves, 7);
             ASSERT_EQ(::chown(natif.constData(), comptesgroupe::A, comptesgroupe::A), 0);
             ASSERT_EQ(::chmod(natif.constData(), 0600), 0);
         },
         QStringLiteral("n'est pas accessible à ce compte (propriétaire : "), true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        // Both removals are needed: QFile::remove takes away a file or a FIFO but not a folder,
        // which the next line handles. Otherwise the folder of the first case would make mkfifo
        // fail in the second.
        QFile::remove(root.native(prs));
        QDir(root.native(prs)).removeRecursively();
        c.prepare();
        std::optional<comptesgroupe::Compte> compte;
        if (c.autreCompte) {
            if (::geteuid() != 0)
                SKIP_WITHOUT("root, which the other user accounts need");
            ::chmod(QFile::encodeName(root.path()).constData(), 0755);
            ::chmod(QFile::encodeName(root.native(Donnees)).constData(), 0777);
            // The other account must still be able to read and write the database, or the report
            // would stop there and never reach the attendance file, which is the one that has to
            // be named.
            QFile::setPermissions(root.native(Donnees + QStringLiteral("dates.mdb")),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther
                                      | QFileDevice::WriteOther);
            compte.emplace(comptesgroupe::B, 022);
            ASSERT_TRUE(compte->actif());
        }
        boites->clear();
        boites->answer(ui::vbOK);
        demarre(10, 7);
        choisit(QStringLiteral("10/12/2026"));
        // The other account is given up before the checks, so that they and the clean-up of the
        // test do not run under it.
        compte.reset();
        ASSERT_EQ(boites->transcript().size(), 1);
        const QString dit = boites->transcript()[0];
        EXPECT_TRUE(dit.contains(prs)) << qPrintable(dit);
        EXPECT_TRUE(dit.contains(c.dit)) << qPrintable(dit);
        EXPECT_FALSE(dit.contains(QStringLiteral("Retournez à Write"))) << qPrintable(dit);
    }
}

// Checks that a choice follows the pupil shown on the clicked line when the file changes between
// the listing and the click. If he can no longer be told for certain, no report is made and the
// new list is shown for another choice.
TEST_F(Rapports, PupilPickedIsTheRecordItsLineShowed)
{
    // Two canteen pupils of one name: MARTIN Léo of CP ate every day, the one of CE1 never did.
    const FicheTest cp{"MARTIN Léo", "CP", {0, 2, 2, 2}};
    const FicheTest dupont{"DUPONT Marie", "CP", {0, 1, 1, 1}};
    const FicheTest ce1{"MARTIN Léo", "CE1", {0, 1, 1, 1}};
    const FicheTest abel{"ABEL Zoé", "CP", {0, 1, 1, 1}};
    const FicheTest horsCantine{"ROUX Anna", "CP", {0, 1, 1, 1}, false};
    const QString mange = QStringLiteral("  a mangé le 08/12/2026");
    const QString absent = QStringLiteral("  absent le 08/12/2026");
    const struct {
        const char* nom;
        int ligne;                      // of MARTIN Léo (CP), DUPONT Marie, MARTIN Léo (CE1)
        std::vector<FicheTest> autre;   // the file another program wrote meanwhile, if any
        // This line tells the two pupils of the same name apart, since ChoixRapport holds only the
        // name: the one of CP ate on 08/12, the one of CE1 was absent.
        QString premierJour;            // the report's first day line; empty: no report
        const char* dit;                // a part of the message said, or none
        QStringList apres;              // the pupils listed again after the message
    } cas[] = {
        {"the second of two pupils of one name", 2, {}, absent, nullptr, {}},
        {"the first of them", 0, {}, mange, nullptr, {}},
        {"a pupil added before them", 2, {abel, cp, dupont, ce1}, absent, nullptr, {}},
        {"the pupil between them gone", 2, {cp, ce1}, absent, nullptr, {}},
        {"a pupil no longer at the canteen before them", 2, {horsCantine, cp, dupont, ce1}, absent, nullptr, {}},
        {"the pupil chosen gone", 1, {cp, ce1}, {}, "La liste a changé", {"MARTIN Léo", "MARTIN Léo"}},
        {"one of the twins gone", 2, {cp, dupont}, {}, "plusieurs fiches identiques à « MARTIN Léo »",
         {"MARTIN Léo", "DUPONT Marie"}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        root.writeFile(Donnees + QStringLiteral("ELEVES2.PRS"), {});
        fiches({cp, dupont, ce1}, 4);
        demarre(50, 4);
        choisit(QStringLiteral("08/12/2026"));
        choisit(QStringLiteral("10/12/2026"));
        // Guards the line numbers used in the table, which refer to this order.
        ASSERT_EQ(ecran.listRec, (QStringList{"MARTIN Léo", "DUPONT Marie", "MARTIN Léo"}));
        if (!c.autre.empty()) {
            // The file is rewritten while the old list is still on screen, as another program
            // would do between the listing and the double-click.
            root.writeFile(Donnees + QStringLiteral("ELEVES2.PRS"), {});
            fiches(c.autre, 4);
        }
        const qsizetype dits = boites->transcript().size();
        if (c.dit)
            boites->answer(ui::vbOK);
        ecran.affpres.clear();
        // The line is set by its number and Execute called directly, because a choice by text
        // could not say which of the two MARTIN Léo lines is meant.
        ecran.choisie = c.ligne;
        rapports::Execute(ecran, {50, 4});
        if (c.dit) {
            ASSERT_EQ(boites->transcript().size(), dits + 1);
            EXPECT_TRUE(boites->transcript().last().contains(QString::fromUtf8(c.dit)))
                << boites->transcript().last().toStdString();
            EXPECT_TRUE(ecran.affpres.isEmpty()) << "no report";
            // Back to the choice of the pupil, on the list as it now is.
            EXPECT_EQ(ecran.etat_.EtatAffichage, 52);
            EXPECT_EQ(ecran.listRec, c.apres);
            EXPECT_EQ(ecran.messagerie_, QStringLiteral("Cliquez deux fois sur l'élève choisi"));
        } else {
            EXPECT_EQ(boites->transcript().size(), dits) << boites->transcript().join(u'\n').toStdString();
            EXPECT_EQ(ecran.etat_.EtatAffichage, 53);
            EXPECT_EQ(ecran.etat_.ChoixRapport, QString::fromUtf8(c.ligne == 1 ? "DUPONT Marie" : "MARTIN Léo"));
            // Stops here if the report is too short, as the next line reads the third entry, the
            // first day line.
            ASSERT_GE(ecran.affpres.size(), 3);
            EXPECT_EQ(ecran.affpres[2], c.premierJour);
        }
    }
}

// The same rule for the classes read from classe.ini: the class shown on the clicked line is used
// even if it has moved, and the choice is asked again if it has gone or is in doubt.
TEST_F(Rapports, ClassPickedIsTheOneItsLineShowed)
{
    // classe.ini holds CP then CE1; CE1 (the second line) is chosen.
    const auto classes = [](std::initializer_list<const char*> noms) {
        QByteArray b;
        for (const char* n : noms)
            b += QByteArray(n).leftJustified(20, ' ');
        return b;
    };
    // In the case of the twins, the new file still has CE1 on the second line, yet the choice is
    // refused: two lines read CE1 when the list was shown, and the one left may not be the one
    // clicked.
    const struct {
        const char* nom;
        int genre;
        QByteArray avant;
        QByteArray autre; // classe.ini as another program wrote it meanwhile, if any
        const char* dit;  // a part of the message said, or none
        QStringList apres; // the classes listed again after the message
    } cas[] = {
        {"a class added before it", 20, classes({"CP", "CE1"}), classes({"CM2", "CP", "CE1"}), nullptr, {}},
        {"the class before it gone", 40, classes({"CP", "CE1"}), classes({"CE1"}), nullptr, {}},
        {"the class chosen gone", 20, classes({"CP", "CE1"}), classes({"CP", "CM1"}), "La liste a changé", {"CP", "CM1"}},
        {"the class chosen gone, between two days", 40, classes({"CP", "CE1"}), classes({"CP"}), "La liste a changé", {"CP"}},
        {"one of its twins gone", 20, classes({"CE1", "CE1"}), classes({"CP", "CE1"}),
         "plusieurs fiches identiques à « CE1 »", {"CP", "CE1"}},
    };
    fiches(Eleves, 3);
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        root.writeFile(Donnees + QStringLiteral("classe.ini"), c.avant);
        // The screen is shared by all cases, so a class left over from the previous one would
        // break the "no report" check or make the check for CE1 pass without a new choice.
        ecran.etat_.ChoixRapport.clear();
        demarre(c.genre, 3);
        choisit(QStringLiteral("08/12/2026"));
        // Kind 40 covers a period and needs a second day before it lists the classes; kind 20
        // lists them after one.
        if (c.genre == 40)
            choisit(QStringLiteral("10/12/2026"));
        ASSERT_EQ(ecran.listRec.size(), 2);
        root.writeFile(Donnees + QStringLiteral("classe.ini"), c.autre);
        const qsizetype dits = boites->transcript().size();
        if (c.dit)
            boites->answer(ui::vbOK);
        // The second line of the old list is always the one clicked. Where the new file holds a
        // single class, that line no longer exists.
        ecran.choisie = 1;
        rapports::Execute(ecran, {c.genre, 3});
        if (c.dit) {
            ASSERT_EQ(boites->transcript().size(), dits + 1);
            EXPECT_TRUE(boites->transcript().last().contains(QString::fromUtf8(c.dit)))
                << boites->transcript().last().toStdString();
            EXPECT_TRUE(ecran.etat_.ChoixRapport.isEmpty()) << "no report";
            // The state is that of the class choice, as if the click had not happened: 21 for kind
            // 20 and 42 for kind 40. A choice that is accepted moves one further, to 22 or 43.
            EXPECT_EQ(ecran.etat_.EtatAffichage, c.genre + (c.genre == 20 ? 1 : 2));
            EXPECT_EQ(ecran.listRec, c.apres);
            EXPECT_EQ(ecran.messagerie_, QStringLiteral("Cliquez deux fois sur la classe choisie"));
        } else {
            EXPECT_EQ(boites->transcript().size(), dits) << boites->transcript().join(u'\n').toStdString();
            EXPECT_EQ(ecran.etat_.ChoixRapport, QStringLiteral("CE1"));
            EXPECT_EQ(ecran.etat_.EtatAffichage, c.genre + (c.genre == 20 ? 2 : 3));
        }
    }
}

// In a class report the canteen (service 4) allows printing as soon as the day is chosen, before
// any class; service 5 does not at that step.
TEST_F(Rapports, CanteenEnablesPrintFromTheChoiceOfTheDay)
{
    fiches(Eleves, 4);
    for (int service : {4, 5}) {
        // Cleared before each run, or the value set by the canteen would still be there when
        // service 5 is checked.
        ecran.impr = false;
        demarre(20, service);
        choisit(QStringLiteral("08/12/2026"));
        EXPECT_EQ(ecran.impr, service == 4) << service;
    }
}

} // namespace
