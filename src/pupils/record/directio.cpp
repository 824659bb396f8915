// The pupils' form: its load, the two display modes, the panels and counters, the grid's
// events and the forced update of the file.
#include "pupils/record/directio.h"
#include "attendance/entry/majfichierpresences.h"
#include "db/database.h"
#include "kernel/configuration.h"
#include "kernel/globals.h"
#include "kernel/messages.h"
#include "kernel/modeles.h"
#include "platform/error.h"
#include "platform/etatfichier.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/vb.h"
#include "pupils/record/derives.h"
#include "pupils/record/fichierseleves.h"
#include "pupils/record/onglettri.h"
#include "pupils/selection/listeeleves.h"
#include "settings/fieldchoice.h"
#include "settings/parascol.h"
#include "ui/controls.h"
#include "ui/datacontrol.h"
#include "ui/dialogs.h"
#include "ui/forms.h"
#include "ui/twips.h"
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

const QString ConfigPreinscriptions = CheminConfigPreinscriptions();
// The empty pupils' template of the program folder, from which enrolpad makes its database.
const QString ModeleEleves = QStringLiteral("eleves2000.m~b");

bool vide(db::Recordset* rs)
{
    return !rs || (rs->isEOF() && rs->isBOF());
}

} // namespace

void EnregistreFormulaireEleves(const ProfilEleves& profil)
{
    ui::Forms::registerForm(QStringLiteral("directio"), [profil] { return new directio(profil); });
}

bool directio::essaie(const std::function<void()>& etape)
{
    try {
        etape();
        return true;
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Erreur : ") + QString::fromLocal8Bit(e.what()), ui::vbExclamation);
    }
    return false;
}

void directio::connecteGestionnaires()
{
    handle(formeleve, &QAction::triggered, [this] { formeleve_Click(); });
    handle(listeleve, &QAction::triggered, [this] { listeleve_Click(); });
    handle(Command1, &QPushButton::clicked, [this] { PasseEnModeListe(); });
    handle(retform, &QPushButton::clicked, [this] { retform_Click(); });
    handle(ListeDesEleves, &QAbstractItemView::doubleClicked, [this] { ListeDesEleves_DblClick(); });
    handle(ForMiAJ, &QAction::triggered, [this] { ForMiAJ_Click(); });
    handle(Confirmer, &QPushButton::clicked, [this] { Confirmer_Click(); });
    handle(Annulent, &QPushButton::clicked, [this] { Annulent_Click(); });
    // Enter, with which boxes are filled in turn, never drops what was typed without asking.
    ui::guardDrop(Annulent, [this] { return Data1->DataChanged() || AjoutEnCours != 0; });
    if (Deradie2)
        handle(Deradie2, &QPushButton::clicked, [this] { Deradie2_Click(); });
    handle(ajouter, &QPushButton::clicked, [this] { ajouter_Click(); });
    handle(FicPhoto, &QPushButton::clicked, [this] { FicPhoto_Click(); });
    handle(Photo, &QPushButton::clicked, [this] { Photo_Click(); });
    handle(Data1, &ui::DataControl::Validate, [this](int& action, int& save) { Data1_Validate(action, save); });
    handle(nom, &QLineEdit::textChanged, [this] { AfficheNomEleve(); });
    handle(prenom, &QLineEdit::textChanged, [this] { AfficheNomEleve(); });
    connectHelpCommand(maide);
    connecteSelection();
    connecteValidation();
    connecteChamps();
    connecteEnseignant();
    connecteAdresses();
    connecteExport();
    connecteImpression();
}

// ---- load ----

void directio::Form_Load()
{
    AjoutEnCours = 0;
    FicheModifiee = 0;
    RubriqueAide = 7;
    OngletUtilise = 0;
    const bool ouvert = essaie([this] {
        // enrolpad settles its folders and its database before anything else reads them.
        if (!profil_.moduleDuDepart)
            lisDossiers();
        ChargeEnseignants();
        if (Deradie2)
            Deradie2->hide();
        DisposePanneaux();
        if (profil_.moduleDuDepart)
            lisDossiers();
        ChargeListesAdresses();
        Data1->setDatabaseName(DossierDonnees + profil_.base);
        Data1->setRecordSource(profil_.sourceParDefaut);
        Data1->Refresh();
        CompteTotalFiches();
        AfficheNomEleve();
        if (const auto libelles = LibellesDivers(DossierDonnees + QStringLiteral("parascol.ini")))
            for (int i = 0; i < 4; ++i)
                Divers[size_t(i)]->setText((*libelles)[size_t(i)]);
    });
    if (!ouvert) {
        // Without its database the module cannot open: the start module stays where it
        // was; enrolpad, which is nothing else, ends.
        ui::Forms::unload(name());
        if (!profil_.moduleDuDepart)
            plat::processes().end();
        return;
    }
    // The keyboard starts on the pupil's name, from which Tab reads the record.
    nom->setFocus(Qt::OtherFocusReason);
    show();
    if (profil_.moduleDuDepart)
        ui::Forms::unload(QStringLiteral("Depart"));
    // Back from the field chooser, whose buttons only load this form again.
    ui::Forms::unload(QStringLiteral("Paramt"));
}

void directio::lisDossiers()
{
    if (profil_.moduleDuDepart) {
        // A file gone since the start module read it leaves the folder the start module set.
        const QString donnees = LitDossierConfig(CheminConfig(), 1);
        if (!donnees.isEmpty())
            DossierDonnees = donnees;
        return;
    }
    const QString donnees = LitDossierConfig(ConfigPreinscriptions, 1);
    const QString programme = LitDossierConfig(ConfigPreinscriptions, 2);
    if (donnees.isEmpty() || programme.isEmpty())
        throw plat::Error(plat::FileNotFound,
                          QStringLiteral("Le fichier de configuration %1 est introuvable ou incomplet.")
                              .arg(ConfigPreinscriptions));
    DossierDonnees = donnees;
    DossierProgramme = programme;
    // The recomputation of the age-to-level fields needs a school year: perlin2001's, from
    // the same file.
    AnneeScolaire = AnneeScolaireConfig(ConfigPreinscriptions);
    // Made only where nothing stands: anything else at its name is the opening's to name.
    if (plat::examine(DossierDonnees + profil_.base) == plat::Finding::Missing) {
        // A damaged template is never copied: the next opening would blame the school's file.
        // A missing one is the copy's to name, as it always was.
        if (const std::optional<plat::Error> defaut = DefautModele(ModeleEleves, profil_.base);
            defaut && defaut->number() != plat::FileNotFound)
            throw *defaut;
        // Put at its name only while it is free: one another program made meanwhile is kept.
        try {
            const plat::NewOnlyPath base(DossierDonnees + profil_.base);
            plat::WorkingCopy copie(DossierProgramme + ModeleEleves, base);
            copie.renameTo(base);
        } catch (const plat::Error& e) {
            if (e.number() != plat::FileAlreadyExists)
                throw;
        }
    }
}

// ---- panels and counters ----

void directio::DisposePanneaux()
{
    const int l = ui::screenWidth();
    const int h = ui::screenHeight();
    // The list is centred on its own width, but vertically as if it were 6500 high; the
    // other panels as if they were 9500 by 7000. Nothing is clamped on a small screen.
    ui::place(ListeDesEleves2, (l - 9255) / 2, (h - 6500) / 2, 9255, 6345);
    ui::place(RensGen, (l - 9500) / 2, (h - 7000) / 2, 9375, 6015);
    ui::place(CadreImpression, (l - 9500) / 2, (h - 7000) / 2, 9255, 5415);
    ui::place(OngletTri, (l - 9500) / 2, (h - 7000) / 2, 9375, 6015);
    ui::resize(OngletTri1, 9000, 4515);
}

void directio::CompteTotalFiches()
{
    if (ModeAffichage == 0)
        ModeAffichage = 1;
    Data1->Refresh();
    if (db::Recordset* rs = Data1->Recordset(); !vide(rs)) {
        // The dynaset fixes its rows when it opens: its count is what a walk would count.
        const int n = rs->RecordCount();
        NombreSelection = vb::Str(n);
        NombreTotal = vb::Str(n);
        const QString legende = LegendeCompteur(NombreSelection, NombreTotal);
        AfSel2->setCaption(legende);
        AfSel1->setCaption(legende);
    }
    if (ModeAffichage == 1 || ModeAffichage == 2) {
        ListeDesEleves2->hide();
        RensGen->show();
        niveau->hide();
        classec->hide();
        Data1->Refresh();
        if (vide(Data1->Recordset())) {
            ModeAffichage = 1;
            ongletRens->hide();
            ui::MsgBox(QStringLiteral("Pour entrer des élèves, cliquez sur la touche AJOUTER"), ui::vbOKOnly);
        }
    }
}

void directio::AffichePanneauCourant()
{
    if (ModeAffichage == 1)
        RensGen->show();
    else if (ModeAffichage == 2)
        ListeDesEleves2->show();
}

void directio::MasquePanneauCourant()
{
    if (ModeAffichage == 1)
        RensGen->hide();
    else if (ModeAffichage == 2)
        ListeDesEleves2->hide();
}

void directio::ChargeChampsAffiches()
{
    ChampChoisi = 0;
    // A new file shows the name and first name; the flags past 25 keep what the form holds.
    TableChamps creation;
    creation.drapeaux = ChampsAffiches;
    for (int n = 1; n <= 25; ++n)
        creation[n] = n <= 2 ? 1 : 0;
    const TableChamps lue = ChargeTableChamps("affiche.ini", creation, profil_.jeuChamps);
    ChampsAffiches = lue.drapeaux;
    for (size_t n = 1; n <= size_t(profil_.jeuChamps.dernier); ++n)
        ChampsChoisis[n] = ChampsAffiches[n];
    ChampChoisi = ChoisitUnChamp(lue, profil_.jeuChamps) ? 1 : 0;
    if (ChampChoisi == 0)
        DemandeChoixChamps(1, QStringLiteral("Il faut paramétrer les champs qui seront affichés. Faites-le maintenant"));
}

void directio::ChargeEnseignants()
{
    classec->clear();
    niveau->clear();
    classec->addItems(EnseignantsAvecClasse(DossierDonnees + QStringLiteral("listens2.ini")));
    // Opening the chooser shows no teacher until one is chosen.
    classec->setCurrentIndex(-1);
}

void directio::AfficheNomEleve()
{
    Nomel->setCaption(vb::UCase(nom->text()) + QLatin1Char(' ') + prenom->text());
}

// ---- display modes ----

void directio::preparePanneauFiche()
{
    ModeAffichage = 1;
    ListeDesEleves2->hide();
    RensGen->show();
    niveau->hide();
    classec->hide();
}

void directio::formeleve_Click()
{
    if (!Data1->passes())
        return;
    preparePanneauFiche();
    // The pupil shown stays shown, with the focus where it was; another one shows from his name.
    essaie([this] { Data1->Refresh(ui::DataControl::Pending::Settle, ui::DataControl::Shown::Kept); });
    if (!RensGen->isAncestorOf(QApplication::focusWidget()))
        nom->setFocus();
}

void directio::retform_Click()
{
    formeleve_Click();
}

void directio::listeleve_Click()
{
    PasseEnModeListe();
}

void directio::PasseEnModeListe()
{
    // The card is hidden only once what is typed on it is written: refused, it stays shown.
    if (!Data1->passes())
        return;
    ModeSauvegardeChamps = 1;
    RensGen->hide();
    ModeAffichage = 2;
    DisposePanneaux();
    essaie([this] { AfficheListe(); });
}

void directio::ListeDesEleves_DblClick()
{
    const int r = ListeDesEleves->currentRow();
    const LignesListe montrees = ListeDesEleves->lignes();
    bool perdue = false;
    const bool ouverte = essaie([this, r, &montrees, &perdue] {
        Data1->Refresh();
        db::Recordset* rs = Data1->Recordset();
        if (vide(rs))
            return; // the heading row of an empty list: nothing to open
        {
            const ui::DataControl::Walk parcours(*Data1);
            // The pupil of the line shown, wherever another program's change moved it meanwhile.
            int n = 1;
            if (r >= 1 && r <= montrees.size()) {
                ListeEleves maintenant;
                ConstruitListe(*rs, ChampsChoisis, LitTitresDivers(), [](QStringView) { return 0; }, maintenant);
                n = RetrouveLigneEleve(montrees, r, maintenant.lignes);
                if (n == 0) {
                    perdue = true;
                    return;
                }
            }
            rs->MoveFirst();
            for (int i = 1; i < n && !rs->isEOF(); ++i)
                rs->MoveNext();
        }
        if (!rs->isEOF())
            rs->Edit();
    });
    if (!ouverte || perdue) {
        // Chosen again from the list as it now is.
        if (perdue)
            ListeChangee();
        essaie([this] { AfficheListe(); });
        return;
    }
    // Not refreshed again: the pupil reached stays current.
    preparePanneauFiche();
    nom->setFocus();
}

void directio::VideFormulaire()
{
    for (QLineEdit* b : {nom, prenom, sexe, Lieu, departement})
        b->setText(QString());
    Nationalite->setText(QStringLiteral("Française"));
    for (QLineEdit* b : {classe, enseignant, assurance, contrat, type_responsable, Nom_Responsable, Ter_responsable,
                         num_rue, rue, adresse, code_postal, Ville, telephone, urgence, telephone_urg, medecin, cours,
                         fratrie})
        b->setText(QString());
}

// ---- data control and forced update ----

void directio::Data1_Validate(int& /*action*/, int& save)
{
    // A row the user changed is written with the class its teacher has now, as shown.
    if (save != 0)
        Data1->setDataChanged(cours, true);
    // The photo belongs to the pupil being left; the data control goes on with its own action.
    if (!cadrephoto->isHidden())
        cadrephoto->hide();
    // A telephone typed past its field is written as leaving its box would have left it, even
    // when the row is left with the focus still in the box.
    nettoieTelephone();
}

void directio::ForMiAJ_Click()
{
    if (!Data1->passes())
        return;
    ui::Hourglass sablier;
    essaie([this] {
        Data1->Refresh(ui::DataControl::Pending::Settle, ui::DataControl::Shown::Kept);
        if (!vide(Data1->Recordset())) {
            RecalculeDerives(*Data1->Database(), Data1->RecordSource(), Data1->RecordSourceParameters());
            Data1->Refresh(ui::DataControl::Pending::Settle, ui::DataControl::Shown::Kept);
        }
        // Even over an empty selection: the attendance file follows the whole table.
        if (profil_.presences)
            MajFichierPresences();
    });
}
