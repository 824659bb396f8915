// The record panel's buttons that add, validate, cancel and re-enrol a record (validation
// itself in directio_validation.cpp).
#include "pupils/record/directio.h"
#include "db/recordset.h"
#include "ui/controls.h"
#include "ui/datacontrol.h"
#include "ui/dialogs.h"
#include <QLineEdit>
#include <QPushButton>

void directio::Confirmer_Click()
{
    ValideFiche();
}

void directio::Annulent_Click()
{
    AnnulationVolontaire = 1;
    AnnuleNouvelleFiche();
}

void directio::Deradie2_Click()
{
    Reinscrit();
    FicheModifiee = 1;
}

void directio::ajouter_Click()
{
    AjoutEleve();
}

void directio::AnnuleNouvelleFiche()
{
    // A pending new row, or whatever was typed, is dropped; the first pupil comes back.
    essaie([this] { Data1->Refresh(); });
    if (AnnulationVolontaire == 0)
        ui::MsgBox(QStringLiteral("Entrée vide,fiche annulée..."), ui::vbOKOnly, QStringLiteral(" Annulation de fiche"));
    AjoutEnCours = 0;
    ActiveCommandesFiche(true);
    RensGen->setEnabled(true);
}

void directio::Reinscrit()
{
    db::Recordset* rs = Data1->Recordset();
    if (!rs || rs->isEOF() || rs->isBOF()) {
        // An empty struck-off view has nobody to re-enrol: nothing is written, nothing said.
        FicheModifiee = 1;
        return;
    }
    essaie([this, rs] {
        rs->Edit();
        FicheModifiee = 1;
        Text1->setText(QStringLiteral("0"));
        rs->Update();
    });
}

// The addition of a pupil comes with its own issue.
void directio::AjoutEleve() {}

// The choice of the photo file comes with the photo.
void directio::FicPhoto_Click() {}
