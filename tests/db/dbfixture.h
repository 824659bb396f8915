#pragma once
// A pupils' database with a handful of pupils, and helpers to read recordsets in tests.
#include "db/database.h"
#include "db/schema/schema.h"
#include "platform/drivemap.h"
#include "platform/error.h"
#include "support/baseessai.h"
#include "support/errorof.h"
#include "support/testroot.h"
#include <QDate>
#include <gtest/gtest.h>
#include <sqlite3.h>

// Readable texts in the failures.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace dbtest {

inline QString u(const char* s)
{
    return QString::fromUtf8(s);
}

struct Pupil {
    const char* nom;
    const char* prenom;
    int selection;
    const char* classe;
    const char* sexe;
    QDate naissance;
    bool cantine;
    bool electeur;
    const char* nationalite;
    const char* ville;
    const char* codePostal;
    const char* enseignant; // nullptr: Null
    const char* ordre;      // nullptr: Null
    const char* vitesse;
};

// Inserted in this order (their row ids follow it).
inline const std::vector<Pupil>& pupils()
{
    static const std::vector<Pupil> p = {
        {"DUPONT", "Marie", 0, "CP", "F", QDate(2019, 3, 12), true, true, "Française", "NIORT", "79000", "MARTIN Paul", "12", "Standard"},
        {"DUPONT", "Élodie", 1, "CE1", "F", QDate(2018, 5, 2), false, false, "Française", "NIORT", "79000", "MARTIN Paul", "3", "Standard"},
        {"ABADIE", "Eliott", 0, "GS", "M", QDate(2020, 1, 20), true, false, "Portugaise", "CHAURAY", "79180", "DURAND Anne", "100", "Standard"},
        {"ZOLA", "Emma", 2, "CM2", "F", QDate(2015, 7, 7), false, false, "Française", "NIORT", "79000", "DURAND Anne", nullptr, "Standard"},
        {"dupuis", "jean", 10, "CP", "M", QDate(1998, 6, 15), true, true, "Française", "AIFFRES", "79230", "MARTIN Paul", "7", "1 an de retard"},
        {"MARTIN", "Zoé", 11, "PS", "F", QDate(2022, 2, 2), false, false, "Française", "NIORT", "79000", nullptr, "", "Standard"},
    };
    return p;
}

inline void addPupil(db::Recordset& rs, const Pupil& p)
{
    rs.AddNew();
    rs.setValue(u("Nom"), u(p.nom));
    rs.setValue(u("Prénom"), u(p.prenom));
    rs.setValue(u("Sélection"), p.selection);
    rs.setValue(u("Classe"), u(p.classe));
    rs.setValue(u("Sexe"), u(p.sexe));
    rs.setValue(u("Naissance"), p.naissance);
    rs.setValue(u("Cantine"), p.cantine);
    rs.setValue(u("électeur"), p.electeur);
    rs.setValue(u("Nationalité"), u(p.nationalite));
    rs.setValue(u("Ville"), u(p.ville));
    rs.setValue(u("Code_Postal"), u(p.codePostal));
    if (p.enseignant)
        rs.setValue(u("Enseignant"), u(p.enseignant));
    if (p.ordre)
        rs.setValue(u("Ordre"), u(p.ordre));
    rs.setValue(u("Vitesse"), u(p.vitesse));
    rs.Update();
}

// Where a Windows name of the test's root lies.
inline QString nativeOf(const QString& winPath)
{
    return plat::DriveMap::instance().resolve(winPath);
}

// The pupils' roll as the pupils' form reads it.
inline std::unique_ptr<db::Recordset> rollView(db::Database& d)
{
    return d.openRecordset(u("select * from eleves where (eleves.Sélection<>2) order by eleves.Nom, eleves.Prénom"));
}

// C:\eleves2000.mdb holding pupils().
inline std::shared_ptr<db::Database> pupilsDatabase(const QString& winPath = QStringLiteral("C:\\eleves2000.mdb"))
{
    auto d = BaseEssai(winPath, db::schema::database(QStringLiteral("eleves2000")));
    auto rs = d->openRecordset(QStringLiteral("eleves"));
    for (const Pupil& p : pupils())
        addPupil(*rs, p);
    return d;
}

// The values of one field along a walk from the first row to the end.
inline QStringList walk(db::Recordset& rs, const QString& field = QStringLiteral("Prénom"))
{
    QStringList out;
    if (rs.isEOF())
        return out;
    rs.MoveFirst();
    while (!rs.isEOF()) {
        out << rs.value(field).toString();
        rs.MoveNext();
    }
    return out;
}

// A database file made by SQLite alone from sql, for the parts under the recordset.
inline void sqliteFile(const QString& file, const char* sql)
{
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(file.toUtf8().constData(), &raw), SQLITE_OK);
    const int rc = sqlite3_exec(raw, sql, nullptr, nullptr, nullptr);
    EXPECT_EQ(rc, SQLITE_OK) << sqlite3_errmsg(raw);
    sqlite3_close(raw);
}

// A statement's current row: its fields joined by '|', NULL as '-'.
inline QString rowText(sqlite3_stmt* st)
{
    QStringList fields;
    for (int k = 0; k < sqlite3_column_count(st); ++k)
        fields << (sqlite3_column_type(st, k) == SQLITE_NULL
                       ? QStringLiteral("-")
                       : QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, k))));
    return fields.join(u'|');
}

} // namespace dbtest
