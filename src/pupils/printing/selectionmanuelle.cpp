/*
 * Turns the current selection into display lines for manual picking, one per pupil, by walking the
 * recordset and formatting each record through a field reader.
 */
#include "pupils/printing/selectionmanuelle.h"
#include "db/recordset.h"
#include "platform/vb.h"
#include <QDate>
#include <QDateTime>

QString ItemSelectionManuelle(const LectureChamp& champ)
{
    QString item;
    if (const QVariant nom = champ(QStringLiteral("nom")); nom.isValid() && !nom.isNull())
        item = vb::Trim(nom.toString());
    if (const QVariant prenom = champ(QStringLiteral("prénom")); prenom.isValid() && !prenom.isNull()
        && !prenom.toString().isEmpty())
        item += QLatin1Char(' ') + vb::Trim(prenom.toString());
    const QVariant naissance = champ(QStringLiteral("naissance"));
    // A Null birth date converts to an invalid QDate and adds nothing.
    const QDate d = naissance.toDate();
    if (d.isValid() && d > QDate(1899, 12, 30))
        item += QLatin1Char(' ') + vb::shortDate(d);
    return item;
}

QStringList ItemsSelectionManuelle(db::Recordset& rs)
{
    QStringList items;
    // Both flags set means no record, so MoveFirst is not tried.
    if (rs.isEOF() && rs.isBOF())
        return items;
    const LectureChamp champ = [&rs](const QString& nom) { return rs.value(nom); };
    rs.MoveFirst();
    while (!rs.isEOF()) {
        // No pupil is skipped, even with a blank name, or later rows would stand for the wrong
        // pupil.
        items << ItemSelectionManuelle(champ);
        rs.MoveNext();
    }
    return items;
}
