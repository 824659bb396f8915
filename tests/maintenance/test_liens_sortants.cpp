// A data file replaced by a link to a file out of the data folder is never written through nor
// replaced: each writer of the file refuses the link, names it and leaves it; the file the link
// leads to, and its folder, keep every byte.
#include "accounts/fichesfinances.h"
#include "accounts/fichiersfinanciers.h"
#include "attendance/entry/registrejours.h"
#include "db/database.h"
#include "db/schema/schema.h"
#include "kernel/globals.h"
#include "platform/error.h"
#include "settings/classes.h"
#include "settings/ficheclasse.h"
#include "settings/listesfichiers.h"
#include "support/baseessai.h"
#include "support/testroot.h"
#include "ui/dialogs.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <functional>
#include <unistd.h>
#include <gtest/gtest.h>

namespace {

// Runs the writers of the data files against symbolic links. A table of cases pairs a file with a
// function that makes it in an outside folder and one that writes it through the data folder. The
// test loop makes the outside file, links to it from the data folder, records the outside folder's
// contents, runs the writer and compares. A refusal may come as a dialog or as a thrown error, so
// both texts are joined before the message is checked.
const QString Donnees = QStringLiteral("C:\\Perlinor\\datas\\");
const QString Ailleurs = QStringLiteral("C:\\Ailleurs\\");

// Every file of a folder with its bytes.
QMap<QString, QByteArray> contenu(const QString& natif)
{
    // Keyed by file name, so a file added, removed or changed between two calls makes the maps
    // differ. The iterator does not go down into subfolders.
    QMap<QString, QByteArray> m;
    QDirIterator it(natif, QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        QFile f(it.next());
        // A file that cannot be opened is recorded as "?", which keeps its name in the map.
        m.insert(it.fileName(), f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("?"));
    }
    return m;
}

TEST(LiensSortants, NothingIsWrittenThroughALinkOutOfTheDataFolder)
{
    struct Cas {
        const char* fichier;
        std::function<void(const TestRoot&, const QString&)> fait; // the file out of the folder
        std::function<void()> ecrit;                                 // the file's writer
        // Only adds a note to the trace; the checks are the same for both kinds of writer.
        bool remplaceLeLien;                                         // a whole rewrite
    };
    const auto base = [](const char* schema) {
        return [schema](const TestRoot&, const QString& chemin) {
            // Closed at once, so the test holds no connection of its own to the file when its
            // bytes are recorded.
            BaseEssai(chemin, db::schema::database(QString::fromLatin1(schema)))->close();
        };
    };
    const auto fiches = [](int longueur) {
        return [longueur](const TestRoot& r, const QString& chemin) { r.writeFile(chemin, QByteArray(longueur, ' ')); };
    };
    const std::vector<Cas> cas = {
        {"DATES.MDB", base("dates"), [] { TrouveOuCreeJour(QDate(2026, 12, 8), 3); }, false},
        {"ELEVES2000.MDB", base("eleves2000"),
         [] {
             const auto b = db::Database::open(Donnees + QStringLiteral("ELEVES2000.MDB"));
             b->execute(QStringLiteral("INSERT INTO eleves (Nom) VALUES ('DURAND')"));
         },
         false},
        {"classe.ini", fiches(FicheClasse::Length),
         [] { AjouteClasse(VerrouClasses(Donnees), QStringLiteral("CE1 B")); }, false},
        {"comptes.fin", fiches(FicheCompte::Length),
         [] {
             FichiersFinanciers(Donnees).ecrit(VerrouComptes(Donnees), Fichier::Comptes, 2, FicheCompte{}.write());
         },
         false},
        {"finances.fin", fiches(FicheOperation::Length),
         [] {
             FichiersFinanciers(Donnees).ecrit(VerrouComptes(Donnees), Fichier::Finances, 1,
                                               FicheOperation{}.write());
         },
         false},
        {"finances.fin", fiches(FicheOperation::Length),
         [] { FichiersFinanciers(Donnees).remplace(VerrouComptes(Donnees), Fichier::Finances, QByteArray()); },
         true},
    };
    for (const Cas& c : cas) {
        const QString nom = QString::fromLatin1(c.fichier);
        SCOPED_TRACE(c.fichier + std::string(c.remplaceLeLien ? ", rewritten whole" : ""));
        // A new root for each case: finances.fin comes up twice, and symlink fails when the link's
        // name is already taken.
        TestRoot root(QDate(2026, 12, 8));
        // TrouveOuCreeJour is given no path, so the folders have to be set before the writer runs.
        DossierDonnees = Donnees;
        DossierProgramme = QStringLiteral("C:\\Perlinor\\");
        QDir().mkpath(root.native(Donnees));
        QDir().mkpath(root.native(Ailleurs));
        // Made before the link, so that the link leads to an existing file and a refusal cannot be
        // put down to a missing target.
        c.fait(root, Ailleurs + nom);
        const QString lien = root.native(Donnees + nom);
        const QByteArray cible = QFile::encodeName(root.native(Ailleurs + nom));
        ASSERT_EQ(::symlink(cible.constData(), QFile::encodeName(lien).constData()), 0);
        const QMap<QString, QByteArray> avant = contenu(root.native(Ailleurs));

        QString dit;
        {
            ui::ScopedScriptedDialogs d;
            for (int i = 0; i < 4; ++i)
                d->answer(ui::vbOK);
            // A thrown refusal is kept as text so that the checks below still run.
            try {
                c.ecrit();
            } catch (const plat::Error& e) {
                dit = e.description();
            }
            // Read inside the block, because the scripted dialogs end with it, and appended, so
            // that the text of a caught error is kept.
            dit += d->transcript().join(u'\n');
        }
        EXPECT_EQ(contenu(root.native(Ailleurs)), avant);
        // A whole rewrite does not take the link's place in silence either: it is named and left.
        EXPECT_TRUE(dit.contains(Donnees + nom, Qt::CaseInsensitive)) << qPrintable(dit);
        EXPECT_TRUE(dit.contains(QStringLiteral("n'écrit pas au travers"))) << qPrintable(dit);
        // isSymLink looks at the path itself and not at its target; a plain file put in the link's
        // place would fail here.
        EXPECT_TRUE(QFileInfo(lien).isSymLink());
    }
}

} // namespace
