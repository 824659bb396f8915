// The list view: the three listings of the current selection into the grid and ~liste.txt,
// the passing between the card and the list, the selections and sorts, the print.
#include "db/recordset.h"
#include "kernel/document.h"
#include "kernel/globals.h"
#include "kernel/messages.h"
#include "platform/error.h"
#include "platform/printhandoff.h"
#include "platform/vb.h"
#include "supplies/articles.h"
#include "supplies/controles.h"
#include "supplies/fournit.h"
#include "supplies/listearticles.h"
#include "ui/controls.h"
#include "supplies/refus.h"
#include "ui/datacontrol.h"
#include "ui/dialogs.h"
#include "ui/twips.h"
#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStyle>
#include <QTableWidget>

using namespace fournitures;

namespace {

// The width of a run of "m" in the form's bold font.
int largeurM(int n, const QFont& police)
{
    // "m" is about the widest letter, so a column of n of them has room for at least n characters
    // of ordinary text.
    return ui::textWidth(QString(n, QLatin1Char('m')), police);
}

} // namespace

// Built hidden: Lister shows the frame once it has rows to display. The parts are stacked from
// fixed coordinates: the grid's panel ends at 660 + 3990 = 4650, the buttons run from 4680 to
// 5175, and Note2 starts at 5220. A change of one height has to be carried down to the parts below
// it.
void Fournit::construitListe()
{
    cadreListe = new ui::Panel(fond(), QStringLiteral("cadreListe"));
    cadreListe->hide();
    Panel3D11 = panneau(cadreListe, QStringLiteral("Panel3D11"), EnteteListeArticles(), 120, 120, 9015, 495);
    Panel3D11->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Panel3D12 = panneau(cadreListe, QStringLiteral("Panel3D12"), QString(), 120, 660, 9015, 3990);
    List1 = new QTableWidget(Panel3D12);
    List1->setObjectName(QStringLiteral("List1"));
    List1->horizontalHeader()->hide();
    List1->verticalHeader()->hide();
    List1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the list as any box, instead of going from cell to cell.
    List1->setTabKeyNavigation(false);
    ui::place(List1, 120, 120, 8775, 3735);
    // The heading panel is created before the grid exists, so the two can be tied together only
    // here.
    Panel3D11->setHeadingsOver(List1);
    Note2 = new ui::Panel(cadreListe, QStringLiteral("Note2"));
    ui::place(Note2, 120, 5220, 9015, 735);
    B_Quitte = bouton(cadreListe, QStringLiteral("B_Quitte"), QStringLiteral("Quitter"), 120, 4680, 855, 495);
    imprim = bouton(cadreListe, QStringLiteral("imprim"), QString(), 1020, 4680, 855, 495);
    imprim->setIcon(ui::standardIcon(nullptr, QStyle::SP_FileDialogDetailedView));
    listeTout = bouton(cadreListe, QStringLiteral("listeTout"), QStringLiteral("Lister"), 2460, 4680, 1035, 495);
    Stock01 = bouton(cadreListe, QStringLiteral("Stock01"), QStringLiteral("Stock=0"), 3540, 4680, 1035, 495);
    Command3D2 = bouton(cadreListe, QStringLiteral("Command3D2"), QStringLiteral("Lister tout"), 4620, 4680, 1095, 495);
    Stockdif01 = bouton(cadreListe, QStringLiteral("Stockdif01"), QStringLiteral("Stock<>0"), 5760, 4680, 1095, 495);
    Rzoom2 = bouton(cadreListe, QStringLiteral("Rzoom2"), QStringLiteral("Réf. Zoom"), 6900, 4680, 1095, 495);
    RetourForm = bouton(cadreListe, QStringLiteral("RetourForm"), QStringLiteral("Formulaire"), 8040, 4680, 1095, 495);

    handle(B_Quitte, &QPushButton::clicked, [this] { QuitterModule(); });
    handle(imprim, &QPushButton::clicked, [this] { imprim_Click(); });
    handle(listeTout, &QPushButton::clicked, [this] { ListeToutes(); });
    handle(Stock01, &QPushButton::clicked, [this] { ListeStockNul(); });
    handle(Command3D2, &QPushButton::clicked, [this] { ListeTout(); });
    handle(Stockdif01, &QPushButton::clicked, [this] { ListeStockNonNul(); });
    handle(Rzoom2, &QPushButton::clicked, [this] { SelectionReference(); });
    handle(RetourForm, &QPushButton::clicked, [this] { RetourFormulaire(); });
}

// Walks the rows of the current record source and keeps those that suit the type: 1 leaves out a
// zero quantity, 2 leaves out the others, any other value keeps every row. An article with nombre
// 0 is thus missing under type 1 and listed under type 2.
void Fournit::Lister(int type)
{
    // The card is hidden only once what is typed on it is written: refused, it stays shown.
    if (!Data1->passes())
        return;
    // Set only after the check above, so a refused card leaves both as they were. RafraichitListe
    // reads them to repeat this same listing.
    ModeListe = 2;
    TypeListe = type;
    saisie->hide();
    // While this is true CalculePrixTTC returns at once, so the walk prices no row. The former
    // value comes back on every way out, an exception included.
    const QScopedValueRollback<bool> enParcours(parcours_, true);
    // The rows walked are not shown on the card one by one.
    const ui::DataControl::Walk marche(*Data1);
    ListeArticles liste(List1, QLatin1Char(' ') + RetourneAWrite);
    QFont police(QStringLiteral("MS Sans Serif"));
    police.setPointSizeF(8.25);
    police.setBold(true);
    const int l10 = largeurM(10, police);
    // The second column takes what the others leave: the full width less 10 and 32 "m". As the
    // last two use only 24 + 4 = 28 of those 32, about four "m" stay free at the right.
    liste.setLargeurs({l10, ui::width(List1) - l10 - largeurM(32, police), largeurM(24, police), largeurM(4, police)});
    liste.construit(*Data1, [type](db::Recordset& rs) -> std::optional<LigneListe> {
        const QVariant reference = rs.value(QStringLiteral("référence"));
        const QVariant fourniture = rs.value(QStringLiteral("fourniture"));
        const QVariant classe = rs.value(QStringLiteral("Classification"));
        const QVariant nombre = rs.value(QStringLiteral("nombre"));
        // The number serves the filter only; the cells and the text line are made from the stored
        // value.
        const long long n = ValeurNombre(nombre);
        if (type == 1 && n == 0)
            return std::nullopt;
        if (type == 2 && n != 0)
            return std::nullopt;
        return LigneListe{CellulesArticle(reference, fourniture, classe, nombre).join(QLatin1Char('\t')),
                          LigneArticle(reference, fourniture, classe, nombre)};
    });
    imprim->setEnabled(true);
    cadreListe->show();
    cadreListe->raise();
}

// Drops the selection as well as the stock filter: the source becomes Fournit1 again and the type
// 0. With the card in front only the rows behind it change, since RafraichitListe lists in mode 2
// alone.
void Fournit::ListeTout()
{
    if (!Data1->passes())
        return;
    TypeListe = 0;
    try {
        Data1->setRecordSource(QStringLiteral("Fournit1"));
        Data1->Refresh(ui::DataControl::Pending::Settle, ui::DataControl::Shown::Kept);
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
    }
    RafraichitListe();
}

void Fournit::RetourFormulaire()
{
    if (!Data1->passes())
        return;
    // From here RafraichitListe does nothing, so a selection made on the card does not bring the
    // list back.
    ModeListe = 1;
    cadreListe->hide();
    try {
        Data1->Refresh(ui::DataControl::Pending::Settle, ui::DataControl::Shown::Kept);
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
    }
    saisie->show();
}

// The type is kept from one selection to the next: after a listing of type 1, a new selection
// shows only its articles with a quantity other than zero.
void Fournit::RafraichitListe()
{
    if (ModeListe == 2)
        Lister(TypeListe);
}

// Common end of the four selection prompts. What is typed on the card must be accepted before the
// source is replaced under it; if it is refused, the old selection stays and the answer to the
// prompt is dropped.
void Fournit::Selection(const QString& source, const QVariantList& parametres)
{
    if (!Data1->passes())
        return;
    try {
        Data1->setRecordSource(source, parametres);
        Data1->Refresh(ui::DataControl::Pending::Settle, ui::DataControl::Shown::Kept);
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
    }
    RafraichitListe();
}

void Fournit::SelectionReference()
{
    QString r = ui::InputBox(QStringLiteral("Entrez une référence ou une partie suivie d'un astérisque"),
                             QStringLiteral("Référence à sélectionner"));
    // An empty answer becomes the bare asterisk, the wildcard the prompt speaks of.
    if (r.isEmpty())
        r = QStringLiteral("*");
    Selection(SourceReference, {r});
}

void Fournit::SelectionNom()
{
    const QString r = ui::InputBox(QStringLiteral("Entrez un nom de fourniture ou une partie suivie d'un astérisque"),
                                   QStringLiteral("Fourniture à sélectionner"));
    Selection(SourceNom, {r});
}

void Fournit::SelectionFournisseur()
{
    QString r = ui::InputBox(QStringLiteral("Entrez un fournisseur ou une partie suivie d'un astérisque"),
                             QStringLiteral("Fournisseur à sélectionner"));
    if (r.isEmpty())
        r = QStringLiteral("*");
    Selection(SourceFournisseur, {r});
}

void Fournit::SelectionQuantite()
{
    std::optional<QString> minimum;
    // Asked again for as long as BorneQuantite gives no value, so minimum can be dereferenced
    // below.
    do
        minimum = BorneQuantite(
            ui::InputBox(QStringLiteral("Entrez le nombre minima recherché"), QStringLiteral("nombre minima")));
    while (!minimum);
    std::optional<QString> maximum;
    while (true) {
        maximum = BorneQuantite(
            ui::InputBox(QStringLiteral("Entrez le nombre maxima recherché"), QStringLiteral("nombre maxima")));
        // Compared as numbers, since as text "10" would come before "9". With a minimum of 5, a
        // maximum of 3 is asked again and 5 is accepted; the minimum is not asked a second time.
        if (maximum && vb::Val(*minimum) <= vb::Val(*maximum))
            break;
    }
    Selection(SourceQuantite(*minimum, *maximum));
}

// Hands over ~liste.txt as the last listing left it; nothing is listed again here.
void Fournit::imprim_Click()
{
    try {
        plat::handOffDocument(DossierDonnees, FichierDocument(QStringLiteral("~liste.txt")));
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
    }
}
