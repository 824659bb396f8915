#include "start/migrationeleves.h"
#include "db/recordset.h"
#include "db/schema/schema.h"
#include <utility>
#include <vector>

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// The fields of the first set, in their order: copied from either older table.
const QStringList& champsCommuns()
{
    static const QStringList champs
        = db::schema::database(QStringLiteral("eleves_old")).table(QStringLiteral("eleves"))->fieldNames();
    return champs;
}

// The fields the 2/98 set added, and what a pupil of the first set gets in them.
const std::vector<std::pair<QString, QVariant>>& champsAjoutes()
{
    static const std::vector<std::pair<QString, QVariant>> champs = {
        {u("ProfPere"), u("n.c.")}, {u("ProfMere"), u("n.c.")}, {u("NumPere"), u("000")},
        {u("NumMere"), u("000")},   {u("Etude"), false},
    };
    return champs;
}

bool champAGarnir(const QString& champ)
{
    return champ == u("Ter_élève") || champ == u("Ter_Responsable");
}

} // namespace

MigrationEleves::MigrationEleves(int sorte)
    : Migration(sorte == 1 ? QStringLiteral("eleves.mdb") : QStringLiteral("eleves2.mdb"),
                QStringLiteral("ELEVES2000.MDB"), QStringLiteral("ELEVES2000.M~B"), QStringLiteral("eleves")),
      sorte_(sorte)
{
}

void MigrationEleves::remplit(const db::Recordset& source, db::Recordset& cible, int /*n*/)
{
    for (const QString& champ : champsCommuns()) {
        const QVariant v = copie(source, cible, champ);
        // An empty suffix becomes one blank, as the pupil form stores it; Null stays Null.
        if (champAGarnir(champ) && !v.isNull() && v.toString().isEmpty())
            ecrit(cible, champ, QStringLiteral(" "));
    }
    for (const auto& [champ, valeur] : champsAjoutes()) {
        if (sorte_ == 2)
            copie(source, cible, champ);
        else
            ecrit(cible, champ, valeur);
    }
    // Recomputed by the pupils' module at its next forced update or exit.
    ecrit(cible, QStringLiteral("Vitesse"), QStringLiteral("Standard"));
}
