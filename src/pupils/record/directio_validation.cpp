// The record panel's commands that write the pupils' file - validation, strike-off, deletion -,
// the rules of its boxes (lengths, sex, birth département), and the leaving of the module.
#include "attendance/entry/lienfiche.h"
#include "attendance/entry/majfichierpresences.h"
#include "db/recordset.h"
#include "kernel/globals.h"
#include "kernel/messages.h"
#include "kernel/modules.h"
#include "kernel/procgen2.h"
#include "platform/error.h"
#include "platform/vb.h"
#include "pupils/record/derives.h"
#include "pupils/record/directio.h"
#include "pupils/record/validation.h"
#include "ui/cardwrite.h"
#include "ui/controls.h"
#include "ui/datacontrol.h"
#include "ui/datepicker.h"
#include "ui/dialogs.h"
#include "ui/help.h"
#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

constexpr int DoublonCle = 3022;
constexpr int CleVide = 3058;

// Runs a handler when its control is clicked (a text box has no click signal of its own).
class SurClic : public QObject {
public:
    SurClic(QWidget* controle, std::function<void()> gestionnaire)
        : QObject(controle), gestionnaire_(std::move(gestionnaire))
    {
        controle->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* /*objet*/, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonRelease)
            gestionnaire_();
        return false;
    }

private:
    std::function<void()> gestionnaire_;
};

// A row the data control can edit: none on an empty selection, past either end, or before
// the first refresh.
bool aUneLigne(db::Recordset* rs)
{
    return rs && !rs->isEOF() && !rs->isBOF();
}

// The message of a write that validation could not make, other than an empty surname or first
// name (which asks what to do).
QString TexteEchecEcriture(const plat::Error& e)
{
    if (e.number() == DoublonCle)
        return QStringLiteral("Un élève de même nom et prénom existe déjà.");
    return TexteErreur(e);
}

} // namespace

void directio::connecteValidation()
{
    if (Radier)
        handle(Radier, &QPushButton::clicked, [this] { Radier_Click(); });
    handle(supprimer, &QPushButton::clicked, [this] { supprimer_Click(); });
    handle(Sortie_module, &QPushButton::clicked, [this] { Sortie_module_Click(); });
    // The list panel's exit button leaves exactly as the record panel's does.
    handle(Command3D1, &QPushButton::clicked, [this] { QuitterModule(); });
    handle(quitte, &QAction::triggered, [this] { quitte_Click(); });
    handle(propos, &QAction::triggered, [this] { propos_Click(); });

    surPerteFocus(sexe, [this] { sexe_LostFocus(); });
    surPerteFocus(departement, [this] { departement_LostFocus(); });
    new SurClic(departement, [this] {
        ui::HandlerScope scope(this);
        departement_Click();
    });
    // Each box keeps the width of its field.
    const std::pair<QWidget*, int> limites[] = {
        {fratrie, 100}, {assurance, 120}, {contrat, 120}, {Accompa, 120},
        {Champ1, 50},   {CHAMP2, 50},     {Champ3, 50},   {Champ4, 50},
    };
    for (const auto& [boite, n] : limites)
        limiteLongueur(boite, n);
}

void directio::ActiveCommandesFiche(bool actif)
{
    for (QWidget* w : std::initializer_list<QWidget*>{ajouter, Radier, supprimer, Data1, Command1, jumelles})
        if (w)
            w->setEnabled(actif);
    FicPhoto->setVisible(actif);
    Photo->setVisible(actif);
}

// ---- validation ----

void directio::ValideFiche()
{
    const bool ajout = AjoutEnCours == 1;
    // Refused, the validation leaves nothing behind - its defaults, the standing, the module
    // marked as changed -: the next key does only what it says.
    ui::DataControl::Act acte(*Data1);
    const int ficheModifiee = FicheModifiee;
    const auto refusee = [&] {
        acte.refused();
        FicheModifiee = ficheModifiee;
    };
    // The row is read again first, and must still be the pupil shown: changed or deleted by
    // another program meanwhile, it is said, and shown as it now is with what was typed.
    if (!ajout) {
        db::Recordset* rs = Data1->Recordset();
        if (aUneLigne(rs)) {
            try {
                rs->Edit();
            } catch (const plat::Error& e) {
                refusee();
                ui::MsgBox(TexteEchecEcriture(e), ui::vbExclamation, QStringLiteral("Perlinor"));
                return;
            }
        }
    }
    // The defaults of the empty boxes, one box after the other in their order, so that each
    // box's own rule has run before the next is tested: the civility's blank empties the
    // ending, whose own blank then goes in. Only a box the user emptied, or whose field is empty
    // in the row as read again: another program's value is never replaced by a default.
    ui::CardDefaults parDefaut(*Data1);
    for (const DefautBoite& d : DefautsFiche()) {
        QWidget* b = control(QString::fromUtf8(d.boite));
        if (b && ui::caption(b).isEmpty())
            parDefaut.fill(b, QString::fromUtf8(d.valeur), ajout);
    }
    if (!naissance->hasDate())
        naissance->setDate(DateNaissanceParDefaut());
    // The codes, the parents' names and the e-mails.
    QHash<QString, QWidget*> boites;
    TextesFiche textes;
    for (const char* nomBoite : {"Num_mere", "Num_pere", "NomPere", "NomMere", "mail_enf", "mail_resp"})
        if (QWidget* b = control(QString::fromUtf8(nomBoite))) {
            boites.insert(QString::fromUtf8(nomBoite), b);
            textes.insert(QString::fromUtf8(nomBoite), ui::caption(b));
        }
    CompleteFiche(textes, profil_.parentsEnCapitales);
    for (const char* nomBoite : {"Num_mere", "Num_pere", "NomPere", "NomMere", "mail_enf", "mail_resp"}) {
        const QString n = QString::fromUtf8(nomBoite);
        if (boites.contains(n) && ui::caption(boites.value(n)) != textes.value(n))
            ui::setCaption(boites.value(n), textes.value(n));
    }

    // The standing by age and level, unless no level is known.
    if (NiveauAClasser(classe->text()))
        Vitesse->setText(CalculVitesse(naissance->value(), vb::Trim(classe->text())));

    ActiveCommandesFiche(true);
    FicheModifiee = 1;
    const QString selection = SelectionValidee(Text1->text());
    if (Text1->text() != selection)
        Text1->setText(selection);

    // The write: the pending new row of an addition, or the current row, with the class its
    // teacher has now, as shown.
    Data1->setDataChanged(cours, true);
    try {
        db::Recordset* rs = Data1->Recordset();
        if (ajout) {
            AjoutEnCours = 0;
            if (!rs)
                throw plat::Error(3021);
            rs->Update();
        } else if (rs && rs->editMode() == db::EditMode::Edit) {
            rs->Update();
        } else if (aUneLigne(rs)) {
            rs->Edit();
            rs->Update();
        }
        // Without a row there is nothing to write: the form just goes back to the first pupil.
    } catch (const plat::Error& e) {
        // The card as it was before the validation (changed meanwhile, the row as it now is, with
        // the typing), before the refusal is said; the next validation fills the defaults afresh.
        refusee();
        // An empty surname or first name: the user chooses to keep the record on screen to
        // correct it (Yes), or to drop it (No). Any other refusal is said, and the record stays
        // on screen as typed: nothing is lost, and "Annuler" drops it. An addition kept on screen
        // stays an addition, so that its row is never written over another pupil.
        bool garde = true;
        if (e.number() == CleVide)
            garde = ui::MsgBox(QStringLiteral("Erreur n° ") + vb::Str(e.number()), ui::vbYesNo + ui::vbExclamation,
                               QStringLiteral("Perlinor"))
                == ui::vbYes;
        else
            ui::MsgBox(TexteEchecEcriture(e), ui::vbExclamation, QStringLiteral("Perlinor"));
        if (garde) {
            if (ajout) {
                AjoutEnCours = 1;
                ActiveCommandesFiche(false);
            }
            return;
        }
    }
    acte.done();

    niveau->hide();
    classec->hide();
    // Written, or dropped by the user's own answer to the refusal.
    essaie([this] { Data1->Refresh(ui::DataControl::Pending::Drop); });
    ongletRens->setCurrentIndex(0);
    nom->setFocus();
}

// ---- strike-off and deletion ----

void directio::Radier_Click()
{
    const bool radie = essaie([this] {
        Data1->act([this] {
            db::Recordset* rs = Data1->Recordset();
            if (!aUneLigne(rs))
                return; // an empty selection: nobody to strike off
            rs->Edit();
            rs->setValue(QStringLiteral("Sélection"), 2);
            rs->Update();
        });
    });
    // Refused, the pupil stays shown as he now is, with what was typed and nothing of the
    // strike-off: the next act is his.
    if (!radie)
        return;
    FicheModifiee = 1;
    // The struck-off pupil leaves every selection of the pupils on the roll.
    essaie([this] { Data1->Refresh(); });
}

void directio::supprimer_Click()
{
    SupprimeFiche();
}

void directio::SupprimeFiche()
{
    // An empty selection has no record to delete: no question whose "Oui" would do nothing.
    if (!aUneLigne(Data1->Recordset())) {
        nom->setFocus();
        return;
    }
    // The question names the pupil shown, so that a "Oui" is given to that pupil.
    QString question = QStringLiteral("Voulez-vous vraiment supprimer cette fiche ?");
    const QString eleve = vb::Trim(vb::Trim(nom->text()) + QLatin1Char(' ') + vb::Trim(prenom->text()));
    if (!eleve.isEmpty())
        question += QStringLiteral("\n\n") + eleve;
    // His days go with his record: the reports would no longer count them.
    if (profil_.presences && PresencesSaisies(Data1->Recordset()->bookmark(), eleve))
        question += QStringLiteral("\n\nSes présences déjà saisies sortiront de tous les rapports de présences, "
                                   "pour toute l'année. Pour qu'elles y restent, utilisez plutôt « Radier ».");
    const int reponse = ui::MsgBox(question,
                                   ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2,
                                   QStringLiteral("Supprimer une fiche"));
    if (reponse == ui::vbYes) {
        db::Recordset* rs = Data1->Recordset();
        if (aUneLigne(rs) && essaie([this, rs] { Data1->act([rs] { rs->Delete(); }); })) {
            FicheModifiee = 1;
            try {
                rs->MoveNext();
                if (rs->isEOF())
                    rs->MoveLast();
            } catch (const plat::Error&) {
                // The only row of the selection is gone: there is no row left to show.
            }
        }
    }
    nom->setFocus();
}

// ---- box rules ----

void directio::sexe_LostFocus()
{
    if (!modifiee(sexe))
        return;
    QString s = sexe->text();
    if (s.size() > 1)
        s = ui::MsgBox(QStringLiteral("Faute de frappe. L'élève est-il du sexe MASCULIN ?"),
                       ui::vbYesNo + ui::vbQuestion, QStringLiteral("Erreur de Frappe"))
                    == ui::vbYes
            ? QStringLiteral("M")
            : QStringLiteral("F");
    s = vb::UCase(s);
    if (sexe->text() != s)
        sexe->setText(s);
    // The ending agrees the merged documents' words with the pupil.
    if (s == QLatin1String("F"))
        ter_eleve->setText(QStringLiteral("e"));
    else if (s == QLatin1String("M"))
        ter_eleve->setText(QStringLiteral(" "));
}

void directio::departement_Click()
{
    // Nothing typed means a place of birth not given: 0.
    if (vb::Trim(departement->text()).isEmpty())
        departement->setText(QStringLiteral("0"));
}

void directio::departement_LostFocus()
{
    if (modifiee(departement))
        departement_Click();
}

// ---- leaving ----

void directio::Sortie_module_Click()
{
    QuitterModule();
}

void directio::quitte_Click()
{
    QuitterModule();
}

void directio::propos_Click()
{
    AfficheAPropos();
}

void directio::QuitterModule()
{
    // What is typed is written on its pupil first; refused, the user stays on him with it.
    if (!Data1->passes(ui::vbDataActionUnload))
        return;
    if (FicheModifiee == 1) {
        ui::Hourglass sablier;
        essaie([this] {
            Data1->Refresh();
            if (aUneLigne(Data1->Recordset()))
                RecalculeDerives(*Data1->Database(), Data1->RecordSource(), Data1->RecordSourceParameters());
        });
        // The attendance file follows the whole table, even when the selection is empty. A
        // failed rebuild is said once; the user still gets back to the start module.
        if (profil_.presences)
            essaie([] { MajFichierPresences(); });
    }
    if (!essaie([this] { Data1->Close(); }) && Data1->Recordset())
        return;
    if (!profil_.moduleDuDepart) {
        // enrolpad is nothing but this form: leaving it ends the program.
        TermineApplication();
        return;
    }
    RetourDepart();
}

void directio::closeEvent(QCloseEvent* e)
{
    e->ignore();
    ui::HandlerScope scope(this);
    QuitterModule();
}
