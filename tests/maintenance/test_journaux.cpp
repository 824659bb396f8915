// A backup or a restore never meets a journal half-way: the accounts' journal a kill left and the
// attendance reset's journal are settled first, or the backup is refused; a restore plays or sets
// aside every journal that would act on the files it brings back.
#include "support/cheminessai.h"
#include "accounts/fichiersfinanciers.h"
#include "attendance/entry/journalremise.h"
#include "exchange/import/importfiches.h"
#include "kernel/globals.h"
#include "kernel/journaux.h"
#include "kernel/verroudonnees.h"
#include "maintenance/changementannee.h"
#include "maintenance/reprise.h"
#include "maintenance/remplacement.h"
#include "maintenance/restauration.h"
#include "maintenance/sauvegarde.h"
#include "platform/error.h"
#include "platform/files.h"
#include "support/autreprogramme.h"
#include "support/dossierentier.h"
#include "support/interruption.h"
#include "support/machineneeds.h"
#include "support/testroot.h"
#include "ui/dialogs.h"
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString Donnees = QStringLiteral("C:\\Perlinor\\datas\\");
const QString Svg = QStringLiteral("C:\\Perlinor\\datas\\SVG1\\");

// The data folder: the attendance files and two accounts files as they were before any change.
void dossier(const TestRoot& root)
{
    DossierDonnees = Donnees;
    root.writeFile(QStringLiteral("C:\\KTREP\\PERLIN32.INI"), QByteArray(128 * 4, 'k'));
    root.writeFile(Donnees + QStringLiteral("eleves2000.mdb"), "eleves");
    root.writeFile(Donnees + QStringLiteral("DATES.MDB"), "dates avant");
    root.writeFile(Donnees + QStringLiteral("ELEVES2.PRS"), "presences avant");
    root.writeFile(Donnees + QStringLiteral("finances.fin"), QByteArray(190, 'a'));
    root.writeFile(Donnees + QStringLiteral("comptes.fin"), QByteArray(54, 'a'));
}

QString journalComptes()
{
    return JournalComptes(FichiersFinanciers(Donnees));
}

// A change of two accounts files killed once its journal was whole, before its first write: the
// files still as they were, the journal saying what they must become.
void changementInterrompu(const TestRoot& root)
{
    ChangementComptes c;
    c.ecrit(Fichier::Finances, 1, QByteArray(190, 'N'));
    c.ecrit(Fichier::Comptes, 1, QByteArray(54, 'N'));
    root.writeFile(journalComptes(), c.journal());
}

// The same change's journal cut short, as a damaged disk leaves it: set aside, never played.
void journalComptesAbime(const TestRoot& root)
{
    changementInterrompu(root);
    root.writeFile(journalComptes(), root.readFile(journalComptes()).chopped(30));
}

std::function<void(const TestRoot&)> remise(EtapeRemise etape)
{
    return [etape](const TestRoot&) {
        const DossierEntier entier(Donnees);
        EcritEtapeRemise(etape);
    };
}

bool dit(const QStringList& transcript, const QString& texte)
{
    for (const QString& l : transcript)
        if (l.contains(texte))
            return true;
    return false;
}

TEST(JournauxSauvegarde, ABackupCopiesNoSetAJournalSaysHalfChanged)
{
    const QString refus = QStringLiteral("La sauvegarde n'a pas été faite");
    const struct {
        const char* cas;
        std::function<void(const TestRoot&)> prepare;
        int boites;
        IssueSauvegarde issue;
        QString dit;
        QByteArray finances;   // finances.fin in the backup ("" none)
        bool presences;        // ELEVES2.PRS in the backup
    } cas[] = {
        {"accounts change killed", changementInterrompu, 3, IssueSauvegarde::Faite,
         QStringLiteral("Une modification des comptes avait été interrompue"), QByteArray(190, 'N'), true},
        {"reset waiting", remise(EtapeRemise::AFaire), 3, IssueSauvegarde::Faite,
         QStringLiteral("ELEVES2.PRS n'a pas été sauvegardé"), QByteArray(190, 'a'), false},
        {"reset begun", remise(EtapeRemise::JoursGardes), 2, IssueSauvegarde::Echouee,
         refus + QStringLiteral(" : la remise à zéro des présences a été commencée"), {}, false},
        {"reset emptied the dates, no attendance file yet",
         [](const TestRoot& root) {
             remise(EtapeRemise::DatesVidees)(root);
             QFile::remove(root.native(Donnees + QStringLiteral("ELEVES2.PRS")));
         },
         2, IssueSauvegarde::Echouee, QStringLiteral("n'est pas terminée"), {}, false},
        {"reset at its last step", remise(EtapeRemise::DatesVidees), 2, IssueSauvegarde::Faite, {},
         QByteArray(190, 'a'), true},
        {"reset journal no file",
         [](const TestRoot& root) { QDir().mkpath(root.native(CheminJournalRemise())); }, 2,
         IssueSauvegarde::Echouee,
         QStringLiteral("À la place du journal de la remise à zéro des présences ") + Donnees + QStringLiteral("~RAZDATES.JNL")
             + QStringLiteral(" se trouve un dossier."),
         {}, false},
        {"accounts journal set aside earlier",
         [](const TestRoot& root) { root.writeFile(journalComptes() + QStringLiteral(".BAD"), "abime"); }, 3,
         IssueSauvegarde::Faite, QStringLiteral("peuvent ne pas correspondre aux opérations. Lancez la « Réparation"),
         QByteArray(190, 'a'), true},
        {"accounts journal damaged", journalComptesAbime, 2, IssueSauvegarde::Echouee,
         QStringLiteral("était incomplet ou abîmé ; il a été mis de côté sous ") + journalComptes()
             + QStringLiteral(".BAD"),
         {}, false},
    };
    for (const auto& c : cas) {
        TestRoot root;
        dossier(root);
        c.prepare(root);
        ui::ScopedScriptedDialogs d;
        d->input(Svg);
        for (int i = 0; i < c.boites; ++i)
            d->answer(ui::vbOK);
        int type = 2;
        EXPECT_EQ(Sauvegarde(type), c.issue) << c.cas;
        EXPECT_TRUE(d->errors().isEmpty()) << c.cas << qPrintable(d->errors().join(u'\n'));
        EXPECT_TRUE(d->unused().isEmpty()) << c.cas << qPrintable(d->transcript().join(u'\n'));
        if (!c.dit.isEmpty()) {
            EXPECT_TRUE(dit(d->transcript(), c.dit)) << c.cas << qPrintable(d->transcript().join(u'\n'));
        }
        EXPECT_EQ(plat::fileExists(Svg + QStringLiteral("finances.fin")), !c.finances.isEmpty()) << c.cas;
        if (!c.finances.isEmpty()) {
            EXPECT_EQ(root.readFile(Svg + QStringLiteral("finances.fin")), c.finances) << c.cas;
        }
        EXPECT_EQ(plat::fileExists(Svg + QStringLiteral("ELEVES2.PRS")), c.presences) << c.cas;
        // Never a torn set: the journal played or still there, never half.
        EXPECT_FALSE(plat::fileExists(journalComptes())) << c.cas;
    }
}

TEST(JournauxSauvegarde, ABackupIntoAFolderAnotherBackupMadeMeanwhileGoesOn)
{
    TestRoot root;
    dossier(root);
    ui::ScopedScriptedDialogs d;
    // The other backup makes the folder while this one says it will.
    d->setLineSink([&root](const QString& ligne) {
        if (ligne.contains(QStringLiteral("Répertoire inexistant")))
            QDir().mkpath(root.native(Svg));
    });
    d->input(Svg);
    d->answer(ui::vbOK);
    d->answer(ui::vbOK);
    int type = 2;
    EXPECT_EQ(Sauvegarde(type), IssueSauvegarde::Faite);
    EXPECT_FALSE(dit(d->transcript(), QStringLiteral("impossible"))) << qPrintable(d->transcript().join(u'\n'));
    EXPECT_EQ(root.readFile(Svg + QStringLiteral("DATES.MDB")), "dates avant");
}

// The backup in SVG1: the attendance files and the accounts as they were then.
void sauvegarde(const TestRoot& root)
{
    root.writeFile(Svg + QStringLiteral("DATES.MDB"), "dates sauve");
    root.writeFile(Svg + QStringLiteral("ELEVES2.PRS"), "presences sauve");
    root.writeFile(Svg + QStringLiteral("finances.fin"), QByteArray(190, 's'));
    root.writeFile(Svg + QStringLiteral("comptes.fin"), QByteArray(54, 's'));
    root.writeFile(Svg + QStringLiteral("eleves2000.mdb"), "eleves sauve");
}

TEST(JournauxRestauration, WhatARestoreBringsBackStays)
{
    const QStringList tous = {QStringLiteral("DATES.MDB"), QStringLiteral("ELEVES2.PRS"), QStringLiteral("finances.fin"),
                              QStringLiteral("comptes.fin"), QStringLiteral("eleves2000.mdb")};
    const RemplacementFichiers::Operations echec{
        [](const QString& a, const plat::WritePath& b) { plat::fileCopy(a, b); },
        [](const plat::WritePath&, const plat::WritePath&) { throw plat::Error(61); }};
    const struct {
        const char* cas;
        std::function<void(const TestRoot&)> prepare;
        QStringList noms;
        const RemplacementFichiers::Operations* operations;
        bool restaure;             // false: refused, the folder as it was
        EtapeRemise apres;         // the reset's journal afterwards
        QString note;              // in what it says ("" nothing)
    } cas[] = {
        {"accounts change killed", changementInterrompu, tous, nullptr, true, EtapeRemise::Aucune, {}},
        {"reset waiting", remise(EtapeRemise::AFaire), tous, nullptr, true, EtapeRemise::Aucune,
         QStringLiteral("ne sera pas faite")},
        {"reset begun", remise(EtapeRemise::JoursGardes), tous, nullptr, true, EtapeRemise::Aucune,
         QStringLiteral("DATESVG.SVG")},
        {"reset at its last step", remise(EtapeRemise::DatesVidees), tous, nullptr, true, EtapeRemise::Aucune, {}},
        {"reset waiting, pupils alone restored", remise(EtapeRemise::AFaire), {QStringLiteral("eleves2000.mdb")},
         nullptr, true, EtapeRemise::AFaire, {}},
        {"reset journal no file", [](const TestRoot& root) { QDir().mkpath(root.native(CheminJournalRemise())); },
         tous, nullptr, false, EtapeRemise::Illisible, {}},
        {"reset begun, the swap fails", remise(EtapeRemise::JoursGardes), tous, &echec, false,
         EtapeRemise::JoursGardes, {}},
        {"accounts journal damaged, accounts restored", journalComptesAbime, tous, nullptr, true,
         EtapeRemise::Aucune, QStringLiteral("Les fichiers des comptes restaurés sont ceux de la sauvegarde.")},
        {"accounts journal damaged, accounts not restored", journalComptesAbime,
         {QStringLiteral("eleves2000.mdb")}, nullptr, true, EtapeRemise::Aucune,
         QStringLiteral("Cette restauration ne ramène pas les fichiers des comptes")},
    };
    for (const auto& c : cas) {
        TestRoot root;
        dossier(root);
        sauvegarde(root);
        c.prepare(root);
        QString note;
        bool restaure = true;
        try {
            const DossierEntier entier(Donnees);
            note = RestaureDepuis(Svg, c.noms, c.operations);
        } catch (const plat::Error&) {
            restaure = false;
        }
        EXPECT_EQ(restaure, c.restaure) << c.cas;
        EXPECT_EQ(LitEtapeRemise(), c.apres) << c.cas;
        EXPECT_EQ(note.isEmpty(), c.note.isEmpty()) << c.cas << qPrintable(note);
        EXPECT_TRUE(note.contains(c.note)) << c.cas << qPrintable(note);
        const bool presences = c.restaure && c.noms.contains(QStringLiteral("DATES.MDB"));
        EXPECT_EQ(root.readFile(Donnees + QStringLiteral("DATES.MDB")), presences ? "dates sauve" : "dates avant")
            << c.cas;
        // No journal is left to act on the restored accounts.
        EXPECT_FALSE(plat::fileExists(journalComptes())) << c.cas;
        if (c.restaure && c.noms.contains(QStringLiteral("finances.fin"))) {
            EXPECT_EQ(root.readFile(Donnees + QStringLiteral("finances.fin")), QByteArray(190, 's')) << c.cas;
        }
    }
}

// The change of year's mark names the folder its undo copies from: only a whole backup of this
// data folder is taken, never the program's folder or the data folder itself.
TEST(JournauxRestauration, AYearMarkNamingNoBackupCopiesNothing)
{
    const QString programme = QStringLiteral("C:\\Perlinor\\");
    const struct {
        const char* cas;
        QString dossier;
    } cas[] = {
        {"the program folder", programme},
        {"the data folder", Donnees},
        {"a folder without the configuration's copy", QStringLiteral("C:\\AUTRE\\")},
    };
    for (const auto& c : cas) {
        TestRoot root;
        dossier(root);
        DossierProgramme = programme;
        root.writeFile(programme + QStringLiteral("Dates.m~b"), "modele");
        root.writeFile(programme + QStringLiteral("PERLIN32.INI"), "programme");
        root.writeFile(QStringLiteral("C:\\AUTRE\\Autre.txt"), "autre");
        root.writeFile(Donnees + QStringLiteral("~ANNEE.ENC"),
                       (QStringLiteral("Changement d'année scolaire en cours\r\n") + c.dossier
                        + QStringLiteral("\r\n2026\r\n"))
                           .toLatin1());
        ui::ScopedScriptedDialogs d;
        d->answer(ui::vbYes);
        d->answer(ui::vbOK);
        OuvreSessionDonnees();
        QuitteDossierDonnees();
        EXPECT_TRUE(dit(d->transcript(), QStringLiteral("n'est pas une sauvegarde de ce dossier des données")))
            << c.cas << qPrintable(d->transcript().join(u'\n'));
        EXPECT_FALSE(plat::fileExists(Donnees + QStringLiteral("Dates.m~b"))) << c.cas;
        EXPECT_FALSE(plat::fileExists(Donnees + QStringLiteral("Autre.txt"))) << c.cas;
        EXPECT_EQ(root.readFile(Donnees + QStringLiteral("DATES.MDB")), "dates avant") << c.cas;
    }
}

// A restore killed in its swap: the backup's copy of DATES.MDB beside the file it replaces, kept
// under its second name, and what stands at the journal's name. In the data folder and in a
// backup folder alike, only a whole journal of a restore is followed; anything else leaves
// every copy as it stands, and is named with what to do.
QByteArray journalRestauration(const QByteArray& ligne, bool ancien = false, const QByteArray& suites = {})
{
    const QByteArray corps = QByteArray(ancien ? "PERLINOR RESTAURATION 1\n" : "PERLINOR RESTAURATION 2\n") + "1\n"
        + ligne + '\n' + suites;
    if (ancien)
        return corps;
    return corps + "FIN " + QCryptographicHash::hash(corps, QCryptographicHash::Sha256).toHex() + '\n';
}

// A folder's entries with what each is (a plain file, its bytes), never opening a FIFO nor
// following a link; the programs' lock files, which hold no data, left out.
QMap<QString, QByteArray> etat(const QString& natif)
{
    QMap<QString, QByteArray> m;
    for (const QFileInfo& fi :
         QDir(natif).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (fi.fileName().startsWith(QLatin1String(".perlinor-")))
            continue;
        QFile f(fi.filePath());
        m[fi.fileName()] = fi.isSymLink() ? "lien " + QFile::encodeName(fi.symLinkTarget())
            : fi.isDir()                  ? QByteArray("dossier")
            : !fi.isFile()                ? QByteArray("special")
            : f.open(QIODevice::ReadOnly) ? f.readAll()
                                          : QByteArray("?");
    }
    return m;
}

void ecritA(const QString& natif, const QByteArray& octets)
{
    QFile f(natif);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(octets), octets.size());
}

// The copies a restore killed in its swap leaves, in the data folder or a backup folder (returned).
QString restaurationTuee(const TestRoot& root, bool sauvegardeSvg)
{
    dossier(root);
    const QString d = sauvegardeSvg ? Svg : Donnees;
    root.writeFile(d + QStringLiteral("DATES.MDB"), "avant");
    root.writeFile(d + QStringLiteral("~RSV1.TMP"), "avant");
    root.writeFile(d + QStringLiteral("~RST1.TMP"), "sauve");
    return d;
}

TEST(JournauxRestauration, OnlyAWholeJournalOfARestoreIsFollowedAndNoCopyGoesOtherwise)
{
    const QByteArray ligne = "~RST1.TMP\tDATES.MDB\tDATES.MDB\t~RSV1.TMP";
    const QByteArray juste = journalRestauration(ligne);
    QByteArray abime = juste;
    abime.replace("DATES.MDB\t~", "DATES.MDC\t~");
    enum Issue { Suivi, Bloque, Retire, Melange };
    const struct {
        const char* cas;
        std::function<void(const QString& natif)> pose; // at the journal's native name
        Issue issue;
        const char* dit; // in the start's message
    } cas[] = {
        {"a whole journal", [&](const QString& n) { ecritA(n, juste); },
         Suivi, "Elle vient d'être terminée"},
        // A second name shows the swaps had begun: the journal was taken away.
        {"nothing", [](const QString&) {}, Melange, "Son journal manque"},
        {"nothing, a copy alone",
         [](const QString& n) { QFile::remove(QFileInfo(n).path() + QStringLiteral("/~RSV1.TMP")); }, Retire,
         "Elle a été annulée : elle n'avait remplacé aucun fichier"},
        {"a whole journal of the earlier format",
         [&](const QString& n) {
             ecritA(n, journalRestauration(ligne, true));
         },
         Suivi, "Elle vient d'être terminée"},
        {"a journal of the earlier format, cut",
         [&](const QString& n) {
             ecritA(n, journalRestauration(ligne, true).chopped(3));
         },
         Bloque, "écrit par une version antérieure de Perlinor, est incomplet ou abîmé"},
        {"a journal cut", [&](const QString& n) { ecritA(n, juste.chopped(20)); },
         Bloque, "est incomplet ou abîmé"},
        {"one name changed", [&](const QString& n) { ecritA(n, abime); },
         Bloque, "est incomplet ou abîmé"},
        {"a forged line with its checksum",
         [&](const QString& n) {
             ecritA(n, journalRestauration("~RST1.TMP\t~COMPTES.JNL"));
         },
         Bloque, "est incomplet ou abîmé"},
        {"a copy named as no restore names it",
         [&](const QString& n) {
             ecritA(n, journalRestauration("DATES.MDB\tELEVES2.PRS"));
         },
         Bloque, "est incomplet ou abîmé"},
        {"a folder", [](const QString& n) { QDir().mkpath(n); }, Bloque, "se trouve un dossier"},
        {"a FIFO", [](const QString& n) { ASSERT_EQ(::mkfifo(QFile::encodeName(n).constData(), 0666), 0); }, Bloque,
         "se trouve un fichier spécial"},
        {"a link to a whole journal",
         [&](const QString& n) {
             const QString ailleurs = QFileInfo(n).path() + QStringLiteral("/../journal-ailleurs");
             ecritA(ailleurs, juste);
             ASSERT_TRUE(QFile::link(ailleurs, n));
         },
         Bloque, "se trouve un lien vers"},
        {"a link to nothing", [](const QString& n) { ASSERT_TRUE(QFile::link(n + QStringLiteral(".absent"), n)); },
         Bloque, "se trouve un lien vers"},
        {"an undo's journal that is a folder",
         [](const QString& n) { QDir().mkpath(QFileInfo(n).path() + QStringLiteral("/~RESTAUR.ANN")); }, Bloque,
         "se trouve un dossier"},
    };
    for (const bool sauvegardeSvg : {false, true})
        for (const auto& c : cas) {
            const QString ou = QString::fromUtf8(c.cas) + (sauvegardeSvg ? QStringLiteral(", backup folder") : QString());
            TestRoot root;
            const QString d = restaurationTuee(root, sauvegardeSvg);
            c.pose(root.native(d + QStringLiteral("~RESTAUR.JNL")));
            const auto avant = etat(root.native(d));
            ui::ScopedScriptedDialogs boites;
            if (sauvegardeSvg) {
                RetireCopiesSauvegardesInterrompues(Donnees);
                // Until it is settled no restore takes the folder.
                EXPECT_EQ(SauvegardeIncomplete(Svg), c.issue == Bloque || c.issue == Melange) << qPrintable(ou);
            } else {
                boites->answer(ui::vbOK);
                const bool continue_ = OuvreSessionDonnees().continuer;
                QuitteDossierDonnees();
                EXPECT_EQ(continue_, c.issue != Bloque) << qPrintable(ou);
                ASSERT_EQ(boites->transcript().size(), 1) << qPrintable(ou);
                EXPECT_TRUE(boites->transcript()[0].contains(QString::fromUtf8(c.dit)))
                    << qPrintable(ou) << qPrintable(boites->transcript()[0]);
                // Only a journal followed says the files are as they were.
                EXPECT_EQ(boites->transcript()[0].contains(QStringLiteral("tels qu'ils étaient")), false)
                    << qPrintable(ou);
                if (c.issue == Bloque) {
                    EXPECT_TRUE(boites->transcript()[0].contains(QStringLiteral("ses copies ~RST1.TMP, ~RSV1.TMP")))
                        << qPrintable(boites->transcript()[0]);
                    EXPECT_TRUE(boites->transcript()[0].contains(QStringLiteral("restaurez de nouveau la même")))
                        << qPrintable(boites->transcript()[0]);
                }
            }
            const auto apres = etat(root.native(d));
            switch (c.issue) {
            case Bloque:
                EXPECT_EQ(apres, avant) << qPrintable(ou);
                break;
            case Suivi:
                EXPECT_EQ(root.readFile(d + QStringLiteral("DATES.MDB")), "sauve") << qPrintable(ou);
                EXPECT_FALSE(apres.contains(QStringLiteral("~RSV1.TMP"))) << qPrintable(ou);
                EXPECT_FALSE(apres.contains(QStringLiteral("~RESTAUR.JNL"))) << qPrintable(ou);
                break;
            case Retire:
            case Melange:
                EXPECT_EQ(root.readFile(d + QStringLiteral("DATES.MDB")), "avant") << qPrintable(ou);
                EXPECT_FALSE(apres.contains(QStringLiteral("~RST1.TMP"))) << qPrintable(ou);
                EXPECT_FALSE(apres.contains(QStringLiteral("~RSV1.TMP"))) << qPrintable(ou);
                break;
            }
            if (c.issue != Bloque || sauvegardeSvg)
                continue;
            // The advice followed: what stood at the journal's names taken away, the next start
            // says the folder may be mixed, never that it is as before.
            for (const char* nom : {"~RESTAUR.JNL", "~RESTAUR.ANN"}) {
                const QString n = root.native(d + QString::fromLatin1(nom));
                QFile::remove(n);
                QDir(n).removeRecursively();
            }
            ui::ScopedScriptedDialogs ensuite;
            ensuite->answer(ui::vbOK);
            EXPECT_TRUE(OuvreSessionDonnees().continuer) << qPrintable(ou);
            QuitteDossierDonnees();
            ASSERT_EQ(ensuite->transcript().size(), 1) << qPrintable(ou);
            EXPECT_TRUE(ensuite->transcript()[0].contains(QStringLiteral("Son journal manque, mais les copies qu'elle "
                                                                         "a laissées dans C:\\Perlinor\\datas\\ "
                                                                         "(~RST1.TMP, ~RSV1.TMP)")))
                << qPrintable(ou) << qPrintable(ensuite->transcript()[0]);
            EXPECT_FALSE(ensuite->transcript()[0].contains(QStringLiteral("tels qu'ils étaient"))) << qPrintable(ou);
        }
}

// A restore killed in its swap, or in its undo, carries in its journal what it changed of the
// other journals: the start that finishes the swap sets them as the restore's end would, the one
// that undoes it puts them back; an accounts journal left set aside is said.
TEST(JournauxRestauration, AStartFinishingOrUndoingARestoreSetsItsJournalsAsTheRestoreWould)
{
    const QByteArray ligne = "~RST1.TMP\tDATES.MDB\tDATES.MDB\t~RSV1.TMP";
    const QString enAvant = QStringLiteral("~RESTAUR.JNL"), enArriere = QStringLiteral("~RESTAUR.ANN");
    const auto misDeCote = [] { return journalComptes() + QStringLiteral(".BAD"); };
    const struct {
        const char* cas;
        QString journal; // "" none: the copy alone
        QByteArray suites;
        std::function<void(const TestRoot&)> prepare;
        EtapeRemise remise; // afterwards
        bool journalComptes, misDeCote;
        const char* dit;
    } cas[] = {
        {"finished over a begun reset", enAvant, "SUITE\tREMISE\t2\n", remise(EtapeRemise::DatesVidees),
         EtapeRemise::Aucune, false, false, "ne sera pas faite : les fichiers des présences restaurés la remplacent. "
                                            "Les jours qu'elle avait mis de côté restent dans"},
        {"finished, killed before the reset's step", enAvant, "SUITE\tREMISE\t1\n", remise(EtapeRemise::AFaire),
         EtapeRemise::Aucune, false, false, "ne sera pas faite"},
        {"undone over a begun reset", enArriere, "SUITE\tREMISE\t2\n", remise(EtapeRemise::DatesVidees),
         EtapeRemise::JoursGardes, false, false, "tels qu'ils étaient avant elle"},
        {"finished, the accounts journal not yet set aside", enAvant, "SUITE\tCOMPTES\n",
         [](const TestRoot& root) { root.writeFile(journalComptes(), "journal"); }, EtapeRemise::Aucune, false, true,
         "mis de côté sous"},
        {"undone, the accounts journal set aside", enArriere, "SUITE\tCOMPTES\n",
         [&](const TestRoot& root) { root.writeFile(misDeCote(), "journal"); }, EtapeRemise::Aucune, true, false,
         "est remis en place"},
        {"copies alone, an accounts journal set aside", {}, {},
         [&](const TestRoot& root) {
             root.writeFile(misDeCote(), "journal");
             QFile::remove(root.native(Donnees + QStringLiteral("~RSV1.TMP")));
         },
         EtapeRemise::Aucune, false, true, "Lancez la « Réparation des bases »"},
    };
    for (const auto& c : cas) {
        TestRoot root;
        restaurationTuee(root, false);
        if (!c.journal.isEmpty())
            root.writeFile(Donnees + c.journal, journalRestauration(ligne, false, c.suites));
        c.prepare(root);
        ui::ScopedScriptedDialogs boites;
        boites->answer(ui::vbOK);
        EXPECT_TRUE(OuvreSessionDonnees().continuer) << c.cas;
        QuitteDossierDonnees();
        ASSERT_EQ(boites->transcript().size(), 1) << c.cas;
        EXPECT_TRUE(boites->transcript()[0].contains(QString::fromUtf8(c.dit)))
            << c.cas << qPrintable(boites->transcript()[0]);
        EXPECT_EQ(LitEtapeRemise(), c.remise) << c.cas;
        EXPECT_EQ(plat::fileExists(journalComptes()), c.journalComptes) << c.cas;
        EXPECT_EQ(plat::fileExists(misDeCote()), c.misDeCote) << c.cas;
        EXPECT_EQ(root.readFile(Donnees + QStringLiteral("DATES.MDB")), c.journal == enAvant ? "sauve" : "avant")
            << c.cas;
    }
}

// A journal another account left, which this one may not read: its owner is named, and the
// account to start Perlinor from; nothing is touched, in the data folder or a backup folder.
TEST(JournauxRestauration, AJournalThisAccountCannotReadNamesItsOwnerAndNothingIsTouched)
{
    if (::geteuid() != 0)
        SKIP_WITHOUT("root, which the other user accounts need");
    for (const bool sauvegardeSvg : {false, true}) {
        TestRoot root;
        const QString d = restaurationTuee(root, sauvegardeSvg);
        root.writeFile(d + QStringLiteral("~RESTAUR.JNL"),
                       journalRestauration("~RST1.TMP\tDATES.MDB\tDATES.MDB\t~RSV1.TMP"));
        const QByteArray journal = QFile::encodeName(root.native(d + QStringLiteral("~RESTAUR.JNL")));
        ASSERT_EQ(::chown(journal.constData(), 65534, 65534), 0);
        ASSERT_EQ(::chmod(journal.constData(), 0600), 0);
        autreprogramme::ouvreAuxComptes(root.path(), root.native(Donnees));
        if (sauvegardeSvg)
            autreprogramme::ouvreAuxComptes(root.path(), root.native(Svg));
        const auto avant = etat(root.native(d));
        ui::ScopedScriptedDialogs boites;
        boites->input(Svg);
        boites->answer(ui::vbOK);
        {
            autreprogramme::SousCompte moi(65533);
            ASSERT_TRUE(moi.actif());
            if (sauvegardeSvg) {
                int type = 2;
                EXPECT_EQ(Sauvegarde(type), IssueSauvegarde::Echouee);
            } else {
                EXPECT_FALSE(OuvreSessionDonnees().continuer);
                QuitteDossierDonnees();
            }
        }
        ASSERT_EQ(boites->transcript().size(), sauvegardeSvg ? 2 : 1) << qPrintable(boites->transcript().join(u'\n'));
        const QString dit = boites->transcript().last();
        const QString proprietaire = CompteProprietaire(d + QStringLiteral("~RESTAUR.JNL"));
        EXPECT_TRUE(dit.contains(QStringLiteral("ne peut pas être lu par ce compte d'utilisateur (propriétaire : ")
                                 + proprietaire))
            << qPrintable(dit);
        if (!sauvegardeSvg) {
            EXPECT_TRUE(dit.contains(QStringLiteral("Lancez Perlinor depuis le compte d'utilisateur ") + proprietaire))
                << qPrintable(dit);
        }
        EXPECT_EQ(etat(root.native(d)), avant) << sauvegardeSvg;
    }
}

// Every shape a journal or mark of the program may take at its name, as a kill, a damaged disk or
// someone else leaves it.
enum class Pose { Vide, Coupe, Abime, Dossier, Fifo, Lien, LienMort };
const struct {
    Pose pose;
    const char* cas;
    FormeJournal lue;
    const char* dit; // in what the reader says of it
} Formes[] = {
    {Pose::Vide, "empty", FormeJournal::Vide, "est vide"},
    {Pose::Coupe, "cut", FormeJournal::Coupe, "sa fin manque"},
    {Pose::Abime, "one byte changed", FormeJournal::Abime, "ne correspond pas à sa somme de contrôle"},
    {Pose::Dossier, "a folder", FormeJournal::Dossier, "se trouve un dossier"},
    {Pose::Fifo, "a FIFO", FormeJournal::Special, "se trouve un fichier spécial"},
    {Pose::Lien, "a link to a whole journal", FormeJournal::Lien, "se trouve un lien vers"},
    {Pose::LienMort, "a link to nothing", FormeJournal::LienMort, "qui n'existe pas"},
};

bool horsFichier(Pose p)
{
    return p == Pose::Dossier || p == Pose::Fifo || p == Pose::Lien || p == Pose::LienMort;
}

// Where the journal stands: the data folder, or the backup folder SVG1.
QString dossierDe(const JournalProgramme& j)
{
    return j.lieu == LieuJournal::DossierSauvegarde ? Svg : Donnees;
}

void pose(const TestRoot& root, const JournalProgramme& j, Pose p)
{
    const QString natif = root.native(dossierDe(j) + QString::fromLatin1(j.nom));
    QDir().mkpath(QFileInfo(natif).path());
    const QByteArray entier = ScelleJournal("PERLINOR\r\n");
    switch (p) {
    case Pose::Vide:
        ecritA(natif, {});
        break;
    case Pose::Coupe:
        ecritA(natif, entier.chopped(20));
        break;
    case Pose::Abime: {
        QByteArray b = entier;
        b[1] = 'F';
        ecritA(natif, b);
        break;
    }
    case Pose::Dossier:
        QDir().mkpath(natif);
        break;
    case Pose::Fifo:
        ASSERT_EQ(::mkfifo(QFile::encodeName(natif).constData(), 0666), 0);
        break;
    case Pose::Lien: {
        const QString ailleurs = root.path() + QStringLiteral("/ailleurs-") + QString::fromLatin1(j.nom);
        ecritA(ailleurs, entier);
        ASSERT_TRUE(QFile::link(ailleurs, natif));
        break;
    }
    case Pose::LienMort:
        ASSERT_TRUE(QFile::link(natif + QStringLiteral(".absent"), natif));
        break;
    }
}

// What stands at the journal's name, never followed nor opened.
QByteArray entree(const TestRoot& root, const JournalProgramme& j)
{
    const QString nom = QString::fromLatin1(j.nom);
    return etat(root.native(dossierDe(j))).value(nom, "(rien)");
}

// Advice that names a way out that does not exist, or no way out at all.
void sansFausseIssue(const QString& texte, const std::string& ou)
{
    EXPECT_FALSE(texte.contains(QStringLiteral("Remettez-le depuis une sauvegarde"))) << ou << qPrintable(texte);
    EXPECT_FALSE(texte.contains(QStringLiteral("Ouvrez la gestion financière"))) << ou << qPrintable(texte);
    EXPECT_FALSE(QRegularExpression(QStringLiteral("Erreur n° ?[0-9]+\\)? *$")).match(texte).hasMatch())
        << ou << qPrintable(texte);
    if (::geteuid() == 0) {
        EXPECT_FALSE(texte.contains(QStringLiteral("depuis le compte d'utilisateur « root »"))) << ou << qPrintable(texte);
    }
}

// The reader on each journal of the program's list, each shape: told apart and named, with a way out
// that exists.
TEST(FormesJournaux, TheReaderTellsEveryShapeOfEveryJournalApart)
{
    for (const JournalProgramme& j : JournauxProgramme())
        for (const auto& f : Formes) {
            // A journal whose checksum is its owner's: the reader tells only what is no file of ours.
            if (j.preuve == PreuveJournal::DuModule && (f.pose == Pose::Coupe || f.pose == Pose::Abime))
                continue;
            const std::string ou = std::string(j.nom) + ", " + f.cas;
            TestRoot root;
            dossier(root);
            pose(root, j, f.pose);
            const auto avant = entree(root, j);
            const LectureJournal lu = LitJournal(dossierDe(j), j);
            EXPECT_EQ(lu.forme, f.lue) << ou;
            EXPECT_FALSE(lu.entier()) << ou;
            const QString constat = lu.constat(j);
            EXPECT_TRUE(constat.contains(dossierDe(j) + QString::fromLatin1(j.nom))) << ou << qPrintable(constat);
            EXPECT_TRUE(constat.contains(QString::fromUtf8(f.dit))) << ou << qPrintable(constat);
            EXPECT_FALSE(lu.quoiFaire(j).isEmpty()) << ou;
            sansFausseIssue(constat + u' ' + lu.quoiFaire(j), ou);
            EXPECT_EQ(entree(root, j), avant) << ou;
        }
    // A whole one, and the same bytes with their checksum's line cut or changed.
    const QByteArray texte = "une ligne\r\nune autre\r\n";
    EXPECT_EQ(TexteScelle(ScelleJournal(texte)), std::optional<QByteArray>(texte));
    EXPECT_FALSE(TexteScelle(ScelleJournal(texte).chopped(1)));
    EXPECT_FALSE(TexteScelle(texte + ScelleJournal("x").mid(2)));
}

// What each journal's owner says of it: its reading, as the program does it.
QString ditParSonModule(const JournalProgramme& j)
{
    const QString nom = QString::fromLatin1(j.nom);
    if (nom == QLatin1String("~RESTAUR.JNL") || nom == QLatin1String("~RESTAUR.ANN")) {
        BlocageRestauration b;
        EXPECT_EQ(ReprendRestauration(Donnees, &b), RepriseRestauration::Bloquee) << j.nom;
        return b.texte;
    }
    if (nom == QLatin1String("~COMPTES.JNL")) {
        const FinChangementInterrompu fin = TermineChangementInterrompu(FichiersFinanciers(Donnees));
        EXPECT_TRUE(fin.journalRefuse) << j.nom;
        return fin.issue.error ? fin.issue.error->description() : QString();
    }
    if (nom == QLatin1String("~COMPTES.JNL.BAD"))
        return AvisJournalMisDeCote(FichiersFinanciers(Donnees));
    if (nom == QLatin1String("~RAZDATES.JNL")) {
        QString texte;
        EXPECT_EQ(LitEtapeRemise(&texte), EtapeRemise::Illisible) << j.nom;
        return texte;
    }
    if (nom == QLatin1String("~ANNEE.ENC")) {
        QString texte;
        EXPECT_FALSE(LitMarqueChangement(nullptr, &texte)) << j.nom;
        return texte;
    }
    if (nom == QLatin1String("~SAUVEG.INC"))
        return RefusSauvegardeIncomplete(Svg);
    if (nom == QLatin1String("~SAUVEG.CIB"))
        return RegleCiblesSauvegardesInterrompues().avertissement;
    if (nom == QLatin1String("~PREINSC.JNL")) {
        try {
            EXPECT_EQ(TermineIncorporationInterrompue(), QString()) << j.nom << ": taken as no journal";
        } catch (const plat::Error& e) {
            return e.description();
        }
        return {};
    }
    ADD_FAILURE() << j.nom << ": no owner's reading in this table";
    return {};
}

// Each journal of the program's list with something else than a file of ours at its name, met by
// the start, a backup, a restore and its own module: what stands there is left as it is (but a
// backup's mark, which a whole backup takes away), never followed, and every word said of it names
// it as it is, with a way out that exists.
TEST(FormesJournaux, EveryPlaceThatMeetsAJournalNamesItsShapeTrulyAndLeavesIt)
{
    enum class Lieu { Demarrage, Sauvegarde, Restauration, Module };
    const std::pair<Lieu, const char*> lieux[] = {
        {Lieu::Demarrage, "the start"}, {Lieu::Sauvegarde, "a backup"}, {Lieu::Restauration, "a restore"},
        {Lieu::Module, "its module"}};
    const QStringList tous = {QStringLiteral("DATES.MDB"), QStringLiteral("ELEVES2.PRS"), QStringLiteral("finances.fin"),
                              QStringLiteral("comptes.fin"), QStringLiteral("eleves2000.mdb")};
    for (const JournalProgramme& j : JournauxProgramme())
        for (const auto& f : Formes) {
            if (!horsFichier(f.pose))
                continue;
            for (const auto& [lieu, quoi] : lieux) {
                const std::string ou = std::string(j.nom) + ", " + f.cas + ", " + quoi;
                TestRoot root;
                dossier(root);
                sauvegarde(root);
                pose(root, j, f.pose);
                const auto avant = entree(root, j);
                QStringList dit;
                ui::ScopedScriptedDialogs d;
                d->setUnexpectedHandler([](const QString&) {});
                d->input(Svg);
                for (int i = 0; i < 8; ++i)
                    d->answer(ui::vbOK);
                bool sauvee = false;
                switch (lieu) {
                case Lieu::Demarrage:
                    OuvreSessionDonnees();
                    QuitteDossierDonnees();
                    break;
                case Lieu::Sauvegarde: {
                    int type = 2;
                    sauvee = Sauvegarde(type) == IssueSauvegarde::Faite;
                    break;
                }
                case Lieu::Restauration:
                    try {
                        const DossierEntier entier(Donnees);
                        dit << RestaureDepuis(Svg, tous);
                    } catch (const plat::Error& e) {
                        dit << e.description();
                    }
                    break;
                case Lieu::Module:
                    dit << ditParSonModule(j);
                    EXPECT_TRUE(dit.last().contains(QString::fromUtf8(f.dit))) << ou << qPrintable(dit.last());
                    break;
                }
                dit << d->transcript();
                // A whole backup takes its folder's mark away, whatever stands there (but a folder
                // that holds something, which it refuses).
                const bool retiree = lieu == Lieu::Sauvegarde && j.lieu == LieuJournal::DossierSauvegarde;
                EXPECT_EQ(sauvee && retiree, retiree) << ou << qPrintable(dit.join(u'\n'));
                EXPECT_EQ(entree(root, j), retiree ? QByteArray("(rien)") : avant) << ou;
                for (const QString& t : std::as_const(dit)) {
                    sansFausseIssue(t, ou);
                    if (t.contains(QString::fromLatin1(j.nom)) && !retiree) {
                        EXPECT_TRUE(t.contains(QString::fromUtf8(f.dit))
                                    || (f.pose == Pose::LienMort && t.contains(QStringLiteral("se trouve un lien vers"))))
                            << ou << qPrintable(t);
                    }
                }
            }
        }
}

// A folder that holds something at a backup folder's mark: the backup is refused with the mark
// named, and nothing in it is touched; an empty one goes with the whole backup.
TEST(FormesJournaux, ABackupIntoAFolderWhoseMarkIsAFolderHoldingSomethingIsRefused)
{
    TestRoot root;
    dossier(root);
    sauvegarde(root);
    root.writeFile(Svg + QStringLiteral("~SAUVEG.INC\\dedans.txt"), "dedans");
    ui::ScopedScriptedDialogs d;
    d->input(Svg);
    d->answer(ui::vbOK);
    int type = 2;
    EXPECT_EQ(Sauvegarde(type), IssueSauvegarde::Echouee);
    ASSERT_FALSE(d->transcript().isEmpty());
    EXPECT_TRUE(d->transcript().last().contains(QStringLiteral("À la place de la marque de sauvegarde incomplète ")
                                                    + Svg + QStringLiteral("~SAUVEG.INC se trouve un dossier"),
                                                Qt::CaseInsensitive))
        << qPrintable(d->transcript().join(u'\n'));
    EXPECT_EQ(root.readFile(Svg + QStringLiteral("~SAUVEG.INC\\dedans.txt")), "dedans");
    EXPECT_EQ(root.readFile(Svg + QStringLiteral("DATES.MDB")), "dates sauve");
}

// The change of year's mark, written as the change writes it (checksummed), naming SVG1 and 2027.
QByteArray marqueAnnee(const QByteArray& annee = "2027")
{
    return ScelleJournal("Changement d'ann\xe9" "e scolaire en cours\r\n" + Svg.toLatin1() + "\r\n" + annee + "\r\n");
}

// One byte of the year changed: the mark is not followed, its year never put into PERLIN32.INI, and
// the damage said; a whole one is read as written.
TEST(MarqueAnnee, AMarkWhoseYearWasChangedIsNeverFollowed)
{
    TestRoot root;
    dossier(root);
    const QString marque = Donnees + QStringLiteral("~ANNEE.ENC");
    root.writeFile(marque, marqueAnnee());
    const auto lue = LitMarqueChangement();
    ASSERT_TRUE(lue);
    EXPECT_EQ(lue->annee, 2027);
    EXPECT_EQ(lue->sauvegarde, Svg);
    QByteArray abimee = marqueAnnee();
    abimee.replace("2027", "2037");
    root.writeFile(marque, abimee);
    EXPECT_FALSE(LitMarqueChangement());
    sauvegarde(root);
    root.writeFile(Svg + QStringLiteral("PERLIN32.INI"), "copie");
    const QByteArray config = root.readFile(QStringLiteral("C:\\KTREP\\PERLIN32.INI"));
    ui::ScopedScriptedDialogs d;
    d->answer(ui::vbOK);
    EXPECT_TRUE(OuvreSessionDonnees().continuer);
    QuitteDossierDonnees();
    ASSERT_EQ(d->transcript().size(), 1);
    EXPECT_TRUE(d->transcript()[0].contains(QStringLiteral("La marque du changement d'année scolaire ") + marque
                                            + QStringLiteral(" est abîmée")))
        << qPrintable(d->transcript()[0]);
    EXPECT_FALSE(d->transcript()[0].contains(QStringLiteral("2037")));
    EXPECT_EQ(root.readFile(QStringLiteral("C:\\KTREP\\PERLIN32.INI")), config);
    EXPECT_EQ(root.readFile(Donnees + QStringLiteral("DATES.MDB")), "dates avant");
}

// Anything else at its name hides no interrupted change from a start, and stops none: it is said at
// every start, left as it stands, and the session goes on.
TEST(MarqueAnnee, SomethingElseAtItsNameIsSaidAtEveryStartAndLeft)
{
    for (const auto& f : Formes) {
        if (!horsFichier(f.pose))
            continue;
        TestRoot root;
        dossier(root);
        pose(root, JournalNomme("~ANNEE.ENC"), f.pose);
        const auto avant = entree(root, JournalNomme("~ANNEE.ENC"));
        for (int demarrage = 0; demarrage < 2; ++demarrage) {
            const std::string ou = std::string(f.cas) + ", start " + std::to_string(demarrage);
            ui::ScopedScriptedDialogs d;
            d->answer(ui::vbOK);
            EXPECT_TRUE(OuvreSessionDonnees().continuer) << ou;
            QuitteDossierDonnees();
            ASSERT_EQ(d->transcript().size(), 1) << ou;
            EXPECT_TRUE(d->transcript()[0].contains(QStringLiteral("Un changement d'année scolaire a peut-être été "
                                                                   "interrompu")))
                << ou << qPrintable(d->transcript()[0]);
            EXPECT_TRUE(d->transcript()[0].contains(QString::fromUtf8(f.dit))) << ou << qPrintable(d->transcript()[0]);
            EXPECT_EQ(entree(root, JournalNomme("~ANNEE.ENC")), avant) << ou;
        }
    }
}

// An accounts journal a kill left damaged, then a restore: however the restore ends, once the journal
// is set aside every word that ends it says the accounts may be torn and the repair to run (or that
// the accounts are the backup's), and the accounts' opening says so as long as it stays aside.
TEST(JournauxRestauration, EveryWayARestoreEndsSaysTheAccountsJournalSetAside)
{
    const QStringList tous = {QStringLiteral("DATES.MDB"), QStringLiteral("ELEVES2.PRS"), QStringLiteral("finances.fin"),
                              QStringLiteral("comptes.fin"), QStringLiteral("eleves2000.mdb")};
    const QStringList eleves = {QStringLiteral("eleves2000.mdb")};
    const auto copie = [](const QString& a, const plat::WritePath& b) { plat::fileCopy(a, b); };
    const auto remplace = [](const plat::WritePath& a, const plat::WritePath& b) { plat::replaceFile(a, b); };
    const RemplacementFichiers::Operations fermee{[](const QString&, const plat::WritePath&) { throw plat::Error(70); },
                                                  remplace};
    const RemplacementFichiers::Operations pleine{
        [](const QString&, const plat::WritePath& b) { throw plat::Error::diskFull(b.native(), 61); }, remplace};
    const RemplacementFichiers::Operations echange{copie, [](const plat::WritePath&, const plat::WritePath&) {
                                                       throw plat::Error(75);
                                                   }};
    const QString reparation = QStringLiteral("Réparation des bases");
    const QString sauvegardes = QStringLiteral("Les fichiers des comptes restaurés sont ceux de la sauvegarde");
    enum class Fin { Restauree, Refusee, Echouee, Tuee };
    const struct {
        const char* cas;
        QStringList noms;
        const RemplacementFichiers::Operations* operations;
        Fin fin;
        QString dit; // in what ends it
    } cas[] = {
        {"finished, the accounts restored", tous, nullptr, Fin::Restauree, sauvegardes},
        {"finished, the pupils alone restored", eleves, nullptr, Fin::Restauree, reparation},
        {"refused: the backup incomplete", tous, nullptr, Fin::Refusee, {}},
        {"a backup file closed to this account", tous, &fermee, Fin::Echouee, reparation},
        {"a full disk", tous, &pleine, Fin::Echouee, reparation},
        {"a swap that fails", tous, &echange, Fin::Echouee, reparation},
        {"killed in its copies, settled by the next start", tous, nullptr, Fin::Tuee, reparation},
    };
    for (const auto& c : cas) {
        TestRoot root;
        dossier(root);
        sauvegarde(root);
        journalComptesAbime(root);
        if (c.fin == Fin::Refusee)
            root.writeFile(Svg + QStringLiteral("~SAUVEG.INC"), "marque");
        QStringList dit;
        try {
            if (c.fin == Fin::Tuee) {
                // What a kill after the set-aside leaves: the journal aside and the first copies.
                const FinChangementInterrompu fin = TermineChangementInterrompu(FichiersFinanciers(Donnees));
                ASSERT_TRUE(fin.journalRefuse) << c.cas;
                root.writeFile(Donnees + QStringLiteral("~RST1.TMP"), "sauve");
                ui::ScopedScriptedDialogs d;
                d->answer(ui::vbOK);
                EXPECT_TRUE(OuvreSessionDonnees().continuer) << c.cas;
                QuitteDossierDonnees();
                dit << d->transcript();
            } else {
                const DossierEntier entier(Donnees);
                dit << RestaureDepuis(Svg, c.noms, c.operations);
            }
        } catch (const plat::Error& e) {
            dit << e.description();
        }
        const QString tout = dit.join(u'\n');
        EXPECT_EQ(c.fin == Fin::Restauree, root.readFile(Donnees + QStringLiteral("eleves2000.mdb")) == "eleves sauve")
            << c.cas;
        const bool deCote = plat::entryAt(journalComptes() + QStringLiteral(".BAD")) != plat::Entry::None;
        // Refused before anything: the journal stays for the accounts' opening to set aside and say.
        EXPECT_EQ(deCote, c.fin != Fin::Refusee) << c.cas;
        EXPECT_EQ(plat::fileExists(journalComptes()), c.fin == Fin::Refusee) << c.cas;
        if (deCote) {
            EXPECT_TRUE(tout.contains(c.dit)) << c.cas << "\n" << qPrintable(tout);
            EXPECT_TRUE(AvisJournalMisDeCote(FichiersFinanciers(Donnees)).contains(reparation)) << c.cas;
        }
    }
}

} // namespace

namespace {

// A restore whose swap fails, then whose putting back of the accounts journal it had set aside
// fails too (a file took that journal's name meanwhile): the words say where the journal stands,
// the undo's journal stays, and the next start, once the name is free, puts the accounts journal
// back where the accounts' opening finds it.
TEST(JournauxRestauration, AnAccountsJournalThatCannotBePutBackLeavesTheUndoJournalToTheStart)
{
    TestRoot root;
    dossier(root);
    sauvegarde(root);
    changementInterrompu(root);
    const QByteArray journal = root.readFile(journalComptes());
    // Its play fails (a folder at an accounts file's name), and the restore does not bring that file.
    QFile::remove(root.native(Donnees + QStringLiteral("comptes.fin")));
    QDir().mkpath(root.native(Donnees + QStringLiteral("comptes.fin/dedans")));
    const QString obstacle = root.native(journalComptes());
    int n = 0;
    const RemplacementFichiers::Operations ops{
        [](const QString& a, const plat::WritePath& b) { plat::fileCopy(a, b); },
        [&](const plat::WritePath& a, const plat::WritePath& b) {
            if (++n == 2) {
                QFile f(obstacle);
                EXPECT_TRUE(f.open(QIODevice::WriteOnly));
                f.write("autre");
                throw plat::Error(75);
            }
            plat::replaceFile(a, b);
        }};
    QString dit;
    try {
        const DossierEntier entier(Donnees);
        RestaureDepuis(Svg, {QStringLiteral("finances.fin"), QStringLiteral("eleves2000.mdb")}, &ops);
        ADD_FAILURE() << "restored";
    } catch (const plat::Error& e) {
        dit = e.description();
    }
    EXPECT_EQ(root.readFile(Donnees + QStringLiteral("eleves2000.mdb")), "eleves");
    EXPECT_EQ(root.readFile(Donnees + QStringLiteral("finances.fin")), QByteArray(190, 'a'));
    EXPECT_EQ(root.readFile(journalComptes() + QStringLiteral(".BAD")), journal);
    EXPECT_TRUE(dit.contains(QStringLiteral("n'a pas pu être remis à sa place"))) << qPrintable(dit);
    EXPECT_TRUE(dit.contains(QStringLiteral("il reste sous ") + journalComptes() + QStringLiteral(".BAD")))
        << qPrintable(dit);
    EXPECT_TRUE(dit.contains(QStringLiteral("Le journal d'annulation ") + Donnees
                             + QStringLiteral("~RESTAUR.ANN reste")))
        << qPrintable(dit);
    ASSERT_TRUE(QFileInfo::exists(root.native(Donnees + QStringLiteral("~RESTAUR.ANN"))));
    // The name free again: the start puts the journal back.
    QFile::remove(obstacle);
    const DossierEntier entier(Donnees);
    CompteRenduReprise rendu;
    const RepriseRestauration r = ReprendRestauration(Donnees, nullptr, &rendu);
    EXPECT_EQ(r, RepriseRestauration::Annulee);
    EXPECT_TRUE(SuiteRestaurationInterrompue(r, rendu.suites).contains(QStringLiteral("est remis en place")));
    EXPECT_EQ(root.readFile(journalComptes()), journal);
    EXPECT_FALSE(QFileInfo::exists(root.native(journalComptes() + QStringLiteral(".BAD"))));
    EXPECT_FALSE(QFileInfo::exists(root.native(Donnees + QStringLiteral("~RESTAUR.ANN"))));
}

} // namespace
