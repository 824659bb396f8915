#pragma once
// Another program's commit to a database: a connection of its own on the file, not one of this
// process's (whose writes the recordsets count), with the Jet collation and functions its keys
// and SQL need.
#include <QString>

void otherProgramWrites(const QString& winPath, const char* sql);
