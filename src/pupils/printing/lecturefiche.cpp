#include "db/recordset.h"
#include "platform/error.h"
#include "platform/vb.h"
#include "pupils/printing/fiches.h"
#include "settings/parascol.h"
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <memory>

QVariant LectureFiche::brut(const QString& nom) const
{
    try {
        return champ_(nom);
    } catch (const std::exception&) {
        return {};
    }
}

QString LectureFiche::T(const QString& nom) const
{
    const QVariant v = brut(nom);
    if (!v.isValid() || v.isNull())
        return {};
    if (v.typeId() == QMetaType::Double) {
        // A whole number gives its digits, without a decimal part.
        const double d = v.toDouble();
        if (d == double(qint64(d)))
            return QString::number(qint64(d));
    }
    return vb::Trim(v.toString());
}

QString LectureFiche::date(const QString& nom) const
{
    const QVariant v = brut(nom);
    const QDate d = v.isValid() && !v.isNull() ? v.toDate() : QDate();
    if (d.isValid() && d > QDate(1899, 12, 30))
        return vb::shortDate(d);
    return QStringLiteral("..........");
}

bool LectureFiche::vrai(const QString& nom) const
{
    const QVariant v = brut(nom);
    return v.isValid() && !v.isNull() && v.toBool();
}

QString LibellesFiche::divers(int k) const
{
    const QString l = r[size_t(7 + k)];
    return l.isEmpty() ? QStringLiteral("Divers %1").arg(k) : l;
}

LibellesFiche LibellesFiche::lis()
{
    LibellesFiche l;
    try {
        const LibellesEcole e = LitParascol();
        for (size_t n = 1; n < e.size(); ++n)
            l.r[n] = vb::Trim(e[n]);
    } catch (const plat::Error&) {
    }
    return l;
}

LectureChamp LectureRecordset(const db::Recordset& rs)
{
    auto index = std::make_shared<QHash<QString, int>>();
    return [&rs, index](const QString& nom) {
        auto it = index->constFind(nom);
        if (it == index->constEnd())
            it = index->insert(nom, rs.fieldIndex(nom));
        // An unknown field fails as a read by name does.
        return *it < 0 ? rs.value(nom) : rs.value(*it);
    };
}
