#pragma once
// A data folder whose attendance file has gone, for the tests of the start's attendance reset:
// two pupils, a day registered, an older copy of the days, the day counter at one.
#include "support/cheminessai.h"
#include "attendance/entry/ficheassiduite.h"
#include "attendance/entry/majfichierpresences.h"
#include "datafolder.h"
#include "db/database.h"
#include "db/recordset.h"
#include "platform/error.h"
#include "platform/files.h"

// The days of a dates database; -1 when it is missing or no database.
inline int jours(const TestRoot& root, const QString& nom)
{
    if (!QFileInfo::exists(root.native(Donnees + nom)))
        return -1;
    try {
        const auto b = db::Database::open(Donnees + nom, true);
        const int n = b->openRecordset(u("SELECT Count(*) FROM datalpha"))->value(0).toInt();
        b->close();
        return n;
    } catch (const plat::Error&) {
        return -1;
    }
}

inline void ajouteJour(const QString& base, const QDate& jour)
{
    const auto b = db::Database::open(base);
    b->execute(u("INSERT INTO datalpha (JOURS, Numéro) VALUES (?, 1)"), {jour});
    b->close();
}

// fraiche_: the attendance file a reset builds there.
class DossierSansPresences : public DossiersModeles {
protected:
    void SetUp() override
    {
        DossiersModeles::SetUp();
        if (!pret())
            return;
        root_.writeFile(Donnees + u("ELEVES2000.MDB"), root_.readFile(Programme + u("ELEVES2000.M~B")));
        {
            const auto b = db::Database::open(Donnees + u("ELEVES2000.MDB"));
            for (const char* nom : {"DUPONT", "MARTIN"})
                b->execute(u("INSERT INTO eleves (Nom, Prénom, Classe) VALUES (?, 'Jean', 'CP')"), {u(nom)});
            b->close();
        }
        root_.writeFile(Donnees + u("DATES.MDB"), root_.readFile(Programme + u("DATES.M~B")));
        ajouteJour(Donnees + u("DATES.MDB"), QDate(2026, 12, 10));
        root_.writeFile(Donnees + u("DATESVG.SVG"), "une copie plus ancienne");
        root_.writeFile(Donnees + u("Nombre.jrs"), QByteArray::fromHex("0000803f")); // 1 day
        MajFichierPresences();
        fraiche_ = root_.readFile(Donnees + u("ELEVES2.PRS"));
        ASSERT_EQ(fraiche_.size(), 2 * FicheAssiduite::Length);
        plat::kill(CheminEssai(Donnees + u("ELEVES2.PRS")));
    }
    // The attendance file as a program rebuilds it while the reset waits, a day marked in it.
    void presencesEntreTemps()
    {
        MajFichierPresences();
        QByteArray prs = root_.readFile(Donnees + u("ELEVES2.PRS"));
        FicheAssiduite f = FicheAssiduite::read(prs.left(FicheAssiduite::Length));
        f.JoursClasse[1] = 2;
        prs.replace(0, FicheAssiduite::Length, f.write());
        ASSERT_NE(prs, fraiche_);
        root_.writeFile(Donnees + u("ELEVES2.PRS"), prs);
    }
    QByteArray fraiche_;
};
