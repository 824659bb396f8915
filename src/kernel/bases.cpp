/*
 * Holds the reserved database names in one static list, built on the first call and handed out by
 * constant reference from then on.
 */
#include "kernel/bases.h"

const QStringList& BasesDePerlinor()
{
    static const QStringList bases = {
        QStringLiteral("ELEVES2000.MDB"), QStringLiteral("DIRUZO2000.MDB"), QStringLiteral("DATES.MDB"),
        QStringLiteral("FOURNIT2.MDB"),   QStringLiteral("INVENTA2.MDB"),   QStringLiteral("BLOCAGEN.MDB"),
        QStringLiteral("ELEVES.MDB"),     QStringLiteral("ELEVES2.MDB"),
        QStringLiteral("FOURNIT.MDB"),    QStringLiteral("INVENTAI.MDB"),
    };
    return bases;
}
