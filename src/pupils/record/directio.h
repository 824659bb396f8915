#pragma once
// The pupils' form: the current selection of the pupils' table shown one pupil at a time on the
// record panel RensGen, or as a list on ListeDesEleves2, through one data control, Data1.
// perlin2001 opens it from the start module; enrolpad runs the same form under its own profile.
//
// The form is split by subject: directio.cpp (load, display modes, panels, counters, forced
// update), directio_ui.cpp (controls and menus), directio_aide.cpp (help texts and hover help),
// directio_fiche.cpp (record buttons), directio_validation.cpp (validation, strike-off,
// deletion, box rules, leaving), directio_selection.cpp (the current selection),
// directio_tris.cpp (the selection and sort panel, OngletTri, whose controls are its own
// class), directio_liste.cpp (the list view), directio_export.cpp (the export menu, the
// exchange exports and the exports for other programs) and directio_impression.cpp (the record
// form's print look and the sheet's hand-off); the print frame is its own class,
// CadreImpression.
#include "exchange/export/jeuxchamps.h"
#include "exchange/external/bcdi.h"
#include "pupils/record/cadreimpression.h"
#include "pupils/record/profileleves.h"
#include "settings/fieldchoice.h"
#include "ui/datacontrol.h"
#include "ui/form.h"
#include <QHash>
#include <QSet>
#include <QString>
#include <array>
#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class GrilleEleves;
class OngletTri;
namespace ui {
class DataControl;
class DatePicker;
class Panel;
} // namespace ui

class directio : public ui::Form {
    Q_OBJECT
public:
    explicit directio(const ProfilEleves& profil = ProfilEleves::perlin2001());
    ~directio() override;
    const ProfilEleves& profil() const { return profil_; }

    void Form_Load() override;

    // Panels, counters and display flags.
    void DisposePanneaux();
    void CompteTotalFiches();
    void AffichePanneauCourant();
    void MasquePanneauCourant();
    void ChargeChampsAffiches();
    void ChargeEnseignants();
    // Display modes.
    void PasseEnModeListe();
    void AfficheListe();
    void VideFormulaire();
    // Nomel's caption: the name in capitals, a blank, the first name.
    void AfficheNomEleve();

    // Lookup lists of the record panel (towns, streets, lieux-dits, doctors) and their boxes
    // (directio_adresses.cpp).
    void ChargeListesAdresses();
    void Ville_GotFocus();
    void Ville_Click();
    void Ville_LostFocus();
    void DVille_Click();
    void DVille_DblClick();
    void DVille_KeyPress(int& touche);
    void DVille_LostFocus();
    void code_postal_DblClick();
    void adresse_GotFocus();
    void adresse_DblClick();
    void adresse_KeyDown(int& code, int shift);
    void adresse_KeyPress(int& touche);
    void drue_Click();
    void drue_KeyPress(int& touche);
    void drue_LostFocus();
    void rue_GotFocus();
    void rue_DblClick();
    void rue_KeyDown(int& code, int shift);
    void rue_KeyPress(int& touche);
    void dlieudit_Click();
    void dlieudit_KeyPress(int& touche);
    void dlieudit_LostFocus();
    void medecin_DblClick();
    void medecin_KeyDown(int& code, int shift);
    void Dmed_Click();
    void Dmed_KeyPress(int& touche);
    void Dmed_LostFocus();
    // Record operations.
    void AjoutEleve();
    void ValideFiche();
    void AnnuleNouvelleFiche();
    bool Reinscrit();

    // Handlers.
    void formeleve_Click();
    void listeleve_Click();
    void retform_Click();
    void ListeDesEleves_DblClick();
    void ForMiAJ_Click();
    void Confirmer_Click();
    void Annulent_Click();
    void Deradie2_Click();
    void ajouter_Click();
    void FicPhoto_Click();
    void Photo_Click();
    void Data1_Validate(int& action, int& save);
    // The exchange export of the current selection in one field set.
    void ExportFiches_Click(JeuChamps jeu);
    // The exports for other programs (directio_export.cpp).
    void Ftexte_Click();
    void Word_Click();
    void ExpJade_Click();
    void Vcas_Click();
    void bcdi_Click();
    void bcdi2_Click();
    void bcdi3_Click();
    QString NomFichierExport;  // the base name of the last text or mail-merge export
    TableChamps TableExport;   // export.ini as the last export read it

    // Hover help: AfficheAideNote on Pann, or AfficheBulle for the few controls that use it.
    void mouseMoveOn(QWidget* control, int xTwips, int yTwips) override;

    // The current selection, the quick search and the struck-off view (directio_selection.cpp),
    // and the list view's switches (directio_liste.cpp).
    void AppliqueSelection();
    void CompteSelection();
    void RechercheRapide();
    void ActivePanneaux();
    void ActiveMenus();
    void Command3_Click();
    void toutsel_Click();
    void jumelles_Click();
    void radies_Click();
    void chlistepar_Click();
    void ficexport_Click();
    // The field chooser on a field-choice file (1 display, 2 export, 3 printed list).
    void OuvreChoixChamps(qint16 mode);
    // A choice without a single field: the user is told, then the chooser opens on it.
    void DemandeChoixChamps(qint16 mode, const QString& message);
    void EnregistreRequete();
    // The hover help of the selection and sort panel: AfficheAideNote's rule on Pann2.
    void AfficheAideNote2(QWidget* control, int xTwips, int yTwips);
    // The selection and sort panel (directio_tris.cpp): its opening, its ready-made criteria
    // and picks, and the launch of the criterion and the sort.
    void req_Click();
    void OuvreSelectionsTris();
    void InitRequete();
    void SSOption_Click(int n);
    bool ChoixOptionSelection();    // false: the year of birth was abandoned
    void ProposeEnseignants();
    void ProposeNiveaux();
    bool SelectionAnneeNaissance(); // false when abandoned by an empty answer
    void sechx_Click();
    void AnnuleTri_Click();
    void TrierOui_Click();
    void LanceSelectionTri();
    void AppliqueTypeSelection();
    void ConstruitTri();
    void AppliqueTri();
    // Its tab "Requêtes" (directio_requetes.cpp): the typed-query builder and the saved requests.
    void ChampsRequete_Click();
    void ConditionDateNaissance();
    void ConditionDateInscription();
    void OperateursRequete_Click();
    void ConditionsRequete_Click();
    void AutreCondition_Click();
    void Annulederope_Click();
    void FinRequete_Click();
    void AnnulerRequete_Click();
    void ChargeRequetes();
    void titresel_Click();
    void affSel_LostFocus();
    void SupprimerSel_Click();
    int ChampNumerique = 0;                // 1: the field chosen takes its value without quotes
    std::array<QString, 4> LibelleChamp;   // LibelleChamp1 to 4, the free fields' labels
    int ModeImpression = 0;                  // 1 pupil sheets, 2 a list being prepared, 0 none
    // Printing (directio_impression.cpp): the record form's print look, put on before the
    // current pupil's sheet is printed and taken off by the sheet's hand-off.
    void PrepareImpressionEcran();
    void RestaureImpressionEcran();
    // The current pupil's sheet (~liste.txt, ~liste.rtf) to the word processor, then the
    // record form restored; a failed start shows the print error message.
    void OuvreListeTexte();
    void OuvreListeRtf();
    // The current pupil's sheet after the question "Choix du type d'impression": RTF alone in
    // ~liste.rtf, or text appended to ~liste.txt, then handed over. A sheet that cannot be
    // written shows the print error message and is not handed over; the form is restored.
    void ImprimeFicheCourante();
    // The record panel's print of the pupil shown and the list panel's print of the list: through
    // the template of impression.ini, or as the sheet or the list view wrote it; the blank form.
    void impFormCours_Click();
    void ImpListeAff_Click();
    void imp_vierge();
    std::array<QString, 46> TitresColonnes;  // the list's headings, by column
    QString LigneCourante;                   // the line built for the current pupil

    // Validation, strike-off, deletion, the record panel's box rules and leaving the module
    // (directio_validation.cpp).
    void SupprimeFiche();
    void QuitterModule();
    void Radier_Click();
    void supprimer_Click();
    void Sortie_module_Click();
    void quitte_Click();
    void propos_Click();
    void sexe_LostFocus();
    void departement_Click();
    void departement_LostFocus();
    // Nationality, guardian, parents' codes and names (directio_champs.cpp).
    void Nationalite_Click();
    void Nationalite_GotFocus();
    void DNationalite_Click();
    void DNationalite_LostFocus();
    void type_responsable_Change();
    void type_responsable_DblClick();
    void type_responsable_LostFocus();
    void Dresp_Click();
    void Dresp_LostFocus();
    void Ter_responsable_LostFocus();
    void telephone_LostFocus();
    void nettoieTelephone(); // the clean-up of a telephone typed past its field
    void nom_LostFocus();
    void Num_pere_GotFocus();
    void Num_mere_GotFocus();
    void Listcode1_Click();
    void ListCode2_Click();

    // Teacher, class and level (directio_enseignant.cpp).
    void RechercheEnseignant(const QString& clef);
    // What each pupil a job walks to gets stored: the class name of its teacher, as the lookup
    // of a shown pupil stores it; nothing without a readable teacher list.
    std::function<void()> classeDesElevesParcourus();
    void enseignant_Click();
    void enseignant_GotFocus();
    void enseignant_Change();
    void classec_Click();
    void classec_KeyPress(int& touche);
    void classec_LostFocus();
    void classe_Click();
    void niveau_Click();
    void niveau_LostFocus();
    void niveau_KeyPress(int& touche);

    // The commands an addition disables (actif false), and validation or cancellation enables:
    // ajouter, Radier, supprimer, Data1, Command1, jumelles, with FicPhoto and Photo shown.
    void ActiveCommandesFiche(bool actif);

    // Form variables.
    int AjoutEnCours = 0;          // 1 while a new pupil is being added
    qint16 FicheModifiee = 0;      // 1 once a record was changed: leaving recomputes
    int OngletUtilise = 0;         // which selection tab supplied the criterion
    qint16 TypeSelection = 0;      // 1 option 1, 200 teachers offered, 2 a criterion or a sort
    QString ListeTri;              // the ORDER BY list of the last launch with a sort
    int AnnulationVolontaire = 0;  // 1: the addition was cancelled by Annulent, no message
    QString AncienTexte;           // a lookup box's text when it got the focus
    QString NombreSelection;       // counts as the counters show them (" 12")
    QString NombreTotal;
    std::array<qint16, 49> ChampsAffiches{}; // record 1 of affiche.ini
    int ChampChoisi = 0;           // 1 when ChampsAffiches chooses a field

    // Panels.
    ui::Panel* RensGen = nullptr;          // record panel
    ui::Panel* ListeDesEleves2 = nullptr;  // list panel
    ::OngletTri* OngletTri = nullptr;      // selection and sort panel
    QTabWidget* OngletTri1 = nullptr;
    ui::Panel* Pann2 = nullptr;            // its help panel
    ::CadreImpression* CadreImpression = nullptr; // print frame

    // Record panel, around the tabs. Radier and Deradie2 are null under a profile without
    // struck-off pupils.
    QPushButton* Command2 = nullptr;
    QPushButton* jumelles = nullptr;
    QPushButton* Command3 = nullptr;
    ui::Panel* cadrephoto = nullptr;
    QLabel* Cphoto = nullptr;              // the picture, stretched to the frame's inside
    QLabel* Picture1 = nullptr;            // hidden: the picture at its natural size
    QPushButton* FicPhoto = nullptr;
    QPushButton* Photo = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Deradie2 = nullptr;
    ui::Panel* Nomel = nullptr;
    QPushButton* impFormCours = nullptr;
    QPushButton* Impvierge = nullptr;
    QPushButton* Annulent = nullptr;
    ui::Panel* SSPanel1 = nullptr;
    QPushButton* ajouter = nullptr;
    QPushButton* Confirmer = nullptr;
    ui::DataControl* Data1 = nullptr;
    QPushButton* Radier = nullptr;
    QPushButton* supprimer = nullptr;
    ui::Panel* AfSel1 = nullptr;
    ui::Panel* Pann = nullptr;
    QPushButton* Sortie_module = nullptr;
    QLineEdit* Text1 = nullptr;            // hidden, bound to Sélection
    QTabWidget* ongletRens = nullptr;

    // Tab "Enfant". mail_enf and mail_resp are null under a profile without e-mail boxes.
    QLineEdit* nom = nullptr;
    QLineEdit* ordre = nullptr;
    QLineEdit* prenom = nullptr;
    QListWidget* DNationalite = nullptr;
    QLineEdit* sexe = nullptr;
    QLineEdit* ter_eleve = nullptr;
    ui::DatePicker* naissance = nullptr;
    QLineEdit* Lieu = nullptr;
    QLabel* Label26 = nullptr;
    ui::DatePicker* inscript = nullptr;
    QLineEdit* departement = nullptr;
    QLineEdit* Nationalite = nullptr;
    QLineEdit* mail_enf = nullptr;

    // Tab "Responsable".
    QLabel* Label14 = nullptr;
    QLineEdit* type_responsable = nullptr;
    QLineEdit* Nom_Responsable = nullptr;
    QLineEdit* Ter_responsable = nullptr;
    QLineEdit* mail_resp = nullptr;
    QListWidget* Dresp = nullptr;
    QLineEdit* NomPere = nullptr;
    QLineEdit* NomMere = nullptr;
    QCheckBox* electeur = nullptr;
    QListWidget* DVille = nullptr;
    QListWidget* dlieudit = nullptr;
    QListWidget* drue = nullptr;
    QLineEdit* num_rue = nullptr;
    QLineEdit* adresse = nullptr;
    QLineEdit* rue = nullptr;
    QLineEdit* Ville = nullptr;
    QLineEdit* code_postal = nullptr;
    QLineEdit* telephone = nullptr;
    QLineEdit* fratrie = nullptr;

    // Tab "Urgences".
    QLineEdit* urgence = nullptr;
    QLineEdit* telephone_urg = nullptr;
    QListWidget* Dmed = nullptr;
    QLineEdit* medecin = nullptr;
    QPlainTextEdit* AdrMed = nullptr;
    QLineEdit* TravPere = nullptr;
    QLineEdit* TravMere = nullptr;
    QLineEdit* assurance = nullptr;
    QLineEdit* contrat = nullptr;

    // Tab "Scolarité". Label48 is null under a profile without it.
    QCheckBox* retard_scol = nullptr;
    QLineEdit* enseignant = nullptr;
    QComboBox* classec = nullptr;
    QLineEdit* classe = nullptr;
    QComboBox* niveau = nullptr;
    QLineEdit* cours = nullptr;
    QLabel* Label48 = nullptr;
    QLineEdit* Vitesse = nullptr;
    QPlainTextEdit* scolarite = nullptr;
    QCheckBox* cantine = nullptr;
    QCheckBox* garderiem = nullptr;
    QCheckBox* Check1 = nullptr;
    QCheckBox* ramassage = nullptr;
    QCheckBox* garderies = nullptr;

    // Tab "Maternelle".
    QPlainTextEdit* nourrice = nullptr;
    QPlainTextEdit* Accompa = nullptr;

    // Tab "Divers".
    QLineEdit* prof_pere = nullptr;
    QLineEdit* Num_pere = nullptr;
    QLineEdit* Prof_mere = nullptr;
    QLineEdit* Num_mere = nullptr;
    QListWidget* Listcode1 = nullptr;
    QListWidget* ListCode2 = nullptr;
    std::array<QLabel*, 4> Divers{};       // Divers1 .. Divers4 at 0 .. 3
    QLineEdit* Champ1 = nullptr;
    QLineEdit* CHAMP2 = nullptr;
    QLineEdit* Champ3 = nullptr;
    QLineEdit* Champ4 = nullptr;
    QPlainTextEdit* observ = nullptr;

    // List panel.
    GrilleEleves* ListeDesEleves = nullptr; // row 0 the headings, row k the k-th pupil
    QLabel* Label40 = nullptr;
    ui::Panel* AfSel2 = nullptr;
    QPushButton* retform = nullptr;
    QPushButton* ImpListeAff = nullptr;
    QPushButton* Command3D1 = nullptr;
    QLineEdit* TTX = nullptr;

    // Menus. radies is null under a profile without struck-off pupils.
    QMenu* fichier = nullptr;
    QMenu* exporter = nullptr;             // "E&xporter des données"
    QAction* Format1 = nullptr;            // the three exchange exports
    QAction* Format298 = nullptr;
    QAction* Format2000 = nullptr;
    QAction* Word = nullptr;
    QAction* Ftexte = nullptr;
    QAction* bcdi = nullptr;
    QAction* bcdi2 = nullptr;
    QAction* bcdi3 = nullptr;
    QAction* Vcas = nullptr;
    QAction* ExpJade = nullptr;
    ui::DataControl* Data2 = nullptr;      // invisible: the exchange database of the last export
    LiaisonDbf Data3;                      // dBASE IV: the data folder and "WBCDI2" once exported
    QAction* ConfImp = nullptr;
    QMenu* imprimer = nullptr;
    QAction* impform = nullptr;
    QAction* Impliste = nullptr;
    QAction* impcolonnes = nullptr;
    QMenu* champs = nullptr;               // "&Champs à sélectionner"
    QAction* chlistepar = nullptr;
    QAction* ficexport = nullptr;
    QAction* chimpress = nullptr;
    QAction* ForMiAJ = nullptr;
    QAction* quitte = nullptr;
    QMenu* selection = nullptr;
    QAction* req = nullptr;
    QAction* toutsel = nullptr;
    QAction* radies = nullptr;
    QMenu* affichage = nullptr;
    QAction* formeleve = nullptr;
    QAction* listeleve = nullptr;
    QMenu* aide = nullptr;                 // "&?"
    QAction* maide = nullptr;
    QAction* propos = nullptr;

protected:
    // The close box leaves the module as its exit button does.
    void closeEvent(QCloseEvent* e) override;

private:
    friend class ::CadreImpression;
    void OuvreListe(const QString& nom);
    void construitPanneauFiche(QWidget* parent);
    void construitOngletEnfant(QWidget* page);
    void construitOngletResponsable(QWidget* page);
    void construitOngletUrgences(QWidget* page);
    void construitOngletScolarite(QWidget* page);
    void construitOngletMaternelle(QWidget* page);
    void construitOngletDivers(QWidget* page);
    void construitPanneauListe(QWidget* parent);
    void construitMenus();
    void construitExport();
    void connecteExport();
    void connecteImpression();
    void lieChamps();
    void metAides();
    void connecteGestionnaires();
    void connecteSelection();
    void connecteTris();
    void connecteRequetes();
    void connecteValidation();
    void connecteChamps();
    // The photo (directio_photo.cpp): the path written through the current row; the picture
    // loaded and the frame sized (plat::Error 481 for a file that is no picture).
    void ecritPhoto(const QString& chemin);
    void chargePhoto(const QString& chemin);
    void connecteEnseignant();
    void connecteAdresses();
    // The pupil shown, naming the record of the typing kept after a refused change.
    QString eleveMontre() const;
    // The choices of the street, lieu-dit and doctor lists; false when "Autre" could not store.
    bool drue_Choix();
    bool dlieudit_Choix();
    bool choisitMedecin(bool parEntree);
    bool medecinChoisi_ = false; // a doctor chosen since his list opened: leaving it fills AdrMed
    void ouvreNationalites(int haut);
    void ouvreCodes(QListWidget* liste, QWidget* profession, QWidget* code);
    // The teacher lookup of the row shown; a list that cannot be read changes nothing.
    void chercheEnseignantAffiche();
    // Whether a box gets the focus because Qt carries it into the tab just brought to the
    // front: no GotFocus of the platform the forms were drawn for, whose tabs take the focus
    // themselves.
    bool focusParChangementOnglet() const;
    // The tabs of this form take the focus when they bring a page to the front, as that
    // platform's do: a box Qt carried it into gives it back, running no LostFocus rule.
    void suitOnglets(QTabWidget* onglets);
    QHash<const QTabWidget*, int> ongletsAffiches_; // each one's page in front once its change is complete
    bool fermeture_ = false; // set as the card is destroyed: its lost-focus handlers no longer run
    QSet<const QWidget*> focusDePassage_;           // the boxes the focus crossed during a change of tab
    // GotFocus and LostFocus of the boxes of this form: neither runs for a focus that only
    // passes while a tab comes to the front.
    void surFocus(QWidget* boite, std::function<void()> gestionnaire);
    void surPerteFocus(QWidget* boite, std::function<void()> gestionnaire);
    void limiteLongueur(QWidget* boite, int n); // the length rule as the box is left
    // Whether the box's text changed since its row was shown: the rules that fill a box from
    // another act only then, so that a row only looked at is stored as it was.
    bool modifiee(const QWidget* boite) const;
    // The folders and the database the load works on, as the profile reads them.
    void lisDossiers();
    void preparePanneauFiche(); // form mode: RensGen shown on the first pupil
    void montreFicheCourante(); // after a double click: RensGen on the pupil reached
    // Runs a handler's step that writes data; a failure is shown with its number.
    bool essaie(const std::function<void()>& etape);

    const ProfilEleves profil_;
    QSet<QWidget*> surPann2_; // the controls whose Tag goes to Pann2
};

// Declares directio under this profile to the form registry.
void EnregistreFormulaireEleves(const ProfilEleves& profil = ProfilEleves::perlin2001());
