#pragma once
// The current supplies and inventory databases built from the older ones: FOURNIT2.MDB from
// FOURNIT.MDB (table Fournit1) and INVENTA2.MDB from INVENTAI.MDB (table INVENTAI), each
// empty or missing field given a fixed value.
#include "start/migration.h"

class MigrationFournitures : public Migration {
public:
    MigrationFournitures();

protected:
    void remplit(const db::Recordset& source, db::Recordset& cible, int n) override;
};

class MigrationInventaire : public Migration {
public:
    MigrationInventaire();

protected:
    void remplit(const db::Recordset& source, db::Recordset& cible, int n) override;
};
