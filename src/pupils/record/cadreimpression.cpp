/*
 * Runs the print frame of the pupils' form, from the choice of a print to the handing over of the
 * document. A menu action sets form_.ModeImpression (1 for record sheets, 2 for the column list)
 * and shows the frame, then LanceImpression picks the print from that mode. SelectionManuelle says
 * whether the rows picked in B_Liste restrict the print; those rows match pupils by position, so
 * the list must be dropped when the selection changes. Printing moves the form's own recordset,
 * which is why the print and cancel paths refresh Data1 afterwards.
 */
#include "pupils/record/cadreimpression.h"
#include "db/recordset.h"
#include "kernel/document.h"
#include "kernel/globals.h"
#include "kernel/messages.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/rundocuments.h"
#include "pupils/printing/impressionfiches.h"
#include "pupils/printing/lancedocument.h"
#include "pupils/printing/listeimprimee.h"
#include "pupils/printing/modeimpression.h"
#include "pupils/printing/selectionmanuelle.h"
#include "pupils/record/directio.h"
#include "ui/controls.h"
#include "ui/datacontrol.h"
#include "ui/dialogs.h"
#include "ui/form.h"
#include "ui/forms.h"
#include "ui/twips.h"
#include <QAction>
#include <QListWidget>
#include <QPushButton>

namespace {

// Returns the widget so that it can be created, named and stored in one expression.
template <class T> T* nomme(T* w, const char* nom)
{
    w->setObjectName(QString::fromUtf8(nom));
    return w;
}

} // namespace

CadreImpression::CadreImpression(directio& form, QWidget* parent) : QGroupBox(parent), form_(form)
{
    setObjectName(QStringLiteral("CadreImpression"));
    setTitle(QStringLiteral("Impression"));
    QFont police(QStringLiteral("MS Sans Serif"));
    police.setPointSizeF(8.25);
    police.setBold(true);
    police.setUnderline(true);
    setFont(police);
    hide();

    // The controls' fonts are whole fonts of their own: neither bold nor underlined as the
    // frame's caption is (a font set on a child only overrides what it names).
    QFont normale = form.font();
    normale.setBold(false);
    normale.setUnderline(false);
    SSPanel2 = new ui::Panel(this, QStringLiteral("SSPanel2"));
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSizeF(8.25);
    arial.setBold(false);
    arial.setUnderline(false);
    SSPanel2->setFont(arial);
    SSPanel2->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    SSPanel2->setCaption(QStringLiteral(
        "Vous pouvez sélectionner manuellement, parmi les fiches sélectionnées dans le logiciel, celles qui vous "
        "intéressent en cliquant  sur le 1er nom à imprimer, puis, en gardant la touche Ctrl enfoncée, sur les autres "
        "noms. Si vous ne choisissez pas la sélection manuelle, toutes les fiches sélectionnées dans la gestion des "
        "élèves seront prises en compte pour l'impression."));
    ui::place(SSPanel2, 60, 240, 3525, 2595);
    B_Selmanuelle = nomme(new QPushButton(QStringLiteral("Sélectionner manuellement"), SSPanel2), "B_Selmanuelle");
    ui::place(B_Selmanuelle, 360, 1800, 2865, 615);
    B_Liste = nomme(new QListWidget(this), "B_Liste");
    B_Liste->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ui::place(B_Liste, 3660, 180, 4095, 4515);
    B_Liste->hide();
    B_Imprimer = nomme(new QPushButton(QStringLiteral("Lancer l'Impression"), this), "B_Imprimer");
    ui::place(B_Imprimer, 420, 2910, 2895, 885);
    AnnuleImprimer = nomme(new QPushButton(QStringLiteral("Annuler"), this), "AnnuleImprimer");
    ui::place(AnnuleImprimer, 420, 3810, 2895, 375);
    for (QWidget* w : {static_cast<QWidget*>(B_Selmanuelle), static_cast<QWidget*>(B_Liste),
                       static_cast<QWidget*>(B_Imprimer), static_cast<QWidget*>(AnnuleImprimer)})
        w->setFont(normale);

    form.handle(B_Selmanuelle, &QPushButton::clicked, [this] { B_Selmanuelle_Click(); });
    form.handle(AnnuleImprimer, &QPushButton::clicked, [this] { AnnuleImprimer_Click(); });
    form.handle(form.impform, &QAction::triggered, [this] { impform_Click(); });
    form.handle(form.Impliste, &QAction::triggered, [this] { Impliste_Click(); });
    // enrolpad has neither the print modes nor the column list.
    if (form.ConfImp)
        form.handle(form.ConfImp, &QAction::triggered, [this] { ConfImp_Click(); });
    if (form.impcolonnes)
        form.handle(form.impcolonnes, &QAction::triggered, [this] { impcolonnes_Click(); });
    if (form.chimpress)
        form.handle(form.chimpress, &QAction::triggered, [this] { chimpress_Click(); });
    form.handle(B_Imprimer, &QPushButton::clicked, [this] { LanceImpression(); });
    form.handle(B_Liste, &QListWidget::itemDoubleClicked, [this] { LanceImpression(); });
    // A new record source makes the rows of B_Liste stand for other pupils, so the manual
    // selection is dropped at once.
    connect(form.Data1, &ui::DataControl::RecordSourceChanged, this, &CadreImpression::OublieSelectionManuelle);
}

// Shared by both print modes; ModeImpression must be set before the call because the button's
// caption depends on it. Enabling the frame is needed because ImprimeFiches leaves it disabled
// when it ends.
void CadreImpression::AfficheCadreImpression()
{
    form_.MasquePanneauCourant();
    show();
    setEnabled(true);
    B_Imprimer->setText(form_.ModeImpression == 2 ? QStringLiteral("Impression dans Write")
                                                  : QStringLiteral("Lancer l'Impression"));
}

// Returns to printing the whole selection. Rows kept from an earlier selection would tick the
// wrong pupils, since only their position links them to a record.
void CadreImpression::OublieSelectionManuelle()
{
    B_Liste->clear();
    B_Liste->hide();
    SelectionManuelle = 0;
}

void CadreImpression::ConfImp_Click()
{
    ConfImp();
}

void CadreImpression::impform_Click()
{
    // The card is hidden only once what is typed on it is written: refused, it stays shown.
    if (!form_.Data1->passes())
        return;
    // Each new print starts on the whole selection, until B_Selmanuelle is clicked.
    SelectionManuelle = 0;
    form_.ModeImpression = 1;
    AfficheCadreImpression();
}

void CadreImpression::Impliste_Click()
{
    // This menu entry prints only from the list display (ModeAffichage 2) and does not go through
    // the frame or ModeImpression.
    if (ModeAffichage == 2)
        LanceTraitementTexte();
    else
        ui::MsgBox(QStringLiteral("Passez en mode liste pour imprimer et relancez l'impression."), ui::vbCritical,
                   QStringLiteral("Impression de la liste"));
}

void CadreImpression::B_Selmanuelle_Click()
{
    if (!form_.ListeDesEleves2->isHidden())
        form_.ListeDesEleves2->hide();
    if (!form_.RensGen->isHidden())
        form_.RensGen->hide();
    // Cleared before refilling, so a second click does not add every pupil twice.
    B_Liste->clear();
    SelectionManuelle = 1;
    {
        ui::Hourglass sablier;
        // Declared outside the guarded call: if reading raises or there is no recordset, it stays
        // empty and the list is shown without rows.
        QStringList items;
        form_.essaie([this, &items] {
            if (db::Recordset* rs = form_.Data1->Recordset()) {
                // Held for as long as the recordset moves, and released before the list is filled.
                const ui::DataControl::Walk parcours(*form_.Data1);
                items = ItemsSelectionManuelle(*rs);
            }
        });
        B_Liste->addItems(items);
    }
    B_Liste->show();
}

void CadreImpression::AnnuleImprimer_Click()
{
    B_Liste->hide();
    B_Liste->clear();
    hide();
    // Back to the panel of the display mode: the field chooser's save target stays at the list
    // once the list has been shown, even after the return to the record form.
    form_.AffichePanneauCourant();
    // Both states are reset so that the next print does not inherit the cancelled mode or its
    // manual selection.
    form_.ModeImpression = 0;
    SelectionManuelle = 0;
    // Filling the manual list leaves the recordset past its last record, so the data control is
    // refreshed.
    form_.essaie([this] { form_.Data1->Refresh(); });
}

void CadreImpression::impcolonnes_Click()
{
    // The card is hidden only once what is typed on it is written: refused, it stays shown.
    if (!form_.Data1->passes())
        return;
    SelectionManuelle = 0;
    form_.ModeImpression = 2;
    AfficheCadreImpression();
}

void CadreImpression::chimpress_Click()
{
    form_.OuvreChoixChamps(3);
}

// Reached from the print button and from a double click on a name. Any mode other than 2 prints
// record sheets.
void CadreImpression::LanceImpression()
{
    if (form_.ModeImpression == 2) {
        ImprimeListe();
        // ImprimeListe can return early on an empty selection and never resets the mode, so it is
        // done here; ImprimeFiches does it itself.
        form_.ModeImpression = 0;
    } else {
        ImprimeFiches();
    }
    hide();
    form_.AffichePanneauCourant();
}

// Shows the empty-selection message itself, so callers only have to stop. A recordset is empty
// when it is at both ends at once; a missing one counts as empty too.
bool CadreImpression::selectionNonVide()
{
    db::Recordset* rs = form_.Data1->Recordset();
    if (rs && !(rs->isEOF() && rs->isBOF()))
        return true;
    MessageSelectionVide();
    return false;
}

// One flag per row, in row order, so flag k belongs to the k-th pupil of the recordset. With four
// rows and the second and fourth selected, the result is false, true, false, true. An unfilled
// list gives an empty vector, which callers pass on only in manual mode.
std::vector<bool> CadreImpression::coches() const
{
    std::vector<bool> c(size_t(B_Liste->count()));
    for (int i = 0; i < B_Liste->count(); ++i)
        c[size_t(i)] = B_Liste->item(i)->isSelected();
    return c;
}

void CadreImpression::ImprimeFiches()
{
    // Common ending of the early returns and of the normal path: the frame is closed and the mode
    // reset.
    const auto ferme = [this] {
        setEnabled(false);
        hide();
        form_.ModeImpression = 0;
    };
    if (!selectionNonVide()) {
        ferme();
        return;
    }
    // Earlier outputs are erased before anything is asked; if that fails, the print stops here
    // with the recordset unmoved.
    try {
        EffaceSortiesImpression();
    } catch (const plat::Error& e) {
        ErreurImpression(e);
        ferme();
        return;
    }
    const FormeImpression forme = DemandeFormeImpression();
    const bool manuelle = SelectionManuelle == 1;
    // The ticks are copied now because B_Liste is cleared further down and EcritFiches receives a
    // pointer to this vector.
    const std::vector<bool> c = coches();
    // Receives a name only if EcritFiches returns; after an error it stays empty, which the test
    // before LanceDocument relies on.
    QString document;
    {
        ui::Hourglass sablier;
        const ui::DataControl::Walk parcours(*form_.Data1);
        try {
            // A null pointer in place of the ticks prints every pupil of the selection.
            document = EcritFiches(*form_.Data1->Recordset(), forme, manuelle ? &c : nullptr,
                                   EcrivainsFiche{form_.profil().courriels});
        } catch (const plat::Error& e) {
            // Caught here rather than around the whole method, so the list is still cleared, the
            // data refreshed and the frame closed after a failed write.
            ErreurImpression(e);
        }
    }
    if (manuelle) {
        B_Liste->hide();
        B_Liste->clear();
    }
    // Runs after the block above has ended the Walk, and before the document is handed over.
    form_.essaie([this] { form_.Data1->Refresh(); });
    // A document not written whole is not handed over.
    if (!document.isEmpty()) {
        try {
            LanceDocument(document);
        } catch (const plat::Error& e) {
            ErreurImpression(e);
        }
    }
    ferme();
}

void CadreImpression::ImprimeListe()
{
    if (!selectionNonVide())
        return;
    try {
        const ChoixChamps choix = ChargeChampsImpression();
        // Copies the flags into the global ChampsChoisis. Index 0 is left alone, as fields are
        // numbered from 1.
        for (size_t n = 1; n < choix.size(); ++n)
            ChampsChoisis[n] = choix[n];
        // The previous list, if there is one, is removed before the new one is written. An error
        // here jumps to the catch, so nothing is written or handed over.
        if (plat::fileExists(FichierDocument(QStringLiteral("~liste.txt"))))
            plat::kill(plat::runDocumentFile(FichierDocument(QStringLiteral("~liste.txt"))));
        const std::vector<bool> c = coches();
        {
            // The block ends the Walk before Refresh is called.
            const ui::DataControl::Walk parcours(*form_.Data1);
            // Ticks count only in manual mode; otherwise the null pointer writes the line of every
            // pupil.
            EcritListeImprimee(*form_.Data1->Recordset(), choix, SelectionManuelle == 1 ? &c : nullptr);
        }
        form_.Data1->Refresh();
        // The list is handed over only when logicimp.ini gives both of its lines.
        plat::HandOffOptions options;
        options.requireKeysLine = true;
        LanceDocument(QStringLiteral("~liste.txt"), options);
    } catch (const plat::Error& e) {
        // Any step of the try that raises FileNotFound gets this message, not only the hand-over;
        // other errors go to the general print message.
        if (e.number() == plat::FileNotFound)
            ui::MsgBox(QStringLiteral("Retournez à l'application servant à imprimer -comme Write - (Alt+Echap plusieurs "
                                      "fois)\net fermez-le (Alt+F4) pour\npour pouvoir continuer..."),
                       ui::vbOKOnly);
        else
            ErreurImpression(e);
        // The error may have come while the recordset was being walked, so the data is refreshed
        // on this path too, guarded because Refresh may itself raise.
        form_.essaie([this] { form_.Data1->Refresh(); });
    }
}
