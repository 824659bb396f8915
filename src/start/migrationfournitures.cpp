/*
 * Fills one new row of the supplies or inventory table from one older row. Each class gives
 * Migration its file, template and table names; Migration::execute then calls remplit between
 * AddNew and Update, once per older row. An older Null becomes a fixed value, a field the older
 * table lacks is not written, and a value the new field refuses is passed over.
 */
#include "start/migrationfournitures.h"
#include "db/recordset.h"
#include "platform/clock.h"
#include "platform/vb.h"

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

const QString NonCommunique = QStringLiteral("n.c.");

// Today as the short date the database converts on storage.
QString aujourdhui()
{
    return vb::shortDate(plat::Clock::today());
}

} // namespace

MigrationFournitures::MigrationFournitures()
    : Migration(QStringLiteral("fournit.mdb"), QStringLiteral("FOURNIT2.MDB"), QStringLiteral("FOURNIT.M~B"),
                QStringLiteral("fournit1"))
{
}

void MigrationFournitures::remplit(const db::Recordset& source, db::Recordset& cible, int n)
{
    // An article without reference gets "0000" and its row number: "0000 0", "0000 12".
    copieOuDefaut(source, cible, u("référence"), QStringLiteral("0000") + vb::Str(n));
    // Only Null takes the default: an empty text in the older row is copied as it is.
    copieOuDefaut(source, cible, u("Classification"), NonCommunique);
    copieOuDefaut(source, cible, u("fourniture"), NonCommunique);
    copieOuDefaut(source, cible, u("nombre"), QStringLiteral("0"));
    copieOuDefaut(source, cible, u("Description"), NonCommunique);
    copieOuDefaut(source, cible, u("Datemvt"), aujourdhui());
    // From here on the older row is not read: every article starts with the same values.
    ecrit(cible, u("Fournisseur"), NonCommunique);
    ecrit(cible, u("Code_F"), NonCommunique);
    ecrit(cible, u("Réf_F"), NonCommunique);
    ecrit(cible, u("prix_ht"), QStringLiteral("0"));
    ecrit(cible, u("Code_TVA"), QStringLiteral("1"));
    ecrit(cible, u("nb_commande"), QStringLiteral("0"));
}

MigrationInventaire::MigrationInventaire()
    : Migration(QStringLiteral("inventai.mdb"), QStringLiteral("INVENTA2.MDB"),
                QStringLiteral("INVENTAI.M~B"), QStringLiteral("inventai"))
{
}

void MigrationInventaire::remplit(const db::Recordset& source, db::Recordset& cible, int /*n*/)
{
    copieOuDefaut(source, cible, u("numinv"), QStringLiteral("0"));
    copieOuDefaut(source, cible, u("Classification"), NonCommunique);
    copieOuDefaut(source, cible, u("Objet"), NonCommunique);
    copieOuDefaut(source, cible, u("Valeur"), QStringLiteral("0"));
    copieOuDefaut(source, cible, u("Description"), NonCommunique);
    copieOuDefaut(source, cible, u("Date_entrée"), aujourdhui());
    // Copied as it stands, Null included, unlike the fields above.
    copie(source, cible, u("Rebut"));
}
