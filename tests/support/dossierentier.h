#pragma once
// The data folder held whole by the test, as the start holds it while it settles, converts and
// migrates, or a restore while it replaces files: what is written for the whole folder is
// refused without it. Taken once the folder stands, let go when the object goes.
#include "platform/folderlock.h"
#include <QString>
#include <gtest/gtest.h>

class DossierEntier {
public:
    explicit DossierEntier(const QString& dossier) : verrou_(dossier)
    {
        verrou_.lock(plat::FolderLock::Mode::Exclusive, QStringLiteral("essai"));
        EXPECT_TRUE(plat::FolderLock::heldWhole(dossier)) << qPrintable(dossier);
    }

private:
    plat::FolderLock verrou_;
};
