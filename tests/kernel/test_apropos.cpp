/*
 * Checks the greeting, the remark of the day and the notes whose alarm falls today. The pure
 * functions are fed tables of cases with fixed dates, so no result depends on the real clock. The
 * alarm tests write a BLOCAGEN.MDB under a TestRoot, run AfficheAlarmesDuJour with answers queued
 * beforehand, then compare its return value, the dialog transcript, the beeps and the alarm column
 * left in the database. The folder tests go through the globals DossierDonnees and DossierConfig.
 */
#include "db/database.h"
#include "db/schema/schema.h"
#include "kernel/aproposalarmes.h"
#include "kernel/configuration.h"
#include "kernel/globals.h"
#include "support/baseessai.h"
#include "support/testroot.h"
#include "ui/dialogs.h"
#include "ui/uitest.h"
#include <QDateTime>
#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(Bonjour, Greeting)
{
    // The day of the month has no leading zero, but hours and minutes do: 9 mars, 08:05:00.
    EXPECT_EQ(TexteBonjour(QDate(2026, 3, 9), QTime(8, 5, 0)),
              QStringLiteral("Bonjour !\n\nNous sommes lundi 9 mars 2026\nIl est 08:05:00"));
}

TEST(Bonjour, RemarkOfTheDay)
{
    const QString formidables = QStringLiteral("Les enseignants sont formidables!\n");
    const QString vacances = formidables + QStringLiteral("Ils travaillent même pendant les grandes vacances!");
    const QString dimanche = formidables + QStringLiteral("Ils travaillent même le dimanche!");
    // A Sunday in the holidays has a sentence of its own; it is not the two other remarks joined.
    const QString lesDeux =
        formidables + QStringLiteral("Ils travaillent le dimanche et même pendant les grandes vacances!");
    struct Cas {
        QDate jour;
        QString remarque;
    };
    // Both ends of the holidays count: 11 July and 19 August get the remark, 10 July and 20 August
    // do not. The year 2028 is there because its 20 August is a Sunday, which shows that the
    // Sunday remark alone remains once the holidays are over.
    const std::vector<Cas> cas = {
        {QDate(2026, 7, 10), QString()},   // Friday, the day before the holidays
        {QDate(2026, 7, 11), vacances},    // Saturday, first day
        {QDate(2026, 7, 12), lesDeux},     // Sunday in the holidays
        {QDate(2026, 8, 19), vacances},    // Wednesday, last day
        {QDate(2026, 8, 20), QString()},   // Thursday, the day after
        {QDate(2028, 8, 20), dimanche},    // a Sunday, the day after
        {QDate(2026, 3, 8), dimanche},     // a Sunday in March
        {QDate(2026, 3, 9), QString()},    // a Monday in March
        {QDate(2026, 12, 31), QString()},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.jour.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(RemarqueDuJour(c.jour), c.remarque);
    }
}

TEST(Alarmes, WhichNoteRings)
{
    const QDate jour(2026, 3, 9);
    struct Cas {
        QVariant date;
        QVariant alarme;
        bool sonne;
    };
    // A note rings when its date is today and its alarm is -1. Text is read day first, so
    // 09/03/2026 is 9 March. A null date, a null alarm or a text that is no date gives false
    // instead of an error.
    const std::vector<Cas> cas = {
        {jour, -1, true},
        {QDateTime(jour, QTime(14, 30)), -1, true}, // the time of day plays no part
        {QStringLiteral("09/03/2026"), -1, true},
        {jour, 0, false},
        {jour, QVariant(), false},
        {jour.addDays(-1), -1, false},
        {jour.addDays(1), -1, false},
        {QVariant(), -1, false},
        {QStringLiteral("demain"), -1, false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.date.toString().toStdString() + " / " + c.alarme.toString().toStdString());
        EXPECT_EQ(AlarmeDuJour(c.date, c.alarme, jour), c.sonne);
    }
}

// Ends with a backslash because file names are appended to it directly.
const QString Dossier = QStringLiteral("C:\\Perlinor\\datas\\");

// A notepad in the data folder, today 9 March 2026.
class AlarmesDuJour : public ::testing::Test {
protected:
    void SetUp() override
    {
        DossierDonnees = Dossier;
        // Puts the data folder in place while leaving it without a notepad, the state
        // NothingWithoutANotepad starts from.
        root_.writeFile(Dossier + QStringLiteral("vide.txt"), {});
    }
    void TearDown() override { DossierDonnees.clear(); }

    // Creates the notepad from its schema and inserts the notes in the order given. The date is a
    // QVariant so that a note can carry a plain day or a day with a time; an empty list leaves a
    // table without rows.
    void bloc(const std::vector<std::tuple<QVariant, QString, int>>& notes)
    {
        auto base = BaseEssai(Dossier + QStringLiteral("BLOCAGEN.MDB"), db::schema::database(QStringLiteral("blocagen")));
        for (const auto& [date, nom, alarme] : notes)
            base->execute(QStringLiteral("INSERT INTO BLOCNOTES (date, nom, alarme) VALUES (?, ?, ?)"),
                          {date, nom, alarme});
        base->close();
    }
    // Reads the alarms back through a fresh opening of the file, in date order and not in order of
    // insertion, so the expected lists must be sorted by date too.
    QList<int> alarmes()
    {
        QList<int> a;
        auto base = db::Database::open(Dossier + QStringLiteral("BLOCAGEN.MDB"));
        auto rs = base->openRecordset(QStringLiteral("Select * from BLOCNOTES order by DATE"));
        while (!rs->isEOF()) {
            a << rs->value(QStringLiteral("alarme")).toInt();
            rs->MoveNext();
        }
        return a;
    }
    // Counts the beeps recorded by the test root, adding 1 for each matching event; a new dialog
    // script does not reset them.
    int beeps() const
    {
        int n = 0;
        for (const auto& e : root_.processes().events())
            n += e.kind == plat::ProcessEvent::Beep;
        return n;
    }

    // Must stay declared before root_, which is built from it: members are initialised in order of
    // declaration.
    const QDate jour_{2026, 3, 9};
    TestRoot root_{jour_};
};

QString message(const QString& nom, const QString& reponse)
{
    // The transcript writes line feeds as "\n".
    return QStringLiteral("MSGBOX MESSAGE PROGRAMME | Vous avez programmé ce message pour aujourd'hui:\\n\\n") + nom
        + QStringLiteral("\\n\\nVoulez-vous ne plus voir apparaître ce message ? -> ") + reponse;
}

TEST_F(AlarmesDuJour, NoKeepsTheAlarmYesStopsIt)
{
    // Photos de classe is inserted last but shown first, which proves the sort by date.
    bloc({{QDate(2026, 3, 8), QStringLiteral("Hier"), -1},
          {QDateTime(QDate(2026, 3, 9), QTime(14, 30)), QStringLiteral("Conseil d'école"), -1},
          {QDate(2026, 3, 9), QStringLiteral("Sans alarme"), 0},
          {QDate(2026, 3, 10), QStringLiteral("Demain"), -1},
          {QDate(2026, 3, 9), QStringLiteral("Photos de classe"), -1}});
    {
        // Answers are used up in the order the boxes appear: No goes to Photos de classe, Yes to
        // Conseil d'école.
        ui::ScopedScriptedDialogs d;
        d->answer(ui::vbNo);
        d->answer(ui::vbYes);
        EXPECT_EQ(AfficheAlarmesDuJour(Dossier, jour_), 2);
        // In date order: the note of the day without a time comes before the one at 14:30.
        EXPECT_EQ(d->transcript(), (QStringList{message(QStringLiteral("Photos de classe"), QStringLiteral("no")),
                                                message(QStringLiteral("Conseil d'école"), QStringLiteral("yes"))}));
        EXPECT_EQ(beeps(), 2);
    }
    // Yesterday, today without alarm, today answered No, today answered Yes, tomorrow.
    EXPECT_EQ(alarmes(), (QList<int>{-1, 0, -1, 0, -1}));
    {
        // The second run finds the Yes stored as alarm 0, so one box is left and one answer is
        // enough.
        ui::ScopedScriptedDialogs d;
        d->answer(ui::vbNo);
        EXPECT_EQ(AfficheAlarmesDuJour(Dossier, jour_), 1);
        EXPECT_EQ(d->transcript(), QStringList{message(QStringLiteral("Photos de classe"), QStringLiteral("no"))});
    }
}

// Goes through three states in turn: no file, a notepad without notes, and a file that is no
// database. Each gives 0, with no box and no beep.
TEST_F(AlarmesDuJour, NothingWithoutANotepad)
{
    ui::ScopedScriptedDialogs d;
    EXPECT_EQ(AfficheAlarmesDuJour(Dossier, jour_), 0);
    bloc({});
    EXPECT_EQ(AfficheAlarmesDuJour(Dossier, jour_), 0);
    // A text file under the database's name is no notepad either.
    root_.writeFile(Dossier + QStringLiteral("BLOCAGEN.MDB"), "pas une base");
    EXPECT_EQ(AfficheAlarmesDuJour(Dossier, jour_), 0);
    EXPECT_TRUE(d->transcript().isEmpty());
    EXPECT_EQ(beeps(), 0);
}

TEST_F(AlarmesDuJour, FolderOfTheAlarms)
{
    // DossierDonnees wins while it is set; PERLIN32.INI in DossierConfig is consulted once it is
    // empty.
    EXPECT_EQ(DossierDesAlarmes(), Dossier);
    DossierDonnees.clear();
    DossierConfig = QStringLiteral("C:\\KTREP");
    EXPECT_EQ(DossierDesAlarmes(), QString());
    root_.writeFile(QStringLiteral("C:\\KTREP\\PERLIN32.INI"),
                    FicheConfig{QStringLiteral("D:\\Ecole")}.write() + FicheConfig{QStringLiteral("C:\\Perlinor\\")}.write());
    // The first record is the one used, and the missing final backslash is added: D:\Ecole becomes
    // D:\Ecole\.
    EXPECT_EQ(DossierDesAlarmes(), QStringLiteral("D:\\Ecole\\"));
    // A folder made of blanks counts as none.
    root_.writeFile(QStringLiteral("C:\\KTREP\\PERLIN32.INI"), FicheConfig{QStringLiteral("   ")}.write());
    EXPECT_EQ(DossierDesAlarmes(), QString());
}

} // namespace
