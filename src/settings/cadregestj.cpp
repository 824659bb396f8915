/*
 * Shows five check boxes for the daily services and saves them, in the order of cases(), which is
 * also that of the options read and written. ChargeGestJour fills the boxes from the file and
 * shows the panel; ValidGest_Click writes them back. Both go through plat::writeUnder, so they
 * work under the file's lock. touchees_ and charge_ link the two: a reload spares the boxes with
 * unsaved clicks until a write succeeds.
 */
#include "settings/cadregestj.h"
#include "kernel/globals.h"
#include "kernel/messages.h"
#include "platform/error.h"
#include "settings/gestjour.h"
#include "settings/hoteparametres.h"
#include "ui/dialogs.h"
#include "ui/form.h"
#include "ui/twips.h"
#include <QCheckBox>
#include <QPushButton>

CadreGestJour::CadreGestJour(HoteParametres& depart, QWidget* parent)
    : ui::Panel(parent, QStringLiteral("CadreGestJ")), depart_(depart)
{
    Panel3D3 = new ui::Panel(this, QStringLiteral("Panel3D3"));
    Panel3D3->setCaption(QStringLiteral("Cochez les travaux qui doivent se réaliser chaque jour."));
    ui::place(Panel3D3, 120, 120, 6015, 495);
    const struct {
        QCheckBox** membre;
        const char* nom;
        const char* texte;
    } boites[] = {
        {&PresEc, "PresEc", "Saisie des Présences à l'école"},
        {&PresRest, "PresRest", "Saisie des Présences au Restaurant Scolaire"},
        {&presGardM, "presGardM", "Saisie des Présences à la Garderie  du Matin"},
        {&PresGardS, "PresGardS", "Saisie des Présences à la Garderie du Soir"},
        {&PresEtude, "PresEtude", "Saisie des Présences à l'Etude du Soir"},
    };
    // Tops run from 840 to 2760 in steps of 480; haut ends at 3240, which puts the button at 3360.
    int haut = 840;
    for (const auto& b : boites) {
        *b.membre = new QCheckBox(QString::fromUtf8(b.texte), this);
        (*b.membre)->setObjectName(QString::fromUtf8(b.nom));
        ui::place(*b.membre, 480, haut, 5415, 375);
        haut += 480;
    }
    ValidGest = new QPushButton(QStringLiteral("Valider"), this);
    ValidGest->setObjectName(QStringLiteral("ValidGest"));
    ui::place(ValidGest, 2160, haut + 120, 1935, 495);

    // Canteen and day-care children are at school: ticking one of them ticks class attendance.
    for (QCheckBox* c : {PresRest, presGardM, PresGardS}) {
        depart_.formulaire().handle(c, &QCheckBox::clicked, [this, c] {
            if (c->isChecked() && !PresEc->isChecked()) {
                // setChecked does not emit clicked, so the handler that fills touchees_ does not
                // run for PresEc and its mark, index 0, is set here.
                PresEc->setChecked(true);
                touchees_[0] = true;
            }
        });
    }
    for (int k = 0; k < 5; ++k)
        connect(cases()[size_t(k)], &QCheckBox::clicked, this, [this, k] { touchees_[size_t(k)] = true; });
    depart_.formulaire().handle(ValidGest, &QPushButton::clicked, [this] { ValidGest_Click(); });
}

void CadreGestJour::ChargeGestJour()
{
    RubriqueAide = 9;
    // Creation and reading share one lock, so no other holder of it can come between them.
    const auto issue = plat::writeUnder<GroupeGestJour>(DossierDonnees, [](const VerrouGestJour& verrou) {
        CreeOptionsGestJour(verrou, QStringLiteral("0"));
        return LitOptionsGestJour();
    });
    if (issue.error) {
        AfficheErreur(*issue.error, ui::vbExclamation);
        return;
    }
    if (const auto& options = *issue.result) {
        // What the user ticked or unticked and has not validated stays as it is (another page of the
        // parameters shown meanwhile loads this one again); the other boxes show the file.
        for (int k = 0; k < 5; ++k)
            if (!charge_ || !touchees_[size_t(k)])
                cases()[size_t(k)]->setChecked((*options)[size_t(k)]);
    }
    charge_ = true;
    // Walked backwards so that the last call, the one that counts, gives the focus to the first
    // box, PresEc.
    for (int k = 4; k >= 0; --k)
        cases()[size_t(k)]->setFocus();
    show();
}

void CadreGestJour::ValidGest_Click()
{
    std::array<bool, 5> options{};
    for (int k = 0; k < 5; ++k)
        options[size_t(k)] = cases()[size_t(k)]->isChecked();
    const bool ecrit = DitEcriture(plat::writeUnder<GroupeGestJour>(
        DossierDonnees, [&](const VerrouGestJour& verrou) { EcritOptionsGestJour(verrou, options); }));
    // Written or not, the button says the file as it now is, another program's change included.
    depart_.verifieGestJour();
    // After a failed write the marks stay, so the next load does not replace the user's unsaved
    // ticks with the file's values.
    if (ecrit) {
        touchees_.fill(false);
        RubriqueAide = 1;
    }
}
