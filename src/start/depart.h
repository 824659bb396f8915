#pragma once
// The start module: the hub of perlin2001. Its load reads the configuration, settles the
// program and data folders, prepares the password file, asks the access code at the first
// load of a run when protection is on, and checks the data folder. Its buttons and menus
// open the modules, each of which brings it back when left.
#include "maintenance/sauvegarde.h"
#include "settings/hoteparametres.h"
#include "start/motdepasse.h"
#include "ui/form.h"
#include <QElapsedTimer>
#include <array>
#include <functional>

class QAction;
class QGroupBox;
class QLabel;
class QComboBox;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class CadreGestJour;
class OngletBases;
class OngletClasses;
class OngletImpression;
class OngletLibelles;
class OngletLogiciels;
class OngletRepertoires;
class PanneauEnseignant;
class QTimer;
namespace ui {
class Panel;
}
namespace db {
class Recordset;
}

// Where the promotion panel stands and how its two lists share it, in twips. The panel stays
// in the room left of the module buttons, which remain usable while it is shown: where the
// lists side by side do not fit there, the new list goes under the current one.
struct DispositionMAJE {
    int gauche = 0;           // the panel's left edge
    int largeur = 0;          // the panel's width
    int largeurListes = 0;    // the width of each of the two lists
    bool superposees = false; // the new list under the current one
};
// place: from the screen's left edge to the module buttons' column, less a margin;
// besoinNouv: the width the new list needs to show its three columns whole.
DispositionMAJE DispositionCadreMAJE(int place, int besoinNouv);

class Depart : public ui::Form, public HoteParametres {
    Q_OBJECT
public:
    Depart();
    void Form_Load() override;

    void DisposePanneaux();
    void LitProtection();
    void VerifGestJour();
    void AfficheClavier();
    void ValideCode();
    void QuitterApplication();
    // The configuration asked again, then the data folder checked on the folders given.
    // false when the user gave up and the program was ended: the caller stops at once.
    bool ReverifConfiguration();
    // The waiting panel showing that line, painted at once, before the long step it names;
    // hidden again by an empty line.
    void annonce(const QString& texte);
    // While the step goes on: the window system's events (exposes, paints) handled now and then,
    // the user's input left for later, so the panel stays on the screen.
    void patiente();
    void ActiveBoutonsModules();

    // Launchers of the modules and programs (buttons of Accès and their menu items).
    void GestEleves_Click();        // through the waiting panel and the timer
    void GestionDesEleves_Click();  // menu: at once
    void outil2_Click();
    void GestInventaire_Click();
    void fournitures_Click();
    void GestCooperative_Click();
    void GestPresences_Click();
    void GestJour_Click();          // button: refuses without GESTJ.INI
    void MGestJour_Click();         // menu
    void LogiExt_Click();
    void FicEcole_Click();
    void Preinscriptions_Click();
    void Timer1_Timer();
    // The daily-management chain once GESTJ.INI is known to be there.
    void ChaineGestJour();
    void LanceGestJour();
    void LanceEnquete();
    void cohe_Click();              // the teacher-and-level check alone
    void ListeLogicielsLancement();

    // Handlers.
    void ToucheChiffre(int chiffre); // a digit key of either keypad
    void ToucheAnnule();             // "Annule" of either keypad
    void MontreMarques();
    static const QString& InviteClavier(); // the start-up keypad's prompt            // the digits taken, as marks, in the prompt of the keypad in use
    void Command4_Click();
    void protectact_Click();
    void Protectnonact_Click();
    void code_Click();
    void propos_Click();
    void OngletGen_Click();
    void ContChg_Click();
    // A menu item of "&Paramètres": tab 1 of OngletGen and that tab of OngletPar, then the
    // page's loader.
    void ChoisitOngletPar(int onglet);

    // Backups and restore (pages "Sauvegardes" and "Restauration" of OngletFic, "&Fichiers").
    // In the mode TypeSauvegarde holds; dossier receives the target folder, bilan what the set lacks.
    IssueSauvegarde Sauvegarde(QString* dossier = nullptr, BilanSauvegarde* bilan = nullptr);
    void SvgEleves_Click();       // the menu's SElèves too
    void SvgTous_Click();         // the menu's STousLesFichiers too
    void Restaure_Click();        // the menu's restauree too
    // Imports of pupils' records (page "Import Fiches externes Perlinor"): ImpPre and diruzocc,
    // Command5 and Ajoutxt, Command3 and Ajoutxt2, Command6 and Ajoutxt3.
    void ImpPre_Click();
    void Command5_Click();
    void Command3_Click();
    void Command6_Click();
    void ImpFicExtnonXch_Click(); // the menu's ImpTxtExt too: the text import

    // The parameters tab (departparametres.cpp): the page switch and the pages' loaders.
    // A page opened by the program itself (the first-run settings): OngletPrecedent kept,
    // OngletCourant set, no loader run.
    void OuvreOngletPar(int onglet);
    void OngletPar_Click();
    void ListeEnseignants();
    void RemplitListesClasses();  // ListClas and NomClasse from classe.ini
    void ChargeLibelles();
    void ChargeGestJour();
    void ListeLogicielsParam();
    void AfficheRepertoires();
    void LitLogicImp();
    void PrepareMigration();      // the change of school year's class migration
    void ModifAnScol_Click();

    // The change of school year (departannee.cpp): ChgtAnneeScol and félèves, then the
    // promotion panel CadreMAJE.
    void ChangementAnnee();
    void ChoixClasse_Click();
    void PassageMAJE_Click();
    void SupprimeMAJE_Click();
    void TermineMAJE_Click();

    // What its parameter pages ask of it (NumeroEnseignant and BaseAffichee come with them).
    ui::Form& formulaire() override { return *this; }
    void afficheFond(bool visible) override;
    void afficheAcces() override;
    void choisitOnglet(int page) override { ChoisitOngletPar(page); }
    void ouvreOnglet(int page) override { OuvreOngletPar(page); }
    void verifieGestJour() override { VerifGestJour(); }
    void verifieDonnees() override;

    // Form variables.
    int OngletCourant = 0;
    int OngletPrecedent = 0;
    int TypeSauvegarde = 0;
    int TacheMinuterie = 0;
    qint16 ModeCode = 0;   // 1 start-up check, 2 new code
    SaisieCode Saisie;     // CodeSaisi and PoidsChiffre
    FicheCode Tampon;      // the password record last read or written

    // Controls (object names keep the accents: "Accès", "GestElèves" ...).
    ui::Panel* Fond = nullptr;
    QTabWidget* OngletGen = nullptr;
    QTabWidget* OngletFic = nullptr;
    QTabWidget* OngletPar = nullptr;
    ui::Panel* Acces = nullptr;
    QPushButton* GestEleves = nullptr;
    QPushButton* Preinscriptions = nullptr;
    QPushButton* FicEcole = nullptr;
    QPushButton* outil2 = nullptr;
    QPushButton* GestInventaire = nullptr;
    QPushButton* fournitures = nullptr;
    QPushButton* GestCooperative = nullptr;
    QPushButton* LogiExt = nullptr;
    QPushButton* GestPresences = nullptr;
    QPushButton* GestJour = nullptr;
    ui::Panel* Note = nullptr;
    QPushButton* quitte = nullptr;
    ui::Panel* Attente = nullptr;
    QTimer* Timer1 = nullptr;

    // Start-up keypad: Command3D1(0) is its "1", Command3D2 .. Command3D11 at their numbers.
    ui::Panel* Clavier = nullptr;
    std::array<QPushButton*, 2> Command3D1{};  // (1) is the "1" of Clavier1
    std::array<QPushButton*, 12> Command3D{};
    ui::Panel* Panel3D2 = nullptr;

    // Tab "Protection et année en cours".
    ui::Panel* AnScolPan = nullptr;
    QLabel* AnScolAf = nullptr;
    QPushButton* ModifAnScol = nullptr;
    QGroupBox* Frame1 = nullptr;
    QRadioButton* protectact = nullptr;
    QRadioButton* Protectnonact = nullptr;
    QPushButton* Command4 = nullptr;
    ui::Panel* Clavier1 = nullptr;
    std::array<QPushButton*, 11> SSCommand{};  // SSCommand1 .. SSCommand10 at their numbers
    ui::Panel* SSPanel2 = nullptr;

    // Tabs "Sauvegardes" and "Restauration" of OngletFic.
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QPushButton* SvgEleves = nullptr;
    QPushButton* SvgTous = nullptr;
    QLabel* Label22 = nullptr;
    QPushButton* Restaure = nullptr;
    // Tab "Import Fiches externes Perlinor".
    QLabel* Label9 = nullptr;
    QPushButton* ImpPre = nullptr;
    QPushButton* Command5 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command6 = nullptr;
    // Tab "Import Fiches Externes non Perlinor".
    ui::Panel* expli = nullptr;
    QPushButton* ImpFicExtnonXch = nullptr;

    // Tab "Classes et Enseignants", and its teacher panel.
    OngletClasses* Classes = nullptr;
    QPushButton* ContChg = nullptr;
    PanneauEnseignant* PanneauEnsei = nullptr;

    // Tabs "Libellés et champs divers" and "Gestion journalière".
    OngletLibelles* Libelles = nullptr;
    CadreGestJour* CadreGestJ = nullptr;
    OngletLogiciels* Logiciels = nullptr; // "Logiciels externes"
    OngletBases* Bases = nullptr;         // "Fichiers .INI"

    // Tab "Chgt d'année scolaire" of OngletFic.
    QLabel* Label11 = nullptr;
    QLabel* Label12 = nullptr;
    QPushButton* ChgtAnneeScol = nullptr;

    // The class-migration panel of the change of school year.
    ui::Panel* CadreMAJE = nullptr;
    QTableWidget* ListNouv = nullptr;
    QListWidget* ListAnc = nullptr;
    QComboBox* ChoixClasse = nullptr;
    QComboBox* CoursMAJE = nullptr;
    QPushButton* PassageMAJE = nullptr;
    QPushButton* SupprimeMAJE = nullptr;
    QPushButton* TermineMAJE = nullptr;
    QLabel* EnteteAnc = nullptr;
    QLabel* EnteteNouv = nullptr;
    QLabel* EnteteChoix = nullptr;
    QLabel* AideMAJE = nullptr;

    // Tabs "Répertoires " and "Logiciel d'Impression".
    OngletRepertoires* Repertoires = nullptr;
    QLineEdit* CDRM = nullptr; // on Repertoires
    OngletImpression* Impression = nullptr;

    // Menus.
    QMenu* fichiers = nullptr;
    QMenu* Sauvegarder = nullptr;
    QAction* SEleves = nullptr;
    QAction* STousLesFichiers = nullptr;
    QAction* fpresences = nullptr;
    QAction* restauree = nullptr;
    QAction* diruzocc = nullptr;
    QAction* Ajoutxt = nullptr;
    QAction* Ajoutxt2 = nullptr;
    QAction* Ajoutxt3 = nullptr;
    QAction* ImpTxtExt = nullptr;
    QAction* feleves = nullptr;
    QAction* cohe = nullptr;
    QAction* quitter = nullptr;

    QMenu* parametres = nullptr;
    QAction* code = nullptr;
    QAction* parCla = nullptr;
    QAction* libel = nullptr;
    QAction* lierExt = nullptr;
    QAction* nat = nullptr;
    QAction* lectrepert = nullptr;
    QAction* Logicimp = nullptr;

    QMenu* module = nullptr;
    QAction* GestionDesEleves = nullptr;
    QAction* outil = nullptr;
    QAction* Inventaire = nullptr;
    QAction* FourniScol = nullptr;
    QAction* Cooperative = nullptr;
    QAction* GestPresence = nullptr;
    QAction* MGestJour = nullptr;
    QAction* logExt = nullptr;
    QAction* FicEc = nullptr;
    QAction* f_credits = nullptr;

    QMenu* menuAide = nullptr;
    QAction* help = nullptr;
    QAction* propos = nullptr;

protected:
    // The window's close box quits as the quit button does, after the same question.
    void closeEvent(QCloseEvent* e) override;

private:
    // The protection flag written (EcritProtection), kept in Tampon once it is.
    void ecritProtection(qint16 protection);
    QElapsedTimer attente_; // since the waiting panel last had its events handled
    void construitAcces(QWidget* parent);
    void construitClavier(QWidget* parent);
    void construitOngletProtection(QWidget* page);
    void construitMenus();
    // The pages of OngletFic and their "&Fichiers" menu items (after the menus).
    void construitOngletsFichiers();
    // The page "Chgt d'année scolaire", its menu item and the contents of CadreMAJE.
    void construitChangementAnnee();
    void disposeCadreMAJE(const DispositionMAJE& d);
    // The walk of the promotion panel over the selected entries of ListAnc.
    void parcoursMAJE(const std::function<bool(db::Recordset&)>& traite);
    // The hub while the access code is asked: disabled and hidden, then given back.
    void bloqueModule(bool bloque);
    // A module form loaded by a launcher; CodeModule set first when the module needs it.
    void chargeModule(const QString& nom);
    // The waiting panel with its caption, and the timer armed for one task.
    void afficheAttente(int tache, const QString& texte);
    // Selects tab 1 of OngletGen and that page of OngletPar without running the page switch:
    // the callers run the page's loader themselves.
    void selectionneOngletPar(int onglet);
    // The page switch's tests for page p, in their order.
    void entreOngletPar(int p);
    bool ongletParParCode_ = false;
};
