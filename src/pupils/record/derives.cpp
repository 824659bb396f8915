/*
 * Walks the record source once and rewrites two derived columns in place: CalculVitesse turns
 * birth date and level into a category text, which EnRetardScolaire then reduces to the late flag.
 */
#include "pupils/record/derives.h"
#include "db/database.h"
#include "kernel/procgen2.h"
#include "platform/vb.h"

bool EnRetardScolaire(const QString& categorie)
{
    // The match is exact, case and accents included, so a category reworded in CalculVitesse must
    // be reworded here too or its pupils lose the flag.
    return categorie == QLatin1String("1 an de retard") || categorie == QLatin1String("2 ans de retard")
        || categorie == QStringLiteral("ens. spéc.");
}

int RecalculeDerives(db::Database& base, const QString& source, const QVariantList& parametres)
{
    std::unique_ptr<db::Recordset> rs = base.openRecordset(source, parametres);
    // An empty source leaves before any transaction is opened.
    if (rs->isEOF())
        return 0;
    const int classe = rs->fieldIndex(QStringLiteral("Classe"));
    const int naissance = rs->fieldIndex(QStringLiteral("Naissance"));
    const int vitesse = rs->fieldIndex(QStringLiteral("Vitesse"));
    const int retard = rs->fieldIndex(QStringLiteral("Retard_scol"));
    int ecrits = 0;
    base.BeginTrans();
    try {
        for (rs->MoveFirst(); !rs->isEOF(); rs->MoveNext()) {
            const QVariant niveau = rs->value(classe);
            // No level at all is no level to place the pupil against, as "n.c." is.
            if (niveau.isNull() || niveau.toString() == QLatin1String("n.c."))
                continue;
            const QString categorie = CalculVitesse(rs->value(naissance), vb::Trim(niveau.toString()));
            rs->Edit();
            rs->setValue(vitesse, categorie);
            // True is stored as -1, the Visual Basic convention: "1 an de retard" gives -1, a
            // category outside the three gives 0.
            rs->setValue(retard, EnRetardScolaire(categorie) ? -1 : 0);
            rs->Update();
            ++ecrits;
        }
        base.CommitTrans();
    } catch (...) {
        base.Rollback();
        throw;
    }
    return ecrits;
}
