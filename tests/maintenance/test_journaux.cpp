// A backup or a restore never meets a journal half-way: the accounts' journal a kill left and the
// attendance reset's journal are settled first, or the backup is refused; a restore plays or sets
// aside every journal that would act on the files it brings back.
#include "support/cheminessai.h"
#include "accounts/fichiersfinanciers.h"
#include "attendance/entry/journalremise.h"
#include "kernel/globals.h"
#include "kernel/verroudonnees.h"
#include "maintenance/reprise.h"
#include "maintenance/remplacement.h"
#include "maintenance/restauration.h"
#include "maintenance/sauvegarde.h"
#include "platform/error.h"
#include "platform/files.h"
#include "support/autreprogramme.h"
#include "support/interruption.h"
#include "support/machineneeds.h"
#include "support/testroot.h"
#include "ui/dialogs.h"
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMap>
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
    return [etape](const TestRoot&) { EcritEtapeRemise(etape); };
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
             EcritEtapeRemise(EtapeRemise::DatesVidees);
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

} // namespace
