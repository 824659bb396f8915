#include "db/recordset.h"
#include "platform/error.h"
#include "platform/vb.h"
#include "pupils/printing/fiches.h"
#include "settings/parascol.h"
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

// The recordset's field of each name asked. A sheet asks its fields in the same order pupil
// after pupil: the name asked after the last one the time before is compared first, cheaper
// than hashing it.
struct PositionsChamps {
    QHash<QString, int> parNom;      // slot of each name asked
    std::vector<QString> noms;       // by slot
    std::vector<int> champs;         // the recordset's field, by slot
    std::vector<int> suivant = {-1}; // slot asked after slot k - 1 last time (0: first)
    int dernier = -1;

    int champ(const db::Recordset& rs, const QString& nom)
    {
        int& attendu = suivant[size_t(dernier + 1)];
        int slot = attendu;
        if (slot < 0 || noms[size_t(slot)] != nom) {
            auto it = parNom.constFind(nom);
            if (it == parNom.constEnd()) {
                it = parNom.insert(nom, int(noms.size()));
                noms.push_back(nom);
                champs.push_back(rs.fieldIndex(nom));
                suivant.push_back(-1);
            }
            slot = *it;
            suivant[size_t(dernier + 1)] = slot; // attendu may have moved with the vector
        }
        dernier = slot;
        return champs[size_t(slot)];
    }
    // An unknown field fails as a read by name does.
    QVariant valeur(const db::Recordset& rs, const QString& nom)
    {
        const int i = champ(rs, nom);
        return i < 0 ? rs.value(nom) : rs.value(i);
    }
};

LectureFiche::LectureFiche(const db::Recordset& rs) : rs_(&rs), positions_(std::make_shared<PositionsChamps>()) {}

QVariant LectureFiche::brut(const QString& nom) const
{
    try {
        return rs_ ? positions_->valeur(*rs_, nom) : champ_(nom);
    } catch (const std::exception&) {
        // A field the row does not hold prints empty, as the template's field shows it.
        return {};
    }
}

QString LectureFiche::T(const QString& nom) const
{
    if (rs_) {
        // A text field's text straight from the recordset; anything else as a value below.
        QString texte;
        try {
            const int i = positions_->champ(*rs_, nom);
            if (i >= 0 && rs_->textValue(i, texte)) {
                const QStringView t = vb::TrimView(texte);
                return t.size() == texte.size() ? texte : t.toString();
            }
        } catch (const std::exception&) {
            // A field the row does not hold prints empty, as the template's field shows it.
            return {};
        }
    }
    const QVariant v = brut(nom);
    if (!v.isValid() || v.isNull())
        return {};
    if (v.typeId() == QMetaType::QString) {
        // Most values have no blank to cut: the text itself, shared, not a copy.
        const QString& s = *static_cast<const QString*>(v.constData());
        const QStringView t = vb::TrimView(s);
        return t.size() == s.size() ? s : t.toString();
    }
    if (v.typeId() == QMetaType::Double) {
        // A whole number gives its digits, without a decimal part.
        const double d = v.toDouble();
        if (std::fabs(d) < 9e18 && d == double(qint64(d)))
            return QString::number(qint64(d));
    }
    return vb::Trim(v.toString());
}

QString LectureFiche::date(const QString& nom) const
{
    const QVariant v = brut(nom);
    const QDate d = v.isValid() && !v.isNull() ? v.toDate() : QDate();
    if (d.isValid() && d > QDate(1899, 12, 30)) {
        // Its ten letters put straight into the text: one date a sheet, ten thousand sheets.
        char16_t lettres[10];
        if (!vb::shortDateInto(d, lettres))
            return vb::shortDate(d);
        QString t(10, Qt::Uninitialized);
        std::memcpy(t.data(), lettres, sizeof lettres);
        return t;
    }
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
        // The labels unreadable: the sheet prints with blank labels rather than not at all.
    }
    return l;
}

LectureChamp LectureRecordset(const db::Recordset& rs)
{
    auto positions = std::make_shared<PositionsChamps>();
    return [&rs, positions](const QString& nom) { return positions->valeur(rs, nom); };
}
