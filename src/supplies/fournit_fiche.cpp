// The article card: Ajouter, Valider, Supprimer, the classification labels and
// the guards.
#include "db/recordset.h"
#include "kernel/messages.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/vb.h"
#include "supplies/fournit.h"
#include "supplies/refus.h"
#include "ui/controls.h"
#include "ui/datacontrol.h"
#include "ui/dialogs.h"
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

const QString TexteGarde = QStringLiteral("Appuyez d'abord sur le bouton Ajouter avant d'entrer une valeur.");

// The layer's conversion failure reads as the platform's type mismatch.
constexpr int ErreurConversion = 3421;
constexpr int TypeIncompatible = 13;
constexpr int Verrouillage = 3260;
constexpr int VerrouillageEcriture = 3046;

QString TexteDeLErreur(int numero)
{
    switch (numero) {
    case 6:
        return QStringLiteral("Nombre trop élevé");
    case 13:
        return QStringLiteral("Mauvais Nombre ou Mauvaise date ");
    case 14:
    case 3163:
        return QStringLiteral("Nom de Matériel ou de classification trop long");
    case 3021:
        return QStringLiteral("Vous devez d'abord appuyer sur AJOUTER");
    case 3022:
        return QStringLiteral("Cette référence existe déjà\nVous devez en entrer une nouvelle");
    case VerrouillageEcriture:
    case Verrouillage:
        return QStringLiteral("Sauvegarde impossible. Fermez l'application\net "
                              "modifiez votre Autoexec.bat en ajoutant\n"
                              "SHARE.EXE /L:500 /F:5100 et relancez le système");
    default:
        return QString();
    }
}

} // namespace

bool Fournit::articleCourant() const
{
    db::Recordset* rs = Data1->Recordset();
    return rs && !rs->isEOF() && !rs->isBOF();
}

void Fournit::boutonsActifs()
{
    const bool vide = !articleCourant();
    for (QWidget* w :
         {static_cast<QWidget*>(C_valider), static_cast<QWidget*>(Data1), static_cast<QWidget*>(C_supprimer)})
        w->setEnabled(!vide);
    C_nouveau->setEnabled(true);
    if (vide)
        Rzoom1->setEnabled(false);
}

void Fournit::C_nouveau_Click()
{
    // The article shown is left through the card's gate: its typing refused, the card stays on
    // it, in edit with what was typed and the box at fault, and no new article is begun.
    if (!Data1->passes(ui::vbDataActionAddNew))
        return;
    try {
        db::Recordset* rs = Data1->Recordset();
        if (!rs)
            throw plat::Error(3021);
        rs->AddNew();
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
        return;
    }
    BaseVide = false;
    AjoutFourniture = 1;
    Fourniture->setFocus();
    C_valider->setEnabled(true);
    Data1->setEnabled(false);
    C_supprimer->setEnabled(false);
    C_nouveau->setEnabled(false);
    nombre->setText(QStringLiteral("0"));
    Rzoom1->setEnabled(true);
}

void Fournit::C_valider_Click()
{
    try {
        db::Recordset* rs = Data1->Recordset();
        if (!rs)
            throw plat::Error(3021);
        // An edit a refused Valider left open is written as it stands.
        if (AjoutFourniture == 0 && rs->editMode() == db::EditMode::None)
            rs->Edit();
        rs->Update();
        AjoutFourniture = 0;
        Data1->Refresh();
        boutonsActifs();
    } catch (const plat::Error& e) {
        if (db::rowRefusal(e) != db::RowRefusal::None) {
            // Changed, the article stays on the card as it now is, with only what the user
            // typed; deleted, what he typed stays shown until he moves, as the refusal says.
            ui::MsgBox(fournitures::TexteRefus(e), ui::vbExclamation, QStringLiteral("Perlinor"));
            return;
        }
        erreurValidation(e.number(), e.description(), fournitures::CaseFautive(e, *Data1));
        // No article open (an empty table): nothing is kept, the buttons say there is none.
        db::Recordset* rs = Data1->Recordset();
        if (!rs || rs->editMode() == db::EditMode::None)
            boutonsActifs();
    }
}

void Fournit::erreurValidation(int numero, const QString& description, const QString& caseFautive)
{
    QString texte = description;
    if (numero == ErreurConversion) {
        numero = TypeIncompatible;
        texte = plat::errorText(TypeIncompatible);
    }
    QString message = QStringLiteral("Erreur n°") + vb::Str(numero) + QStringLiteral(" (") + texte
        + QStringLiteral(") ") + TexteDeLErreur(numero);
    // The refusal said, the card stays on the article with what was typed, for the user to put
    // right: a new article stays one, never written over another.
    ui::MsgBox(message + caseFautive, ui::vbExclamation, QStringLiteral("Perlinor"));
}

bool Fournit::supprimeFiche(ui::DataControl* donnees, const QString& nom, const QString& precision)
{
    if (ui::MsgBox(fournitures::QuestionSuppression(nom, precision), ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2,
                   QStringLiteral("Supprimer une fiche"))
        != ui::vbYes)
        return false;
    try {
        // Deleted only while it holds what was shown when the question was answered.
        donnees->Recordset()->Delete();
    } catch (const plat::Error& e) {
        // No row shown: nothing to say. Changed meanwhile, the row stays, shown as it now is; gone
        // meanwhile, the card moves on as after a deletion.
        if (e.number() != 3021)
            ui::MsgBox(fournitures::TexteRefusSuppression(e), ui::vbExclamation, QStringLiteral("Perlinor"));
        return db::rowRefusal(e) == db::RowRefusal::Deleted;
    }
    return true;
}

void Fournit::C_supprimer_Click()
{
    const QString ref = vb::Trim(reference->text());
    if (supprimeFiche(Data1, vb::Trim(Fourniture->text()),
                      ref.isEmpty() ? QString() : QStringLiteral("référence ") + ref)) {
        // The moves that follow may fail on an emptied table: each is passed over.
        try {
            Data1->Recordset()->MoveNext();
        } catch (const plat::Error&) {
            // The deletion is done; a move that fails on an emptied table shows no article.
        }
        db::Recordset* rs = Data1->Recordset();
        if (rs && rs->isEOF()) {
            try {
                rs->MoveLast();
            } catch (const plat::Error&) {
                // The deletion is done; a move that fails on an emptied table shows no article.
            }
            try {
                Data1->Refresh();
            } catch (const plat::Error&) {
                // The deletion is done; the table may now be empty, which the next line tells.
            }
            if (!articleCourant())
                BaseVide = true;
        }
    }
    Fourniture->setFocus();
}

void Fournit::Classification_Click(int i)
{
    if (BaseVide) {
        ui::MsgBox(TexteGarde, ui::vbCritical, QStringLiteral("Fournitures"));
        return;
    }
    classification->setText(QString::fromUtf8(Classes[i].valeur));
    datemvt->setText(vb::shortDate(plat::Clock::today()));
    datemvt->setFocus();
}

void Fournit::GardeChamp()
{
    if (BaseVide)
        ui::MsgBox(TexteGarde, ui::vbCritical, QStringLiteral("Fournitures"));
}

void Fournit::nombre_LostFocus()
{
    if (nombre->text().isEmpty() && Data1->DataChanged(nombre))
        nombre->setText(QStringLiteral("0"));
}

void Fournit::c_toutselectionner_Click()
{
    try {
        Data1->setRecordSource(QStringLiteral("Fournit1"));
        Data1->Refresh();
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
    }
    RafraichitListe();
}
