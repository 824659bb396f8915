#pragma once
// The declarations behind schema.h, built once by its registry.
#include "db/schema/schema.h"

namespace db::schema {

std::vector<DatabaseSchema> allDatabases();

} // namespace db::schema
