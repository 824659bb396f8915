#pragma once
// The fields the pupils' module derives from a pupil's birth date and level: the progress
// category Vitesse and the late flag Retard_scol.
#include <QString>
#include <QVariantList>

namespace db {
class Database;
}

// True for the categories of a pupil behind: "1 an de retard", "2 ans de retard", "ens. spéc.".
bool EnRetardScolaire(const QString& categorie);

// For every row of the record source (its "?" bound to the parameters), from the first to the last, whose level Classe is not
// "n.c.": Vitesse := CalculVitesse(Naissance, trimmed Classe), Retard_scol from it, and the
// row written. Rows at "n.c." (or with no level at all) are left as they are. The rows are
// written in one transaction: a failure raises plat::Error and writes none of them.
// Returns the number of rows written.
int RecalculeDerives(db::Database& base, const QString& source, const QVariantList& parametres = {});
