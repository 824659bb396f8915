// A recordset's fields found by name, whatever the order the code asks them in.
#include "db/schema/schema.h"
#include "dbfixture.h"

using namespace dbtest;

TEST(Recordset, FieldsByNameWithoutCaseAccentsIncluded)
{
    TestRoot root;
    auto d = pupilsDatabase();
    auto rs = rollView(*d);
    for (const char* name : {"Prénom", "prénom", "PRéNOM", "PRÉNOM", "préNom"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(rs->fieldIndex(u(name)), 1);
        EXPECT_EQ(rs->value(u(name)).toString(), u("Eliott"));
    }
    EXPECT_EQ(rs->fieldIndex(u("Prenom")), -1);
    EXPECT_EQ(errorOf([&] { rs->value(u("Prenom")); }), 3265);
    EXPECT_EQ(rs->fieldNames().size(), 63);
    EXPECT_EQ(rs->fieldNames().at(31), u("Sélection"));

    // Names asked row after row in one order, then in others, still find their own fields.
    const QStringList orders[] = {
        {u("Nom"), u("Prénom"), u("Classe"), u("Sélection")},
        {u("Nom"), u("Prénom"), u("Classe"), u("Sélection")},
        {u("Classe"), u("NOM"), u("Prénom"), u("sélection")},
        {u("Prénom"), u("Prénom"), u("Nom"), u("Classe")},
    };
    const db::schema::Table& pupilsTable = *db::schema::database(u("eleves2000")).table(u("eleves"));
    rs->MoveFirst();
    for (int k = 0; !rs->isEOF(); ++k, rs->MoveNext()) {
        for (const QString& name : orders[k % 4]) {
            SCOPED_TRACE(name.toStdString());
            EXPECT_EQ(rs->value(name), rs->value(pupilsTable.fieldIndex(name)));
        }
    }
    // Of two fields of one name, the first.
    auto two = d->openRecordset(u("select Prénom as Nom, Nom from eleves where Prénom = 'Marie'"));
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(two->value(u("Nom")).toString(), u("Marie"));
        EXPECT_EQ(two->value(u("nom")).toString(), u("Marie"));
    }
}
