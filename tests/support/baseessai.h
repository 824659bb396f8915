#pragma once
// A database a test (or a benchmark) makes empty in its own scratch folder, from a schema.
#include "db/database.h"
#include "db/schema/schema.h"
#include "platform/writepath.h"
#include <memory>

// Its path is given a reason rather than a lock: the database is made whole from the schema under
// a name of its own and renamed into place, following no reading of what stood there, which is
// what WholeRewrite promises wherever the folder is. The folder's whole lock would not do: a test
// often holds a share of its data folder (a session, another program it started) while it makes
// one.
inline std::shared_ptr<db::Database> BaseEssai(const QString& winPath, const db::schema::DatabaseSchema& s)
{
    return db::Database::create(plat::UngroupedPath(plat::Ungrouped::WholeRewrite, winPath), s);
}
