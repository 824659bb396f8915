#pragma once
// A fresh C:\ELEVES2000.MDB in the folder PERLINOR_SCENARIO_DATA names, for the tests run by
// hand that write the databases of the scenarios.
#include "support/baseessai.h"
#include "db/database.h"
#include "db/schema/schema.h"
#include "platform/drivemap.h"
#include <QDir>
#include <QFile>
#include <memory>

// The new database, the drive map rooted in that folder; nullptr when the variable is not set.
inline std::shared_ptr<db::Database> baseScenario()
{
    const QString dossier = qEnvironmentVariable("PERLINOR_SCENARIO_DATA");
    if (dossier.isEmpty())
        return nullptr;
    QDir().mkpath(dossier + QStringLiteral("/C"));
    plat::DriveMap::instance().setRoot(dossier);
    QFile::remove(dossier + QStringLiteral("/C/ELEVES2000.MDB"));
    return BaseEssai(QStringLiteral("C:\\ELEVES2000.MDB"), db::schema::database("eleves2000"));
}
