// The pupils' database of a benchmark: made once in a temporary root, its `eleves` table
// filled with `pupils` rows whose fields come from the benchmark's own sample.
#pragma once
#include "db/database.h"
#include "db/recordset.h"
#include "db/schema/schema.h"
#include "platform/drivemap.h"
#include <QDir>
#include <QTemporaryDir>
#include <memory>

template <class Sample>
db::Database& baseEleves(int pupils, Sample sample)
{
    static QTemporaryDir dir;
    static std::shared_ptr<db::Database> d = [&] {
        QDir(dir.path()).mkpath(QStringLiteral("C"));
        plat::DriveMap::instance().setRoot(dir.path());
        const db::schema::DatabaseSchema& s = db::schema::database(QStringLiteral("eleves2000"));
        auto created = db::Database::create(QStringLiteral("C:\\eleves2000.mdb"), s);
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
    }();
    return *d;
}
