#pragma once
// The current pupils' database eleves2000.mdb built from an older one: eleves.mdb (the first
// set of fields) or eleves2.mdb (the 2/98 set), row by row in the older table's order.
#include "start/migration.h"

class MigrationEleves : public Migration {
public:
    // Kind of the older database: 1 for ELEVES.MDB, 2 for ELEVES2.MDB.
    explicit MigrationEleves(int sorte);

protected:
    void remplit(const db::Recordset& source, db::Recordset& cible, int n) override;

private:
    int sorte_;
};
