// The phone book of the tools module: Agenda of BLOCAGEN.MDB through the data control Data2,
// listed by name in the grid GrilleTelep.
#include "db/recordset.h"
#include "kernel/globals.h"
#include "kernel/messages.h"
#include "platform/error.h"
#include "tools/controles.h"
#include "tools/outils.h"
#include "tools/registres.h"
#include "ui/controls.h"
#include "ui/datacontrol.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/form.h"
#include "ui/twips.h"
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>

void outils::construitAgenda()
{
    telep = new ui::Panel(fond(), QStringLiteral("télép"));
    telep->hide();

    GrilleTelep = new QTableWidget(1, 2, telep);
    GrilleTelep->setObjectName(QStringLiteral("GrilleTelep"));
    GrilleTelep->horizontalHeader()->hide();
    GrilleTelep->verticalHeader()->hide();
    GrilleTelep->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GrilleTelep->setSelectionBehavior(QAbstractItemView::SelectRows);
    GrilleTelep->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the list of names, as it leaves every box, instead of going from cell to cell.
    GrilleTelep->setTabKeyNavigation(false);
    ui::place(GrilleTelep, 120, 120, 3900, 5415);
    handle(GrilleTelep, &QTableWidget::clicked, [this] { GrilleTelep_Click(); });
    handle(GrilleTelep, &QTableWidget::doubleClicked, [this] { GrilleTelep_Click(); });
    Panel3D15 = new ui::Panel(telep, QStringLiteral("Panel3D15"));
    Panel3D15->setCaption(QStringLiteral("Nom") + QString(16, u' ') + QStringLiteral("N° Téléphone"));
    Panel3D15->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ui::place(Panel3D15, 120, 120, 3900, 330);
    // Over the grid's first line: it hides that line, and its headings stand over the columns.
    Panel3D15->setAutoFillBackground(true);
    Panel3D15->setHeadingsOver(GrilleTelep);

    QFont grande = font();
    grande.setPointSizeF(12);
    grande.setBold(true);
    Label1 = etiquette(telep, QStringLiteral("Label1"), QStringLiteral("NOM :"), 4200, 120, 1500, 315);
    NomTelep = new QLineEdit(telep);
    NomTelep->setObjectName(QStringLiteral("NomTelep"));
    NomTelep->setFont(grande);
    ui::place(NomTelep, 4200, 435, 4200, 495);
    Label2 = etiquette(telep, QStringLiteral("Label2"), QStringLiteral("TEL :"), 4200, 1050, 1500, 315);
    NumTelep = new QLineEdit(telep);
    NumTelep->setObjectName(QStringLiteral("NumTelep"));
    NumTelep->setFont(grande);
    ui::place(NumTelep, 4200, 1365, 4200, 495);
    Label3 = etiquette(telep, QStringLiteral("Label3"), QStringLiteral("ADRESSE :"), 4200, 1980, 1500, 315);
    T_Adresse = new QPlainTextEdit(telep);
    T_Adresse->setObjectName(QStringLiteral("T_Adresse"));
    ui::place(T_Adresse, 4200, 2295, 4200, 1455);
    for (QWidget* champ : {static_cast<QWidget*>(NomTelep), static_cast<QWidget*>(NumTelep),
                           static_cast<QWidget*>(T_Adresse)})
        ui::onGotFocus(champ, [this] { ChampTelep_GotFocus(); });

    Data2 = new ui::DataControl(telep);
    Data2->setObjectName(QStringLiteral("Data2"));
    ui::place(Data2, 4200, 3870, 4200, 975);
    Data2->bind(NomTelep, QStringLiteral("nom"), Label1->text());
    Data2->bind(NumTelep, QStringLiteral("téléphone"), Label2->text());
    Data2->bind(T_Adresse, QStringLiteral("adresse"), Label3->text());
    // Two rows laid over the middle of the bar: only its arrows show at both ends.
    T_Ajouter = bouton(telep, QStringLiteral("T_Ajouter"), QStringLiteral("Ajouter"), 4920, 3870, 1380, 480);
    T_Valider = bouton(telep, QStringLiteral("T_Valider"), QStringLiteral("Valider"), 6300, 3870, 1380, 480);
    T_Supprimer = bouton(telep, QStringLiteral("T_Supprimer"), QStringLiteral("Supprimer"), 4920, 4365, 1380, 480);
    modif = bouton(telep, QStringLiteral("modif"), QStringLiteral("Modifier"), 6300, 4365, 1380, 480);
    T_Annuler = bouton(telep, QStringLiteral("T_Annuler"), QStringLiteral("Annuler"), 4200, 4965, 1380, 495);
    T_rechercher = bouton(telep, QStringLiteral("T_rechercher"), QStringLiteral("Rechercher"), 5640, 4965, 1500, 495);
    T_Quitter = bouton(telep, QStringLiteral("T_Quitter"), QString(), 7665, 4920, 735, 735);
    T_Quitter->setIcon(ui::standardIcon(nullptr, QStyle::SP_DialogCloseButton));

    // Tab leaves the address as any box; Enter on "Annuler", which drops the entry shown, asks
    // first once it was changed ("Ajouter", the search and the close write it first, as a move
    // does).
    ui::setKeyOrder({NomTelep, NumTelep, T_Adresse}, T_Valider,
                    {T_Annuler, T_Ajouter, modif, T_Supprimer, T_rechercher, T_Quitter});
    ui::guardDrop(T_Annuler, [this] { return Data2->DataChanged(); });
    handle(modif, &QPushButton::clicked, [this] { modif_Click(); });
    handle(T_Ajouter, &QPushButton::clicked, [this] { T_Ajouter_Click(); });
    handle(T_Valider, &QPushButton::clicked, [this] { T_Valider_Click(); });
    handle(T_Annuler, &QPushButton::clicked, [this] { T_Annuler_Click(); });
    handle(T_Supprimer, &QPushButton::clicked, [this] { T_Supprimer_Click(); });
    handle(T_rechercher, &QPushButton::clicked, [this] { T_rechercher_Click(); });
    handle(T_Quitter, &QPushButton::clicked, [this] { T_Quitter_Click(); });
}

bool outils::agendaVide() const
{
    db::Recordset* rs = Data2->Recordset();
    return !rs || (rs->isEOF() && rs->isBOF());
}

void outils::OuvreAgenda()
{
    ouvrePanneau(telep);
    try {
        Data2->setDatabaseName(DossierDonnees + QStringLiteral("BLOCAGEN.MDB"));
        Data2->setRecordSource(SourceAgenda());
        Data2->Refresh();
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
    }
    modif->setEnabled(false);
    T_Valider->setEnabled(false);
    T_Annuler->setEnabled(false);
    if (agendaVide()) {
        T_Supprimer->setEnabled(false);
        Data2->setEnabled(false);
        T_rechercher->setEnabled(false);
    } else {
        RemplitAgenda();
    }
    // The button that opened it is hidden with the choice of tools: by keyboard, the phone book
    // goes on from its list of names.
    GrilleTelep->setFocus();
}

void outils::RemplitAgenda()
{
    // Each step that fails is passed over: the grid then shows what could be read.
    GrilleTelep->setRowCount(1);
    entreesAffichees_.clear();
    GrilleTelep->setColumnWidth(0, ui::twipsToPixels(1300));
    // The numbers take the rest of the grid's width, so that they hold on one line.
    GrilleTelep->setColumnWidth(1, ui::twipsToPixels(2200));
    // The first line, which holds no entry, ends where the heading panel laid over it ends.
    GrilleTelep->setRowHeight(0, std::max(1, Panel3D15->geometry().bottom() + 1 - GrilleTelep->y()
                                                 - GrilleTelep->viewport()->y()));
    try {
        Data2->Refresh();
    } catch (const plat::Error&) {
        // Shown only: the phone book's grid is filled from what can be read.
    }
    try {
        if (!agendaVide()) {
            db::Recordset* rs = Data2->Recordset();
            rs->MoveFirst();
            while (!rs->isEOF()) {
                const int ligne = GrilleTelep->rowCount();
                GrilleTelep->setRowCount(ligne + 1);
                GrilleTelep->setItem(ligne, 0, new QTableWidgetItem(rs->value(QStringLiteral("nom")).toString()));
                GrilleTelep->setItem(ligne, 1,
                                     new QTableWidgetItem(rs->value(QStringLiteral("téléphone")).toString()));
                entreesAffichees_ << EntreeLue(*rs);
                rs->MoveNext();
            }
        }
    } catch (const plat::Error&) {
        // Shown only: the grid keeps the entries read before the failure.
    }
    // A name too long for its column takes the lines it needs.
    const QAbstractItemView* vue = GrilleTelep;
    for (int ligne = 1; ligne < GrilleTelep->rowCount(); ++ligne)
        GrilleTelep->setRowHeight(ligne, std::max(GrilleTelep->rowHeight(ligne), vue->sizeHintForRow(ligne)));
    try {
        Data2->Refresh();
    } catch (const plat::Error&) {
        // Shown only: the card keeps the row it had.
    }
}

void outils::GrilleTelep_Click()
{
    T_Annuler->setEnabled(true);
    // The grid's first line carries no entry.
    const int ligne = GrilleTelep->currentRow();
    if (ligne < 1 || ligne > entreesAffichees_.size() || !Data2->Recordset())
        return;
    try {
        // Read again, what is typed on the entry shown written there first: refused, the user
        // stays on it with his typing.
        if (!Data2->Refresh())
            return;
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
        return;
    }
    // The entry of the line, wherever another program moved it since the grid was filled; one
    // gone, or not told from a twin, is not shown in its place, said, and the grid filled again.
    try {
        const ui::DataControl::Walk marche(*Data2);
        const int position = RetrouveEntree(*Data2->Recordset(), EntreeAffichee(entreesAffichees_, ligne - 1));
        if (position >= 0) {
            Data2->Recordset()->setAbsolutePosition(position);
            return;
        }
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
        RemplitAgenda();
        return;
    }
    ListeChangee();
    RemplitAgenda();
}

void outils::ChampTelep_GotFocus()
{
    Data2->setEnabled(false);
    T_Ajouter->setEnabled(false);
    T_Supprimer->setEnabled(false);
    modif->setEnabled(true);
}

void outils::modif_Click()
{
    try {
        // As typed: the rules of a new entry do not apply here.
        Data2->UpdateRecord();
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
        return;
    }
    T_Ajouter->setEnabled(true);
    T_Supprimer->setEnabled(true);
    modif->setEnabled(false);
    RemplitAgenda();
}

void outils::T_Ajouter_Click()
{
    if (!Data2->passes())
        return;
    try {
        Data2->setRecordSource(SourceAgenda());
    } catch (const plat::Error&) {
        // Shown only: the list stays as the search left it.
    }
    for (QWidget* w : {static_cast<QWidget*>(T_Ajouter), static_cast<QWidget*>(T_Supprimer),
                       static_cast<QWidget*>(T_rechercher), static_cast<QWidget*>(T_Quitter)})
        w->setEnabled(false);
    T_Valider->setEnabled(true);
    T_Annuler->setEnabled(true);
    try {
        Data2->Refresh();
        Data2->Recordset()->AddNew();
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
    }
    NomTelep->setFocus();
    ChampTelep_GotFocus();
}

void outils::agendaAuRepos()
{
    T_Valider->setEnabled(false);
    T_Annuler->setEnabled(false);
    for (QWidget* w : {static_cast<QWidget*>(T_Quitter), static_cast<QWidget*>(T_Ajouter),
                       static_cast<QWidget*>(T_rechercher), static_cast<QWidget*>(Data2),
                       static_cast<QWidget*>(T_Supprimer)})
        w->setEnabled(true);
}

void outils::T_Valider_Click()
{
    const EntreeAgenda e
        = NouvelleEntree({NomTelep->text(), NumTelep->text(), T_Adresse->toPlainText()});
    NomTelep->setText(e.nom);
    NumTelep->setText(e.telephone);
    T_Adresse->setPlainText(e.adresse);
    try {
        Data2->Recordset()->Update();
        Data2->Refresh();
    } catch (const plat::Error& err) {
        // The entry stays on screen as it stands (changed meanwhile: as it now is, with what
        // was typed); deleted meanwhile, there is nothing left to write it into.
        AfficheErreur(err, ui::vbExclamation);
        if (db::rowRefusal(err) == db::RowRefusal::Deleted)
            T_Valider->setEnabled(false);
        return;
    }
    agendaAuRepos();
    RemplitAgenda();
}

void outils::T_Annuler_Click()
{
    try {
        Data2->Refresh(ui::DataControl::Pending::Drop);
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
    }
    agendaAuRepos();
    if (agendaVide()) {
        T_Supprimer->setEnabled(false);
        Data2->setEnabled(false);
        T_rechercher->setEnabled(false);
        return;
    }
    try {
        Data2->setRecordSource(SourceAgenda());
        Data2->Refresh();
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
    }
    RemplitAgenda();
}

bool outils::confirmeEffacement(const QString& fiche)
{
    return ui::MsgBox(QStringLiteral("Voulez-vous vraiment effacer cette fiche ?\n\n") + fiche,
                      ui::vbYesNo + ui::vbQuestion, QStringLiteral("Effacement d'une fiche téléphonique"))
        == ui::vbYes;
}

void outils::apresSuppressionRefusee(ui::DataControl* data, db::RowRefusal refus, const QString& champNom,
                                     const std::function<void()>& relit)
{
    qint64 fiche = -1;
    QVariant nom;
    db::Recordset* rs = data->Recordset();
    try {
        // Changed meanwhile, the row refused is current as it now is.
        if (refus == db::RowRefusal::Changed && rs && rs->AbsolutePosition() >= 0) {
            fiche = rs->bookmark();
            nom = rs->value(champNom);
        }
        relit();
        rs = data->Recordset();
        if (!rs || (rs->isEOF() && rs->isBOF()))
            return;
        if (fiche >= 0) {
            rs->setBookmark(fiche);
            if (rs->value(champNom) == nom)
                return;
        }
    } catch (const plat::Error&) {
        // Not found again: none shown, below.
    }
    try {
        if (rs && !rs->isEOF()) {
            rs->MoveLast();
            rs->MoveNext();
        }
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
    }
}

void outils::T_Supprimer_Click()
{
    db::Recordset* rs = Data2->Recordset();
    if (!rs || rs->isEOF() || rs->isBOF() || rs->AbsolutePosition() < 0)
        return;
    QString fiche;
    try {
        const QString tel = rs->value(QStringLiteral("téléphone")).toString();
        fiche = QStringLiteral("« ") + rs->value(QStringLiteral("nom")).toString() + QStringLiteral(" »")
            + (tel.isEmpty() ? QString() : QStringLiteral(", tél. ") + tel);
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
        return;
    }
    if (!confirmeEffacement(fiche))
        return;
    try {
        rs->Delete();
        Data2->setRecordSource(SourceAgenda());
        Data2->Refresh();
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
        if (const db::RowRefusal refus = db::rowRefusal(e); refus != db::RowRefusal::None) {
            apresSuppressionRefusee(Data2, refus, QStringLiteral("nom"), [this] { RemplitAgenda(); });
            return;
        }
    }
    RemplitAgenda();
}

void outils::T_rechercher_Click()
{
    if (!Data2->passes())
        return;
    try {
        T_Annuler->setEnabled(true);
        Data2->Refresh();
        telep->setEnabled(false);
        const QString saisie = ui::InputBox(QStringLiteral("Entrez le début du nom recherché"),
                                            QStringLiteral("Recherche de nom"));
        telep->setEnabled(true);
        Data2->setRecordSource(SourceRechercheAgenda(), ParametresRechercheAgenda(saisie));
        Data2->Refresh();
        RemplitAgenda();
        Data2->Refresh();
    } catch (const plat::Error&) {
        // Shown only: the search is said to have failed, and the whole list shown again.
        telep->setEnabled(true);
        ui::MsgBox(QStringLiteral("La recherche n'a pas abouti..."), ui::vbCritical,
                   QStringLiteral("Recherche interrompue"));
        try {
            Data2->setRecordSource(SourceAgenda());
            RemplitAgenda();
            Data2->Refresh();
        } catch (const plat::Error&) {
            // Shown only: the grid keeps what it could read.
        }
        T_Annuler->setEnabled(false);
    }
}

void outils::T_Quitter_Click()
{
    // What is typed on the one shown is written there first; refused, the panel stays open.
    if (!Data2->passes())
        return;
    fermePanneau(telep);
    Numtel->setFocus();
}
