// The notepad of the tools module: dated notes, each with its alarm, in BLOCNOTES of
// BLOCAGEN.MDB through the data control Data3.
#include "db/recordset.h"
#include "kernel/globals.h"
#include "kernel/messages.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/vb.h"
#include "tools/controles.h"
#include "tools/outils.h"
#include "tools/registres.h"
#include "ui/controls.h"
#include "ui/datacontrol.h"
#include "ui/dialogs.h"
#include "ui/form.h"
#include "ui/twips.h"
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>

void outils::construitBlocNotes()
{
    blocN = new ui::Panel(fond(), QStringLiteral("blocN"));
    blocN->hide();
    Label6 = etiquette(blocN, QStringLiteral("Label6"), QStringLiteral("Date :"), 240, 240, 735, 315);
    B_Date = new QLineEdit(blocN);
    B_Date->setObjectName(QStringLiteral("B_Date"));
    ui::place(B_Date, 1080, 180, 1935, 405);
    B_Alarme = new QCheckBox(QStringLiteral("Alarme programmée"), blocN);
    B_Alarme->setObjectName(QStringLiteral("B_Alarme"));
    ui::place(B_Alarme, 3240, 180, 2415, 405);
    Label4 = etiquette(blocN, QStringLiteral("Label4"), QStringLiteral("MESSAGE A  ENTRER :"), 240, 720, 2895, 315);
    B_Nom = new QPlainTextEdit(blocN);
    B_Nom->setObjectName(QStringLiteral("B_Nom"));
    ui::place(B_Nom, 240, 1080, 8052, 2655);

    Data3 = new ui::DataControl(blocN);
    Data3->setObjectName(QStringLiteral("Data3"));
    ui::place(Data3, 240, 3960, 8052, 495);
    Data3->bind(B_Date, QStringLiteral("date"), Label6->text());
    Data3->bind(B_Nom, QStringLiteral("nom"), Label4->text());
    Data3->bind(B_Alarme, QStringLiteral("alarme"));
    // Laid over the middle of the bar: only its arrows show at both ends.
    B_Ajouter = bouton(blocN, QStringLiteral("B_Ajouter"), QStringLiteral("Ajouter"), 960, 3960, 2204, 495);
    B_Valider = bouton(blocN, QStringLiteral("B_Valider"), QStringLiteral("Valider"), 3164, 3960, 2204, 495);
    B_Supprimer = bouton(blocN, QStringLiteral("B_Supprimer"), QStringLiteral("Supprimer"), 5368, 3960, 2204, 495);
    B_Annuler = bouton(blocN, QStringLiteral("B_Annuler"), QStringLiteral("Annuler"), 240, 4620, 1815, 495);
    B_Alerte = bouton(blocN, QStringLiteral("B_Alerte"), QStringLiteral("Alarme"), 2160, 4620, 1815, 495);
    B_Quitter = bouton(blocN, QStringLiteral("B_Quitter"), QString(), 7557, 4620, 735, 735);
    B_Quitter->setIcon(ui::standardIcon(nullptr, QStyle::SP_DialogCloseButton));

    // Tab leaves the message as any box; Enter on "Annuler", which drops the note shown, asks
    // first once it was changed ("Ajouter" and the close write it first, as a move does).
    ui::setKeyOrder({B_Date, B_Alarme, B_Nom}, B_Valider, {B_Annuler, B_Ajouter, B_Supprimer, B_Alerte, B_Quitter});
    ui::guardDrop(B_Annuler, [this] { return Data3->DataChanged(); });
    // A stored note changed, typed or clicked, can be validated at once.
    handle(B_Date, &QLineEdit::textChanged, [this] { noteModifiee(); });
    handle(B_Nom, &QPlainTextEdit::textChanged, [this] { noteModifiee(); });
    handle(B_Alarme, &QCheckBox::toggled, [this] { noteModifiee(); });
    handle(Data3, &ui::DataControl::Reposition, [this] { noteModifiee(); });
    handle(B_Ajouter, &QPushButton::clicked, [this] { B_Ajouter_Click(); });
    handle(B_Valider, &QPushButton::clicked, [this] { B_Valider_Click(); });
    handle(B_Supprimer, &QPushButton::clicked, [this] { B_Supprimer_Click(); });
    handle(B_Annuler, &QPushButton::clicked, [this] { B_Annuler_Click(); });
    handle(B_Alerte, &QPushButton::clicked, [this] { B_Alerte_Click(); });
    handle(B_Quitter, &QPushButton::clicked, [this] { B_Quitter_Click(); });
}

bool outils::noteCourante() const
{
    db::Recordset* rs = Data3->Recordset();
    // Not the place of a note deleted meanwhile, which leaves none current.
    return rs && !rs->isEOF() && !rs->isBOF() && rs->AbsolutePosition() >= 0;
}

void outils::noteModifiee()
{
    // A row being shown fires the boxes' signals too: only the user's change counts.
    if (Data3->showingRow())
        return;
    if (Data3->DataChanged()) {
        B_Valider->setEnabled(true);
        return;
    }
    // Another note shown, nothing typed on it, no note being added: nothing to validate.
    const db::Recordset* rs = Data3->Recordset();
    if (rs && rs->editMode() == db::EditMode::None && B_Ajouter->isEnabled())
        B_Valider->setEnabled(false);
}

void outils::blocNotesAuRepos()
{
    B_Valider->setEnabled(false);
    B_Annuler->setEnabled(false);
    for (QWidget* w : {static_cast<QWidget*>(B_Quitter), static_cast<QWidget*>(B_Ajouter),
                       static_cast<QWidget*>(B_Alerte), static_cast<QWidget*>(Data3),
                       static_cast<QWidget*>(B_Supprimer)})
        w->setEnabled(true);
}

void outils::blocNotesVide(bool alerteAussi)
{
    B_Supprimer->setEnabled(false);
    Data3->setEnabled(false);
    if (alerteAussi)
        B_Alerte->setEnabled(false);
}

void outils::OuvreBlocNotes()
{
    ouvrePanneau(blocN);
    try {
        Data3->setDatabaseName(DossierDonnees + QStringLiteral("BLOCAGEN.MDB"));
        Data3->setRecordSource(SourceBlocNotes());
        Data3->Refresh();
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
    }
    B_Valider->setEnabled(false);
    B_Annuler->setEnabled(false);
    if (!noteCourante())
        blocNotesVide(false);
    // The button that opened it is hidden with the choice of tools: by keyboard, the notepad goes
    // on from the note's first box, or from "Ajouter" when there is no note.
    (noteCourante() ? static_cast<QWidget*>(B_Date) : B_Ajouter)->setFocus();
}

void outils::B_Ajouter_Click()
{
    if (!Data3->passes())
        return;
    try {
        Data3->setRecordSource(SourceBlocNotes());
        Data3->Refresh();
        Data3->Recordset()->AddNew();
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
        return;
    }
    for (QWidget* w : {static_cast<QWidget*>(B_Ajouter), static_cast<QWidget*>(B_Supprimer),
                       static_cast<QWidget*>(B_Alerte), static_cast<QWidget*>(B_Quitter)})
        w->setEnabled(false);
    B_Valider->setEnabled(true);
    B_Annuler->setEnabled(true);
    B_Date->setText(vb::shortDate(plat::Clock::today()));
    B_Nom->setPlainText(QString());
    B_Alarme->setChecked(false);
    // Today's date proposed, selected: a date typed replaces it.
    B_Date->setFocus();
    B_Date->selectAll();
}

void outils::B_Valider_Click()
{
    const auto date = DateDeNote(B_Date->text(), plat::Clock::today());
    if (!date) {
        // Nothing is stored: the addition waits for a date that reads as one.
        ui::MsgBox(TexteDateInvalide(), ui::vbExclamation, QStringLiteral("Perlinor"));
        B_Date->setFocus();
        return;
    }
    B_Date->setText(*date);
    if (B_Nom->toPlainText().isEmpty())
        B_Nom->setPlainText(MessageDeNote(QString()));
    try {
        Data3->Recordset()->Update();
        Data3->Refresh();
    } catch (const plat::Error& e) {
        // The note stays on screen as typed (changed meanwhile: as it now is, with what was
        // typed); deleted meanwhile, there is nothing left to write it into.
        AfficheErreur(e, ui::vbExclamation);
        if (db::rowRefusal(e) == db::RowRefusal::Deleted)
            B_Valider->setEnabled(false);
        return;
    }
    blocNotesAuRepos();
}

void outils::B_Annuler_Click()
{
    try {
        Data3->Refresh(ui::DataControl::Pending::Drop);
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
    }
    blocNotesAuRepos();
    if (!noteCourante()) {
        blocNotesVide(true);
        return;
    }
    try {
        Data3->setRecordSource(QStringLiteral("Select * from BLOCNOTES order by Date"));
        Data3->Refresh();
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
    }
}

void outils::B_Supprimer_Click()
{
    if (!noteCourante())
        return;
    db::Recordset* rs = Data3->Recordset();
    QString fiche;
    try {
        // Its first line, as the list of notes would show it.
        const QString nom = rs->value(QStringLiteral("nom")).toString();
        const QString texte = nom.left(nom.indexOf(QRegularExpression(QStringLiteral("[\r\n]")))).trimmed();
        fiche = QStringLiteral("Note du ") + vb::shortDate(rs->value(QStringLiteral("date")).toDate())
            + QStringLiteral(" : « ") + (texte.size() > 60 ? texte.left(60) + QStringLiteral("…") : texte)
            + QStringLiteral(" »");
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
        return;
    }
    if (!confirmeEffacement(fiche))
        return;
    try {
        rs->Delete();
        Data3->setRecordSource(SourceBlocNotes());
        Data3->Refresh();
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
        // Changed meanwhile, the note stays shown as it now is; gone, the notes as they now are,
        // none shown in its place.
        if (db::rowRefusal(e) == db::RowRefusal::Deleted)
            apresSuppressionRefusee(Data3, db::RowRefusal::Deleted, QStringLiteral("nom"), [this] {
                Data3->setRecordSource(SourceBlocNotes());
                Data3->Refresh();
            });
    }
    if (rs = Data3->Recordset(); !rs || (rs->isEOF() && rs->isBOF()))
        blocNotesVide(true);
}

void outils::B_Alerte_Click()
{
    if (!noteCourante())
        return;
    db::Recordset* rs = Data3->Recordset();
    try {
        const QVariant alarme = rs->value(QStringLiteral("alarme"));
        const bool active = alarme.isValid() && !alarme.isNull() && alarme.toInt() != 0;
        rs->Edit();
        rs->setValue(QStringLiteral("alarme"), active ? 0 : -1);
        rs->Update();
    } catch (const plat::Error& e) {
        try {
            if (rs->editMode() != db::EditMode::None)
                rs->CancelUpdate();
        } catch (const plat::Error&) {
            // The Update's own error is said below; the note was not written.
        }
        AfficheErreur(e, ui::vbExclamation);
    }
}

void outils::B_Quitter_Click()
{
    // What is typed on the one shown is written there first; refused, the panel stays open.
    if (!Data3->passes())
        return;
    fermePanneau(blocN);
    blocnotes->setFocus();
}
