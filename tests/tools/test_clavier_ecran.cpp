// The phone book and the notepad on a real screen (Xvfb), by keyboard alone, keys typed by
// xdotool: each opened by Enter on its button, a new entry whose several-line address (a new note
// whose message) is left by Tab with no tab stored, ended by Enter on "Valider". What the file
// holds afterwards is checked.
#include "db/database.h"
#include "db/recordset.h"
#include "db/schema/schema.h"
#include "kernel/globals.h"
#include "support/baseessai.h"
#include "support/ecranreel.h"
#include "support/interruption.h"
#include "support/machineneeds.h"
#include "support/testroot.h"
#include "tools/formulaires.h"
#include "tools/outils.h"
#include "ui/forms.h"
#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

const QString Donnees = QStringLiteral("C:\\Perlinor\\datas\\");

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

} // namespace

ENTREE_ENFANT(AgendaEcran)
{
    ecranreel::prepareApplication();
    TestRoot root(QDate(2026, 11, 16));
    DossierDonnees = Donnees;
    DossierProgramme = u("C:\\Perlinor\\");
    QDir().mkpath(root.native(Donnees));
    {
        auto base = BaseEssai(Donnees + u("BLOCAGEN.MDB"), db::schema::database(u("blocagen")));
        base->execute(u("INSERT INTO Agenda (nom, téléphone, adresse) VALUES ('ECOLE', '0549000000', 'RUE')"));
        base->close();
    }
    EnregistreFormulairesOutils();
    auto* f = ui::Forms::load<outils>(u("outils"));
    ASSERT_TRUE(f);
    // F12: what the phone book's file holds.
    ecranreel::Temoin temoin({}, [] {
        auto base = db::Database::open(Donnees + u("BLOCAGEN.MDB"));
        QStringList lignes;
        for (auto rs = base->openRecordset(u("select nom, téléphone, adresse from Agenda order by nom")); !rs->isEOF();
             rs->MoveNext())
            lignes << QStringList{rs->value(u("nom")).toString(), rs->value(u("téléphone")).toString(),
                                  rs->value(u("adresse")).toString()}
                          .join(u("|"));
        QStringList notes;
        for (auto rs = base->openRecordset(u("select nom from BLOCNOTES")); !rs->isEOF(); rs->MoveNext())
            notes << rs->value(u("nom")).toString();
        return ecranreel::uneLigne(lignes.join(u(" / ")) + u(" // ") + notes.join(u(" / ")));
    });
    ecranreel::Temoin::attend(f, f->Numtel);
    qApp->exec();
    ui::Forms::clear();
}

TEST(AgendaEcranReel, AnEntryAndANoteTypedWithTabsFromTheirButtonsStoreWhatWasTyped)
{
    if (const QString manque = ecranreel::manqueClavier(); !manque.isEmpty())
        SKIP_WITHOUT(manque.toStdString());
    ecranreel::Xvfb x;
    ASSERT_TRUE(x.demarre(u("800x600x24"))) << "Xvfb did not start";
    QProcess enfant;
    ASSERT_TRUE(ecranreel::lanceEnfant(enfant, x, u("AgendaEcran"), u("OUTILS")));
    // Opened by Enter: the focus is in the phone book. "Ajouter" is reached by Shift+Tab: a box
    // entered makes the entry shown one being changed, and turns "Ajouter" off.
    ASSERT_TRUE(ecranreel::touches(x, {u("Return")}));
    ASSERT_EQ(ecranreel::focusSur(x, enfant), u("GrilleTelep"));
    ASSERT_EQ(ecranreel::toucheJusqua(x, enfant, u("T_Ajouter"), u("shift+Tab")), u("T_Ajouter"));
    ASSERT_TRUE(ecranreel::touches(x, {u("Return")}));
    ASSERT_EQ(ecranreel::focusSur(x, enfant), u("NomTelep"));
    for (const char* texte : {"MAIRIE", "0549111111", "RUE DES ECOLES"}) {
        ASSERT_TRUE(ecranreel::tape(x, u(texte)));
        ASSERT_TRUE(ecranreel::touches(x, {u("Tab")}));
    }
    ASSERT_EQ(ecranreel::focusSur(x, enfant), u("T_Valider"));
    ASSERT_TRUE(ecranreel::touches(x, {u("Return")}));

    // Closed by its button: the focus back on the phone book's; on to the notepad's, Enter.
    ASSERT_EQ(ecranreel::toucheJusqua(x, enfant, u("T_Quitter")), u("T_Quitter"));
    ASSERT_TRUE(ecranreel::touches(x, {u("Return")}));
    ASSERT_EQ(ecranreel::focusSur(x, enfant), u("Numtel"));
    ASSERT_EQ(ecranreel::toucheJusqua(x, enfant, u("blocnotes")), u("blocnotes"));
    ASSERT_TRUE(ecranreel::touches(x, {u("Return")}));
    // No note yet: "Ajouter" has the focus; a note typed, its message left by Tab, Enter.
    ASSERT_EQ(ecranreel::focusSur(x, enfant), u("B_Ajouter"));
    ASSERT_TRUE(ecranreel::touches(x, {u("Return")}));
    ASSERT_EQ(ecranreel::toucheJusqua(x, enfant, u("B_Nom")), u("B_Nom"));
    ASSERT_TRUE(ecranreel::tape(x, u("Boite de 12")));
    ASSERT_TRUE(ecranreel::touches(x, {u("Tab")}));
    ASSERT_EQ(ecranreel::focusSur(x, enfant), u("B_Valider"));
    ASSERT_TRUE(ecranreel::touches(x, {u("Return")}));
    EXPECT_EQ(ecranreel::demande(x, enfant, u("F12")),
              u("ECOLE|0549000000|RUE / MAIRIE|0549111111|RUE DES ECOLES // Boite de 12"));
    EXPECT_TRUE(enfant.waitForFinished(30000)) << enfant.readAllStandardError().toStdString();
    EXPECT_EQ(enfant.exitCode(), 0);
}
