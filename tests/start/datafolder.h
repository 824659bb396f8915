#pragma once
// A data folder and a program folder holding the templates of the build, for the tests of the
// data files' check and of their migration.
#include "kernel/globals.h"
#include "platform/clock.h"
#include "platform/drivemap.h"
#include "support/dossierentier.h"
#include "support/interruption.h"
#include "support/testroot.h"
#include <QDir>
#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>
#include <optional>
#include <utility>
#include <vector>

inline QString u(const char* s)
{
    return QString::fromUtf8(s);
}

inline const QString Donnees = QStringLiteral("C:\\Perlinor\\datas\\");
inline const QString Programme = QStringLiteral("C:\\Perlinor\\");

// The folders a start knows, set to the test's.
inline void dossiersGlobaux()
{
    DossierDonnees = Donnees;
    DossierProgramme = Programme;
}

// A child entry point's side (support/interruption.h): the parent's root, its date and folders.
// false outside a child.
inline bool prepareEnfant()
{
    const QString racine = qEnvironmentVariable(interruption::Racine);
    if (racine.isEmpty())
        return false;
    plat::DriveMap::instance().setRoot(racine);
    plat::Clock::setToday(QDate(2026, 12, 12));
    dossiersGlobaux();
    return true;
}

// The first bytes of a database of the Windows version.
inline QByteArray fichierJet()
{
    QByteArray b = QByteArray::fromHex("00010000") + QByteArray("Standard Jet DB") + QByteArray(1, '\0');
    b += QByteArray(2048 - b.size(), '\x5a');
    return b;
}

// Skipped when the build does not say where its templates are (PERLINOR_TEMPLATES).
class DossiersModeles : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString image = qEnvironmentVariable("PERLINOR_TEMPLATES");
        if (image.isEmpty())
            GTEST_SKIP() << "PERLINOR_TEMPLATES is not set";
        QDir().mkpath(root_.native(Donnees));
        for (const QString& nom : modeles(image)) {
            QFile f(image + QLatin1Char('/') + nom);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(nom);
            root_.writeFile(Programme + nom, f.readAll());
        }
        dossiersGlobaux();
    }
    // A sound data folder: every data file made from its template.
    void dossierSain()
    {
        for (const auto& [fichier, modele] :
             std::vector<std::pair<const char*, const char*>>{{"ELEVES2000.MDB", "ELEVES2000.M~B"},
                                                              {"DATES.MDB", "DATES.M~B"},
                                                              {"FOURNIT2.MDB", "FOURNIT.M~B"},
                                                              {"INVENTA2.MDB", "INVENTAI.M~B"},
                                                              {"REQUETE.INI", "REQUETE.I~I"},
                                                              {"BLOCAGEN.MDB", "BLOCAGEN.M~B"}})
            root_.writeFile(Donnees + u(fichier), root_.readFile(Programme + u(modele)));
        root_.writeFile(Donnees + u("ELEVES2.PRS"), QByteArray());
        root_.writeFile(Donnees + u("Euro.ini"), "6,55957\r\n");
    }
    // Whether SetUp made the folders (a fixture adding to it goes on only then).
    static bool pret() { return !IsSkipped() && !HasFatalFailure(); }
    // The templates copied into the program folder: every one of the build's unless narrowed.
    virtual QStringList modeles(const QString& image) const { return QDir(image).entryList(QDir::Files); }

    TestRoot root_{QDate(2026, 12, 12)};
};

// The same, the folder held whole as the start holds it while it converts, migrates and resets:
// for the tests of those steps run alone.
class DossiersModelesEntiers : public DossiersModeles {
protected:
    void SetUp() override
    {
        DossiersModeles::SetUp();
        if (pret())
            entier_.emplace(Donnees);
    }
    std::optional<DossierEntier> entier_;
};
