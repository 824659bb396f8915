#include "start/depart.h"
#include "kernel/configuration.h"
#include "kernel/globals.h"
#include "kernel/messages.h"
#include "kernel/modules.h"
#include "maintenance/changementannee.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/rundocuments.h"
#include "platform/vb.h"
#include "settings/panneauensei.h"
#include "start/configinitiale.h"
#include "start/demarrage.h"
#include "start/lanceurs.h"
#include "start/veriffichiers.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/forms.h"
#include "ui/twips.h"
#include <algorithm>
#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>

void Depart::Form_Load()
{
    // The promotion panel of a change begun before is gone with the form it stood on.
    OublieChangementDeCetteSession();
    DisposePanneaux();
    selectionneOngletPar(0);
    OngletCourant = 0;
    LitProtection();
    ModeSauvegardeChamps = 0;
    ModeAffichage = 0;
    EtatApplication() = QStringLiteral("N");
    RubriqueAide = 1;
    TypeSauvegarde = 0;
    Attente->hide();
    show();
    for (const char* module : {"directio", "Presence", "inventai", "Fournit", "Finans", "outils"})
        ui::Forms::unload(QString::fromLatin1(module));

    const bool premierChargement = CodeModule == -1;
    AffichageConfig affichage;
    const bool dossiersPrets = PrepareDossiers(affichage);
    if (affichage.cdrm)
        CDRM->setText(*affichage.cdrm);
    if (affichage.anneeScolaire)
        AnScolAf->setText(*affichage.anneeScolaire);
    if (!dossiersPrets)
        return;

    const std::optional<FicheCode> fiche = PrepareMotDePasse();
    if (fiche)
        Tampon = *fiche;
    if (CodeModule == -1) {
        if (!fiche || fiche->Protection == 0) {
            protectact->setChecked(false);
            Protectnonact->setChecked(true);
        } else {
            protectact->setChecked(true);
            Protectnonact->setChecked(false);
            ModeCode = 1;
            bloqueModule(true);
            AfficheClavier();
        }
        CodeModule = 2;
    }
    VerifFichiers(*this);
    // Every machine works in its data folder's school year; a year far from today's is said at
    // the run's first load.
    const int anneeLue = AnneeScolaire;
    if (const QString annee = AccordeAnneeDossier(premierChargement); !annee.isEmpty())
        ui::MsgBox(annee, ui::vbExclamation, QStringLiteral("Perlinor - Année scolaire"));
    if (AnneeScolaire != anneeLue)
        AnScolAf->setText(TexteAnneeScolaire(AnneeScolaire));
    // Documents of runs that have ended leave with them, even when this run prints nothing.
    plat::removeEndedRunDocuments(DossierDonnees);
    VerifGestJour();
    ActiveBoutonsModules();
    Acces->setVisible(true);
}

void Depart::DisposePanneaux()
{
    const int sw = ui::screenWidth();
    const int sh = ui::screenHeight();
    // The centring constants are not the panels' sizes; a small screen gives negative places.
    auto demi = [](int difference) { return qRound(difference / 2.0); };
    ui::place(Attente, demi(sw - 6000), demi(sh - 5500), 5685, 3555);
    ui::place(Clavier, demi(sw - 2655), demi(sh - 3200), 2655, 3135);
    ui::place(PanneauEnsei, demi(sw - 5500), demi(sh - 6000), 5355, 5820);
    const int gaucheFond = demi(sw - 9500);
    ui::place(Fond, gaucheFond, demi(sh - 6500), 9375, 6015);
    const QString m = QStringLiteral("M");
    ListNouv->setColumnWidth(0, ui::twipsToPixels(ui::textWidth(m.repeated(15), this)));
    ListNouv->setColumnWidth(1, ui::twipsToPixels(ui::textWidth(m.repeated(10), this)));
    ListNouv->setColumnWidth(2, ui::twipsToPixels(ui::textWidth(m.repeated(4), this)));
    // Shown with OngletGen hidden while the module buttons (Accès) stay usable: it stands in the
    // room left of them, its new list wide enough for its three columns and their scroll bar.
    const int colonnes = ListNouv->columnWidth(0) + ListNouv->columnWidth(1) + ListNouv->columnWidth(2);
    const int besoin = colonnes + ListNouv->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, ListNouv)
                     + 2 * ListNouv->frameWidth() + 2;
    const DispositionMAJE d = DispositionCadreMAJE(gaucheFond + ui::left(Acces) - 60, ui::pixelsToTwips(besoin));
    ui::place(CadreMAJE, d.gauche, demi(sh - 6500), d.largeur, 6105);
    disposeCadreMAJE(d);
}

void Depart::LitProtection()
{
    // At the first load the data folder is not known yet: the bare name is looked for in the
    // current folder, and the options stay as they are when it is not there.
    try {
        const std::optional<FicheCode> fiche = LitFicheCode(CheminMotDePasse());
        if (!fiche)
            return;
        Tampon = *fiche;
        if (Tampon.Protection == 1)
            protectact->setChecked(true);
        else
            Protectnonact->setChecked(true);
    } catch (const plat::Error&) {
        // an unreadable file leaves the options as they are; the load reads it again later
    }
}

void Depart::VerifGestJour()
{
    GestJour->setEnabled(GestJourDisponible());
}

void Depart::afficheFond(bool visible)
{
    Fond->setVisible(visible);
    // Under the teacher panel the hub offers nothing that would leave it: the panel is left by
    // "Sauver" or "Annuler", so no module, page or file command drops what is typed there.
    for (QMenu* m : {fichiers, parametres, module})
        m->menuAction()->setEnabled(visible);
}

void Depart::afficheAcces()
{
    Acces->setVisible(true);
}

void Depart::verifieDonnees()
{
    VerifFichiers(*this);
}

void Depart::AfficheClavier()
{
    Clavier->show();
    Clavier->raise();
    Saisie.arme();
    MontreMarques();
}

namespace {

const QString InviteCode = QStringLiteral(
    "Entrez votre Code à 4 chiffres. S'il n'a pas été modifié dans une cession précédente, c'est le "
    "7359. Modifiez-le dans le paramétrage de la protection !");
const QString InviteNouveauCode = QStringLiteral("Entrez votre nouveau Code");

} // namespace

const QString& Depart::InviteClavier()
{
    return InviteCode;
}

void Depart::MontreMarques()
{
    // The prompt until the first digit, then a mark per digit (the start-up prompt leaves no room
    // for a line more in its panel).
    const QString marques = Saisie.marques();
    if (ModeCode == 2 && Clavier1->isEnabled())
        SSPanel2->setCaption(marques.isEmpty() ? InviteNouveauCode : InviteNouveauCode + u'\n' + marques);
    else
        Panel3D2->setCaption(marques.isEmpty() ? InviteCode : QStringLiteral("Code : ") + marques);
}

void Depart::bloqueModule(bool bloque)
{
    Acces->setEnabled(!bloque);
    for (QMenu* m : {fichiers, parametres, module})
        m->menuAction()->setEnabled(!bloque);
    outil->setEnabled(!bloque);
    Fond->setVisible(!bloque);
    AnScolPan->setEnabled(!bloque);
}

void Depart::ToucheChiffre(int chiffre)
{
    plat::processes().beep();
    const bool quatrieme = Saisie.chiffre(chiffre);
    MontreMarques();
    if (quatrieme)
        ValideCode();
}

void Depart::ToucheAnnule()
{
    plat::processes().beep();
    Saisie.arme();
    MontreMarques();
}

void Depart::ValideCode()
{
    if (ModeCode == 2) {
        // Announced once stored: a code the file does not hold would lock the school out.
        FicheCode nouvelle = Tampon;
        nouvelle.CodeStocke = Saisie.CodeSaisi * FicheCode::CodeMaitre;
        try {
            EcritCode(CheminMotDePasse(), nouvelle);
            Tampon = nouvelle;
            ui::MsgBox(QStringLiteral("Votre Code est ") + vb::Str(Saisie.CodeSaisi), ui::vbInformation,
                       QStringLiteral("Code Confidentiel"));
        } catch (const plat::Error& e) {
            ui::MsgBox(TexteErreur(e) + QStringLiteral("\n\nLe nouveau code n'a pas été enregistré : le code d'accès "
                                                       "reste celui d'avant."),
                       ui::vbExclamation, QStringLiteral("Code Confidentiel"));
        }
        RubriqueAide = 1;
    } else if (ModeCode == 1) {
        std::optional<FicheCode> fiche;
        try {
            fiche = LitFicheCode(CheminMotDePasse());
        } catch (const plat::Error&) {
            // without the stored code only the master code opens the hub
        }
        if (fiche)
            Tampon = *fiche;
        if (!CodeAccepte(fiche, Saisie.CodeSaisi)) {
            ui::MsgBox(QStringLiteral("Désolé, ce code est erroné..."), ui::vbExclamation,
                       QStringLiteral("Code d'Accès"));
            TermineApplication();
            return;
        }
        bloqueModule(false);
    }
    Clavier->hide();
    Clavier1->setEnabled(false);
    SSPanel2->setCaption(QStringLiteral("Clavier Non Actif"));
}

void Depart::Command4_Click()
{
    ModeCode = 2;
    RubriqueAide = 6;
    Clavier1->setEnabled(true);
    Saisie.arme();
    MontreMarques();
}

void Depart::protectact_Click()
{
    ecritProtection(1);
}

void Depart::Protectnonact_Click()
{
    ecritProtection(0);
}

void Depart::ecritProtection(qint16 protection)
{
    FicheCode voulue = Tampon;
    voulue.Protection = protection;
    try {
        EcritProtection(CheminMotDePasse(), voulue);
        Tampon = voulue;
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
        // The options show what the file still holds: a protection not written is not on.
        (Tampon.Protection != 0 ? protectact : Protectnonact)->setChecked(true);
    }
}

void Depart::code_Click()
{
    ChoisitOngletPar(0);
}

void Depart::propos_Click()
{
    AfficheAPropos();
}

void Depart::QuitterApplication()
{
    const int r = ui::MsgBox(QStringLiteral("Voulez-vous vraiment quitter l'application ?"),
                             ui::vbYesNo + ui::vbQuestion, QStringLiteral("Quitter l'application"));
    if (r == ui::vbYes)
        TermineApplication();
}

void Depart::closeEvent(QCloseEvent* e)
{
    e->ignore();
    ui::HandlerScope scope(this);
    QuitterApplication();
}

bool Depart::ReverifConfiguration()
{
    RubriqueAide = 12;
    Acces->setEnabled(false);
    if (!ConfigInitiale())
        return false;
    VerifFichiers(*this);
    ActiveBoutonsModules();
    Acces->setEnabled(true);
    return true;
}

void Depart::ActiveBoutonsModules()
{
    // The menu items of the pupils', tools, inventory, supplies and accounts modules stay on:
    // only the buttons follow the files.
    const FichiersModules f = FichiersPresents();
    logExt->setEnabled(f.logExt);
    LogiExt->setEnabled(f.logExt);
    GestPresences->setEnabled(f.presences);
    GestPresence->setEnabled(f.presences);
    GestEleves->setEnabled(f.eleves);
    outil2->setEnabled(f.eleves);
    GestCooperative->setEnabled(true);
    fournitures->setEnabled(f.fournitures);
    GestInventaire->setEnabled(f.inventaire);
}
