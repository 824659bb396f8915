// The teacher's panel shows a stored teacher without the blanks that pad the record, so that what
// is typed at the end of a name is kept at the save; a box takes no more than its field holds.
#include "settings/ficheenseignant.h"
#include "settings/panneauensei.h"
#include "ui/uitest.h"
#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

TEST(PanneauEnseignant, ShowsTheNamesUnpaddedAndKeepsWhatIsTypedAtTheirEnd)
{
    ensureApp();
    PanneauEnseignant panneau(nullptr);
    FicheEnseignant stocke;
    stocke.prenom = QStringLiteral("Anne").leftJustified(FicheEnseignant::LongueurPrenom);
    stocke.nom = QStringLiteral("ROUX").leftJustified(FicheEnseignant::LongueurNom);
    stocke.classe = QStringLiteral("CP-A").leftJustified(FicheEnseignant::LongueurClasse);
    stocke.drapeaux = QString(FicheEnseignant::LongueurDrapeaux, QLatin1Char('0'));
    panneau.montre(stocke);
    EXPECT_EQ(panneau.PrenomEns->text(), QStringLiteral("Anne"));
    EXPECT_EQ(panneau.NomEns->text(), QStringLiteral("ROUX"));
    EXPECT_EQ(panneau.NomClasse->currentText(), QStringLiteral("CP-A"));
    panneau.PrenomEns->end(false);
    panneau.PrenomEns->insert(QStringLiteral("-Marie"));
    EXPECT_EQ(panneau.saisie().prenom, QStringLiteral("Anne-Marie"));
    EXPECT_EQ(panneau.PrenomEns->maxLength(), FicheEnseignant::LongueurPrenom);
    EXPECT_EQ(panneau.NomEns->maxLength(), FicheEnseignant::LongueurNom);
    panneau.PrenomEns->insert(QString(40, QLatin1Char('x')));
    EXPECT_EQ(panneau.PrenomEns->text().size(), FicheEnseignant::LongueurPrenom);
}
