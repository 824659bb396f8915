// The school year a program that does not own the configuration file reads from its record 4.
#include "kernel/configuration.h"
#include "support/testroot.h"
#include <QFileInfo>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

TEST(AnneeScolaireConfig, FromRecordFour)
{
    const QString chemin = QStringLiteral("C:\\ktrep\\perlin32.ini");
    struct Cas {
        const char* quoi;
        QDate jour;
        std::optional<QStringList> enregistrements; // nullopt: no file
        int annee;
    };
    // Records 1 to 3. A string added after them lands in record 4; used alone, they make a file
    // that ends before it.
    const QStringList dossiers = {QStringLiteral("C:\\Perlinor\\datas"), QStringLiteral("C:\\Perlinor"),
                                  QStringLiteral("Z")};
    // A valid year in record 4 wins over the date. Otherwise the school year bears the year it
    // ends in and changes on 1 August: 31 July 2026 gives 2026, 1 August gives 2027. Text, 1900 or
    // a missing record fall back the same way.
    const std::vector<Cas> cas = {
        {"set", QDate(2026, 12, 12), dossiers + QStringList{QStringLiteral("2026")}, 2026},
        {"set, with blanks", QDate(2026, 3, 1), dossiers + QStringList{QStringLiteral(" 2031 ")}, 2031},
        {"blank, before August", QDate(2026, 7, 31), dossiers + QStringList{QString()}, 2026},
        {"blank, from August", QDate(2026, 8, 1), dossiers + QStringList{QString()}, 2027},
        {"not a year", QDate(2026, 12, 12), dossiers + QStringList{QStringLiteral("deux mille")}, 2027},
        {"out of range", QDate(2026, 12, 12), dossiers + QStringList{QStringLiteral("1900")}, 2027},
        {"no record 4", QDate(2026, 12, 12), dossiers, 2027},
        {"no file", QDate(2026, 12, 12), std::nullopt, 2027},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        // The root takes the case's date as the current day, and is new each time, so no earlier
        // file is found by the case without one.
        TestRoot root(c.jour);
        QByteArray avant;
        if (c.enregistrements) {
            for (const QString& t : *c.enregistrements)
                avant += FicheConfig{t}.write();
            root.writeFile(chemin, avant);
        }
        EXPECT_EQ(AnneeScolaireConfig(chemin), c.annee);
        // Never written, nor made.
        if (c.enregistrements)
            EXPECT_EQ(root.readFile(chemin), avant);
        else
            EXPECT_FALSE(QFileInfo::exists(root.native(chemin)));
    }
}
