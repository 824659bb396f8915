// A restore while another program of the school has the data folder open: refused at once,
// before its questions, nothing replaced, and the other program's pre-enrolment stored.
#include "db/database.h"
#include "support/baseessai.h"
#include "support/cheminessai.h"
#include "db/recordset.h"
#include "db/schema/schema.h"
#include "kernel/globals.h"
#include "kernel/verroudonnees.h"
#include "maintenance/reprise.h"
#include "maintenance/restauration.h"
#include "platform/folderlock.h"
#include "platform/textfile.h"
#include "support/autreprogramme.h"
#include "support/interruption.h"
#include "support/machineneeds.h"
#include "support/testroot.h"
#include "ui/dialogs.h"
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#include <gtest/gtest.h>

namespace {

void ensureApp()
{
    if (!QApplication::instance()) {
        static int argc = 1;
        static char name[] = "test_restauration_partagee";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
}

const QString Donnees = QStringLiteral("C:\\Perlinor\\datas\\");
const QString Svg = QStringLiteral("C:\\Perlinor\\datas\\SVG1\\");

void cree(const QString& chemin, const QStringList& noms)
{
    const auto b = BaseEssai(chemin, db::schema::database(QStringLiteral("eleves2000")));
    for (const QString& n : noms)
        b->execute(QStringLiteral("INSERT INTO eleves (Nom, Prénom) VALUES (?, ?)"), {n, QStringLiteral("Léa")});
    b->close();
}

int compte(const QString& chemin)
{
    const auto b = db::Database::open(chemin, true);
    const int n = b->openRecordset(QStringLiteral("SELECT Count(*) FROM eleves"))->value(0).toInt();
    b->close();
    return n;
}

ENTREE_ENFANT(Tient)
{
    autreprogramme::enfant([] {
        // enrolpad's Valider after the restore was refused.
        DossierDonnees = Donnees;
        const auto b = db::Database::open(Donnees + QStringLiteral("diruzo2000.mdb"));
        b->execute(QStringLiteral("INSERT INTO eleves (Nom, Prénom) VALUES ('PENDANT', 'Léo')"));
        b->close();
    });
}

TEST(RestaurationPartagee, RefusedAtOnceWhileAnotherProgramHasTheFolderOpen)
{
    TestRoot root;
    DossierDonnees = Donnees;
    QDir().mkpath(root.native(Svg));
    cree(Donnees + QStringLiteral("diruzo2000.mdb"), {"ANCIEN"});
    cree(Svg + QStringLiteral("diruzo2000.mdb"), {});
    for (const auto mode : {plat::FolderLock::Mode::Shared, plat::FolderLock::Mode::Exclusive}) {
        const auto avant = interruption::fichiers(root.native(Donnees));
        autreprogramme::Programme autre(root.path(), Donnees, mode);
        ASSERT_TRUE(autre.tient());
        {
            ui::ScopedScriptedDialogs d;
            d->answer(ui::vbOK);
            RestaureFichiers();
            EXPECT_EQ(d->transcript(), QStringList(QStringLiteral("MSGBOX Perlinor - Restauration | ")
                                                   + TexteDossierOuvertAilleurs() + QStringLiteral(" -> ok")));
        }
        EXPECT_EQ(interruption::fichiers(root.native(Donnees)), avant);
        if (mode == plat::FolderLock::Mode::Shared) {
            EXPECT_TRUE(autre.termine());
            EXPECT_EQ(compte(Donnees + QStringLiteral("diruzo2000.mdb")), 2);
        }
    }
}

// A restore that can be neither finished nor undone (its journal cannot be followed) stops the
// session before anything reads the folder, saying why and what to do.
TEST(RestaurationPartagee, ARecoveryThatCannotFinishStopsTheSession)
{
    TestRoot root;
    DossierDonnees = Donnees;
    QDir().mkpath(root.native(Donnees));
    root.writeFile(Donnees + QStringLiteral("~RESTAUR.JNL"), "PERLINOR RESTAURATION 1\n1\n");
    ui::ScopedScriptedDialogs d;
    d->answer(ui::vbOK);
    bool travaux = false;
    EXPECT_FALSE(OuvreSessionDonnees([&](bool) { travaux = true; }).continuer);
    EXPECT_FALSE(travaux);
    ASSERT_EQ(d->transcript().size(), 1);
    EXPECT_TRUE(d->transcript()[0].contains(QStringLiteral("n'a pu être ni terminée ni annulée")));
    EXPECT_TRUE(d->transcript()[0].contains(QStringLiteral("Le programme s'arrête")));
    QuitteDossierDonnees();
}

// A change of school year left unfinished by an account whose mark this one may not read: its
// start touches nothing (no undo offered, the mark kept), says which account should start
// Perlinor, and stops.
TEST(RestaurationPartagee, AChangeOfYearMarkThisAccountCannotReadIsLeftAndTheSessionStops)
{
    if (::geteuid() != 0)
        SKIP_WITHOUT("root, which the other user accounts need");
    TestRoot root;
    DossierDonnees = Donnees;
    QDir().mkpath(root.native(Donnees));
    root.writeFile(Donnees + QStringLiteral("~ANNEE.ENC"), "PERLINOR CHANGEMENT D'ANNEE\r\nC:\\SVG1\\\r\n2026\r\n");
    const QByteArray marque = QFile::encodeName(root.native(Donnees + QStringLiteral("~ANNEE.ENC")));
    ASSERT_EQ(::chown(marque.constData(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(marque.constData(), 0600), 0);
    autreprogramme::ouvreAuxComptes(root.path(), root.native(Donnees));
    const QByteArray avant = root.readFile(Donnees + QStringLiteral("~ANNEE.ENC"));
    ui::ScopedScriptedDialogs d;
    d->answer(ui::vbOK);
    bool travaux = false;
    {
        autreprogramme::SousCompte moi(65533);
        ASSERT_TRUE(moi.actif());
        EXPECT_FALSE(OuvreSessionDonnees([&](bool) { travaux = true; }).continuer);
    }
    EXPECT_FALSE(travaux);
    ASSERT_EQ(d->transcript().size(), 1);
    const QString dit = d->transcript()[0];
    EXPECT_TRUE(dit.contains(QStringLiteral("La marque du changement d'année scolaire ") + Donnees
                             + QStringLiteral("~ANNEE.ENC ne peut pas être lue par ce compte d'utilisateur")))
        << qPrintable(dit);
    EXPECT_TRUE(dit.contains(QStringLiteral("Lancez Perlinor depuis le compte d'utilisateur ")
                             + CompteProprietaire(Donnees + QStringLiteral("~ANNEE.ENC"))))
        << qPrintable(dit);
    EXPECT_EQ(root.readFile(Donnees + QStringLiteral("~ANNEE.ENC")), avant);
    QuitteDossierDonnees();
}

// What the user was told: nothing when cause is null, else one message naming it.
void ditSeulement(const QStringList& dit, const char* cause)
{
    if (!cause) {
        EXPECT_TRUE(dit.isEmpty()) << qPrintable(dit.join(u'\n'));
        return;
    }
    ASSERT_EQ(dit.size(), 1);
    EXPECT_TRUE(dit[0].contains(QString::fromUtf8(cause))) << qPrintable(dit[0]);
}

// Where the lock cannot be held, the user is told its cause once, in French, with what to do,
// and the operations go on as they did without one.
TEST(RestaurationPartagee, ALockThatCannotBeHeldIsSaidOnceWithItsCauseAndTheWorkGoesOn)
{
    struct Cas {
        int erreur;
        const char* cause; // nullptr: nothing said
    };
    const Cas cas[] = {
        {ENOLCK, "est sur un disque qui ne permet pas de poser un verrou"},
        {EOPNOTSUPP, "est sur un disque qui ne permet pas de poser un verrou"},
        {EROFS, "est sur un disque protégé en écriture"},
        {ENOSPC, "est plein (plus de place, ou plus de fichier possible)"},
        {EDQUOT, "est plein (plus de place, ou plus de fichier possible)"},
    };
    TestRoot root;
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.erreur);
        const QString dossier = Donnees + QStringLiteral("SansVerrou%1\\").arg(c.erreur);
        QDir().mkpath(root.native(dossier));
        DossierDonnees = dossier;
        plat::FolderLock::simulateRefusal(c.erreur);
        ui::ScopedScriptedDialogs d;
        d->answer(ui::vbOK);
        EXPECT_EQ(EntreeDossierDonnees(), AccesDossier::Exclusif);
        {
            const OperationDossier operation(QStringLiteral("Perlinor - Restauration"), {});
            EXPECT_TRUE(operation.obtenue());
        }
        plat::FolderLock::simulateRefusal(0);
        QuitteDossierDonnees();
        ditSeulement(d->transcript(), c.cause);
    }
}

// The same for the rights of the accounts of the school: a data folder this account cannot
// write is said. A lock file it can only read, or cannot read at all, still keeps the programs
// apart through the folder's own locks: nothing to say. On a folder that takes no lock of its
// own, a read-only lock file is said (the operations only checked), and beside one this account
// cannot read the program refuses to open the folder, naming the file and what to do.
TEST(RestaurationPartagee, TheLockFilesRightsAreSaidAsSuch)
{
    if (::geteuid() != 0)
        SKIP_WITHOUT("root, which the other user accounts need");
    struct Cas {
        mode_t dossier;
        mode_t verrou;      // 0: no lock file
        int refusDossier;   // the folder's own locks refused with this errno
        const char* cause;  // nullptr: nothing said
        AccesDossier acces;
    };
    const char* const illisible = "Ce compte d'utilisateur n'a pas le droit de lire le fichier ";
    const Cas cas[] = {
        {0555, 0, 0, "Ce compte d'utilisateur n'a pas le droit d'écrire dans le dossier des données",
         AccesDossier::Exclusif},
        {0777, 0600, 0, nullptr, AccesDossier::Exclusif},
        {0777, 0644, 0, nullptr, AccesDossier::Exclusif},
        {0777, 0644, EOPNOTSUPP, "a été créé par un autre compte d'utilisateur", AccesDossier::Exclusif},
        {0777, 0600, EOPNOTSUPP, illisible, AccesDossier::Refuse},
    };
    TestRoot root;
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.cause ? c.cause : "rien");
        const QString dossier =
            Donnees + QStringLiteral("Droits%1%2%3\\").arg(c.dossier).arg(c.verrou).arg(c.refusDossier);
        const QString natif = root.native(dossier);
        QDir().mkpath(natif);
        if (c.verrou != 0) {
            const QByteArray f = QFile::encodeName(natif + u'/' + plat::FolderLock::fileName());
            QFile(QString::fromLocal8Bit(f)).open(QIODevice::WriteOnly);
            ASSERT_EQ(::chown(f.constData(), 65534, 65534), 0);
            ASSERT_EQ(::chmod(f.constData(), c.verrou), 0);
        }
        autreprogramme::ouvreAuxComptes(root.path(), natif);
        ::chmod(QFile::encodeName(natif).constData(), c.dossier);
        DossierDonnees = dossier;
        plat::FolderLock::simulateFolderRefusal(c.refusDossier);
        ui::ScopedScriptedDialogs d;
        d->answer(ui::vbOK);
        {
            autreprogramme::SousCompte moi(65533);
            ASSERT_TRUE(moi.actif());
            EXPECT_EQ(EntreeDossierDonnees(), c.acces);
            QuitteDossierDonnees();
        }
        plat::FolderLock::simulateFolderRefusal(0);
        ditSeulement(d->transcript(), c.cause);
        if (c.acces == AccesDossier::Refuse) {
            // The file named, and what to do.
            const QString dit = d->transcript().value(0);
            EXPECT_TRUE(dit.contains(QString::fromUtf8(illisible) + dossier + plat::FolderLock::fileName()))
                << qPrintable(dit);
            EXPECT_TRUE(dit.contains(QStringLiteral("Lancez Perlinor depuis le compte d'utilisateur qui a créé ce "
                                                    "fichier")))
                << qPrintable(dit);
        }
    }
}

// A program that starts while another replaces the folder's files waits for it in a window it
// keeps painted, saying what the other does; it asks after the wait whether to go on waiting,
// and opens nothing when the user quits; once the other has ended it starts, on its own.
TEST(RestaurationPartagee, AStartDuringAnotherProgramsRestoreWaitsInAPaintedWindow)
{
    ensureApp();
    TestRoot root;
    DossierDonnees = Donnees;
    QDir().mkpath(root.native(Donnees));
    const QString operation = QString::fromUtf8(autreprogramme::OperationEssai);
    // What the window shows the first time it is drawn, and that it is drawn.
    const auto regarde = [](QString& texte, bool& peinte) {
        QTimer::singleShot(50, [&texte, &peinte] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("AttenteDossier") && w->isVisible()) {
                    for (const QLabel* l : w->findChildren<QLabel*>())
                        texte += l->text();
                    // Drawn: its text stands out from the background.
                    const QImage image = w->grab().toImage();
                    QSet<QRgb> couleurs;
                    for (int y = 0; y < image.height(); y += 2)
                        for (int x = 0; x < image.width(); x += 2)
                            couleurs.insert(image.pixel(x, y));
                    peinte = couleurs.size() > 2;
                    if (auto* q = w->findChild<QPushButton*>(QStringLiteral("Quitter")))
                        texte += QStringLiteral("|") + q->text();
                }
        });
    };
    DelaiAttenteDossier(0);
    {
        autreprogramme::Programme restauration(root.path(), Donnees, plat::FolderLock::Mode::Exclusive);
        ASSERT_TRUE(restauration.tient());
        ui::ScopedScriptedDialogs d;
        d->answer(ui::vbYes);
        d->answer(ui::vbNo);
        QString texte;
        bool peinte = false;
        regarde(texte, peinte);
        bool travaux = false;
        EXPECT_FALSE(OuvreSessionDonnees([&](bool) { travaux = true; }).continuer);
        EXPECT_FALSE(travaux);
        EXPECT_TRUE(peinte);
        EXPECT_TRUE(texte.contains(QStringLiteral("utilise en ce moment tous les fichiers du dossier des données "
                                                  "C:\\Perlinor\\datas\\ : ")
                                   + operation))
            << qPrintable(texte);
        EXPECT_TRUE(texte.endsWith(QStringLiteral("|Quitter"))) << qPrintable(texte);
        // Asked twice: go on waiting, then quit.
        ASSERT_EQ(d->transcript().size(), 2) << qPrintable(d->transcript().join(u'\n'));
        for (const QString& l : d->transcript())
            EXPECT_TRUE(l.contains(QStringLiteral("Voulez-vous continuer à l'attendre ?")) && l.contains(operation))
                << qPrintable(l);
    }
    DelaiAttenteDossier(30000);
    {
        // The other ends while this one waits: it starts without a word.
        auto restauration = std::make_unique<autreprogramme::Programme>(root.path(), Donnees,
                                                                        plat::FolderLock::Mode::Exclusive);
        ASSERT_TRUE(restauration->tient());
        QTimer::singleShot(300, [&restauration] { restauration->termine(); });
        ui::ScopedScriptedDialogs d;
        bool travaux = false;
        EXPECT_TRUE(OuvreSessionDonnees([&](bool exclusif) { travaux = exclusif; }).continuer);
        EXPECT_TRUE(travaux);
        EXPECT_EQ(d->transcript(), QStringList());
    }
    QuitteDossierDonnees();
}

// A restore by one account, under the usual umask 022, leaves every file it put in place writable
// by the other accounts of the school as they were: the other account's enrolpad still saves its
// pre-enrolment, and rewrites the settings.
TEST(RestaurationPartagee, AfterARestoreByOneAccountTheOtherStillSaves)
{
    if (::geteuid() != 0)
        SKIP_WITHOUT("root, which the other user accounts need");
    TestRoot root;
    DossierDonnees = Donnees;
    QDir().mkpath(root.native(Svg));
    cree(Donnees + QStringLiteral("diruzo2000.mdb"), {"ANCIEN"});
    cree(Svg + QStringLiteral("diruzo2000.mdb"), {"SAUVE"});
    root.writeFile(Donnees + QStringLiteral("GESTJ.INI"), "actuel\r\n");
    root.writeFile(Svg + QStringLiteral("GESTJ.INI"), "sauve\r\n");
    root.writeFile(Svg + QStringLiteral("VILLE.INI"), "NIORT");
    autreprogramme::ouvreAuxComptes(root.path(), root.native(Donnees));
    ::chmod(QFile::encodeName(root.native(Svg)).constData(), 0755);
    // The school's files, each writable by every account.
    for (const QString& nom : {QStringLiteral("diruzo2000.mdb"), QStringLiteral("GESTJ.INI")}) {
        const QByteArray f = QFile::encodeName(root.native(Donnees + nom));
        ASSERT_EQ(::chown(f.constData(), 65534, 65534), 0);
        ASSERT_EQ(::chmod(f.constData(), 0666), 0);
    }
    const mode_t umask = ::umask(022);
    {
        autreprogramme::SousCompte restaure(65533);
        ASSERT_TRUE(restaure.actif());
        ui::ScopedScriptedDialogs d;
        d->input(Svg);
        d->input(QStringLiteral("1"));
        d->answer(ui::vbOK);
        RestaureFichiers();
        EXPECT_TRUE(d->errors().isEmpty()) << qPrintable(d->errors().join(u'\n'));
    }
    ::umask(umask);
    for (const QString& nom : {QStringLiteral("diruzo2000.mdb"), QStringLiteral("GESTJ.INI"), QStringLiteral("VILLE.INI")}) {
        struct ::stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(root.native(Donnees + nom)).constData(), &st), 0);
        EXPECT_EQ(st.st_uid, uid_t(65533)) << qPrintable(nom); // restored
        EXPECT_EQ(st.st_mode & 0777, mode_t(0666)) << qPrintable(nom);
    }
    {
        autreprogramme::SousCompte autre(65534);
        ASSERT_TRUE(autre.actif());
        const auto b = db::Database::open(Donnees + QStringLiteral("diruzo2000.mdb"));
        EXPECT_NO_THROW(b->execute(QStringLiteral("INSERT INTO eleves (Nom, Prénom) VALUES ('APRES', 'Léo')")));
        b->close();
        EXPECT_NO_THROW(plat::writeLines(CheminEssai(Donnees + QStringLiteral("GESTJ.INI")), {QStringLiteral("autre")}));
        EXPECT_NO_THROW(plat::appendLines(CheminEssai(Donnees + QStringLiteral("VILLE.INI")), {QStringLiteral("PARTHENAY")}));
    }
    EXPECT_EQ(compte(Donnees + QStringLiteral("diruzo2000.mdb")), 2);
}

} // namespace
