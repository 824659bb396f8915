// The imports that go through every pupil of their source (the pre-enrolments, the databases of
// every version, the text file converted then taken in) look their files up a fixed number of
// times, however many pupils there are. Every file the program opens, tests or lists is found
// through the drive map, whose count of look-ups is compared for a few pupils and for many.
#include "db/database.h"
#include "db/schema/schema.h"
#include "exchange/import/importfiches.h"
#include "exchange/import/importtexte.h"
#include "kernel/globals.h"
#include "platform/drivemap.h"
#include "platform/files.h"
#include "support/baseessai.h"
#include "support/testroot.h"
#include "ui/dialogs.h"
#include <QDir>
#include <gtest/gtest.h>
#include <functional>
#include <map>

namespace {

const QString Donnees = QStringLiteral("C:\\datas\\");
const QString Source = QStringLiteral("C:\\import\\source.mdb");
const QString Texte = QStringLiteral("C:\\import\\liste.txt");

class AccesFichiersImports : public ::testing::Test {
protected:
    void SetUp() override
    {
        DossierDonnees = Donnees;
        DossierProgramme = QStringLiteral("C:\\Perlinor\\");
        QDir().mkpath(root_.native(QStringLiteral("C:\\import")));
        QDir().mkpath(root_.native(QStringLiteral("C:\\datas")));
        QDir().mkpath(root_.native(QStringLiteral("C:\\Perlinor")));
        for (const QString& base : {QStringLiteral("C:\\Perlinor\\ELEVES2000.M~B"), Donnees + QStringLiteral("eleves2000.mdb")})
            BaseEssai(base, db::schema::database(QStringLiteral("eleves2000")))->close();
    }

    // A source of that kind holding pupils of new names.
    void source(const QString& chemin, const char* cle, int nombre)
    {
        auto base = BaseEssai(chemin, db::schema::database(QString::fromLatin1(cle)));
        auto rs = base->openRecordset(QStringLiteral("eleves"));
        for (int i = 0; i < nombre; ++i) {
            rs->AddNew();
            rs->setValue(QStringLiteral("Nom"), QStringLiteral("NOM%1").arg(eleves_++, 5, 10, QLatin1Char('0')));
            rs->setValue(QString::fromUtf8("Prénom"), QString::fromUtf8("Léa"));
            rs->Update();
        }
        base->close();
    }
    // The same as a text file, each line with a birth date that must be checked.
    void texte(int nombre)
    {
        QByteArray octets;
        for (int i = 0; i < nombre; ++i)
            octets += QStringLiteral("NOM%1;Lea;5/3/2019\r\n").arg(eleves_++, 5, 10, QLatin1Char('0')).toLatin1();
        root_.writeFile(Texte, octets);
    }

    // The look-ups of each import of that many pupils, every pupil taken.
    std::map<std::string, quint64> compte(int nombre)
    {
        const auto importe = [&](const FormatImport& format, const QString& chemin, const char* cle) {
            return [&format, chemin, cle, nombre, this] {
                source(chemin, cle, nombre);
                boites_->clear();
                for (int i = 0; i < nombre; ++i)
                    boites_->answer(ui::vbYes);
                mesure([&] { ImporteFiches(format, chemin); });
            };
        };
        const std::pair<const char*, std::function<void()>> travaux[] = {
            {"pre-enrolments", importe(FormatPreinscriptions(), Donnees + QStringLiteral("diruzo2000.mdb"), "eleves2000")},
            {"version 1", importe(FormatVersion1(), Source, "eleves_old")},
            {"2/98", importe(Format298(), Source, "eleves298")},
            {"2000", importe(Format2000(), Source, "eleves2000")},
            {"text",
             [&] {
                 texte(nombre);
                 boites_->clear();
                 if (plat::fileExists(Donnees + QStringLiteral("liste.MDB")))
                     boites_->answer(ui::vbYes); // the earlier conversion replaced
                 boites_->answer(ui::vbOK);  // the dates to check
                 boites_->answer(ui::vbYes); // taken in at once
                 for (int i = 0; i < nombre; ++i)
                     boites_->answer(ui::vbYes);
                 FiltreCourant filtre;
                 filtre.separateur = QStringLiteral(";");
                 filtre.colonnes[2] = 1;
                 filtre.colonnes[3] = 2;
                 filtre.colonnes[5] = 3;
                 mesure([&] { ConvertitTexte(Texte, filtre); });
             }},
        };
        std::map<std::string, quint64> n;
        for (const auto& [nom, travail] : travaux) {
            travail();
            n[nom] = mesure_;
            EXPECT_TRUE(boites_->errors().isEmpty()) << nom << boites_->errors().join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(boites_->unused().isEmpty()) << nom << boites_->unused().join(QLatin1Char('\n')).toStdString();
        }
        return n;
    }
    void mesure(const std::function<void()>& travail)
    {
        const quint64 avant = plat::DriveMap::instance().resolutions();
        travail();
        mesure_ = plat::DriveMap::instance().resolutions() - avant;
    }

    TestRoot root_;
    ui::ScopedScriptedDialogs boites_;
    int eleves_ = 0;
    quint64 mesure_ = 0;
};

TEST_F(AccesFichiersImports, NoImportLooksUpFilesPupilByPupil)
{
    compte(3); // the files every import makes are there from now on
    const std::map<std::string, quint64> peu = compte(3);
    EXPECT_EQ(compte(40), peu);
    auto base = db::Database::open(Donnees + QStringLiteral("eleves2000.mdb"));
    auto rs = base->openRecordset(QStringLiteral("select count(*) as n from eleves"));
    EXPECT_EQ(rs->value(QStringLiteral("n")).toInt(), 5 * (3 + 3 + 40));
}

} // namespace
