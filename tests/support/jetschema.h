#pragma once
// Jet fixtures of this system's own tables, as the Windows versions kept them: the columns of a
// table's declaration, the rows given field by field (a field not given is Null).
#include "db/schema/schema.h"
#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QVariant>
#include <utility>
#include <vector>

namespace jetschema {

using Ligne = std::vector<std::pair<QString, QVariant>>;

inline QString typeJet(db::schema::FieldType t)
{
    using T = db::schema::FieldType;
    switch (t) {
    case T::Text: return QStringLiteral("text");
    case T::Memo: return QStringLiteral("memo");
    case T::Byte: return QStringLiteral("byte");
    case T::Integer: return QStringLiteral("integer");
    case T::Long:
    case T::Counter: return QStringLiteral("long");
    case T::Single: return QStringLiteral("single");
    case T::Double: return QStringLiteral("double");
    case T::Currency: return QStringLiteral("currency");
    case T::DateTime: return QStringLiteral("datetime");
    case T::YesNo: return QStringLiteral("boolean");
    }
    return {};
}

// A currency as a qint64 of ten-thousandths, a date as QDate or QDateTime.
inline QJsonValue valeurJet(const db::schema::Field& f, const QVariant& v)
{
    if (f.type == db::schema::FieldType::YesNo)
        return v.isValid() && v.toInt() != 0;
    if (!v.isValid())
        return QJsonValue::Null;
    switch (v.typeId()) {
    case QMetaType::QDate: return v.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    case QMetaType::LongLong: {
        const qint64 n = v.toLongLong();
        const quint64 a = n < 0 ? 0 - quint64(n) : quint64(n); // the lowest has no positive twin
        return QStringLiteral("%1%2.%3").arg(n < 0 ? "-" : "").arg(a / 10000).arg(a % 10000, 4, 10, QLatin1Char('0'));
    }
    case QMetaType::QString: return v.toString();
    case QMetaType::Bool: return v.toBool();
    default: return v.toDouble();
    }
}

// A table of a format ("jet3", "jet4") with the declared fields of t, under the name given.
inline QJsonObject table(const db::schema::Table& t, const std::vector<Ligne>& lignes, const QString& nom = {})
{
    QJsonArray colonnes;
    for (const db::schema::Field& f : t.fields) {
        QJsonArray c{f.name, typeJet(f.type)};
        if (f.type == db::schema::FieldType::Text)
            c.append(f.size > 0 ? f.size : 255);
        colonnes.append(c);
    }
    QJsonArray rows;
    for (const Ligne& l : lignes) {
        QJsonArray row;
        for (const db::schema::Field& f : t.fields) {
            QVariant v;
            for (const auto& [champ, valeur] : l)
                if (champ.compare(f.name, Qt::CaseInsensitive) == 0)
                    v = valeur;
            row.append(valeurJet(f, v));
        }
        rows.append(row);
    }
    return {{"name", nom.isEmpty() ? t.name : nom}, {"columns", colonnes}, {"rows", rows}};
}

inline QJsonObject base(const QString& format, const QJsonArray& tables)
{
    return {{"format", format}, {"tables", tables}};
}

} // namespace jetschema
