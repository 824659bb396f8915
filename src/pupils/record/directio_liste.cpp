// The list view of the current selection: the grid and ~liste.txt, and the switches that give
// the panels and menus back after the selection panel.
#include "kernel/globals.h"
#include "pupils/record/directio.h"
#include "pupils/selection/listeeleves.h"
#include "ui/controls.h"
#include "ui/datacontrol.h"
#include "ui/dialogs.h"
#include "ui/form.h"
#include "ui/forms.h"
#include <QAction>
#include <QMenu>

void directio::AfficheListe()
{
    for (size_t c = 1; c < TitresColonnes.size(); ++c)
        TitresColonnes[c].clear();
    ui::Hourglass sablier;
    ListeDesEleves2->hide();
    ChargeChampsAffiches();
    if (ChampChoisi == 0) {
        // The chooser has been asked for: the list stays empty and hidden, its file holds its
        // title only.
        ListeDesEleves->remplit({}, {});
        EcritFichierListe({}, profil_.titreListe);
        return;
    }
    const TitresDivers divers = LitTitresDivers();
    ListeEleves liste;
    liste.largeurs = LargeursDeDepart(*ListeDesEleves, int(TitresListe(ChampsChoisis, divers).size()));
    // ~liste.txt is written as the lines come; it takes its place once the grid is filled.
    EcritureListe fichier(profil_.titreListe);
    // Whatever was built before a failure is put in the grid and written, then the failure
    // goes on to the caller with the panel left hidden.
    const auto termine = [this, &liste, &fichier](bool montre) {
        RemplitGrille(*ListeDesEleves, liste);
        for (qsizetype c = 0; c < liste.titres.size() && c < qsizetype(TitresColonnes.size()); ++c)
            TitresColonnes[size_t(c)] = liste.titres[c];
        if (!liste.lignes.isEmpty())
            LigneCourante = liste.lignes.last().toString();
        fichier.termine(liste.lignes);
        if (montre)
            ListeDesEleves2->show();
    };
    try {
        if (db::Recordset* rs = Data1->Recordset()) {
            const ui::DataControl::Walk parcours(*Data1);
            ConstruitListe(*rs, ChampsChoisis, divers, MesureurListe(), liste,
                           [&fichier](const LignesListe& lignes) { fichier.suit(lignes); });
        }
        else
            liste.titres = TitresListe(ChampsChoisis, divers);
    } catch (...) {
        termine(false);
        throw;
    }
    termine(true);
}

void directio::ActivePanneaux()
{
    ListeDesEleves2->setEnabled(true);
    RensGen->setEnabled(true);
    if (ModeAffichage == 1)
        RensGen->show();
    else if (ModeAffichage == 2)
        ListeDesEleves2->show();
}

void directio::ActiveMenus()
{
    for (QMenu* m : {fichier, selection, affichage})
        m->menuAction()->setEnabled(true);
}

void directio::chlistepar_Click()
{
    OuvreChoixChamps(1);
}

void directio::ficexport_Click()
{
    OuvreChoixChamps(2);
}

void directio::OuvreChoixChamps(qint16 mode)
{
    // The chooser unloads this form: what is typed is written on its pupil first.
    if (!Data1->passes(ui::vbDataActionUnload))
        return;
    ModeOuvertureChamps = mode;
    ModeSauvegardeChamps = mode;
    ui::Forms::load(QStringLiteral("Paramt"));
}

void directio::DemandeChoixChamps(qint16 mode, const QString& message)
{
    ui::MsgBox(message, ui::vbExclamation, QStringLiteral("Perlinor - Paramètres"));
    OuvreChoixChamps(mode);
}
