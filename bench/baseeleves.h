// The pupils' database of a benchmark: made once in a temporary root (at `chemin`, a Windows
// path whose folders are made), its `eleves` table filled with `pupils` rows whose fields come
// from the benchmark's own sample.
#pragma once
#include "support/baseessai.h"
#include "support/cheminessai.h"
#include "db/database.h"
#include "db/recordset.h"
#include "db/schema/schema.h"
#include "platform/drivemap.h"
#include <QDate>
#include <QDir>
#include <QTemporaryDir>
#include <memory>

// The benchmark's temporary root, the drive map set on it, made once.
inline const QTemporaryDir& racineBench()
{
    static QTemporaryDir dir;
    static const bool prete = [] {
        // PERLINOR_BENCH_KEEP leaves the root and what the run wrote in it, to compare outputs.
        if (qEnvironmentVariableIsSet("PERLINOR_BENCH_KEEP")) {
            dir.setAutoRemove(false);
            qInfo("root: %s", qPrintable(dir.path()));
        }
        QDir(dir.path()).mkpath(QStringLiteral("C"));
        plat::DriveMap::instance().setRoot(dir.path());
        return true;
    }();
    (void)prete;
    return dir;
}

// A pupil on the roll (Sélection 0), every text field filled within its size, no photo.
inline QVariant EleveEchantillon(const db::schema::Field& f, int i)
{
    using FT = db::schema::FieldType;
    if (f.name == QStringLiteral("photo"))
        return QVariant();
    if (f.name == QStringLiteral("Sélection"))
        return 0;
    switch (f.type) {
    case FT::Text: return QStringLiteral("%1 é %2").arg(f.name).arg(i).left(f.size);
    case FT::Memo: return QStringLiteral("PS\r\nMS\r\nGS");
    case FT::DateTime: return QDate(2012, 1, 1).addDays(i % 3000);
    case FT::YesNo: return i % 2 != 0;
    case FT::Double: return 0.0;
    default: return i % 100;
    }
}

// A pupils' database of its own at chemin, open.
template <class Sample>
std::shared_ptr<db::Database> creeBaseEleves(int pupils, Sample sample, const QString& chemin)
{
    racineBench();
    plat::DriveMap::instance().mkPath(CheminEssai(chemin.left(chemin.lastIndexOf(QLatin1Char('\\')))));
    const db::schema::DatabaseSchema& s = db::schema::database(QStringLiteral("eleves2000"));
    auto created = BaseEssai(chemin, s);
    const db::schema::Table& t = *s.table(QStringLiteral("eleves"));
    created->BeginTrans();
    auto rs = created->openRecordset(QStringLiteral("eleves"));
    for (int i = 0; i < pupils; ++i) {
        rs->AddNew();
        for (size_t f = 0; f < t.fields.size(); ++f)
            rs->setValue(int(f), sample(t.fields[f], i));
        rs->Update();
    }
    created->CommitTrans();
    return created;
}

// The benchmark's one pupils' database, made at its first call.
template <class Sample>
db::Database& baseEleves(int pupils, Sample sample, const QString& chemin = QStringLiteral("C:\\eleves2000.mdb"))
{
    static std::shared_ptr<db::Database> d = creeBaseEleves(pupils, sample, chemin);
    return *d;
}
