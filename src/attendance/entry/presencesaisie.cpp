// The entry of a day's attendance for the service in CodeModule, the correction of a stored
// class day, and the daily management that runs the entries service after service.
#include "attendance/entry/presence.h"
#include "attendance/entry/registrejours.h"
#include "attendance/entry/saisiejour.h"
#include "kernel/globals.h"
#include "kernel/messages.h"
#include "kernel/saisiereprise.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/textfile.h"
#include "platform/vb.h"
#include "settings/gestjour.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/twips.h"
#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>

namespace {

// Two digits of year, or four, as every date box takes them.
const QString MasqueDate = QStringLiteral("99/99/9900");

// Enter in a box, whatever its mask says of the text typed so far.
class ToucheEntree : public QObject {
public:
    ToucheEntree(QObject* parent, std::function<void()> action) : QObject(parent), action_(std::move(action)) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent*>(e)->key();
            if (k == Qt::Key_Return || k == Qt::Key_Enter) {
                action_();
                return true;
            }
        }
        return QObject::eventFilter(o, e);
    }

private:
    std::function<void()> action_;
};

// A click in the date box selects the part it falls in (the day up to its last digit, the month,
// the year), so that the digits typed next replace that part: typed at the cursor, the mask
// would carry them over the separator into the next part, and another day would open.
class PartieCliquee : public QObject {
public:
    explicit PartieCliquee(QLineEdit* boite) : QObject(boite), boite_(boite) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o != boite_ || e->type() != QEvent::MouseButtonRelease
            || static_cast<QMouseEvent*>(e)->button() != Qt::LeftButton)
            return QObject::eventFilter(o, e);
        // The box places its cursor first.
        static_cast<QObject*>(boite_)->event(e);
        // A drag over more than one part is left as the user made it.
        if (boite_->selectedText().contains(u'/'))
            return true;
        const int at = boite_->hasSelectedText() ? boite_->selectionStart() : boite_->cursorPosition();
        const QString texte = boite_->displayText();
        int debut = 0;
        int fin = int(texte.indexOf(u'/'));
        while (fin >= 0 && at > fin) {
            debut = fin + 1;
            fin = int(texte.indexOf(u'/', debut));
        }
        boite_->setSelection(debut, (fin < 0 ? int(texte.size()) : fin) - debut);
        return true;
    }

private:
    QLineEdit* boite_;
};

void MessageGestion(const plat::Error& e)
{
    ui::MsgBox(TexteErreur(e), ui::vbExclamation, QStringLiteral("Perlinor - Gestion des présences"));
}

} // namespace

void Presence::construitSaisie()
{
    Saisie_3 = new ui::Panel(fond(), QStringLiteral("Saisie_3"));
    Saisie_3->hide();
    Panel3D1 = new ui::Panel(Saisie_3, QStringLiteral("Panel3D1"));
    Panel3D1->setCaption(QStringLiteral("Entrez la date voulue"));
    Panel3D1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ui::place(Panel3D1, 120, 120, 4215, 495);
    Jour3 = new QLineEdit(Panel3D1);
    Jour3->setObjectName(QStringLiteral("Jour3"));
    Jour3->setInputMask(MasqueDate);
    ui::place(Jour3, 2400, 75, 1695, 345);
    Jour3->installEventFilter(new ToucheEntree(Jour3, [this] {
        ui::HandlerScope scope(this);
        Jour3_KeyPress();
    }));
    Jour3->installEventFilter(new PartieCliquee(Jour3));
    Jour_3 = new ui::Panel(Saisie_3, QStringLiteral("Jour_3"));
    ui::place(Jour_3, 4440, 120, 4695, 495);
    CadreListJR = new ui::Panel(Saisie_3, QStringLiteral("CadreListJR"));
    CadreListJR->hide();
    ui::place(CadreListJR, 120, 720, 9015, 4815);
    ListJr = new QListWidget(CadreListJR);
    ListJr->setObjectName(QStringLiteral("ListJr"));
    ListJr->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListJr->setSortingEnabled(false);
    ui::place(ListJr, 60, 60, 6375, 4695);
    Valide3 = new QPushButton(QStringLiteral("Enregistrer les absents"), CadreListJR);
    Valide3->setObjectName(QStringLiteral("Valide3"));
    ui::place(Valide3, 6555, 2040, 2355, 615);
    handle(Valide3, &QPushButton::clicked, [this] { EnregistreJour(); });
    Command3D1 = new QPushButton(QStringLiteral("Annuler"), Saisie_3);
    Command3D1->setObjectName(QStringLiteral("Command3D1"));
    ui::place(Command3D1, 6675, 5640, 2355, 495);
    handle(Command3D1, &QPushButton::clicked, [this] { Command3D1_Click(); });
    Note2 = new ui::Panel(Saisie_3, QStringLiteral("Note2"));
    ui::place(Note2, 120, 5640, 6435, 495);
}

void Presence::DebutSaisie()
{
    // Hidden first: an entry that stops at once (today refused in a daily run) shows them again.
    quit->menuAction()->setVisible(false);
    propos->setVisible(false);
    boutons->hide();
    EcranSaisie();
}

void Presence::VideDate()
{
    Jour3->setInputMask(QString());
    Jour3->setText(QString());
    Jour3->setInputMask(MasqueDate);
}

void Presence::EcranSaisie()
{
    Panel3D1->show();
    Jour_3->setCaption(QStringLiteral("Nous sommes aujourd'hui le ") + vb::shortDate(plat::Clock::today()));
    VideDate();
    Saisie_3->show();
    // The date is typed at once, from its first digit.
    Jour3->setFocus(Qt::OtherFocusReason);
    Jour3->setCursorPosition(0);
    if (EtatApplication() == QLatin1String("O")) {
        Panel3D1->hide();
        Jour3->setInputMask(QString());
        Jour3->setText(vb::shortDate(plat::Clock::today()));
        Jour3->setInputMask(MasqueDate);
        SaisieAujourdhui();
    }
}

void Presence::Jour3_KeyPress()
{
    // An incomplete date is no date; a date is checked by the same door as every other day.
    const std::optional<QDate> d = Jour3->hasAcceptableInput() ? vb::parseDate(Jour3->text()) : std::nullopt;
    if (!TrouveJourSaisie(d.value_or(QDate()), true))
        VideDate();
}

void Presence::SaisieAujourdhui()
{
    // The class list of a daily run comes while the form is still loading: no focus to move.
    // Today refused (outside the school year): the run stops there, its service still due.
    if (!TrouveJourSaisie(plat::Clock::today(), CodeModule != 3))
        Command3D1_Click();
}

bool Presence::TrouveJourSaisie(const QDate& jour, bool focusListe)
{
    // Nothing is read, created or listed for a day refused: a list shown stays that of its day.
    if (!JourAdmis(jour))
        return false;
    // The list is read before a day is created: an attendance file that cannot be read registers
    // no day.
    std::vector<LigneSaisie> lignes;
    try {
        lignes = LignesSaisie(CodeModule, jour);
    } catch (const plat::Error& e) {
        MessageGestion(e);
        VideDate();
        return true;
    }
    jourNouveau_.reset();
    jourListe_ = QDate();
    try {
        // Nothing is registered here: a new day is, with its codes, when they are stored.
        const ResultatJour r = TrouveJour(jour, CodeModule);
        switch (r.issue) {
        case ResultatJour::Complet:
            ui::MsgBox(QStringLiteral("Le registre compte déjà 160 jours : aucun jour ne peut plus être ajouté."),
                       ui::vbExclamation, QStringLiteral("Perlinor - Dates"));
            VideDate();
            return true;
        case ResultatJour::Absent:
            ui::MsgBox(QStringLiteral("L'état des présences/absences est inexistant pour ce jour\n"
                                      "Commencez par le saisir"),
                       ui::vbExclamation, QStringLiteral("Opération non permise"));
            Saisie_3->hide();
            grillaffiche->hide();
            return true;
        case ResultatJour::Trouve:
            etat_.DateDebut = jour;
            etat_.NumJour = float(r.numero);
            if (CodeModule == 3) {
                EtatDuJour();
                return true;
            }
            break;
        case ResultatJour::Cree:
            etat_.NumJour = float(r.numero);
            break;
        case ResultatJour::Nouveau:
            jourNouveau_ = jour;
            break;
        }
        jourListe_ = jour;
        MontreLignes(std::move(lignes));
        CadreListJR->show();
        if (focusListe)
            ListJr->setFocus();
    } catch (const plat::Error& e) {
        // A file or a disk that refused is the cause said: the date is not blamed after it.
        const bool causeDite = e.namesFile()
                            || e.description().contains(QStringLiteral("fichier"), Qt::CaseInsensitive)
                            || e.description().contains(QStringLiteral("répertoire"), Qt::CaseInsensitive);
        ui::MsgBox(TexteErreur(e) + (causeDite ? QString() : QStringLiteral(" Date non reconnue ou inexistante")),
                   ui::vbExclamation, QStringLiteral("Problème de Date"));
        VideDate();
    }
    return true;
}

void Presence::ListeEleves(int service, const QDate& jour)
{
    MontreLignes(LignesSaisie(service, jour));
}

void Presence::MontreLignes(std::vector<LigneSaisie> lignes)
{
    ListJr->clear();
    lignes_ = std::move(lignes);
    for (const LigneSaisie& l : lignes_)
        ListJr->addItem(l.texte);
}

void Presence::EnregistreJour()
{
    const int service = CodeModule;
    // Checked again at the store: the day may have left the year since it was listed (midnight,
    // a change of year made by another program). The list stays shown.
    if (!JourAdmis(jourNouveau_.value_or(jourListe_)))
        return;
    std::vector<bool> selection(size_t(ListJr->count()));
    for (int k = 0; k < ListJr->count(); ++k)
        selection[size_t(k)] = ListJr->item(k)->isSelected();
    const std::optional<QDate> nouveau = jourNouveau_;
    SaisieReprise saisie(QStringLiteral("saisie du jour"),
                         nouveau ? QStringLiteral("%1|%2").arg(service).arg(vb::shortDate(*nouveau))
                                 : QStringLiteral("%1|%2").arg(service).arg(etat_.NumJour));
    const DemandeCode demande = [&saisie](const QString& prompt, const QString& titre, const QString& defaut) {
        return saisie.inputBox(prompt, titre, defaut);
    };
    std::vector<LigneRefusee> refusees;
    QString note;
    try {
        saisie.sous([&] {
            if (nouveau) {
                const JourEnregistre r = EnregistreNouveauJour(*nouveau, lignes_, selection, demande);
                refusees = r.refusees;
                note = r.note;
                etat_.NumJour = float(r.numero);
                etat_.DateDebut = *nouveau;
                jourNouveau_.reset();
            } else {
                refusees = EnregistreJourService(service, vb::CInt(etat_.NumJour), lignes_, selection, demande,
                                                 jourListe_);
            }
        });
    } catch (const plat::Error& e) {
        // Nothing was written: the entry stays on its list, to be stored again.
        if (nouveau)
            ui::MsgBox(TexteErreur(e) + QStringLiteral("\n\nLe jour du ") + vb::shortDate(*nouveau)
                           + QStringLiteral(" n'a pas été enregistré, ni aucune de ses présences ; la liste reste "
                                            "affichée pour que vous l'enregistriez de nouveau."),
                       ui::vbExclamation, QStringLiteral("Perlinor - Gestion des présences"));
        else
            MessageGestion(e);
        return;
    }
    // Said once the lock is let go: the lines another program changed meanwhile, as they now are.
    if (!refusees.empty())
        ui::MsgBox(MessageLignesRefusees(service, refusees, lignes_.size()), ui::vbExclamation,
                   QStringLiteral("Perlinor - Gestion des présences"));
    if (!note.isEmpty())
        ui::MsgBox(note, ui::vbExclamation, QStringLiteral("Perlinor - Gestion des présences"));
    const bool journee = EtatApplication() == QLatin1String("O");
    if (journee && service >= 3 && service <= 6) {
        DrapeauxEtat[size_t(service - 2)] = QStringLiteral("N");
        Saisie_3->hide();
        CadreListJR->hide();
        CodeModule = qint16(service + 1);
        switch (service) {
        case 3: PrepareCantine(); break;
        case 4: PrepareGarderieMatin(); break;
        case 5: PrepareGarderieSoir(); break;
        case 6: PrepareEtude(); break;
        }
        return;
    }
    if (journee)
        DrapeauxEtat[5] = QStringLiteral("N");
    Saisie_3->hide();
    CadreListJR->hide();
    boutons->show();
    quit->menuAction()->setVisible(true);
    propos->setVisible(true);
    if (journee)
        FinJournee();
}

void Presence::Command3D1_Click()
{
    // A new day typed is registered only by its store: nothing stands of it.
    jourNouveau_.reset();
    Saisie_3->hide();
    CadreListJR->hide();
    saisiejour->setVisible(true);
    affichage->menuAction()->setVisible(false);
    quit->menuAction()->setVisible(true);
    propos->setVisible(true);
    boutons->show();
}

void Presence::modifier_Click()
{
    // A stored day outside the school year (or a day to come) is shown, never entered again.
    if (!JourAdmis(etat_.DateDebut))
        return;
    Terminer->setText(QStringLiteral("Terminer"));
    FermeGrille();
    ListeCorrection();
}

void Presence::ListeCorrection()
{
    jourNouveau_.reset();
    jourListe_ = QDate();
    try {
        ListeEleves(3, etat_.DateDebut);
    } catch (const plat::Error& e) {
        MessageGestion(e);
        return;
    }
    jourListe_ = etat_.DateDebut;
    CadreListJR->show();
    ListJr->setFocus();
}

void Presence::SuiteJournee(int service)
{
    if (EtatApplication() != QLatin1String("O"))
        return;
    // The entry started below is that of this service.
    CodeModule = qint16(service);
    if (DrapeauxEtat[size_t(service - 2)] == QLatin1String("O")) {
        DebutSaisie();
        return;
    }
    switch (service) {
    case 4: CodeModule = 5; PrepareGarderieMatin(); break;
    case 5: CodeModule = 6; PrepareGarderieSoir(); break;
    case 6: CodeModule = 7; PrepareEtude(); break;
    default: FinJournee(); break;
    }
}

void Presence::FinJournee()
{
    EtatApplication() = QStringLiteral("N");
    const auto issue = plat::writeUnder<GroupeGestJour>(
        DossierDonnees, [](const VerrouGestJour& verrou) { NoteJourneeGestJour(verrou, plat::Clock::today()); });
    if (issue.error)
        MessageGestion(*issue.error);
    RetourChoix();
}
