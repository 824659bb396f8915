#pragma once
// The pupils' form on a data folder built by the test: C:\Perlinor\datas named in PERLIN32.INI,
// the globals the form reads, an empty eleves2000.mdb open in base_, the boxes scripted.
#include "db/database.h"
#include "db/schema/schema.h"
#include "kernel/configuration.h"
#include "kernel/globals.h"
#include "pupils/record/directio.h"
#include "support/baseessai.h"
#include "support/testroot.h"
#include "ui/dialogs.h"
#include "ui/form.h"
#include "ui/forms.h"
#include "ui/uitest.h"
#include <QDir>
#include <gtest/gtest.h>
#include <memory>

inline const QString Donnees = QStringLiteral("C:\\Perlinor\\datas\\");

// Stands in for the start module: its load unloads the module forms, as the real one does.
class DepartFictif : public ui::Form {
public:
    DepartFictif() : ui::Form(QStringLiteral("Depart")) {}
    void Form_Load() override { ui::Forms::unload(QStringLiteral("directio")); }
};

class FormulaireEleves : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureApp();
        QDir().mkpath(root_.native(QStringLiteral("C:\\Perlinor\\datas")));
        root_.writeFile(QStringLiteral("C:\\KTREP\\PERLIN32.INI"), FicheConfig{QStringLiteral("C:\\Perlinor\\datas")}.write());
        DossierConfig = QStringLiteral("C:\\KTREP");
        DossierDonnees = Donnees;
        AnneeScolaire = 2027;
        ModeAffichage = 0;
        ModeSauvegardeChamps = 0; // as the start module leaves them, whichever test ran before
        SelectionManuelle = 0;
        base_ = BaseEssai(Donnees + QStringLiteral("eleves2000.mdb"), db::schema::database("eleves2000"));
    }
    void TearDown() override
    {
        ui::Forms::clear();
        if (base_)
            base_->close();
    }

    // The configuration enrolpad reads: the data folder, then the program folder.
    void configurationEnrolpad()
    {
        root_.writeFile(QStringLiteral("C:\\KTREP\\PERLIN32.INI"),
                        FicheConfig{QStringLiteral("C:\\Perlinor\\datas")}.write()
                            + FicheConfig{QStringLiteral("C:\\Perlinor")}.write());
    }
    // base_ becomes the pupils' base of that program: enrolpad's made empty, perlin2001's as
    // SetUp made it.
    void prendBaseDe(bool enrolpad)
    {
        if (enrolpad)
            configurationEnrolpad();
        base_->close();
        base_ = enrolpad ? BaseEssai(Donnees + QStringLiteral("diruzo2000.mdb"), db::schema::database("eleves2000"))
                         : db::Database::open(Donnees + QStringLiteral("eleves2000.mdb"));
    }

    // The form of this profile, registered and loaded.
    directio* charge(const ProfilEleves& profil = ProfilEleves::perlin2001())
    {
        EnregistreFormulaireEleves(profil);
        return ui::Forms::load<directio>(QStringLiteral("directio"));
    }

    TestRoot root_{QDate(2026, 12, 12)};
    ui::ScopedScriptedDialogs boites_;
    std::shared_ptr<db::Database> base_;
};
