// The electors list of the tools module: the choice of order, kind and address lines, then
// the list shown in the report panel and written whole to ~liste.txt, which the report's
// print button prints. The heading is kept from the request to OK, so the file is never left
// open while the user chooses.
#include "kernel/globals.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/vb.h"
#include "tools/controles.h"
#include "tools/electeurs.h"
#include "tools/outils.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/twips.h"
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

void outils::construitChoixElect()
{
    ChoixElect = new ui::Panel(fond(), QStringLiteral("ChoixElect"));
    ChoixElect->hide();
    Panel3D5 = new ui::Panel(ChoixElect, QStringLiteral("Panel3D5"));
    Panel3D5->setCaption(QStringLiteral("Indiquez vos préférences"));
    ui::place(Panel3D5, 120, 120, 8895, 495);
    // Two panels, so one order and one kind are chosen.
    Panel3D6 = new ui::Panel(ChoixElect, QStringLiteral("Panel3D6"));
    ui::place(Panel3D6, 120, 720, 4380, 1095);
    Option1 = controle<QRadioButton>(Panel3D6, QStringLiteral("Option1"), QStringLiteral("Liste par ordre alphabétique"),
                                     120, 120, 4140, 375);
    Option2 = controle<QRadioButton>(Panel3D6, QStringLiteral("Option2"), QStringLiteral("Liste par classe"), 120, 570,
                                     4140, 375);
    Panel3D7 = new ui::Panel(ChoixElect, QStringLiteral("Panel3D7"));
    ui::place(Panel3D7, 4635, 720, 4380, 1095);
    Option3 = controle<QRadioButton>(Panel3D7, QStringLiteral("Option3"), QStringLiteral("Liste simple"), 120, 120,
                                     4140, 375);
    Option4 = controle<QRadioButton>(Panel3D7, QStringLiteral("Option4"), QStringLiteral("Liste pour émargement"), 120,
                                     570, 4140, 375);
    Label5 = controle<QLabel>(ChoixElect, QStringLiteral("Label5"), QStringLiteral("Inclure dans l'impression :"), 120,
                              1935, 8895, 300);
    P_Adresse = controle<QCheckBox>(ChoixElect, QStringLiteral("P_Adresse"), QStringLiteral("N° + Nom de rue"), 120,
                                    2295, 2880, 375);
    P_Lieux = controle<QCheckBox>(ChoixElect, QStringLiteral("P_Lieux"), QStringLiteral("Lieu dit"), 3120, 2295, 2880,
                                  375);
    P_Ville = controle<QCheckBox>(ChoixElect, QStringLiteral("P_Ville"), QStringLiteral("Code Postal + Ville"), 6120,
                                  2295, 2880, 375);
    OKElect = controle<QPushButton>(ChoixElect, QStringLiteral("OKElect"), QStringLiteral("OK"), 3540, 2895, 2055, 615);
    handle(OKElect, &QPushButton::clicked, [this] { OKElect_Click(); });
}

void outils::EnteteElecteurs()
{
    Panel3D4->setCaption(QStringLiteral("Electeurs"));
    ouvrePanneau(ChoixElect);
    ListStat->clear();
    lignesRapport_.clear();
    const QStringList parascol = LibellesParascol();
    MailEcole = vb::Trim(parascol[11]);
    // A new request starts the heading again.
    enteteElecteurs_ = EnteteListeElecteurs(parascol, plat::Clock::today());
    ecritLignes(enteteElecteurs_);
}

void outils::OKElect_Click()
{
    ChoixElect->hide();
    Panel3D4->setCaption(QStringLiteral("Electeurs"));
    ouvrePanneau(CadreStat);
    ui::MsgBox(AvertissementElecteurs());
    // The pending heading, whatever another tool showed or wrote meanwhile.
    ListStat->clear();
    lignesRapport_.clear();
    ecritLignes(enteteElecteurs_);
    if (Option1->isChecked() || Option2->isChecked()) {
        OptionsElecteurs o;
        o.parClasse = Option2->isChecked();
        o.emargement = Option4->isChecked();
        o.adresse = P_Adresse->isChecked();
        o.lieux = P_Lieux->isChecked();
        o.ville = P_Ville->isChecked();
        try {
            ecritLignes(CorpsElecteurs(lisEleves(RequeteElecteurs(o.parClasse)), o));
        } catch (const plat::Error&) {
            // the list ends where the pupils could not be read
        }
    }
    ecritRapport();
}
