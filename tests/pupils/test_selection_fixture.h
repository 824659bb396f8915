#pragma once
// A data folder with a few pupils in eleves2000.mdb and a data control on it, for the tests of
// the current selection and the list view.
#include "db/database.h"
#include "db/schema/schema.h"
#include "kernel/globals.h"
#include "support/baseessai.h"
#include "support/testroot.h"
#include "ui/datacontrol.h"
#include "ui/dialogs.h"
#include "ui/uitest.h"
#include <gtest/gtest.h>
#include <memory>

namespace seltest {

inline QString u(const char* s)
{
    return QString::fromUtf8(s);
}

struct Eleve {
    const char* nom;
    const char* prenom;
    int selection;
    const char* classe;
};

// Inserted in this order, which is the engine's order of a query without a sort.
inline const std::vector<Eleve>& eleves()
{
    static const std::vector<Eleve> e = {
        {"DUPONT", "Marie", 0, "CP"},
        {"DUPUIS", "Jean", 2, "CE1"},
        {"D'ALMEIDA", "Inès", 0, "CP"},
        {"N'DIAYE", "Awa", 10, "GS"},
        {"MARTIN", "Zoé", 1, "CM2"},
        {"ABADIE", "Eliott", 11, "CP"},
    };
    return e;
}

class SelectionTest : public ::testing::Test {
protected:
    SelectionTest()
    {
        ensureApp();
        root.writeFile(QStringLiteral("C:\\DATAS\\x"), {});
        DossierDonnees = QStringLiteral("C:\\DATAS\\");
        ClauseSelection.clear();
        ClausePrecedente.clear();
    }

    // The database with these pupils, and Data1 on its default selection.
    void ouvre(const std::vector<Eleve>& liste = eleves())
    {
        auto base = BaseEssai(CheminBase, db::schema::database(QStringLiteral("eleves2000")));
        for (const Eleve& e : liste)
            base->execute(QStringLiteral("INSERT INTO eleves (Nom, Prénom, Sélection, Classe) VALUES (?, ?, ?, ?)"),
                          {u(e.nom), u(e.prenom), e.selection, u(e.classe)});
        base->close();
        data = std::make_unique<ui::DataControl>();
        data->setDatabaseName(CheminBase);
        data->setRecordSource(QStringLiteral(
            "select * from eleves where (eleves.Sélection<>2) order by eleves.Nom, eleves.Prénom"));
        data->Refresh();
    }

    // "NOM Prénom" of every row of Data1's recordset, from the first; the first row is current
    // again afterwards.
    QStringList noms()
    {
        QStringList out;
        db::Recordset* rs = data->Recordset();
        if (rs->isEOF() && rs->isBOF())
            return out;
        for (rs->MoveFirst(); !rs->isEOF(); rs->MoveNext())
            out << rs->value(QStringLiteral("Nom")).toString() + QLatin1Char(' ')
                    + rs->value(u("Prénom")).toString();
        rs->MoveFirst();
        return out;
    }

    const QString CheminBase = QStringLiteral("C:\\DATAS\\eleves2000.mdb");
    TestRoot root;
    ui::ScopedScriptedDialogs boxes;
    std::unique_ptr<ui::DataControl> data;
};

} // namespace seltest
