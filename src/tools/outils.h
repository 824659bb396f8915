#pragma once
// The tools module: opened by the start module with CodeModule 10 on its choice of tools,
// left through QuitterModule back to the start module. Files: outils.cpp (the form, the
// choice, the panels' places, the hover help, the leaving), outils_statistiques.cpp (the
// report), outils_certificats.cpp (the pupil-choice list: certificates and the parents'
// association lists), outils_electeurs.cpp (the electors list), outils_blocnotes.cpp (the
// notepad), outils_agenda.cpp (the phone book), outils_documents.cpp (the outside
// documents). The rules and files they use are in statistiques.h, certificats.h,
// electeurs.h, registres.h and fichedocument.h.
#include "db/recordset.h"
#include "kernel/modules.h"
#include "tools/statistiques.h"
#include <QStringList>
#include <functional>
#include <vector>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
struct EleveOutil;
namespace ui {
class DataControl;
class Panel;
} // namespace ui

// Records 1 to 13 of parascol.ini as stored; a missing file or record reads as blank and
// nothing is created, since the tools only read them.
QStringList LibellesParascol();

class outils : public FormulaireModule {
    Q_OBJECT
public:
    outils();
    void Form_Load() override;
    void DisposePanneaux();
    void QuitterModule() override;
    void mouseMoveOn(QWidget* control, int xTwips, int yTwips) override;

    // The statistics report.
    void EditeStatistiques();
    void EcritLigneStat(const QString& texte);
    void SauteLigneStat();
    void impFormCours_Click();
    void QuitteStat_Click();
    // The school code of this run: record 13 of parascol.ini when it names a sound database,
    // otherwise asked until a well-formed one is typed.
    QString CodeDeLEcole(const QString& enregistre);

    // The pupil-choice list: the certificates and the parents' association lists.
    void BCertificat_Click();
    void BRadiation_Click();
    void RemplitListeCertificats();
    void OKSelEleves_Click();
    void AnnuleEl_Click();
    void BAPE_Click();
    void PrepareListesAPE();
    void Adroui_Click();
    void Adrnon_Click();
    void RemplitListeAPE();
    void impape_Click();

    // The electors list.
    void EnteteElecteurs();
    void OKElect_Click();

    // The notepad.
    void OuvreBlocNotes();
    void B_Ajouter_Click();
    void B_Valider_Click();
    void B_Annuler_Click();
    void B_Supprimer_Click();
    void B_Alerte_Click();
    void B_Quitter_Click();

    // The phone book.
    void OuvreAgenda();
    void RemplitAgenda();
    void GrilleTelep_Click();
    void ChampTelep_GotFocus();
    void modif_Click();
    void T_Ajouter_Click();
    void T_Valider_Click();
    void T_Annuler_Click();
    void T_Supprimer_Click();
    void T_rechercher_Click();
    void T_Quitter_Click();

    // The outside documents.
    void ChargeDocuments();
    void Ajoutdoc_Click();
    void ListDoc_DblClick();
    void Supprimedoc_Click();
    void terminer_Click();

    // 1 certificates of schooling, 2 of radiation, 3 the communicable addresses, 4 the others
    // (ModeChoixEleves); 0 before the first choice.
    int ModeChoix = 0;

    // The choice of tools.
    ui::Panel* Choix = nullptr;
    ui::Panel* Panel3D1 = nullptr;
    ui::Panel* Panel3D2 = nullptr;
    QPushButton* BStatistiques = nullptr;
    QPushButton* BElecteurs = nullptr;
    QPushButton* BCertificat = nullptr;
    QPushButton* blocnotes = nullptr;
    QPushButton* BRadiation = nullptr;
    QPushButton* BAPE = nullptr;
    QPushButton* BBulletins = nullptr;
    QPushButton* Numtel = nullptr;
    QPushButton* Sortie_module = nullptr;
    ui::Panel* Note2 = nullptr;

    // The tools' panels.
    ui::Panel* CadreStat = nullptr;
    ui::Panel* ChoixEleves = nullptr;
    ui::Panel* ChoixElect = nullptr;
    ui::Panel* CadreDocu = nullptr;
    ui::Panel* blocN = nullptr;
    ui::Panel* telep = nullptr;

    // Report.
    QListWidget* ListStat = nullptr;
    ui::Panel* Panel3D4 = nullptr;
    QPushButton* impFormCours = nullptr;
    QPushButton* QuitteStat = nullptr;

    // Notepad.
    QLabel* Label6 = nullptr;
    QLineEdit* B_Date = nullptr;
    QCheckBox* B_Alarme = nullptr;
    QLabel* Label4 = nullptr;
    QPlainTextEdit* B_Nom = nullptr;
    QPushButton* B_Ajouter = nullptr;
    QPushButton* B_Valider = nullptr;
    QPushButton* B_Supprimer = nullptr;
    QPushButton* B_Annuler = nullptr;
    QPushButton* B_Alerte = nullptr;
    QPushButton* B_Quitter = nullptr;

    // Phone book.
    QLabel* Label1 = nullptr;
    QLineEdit* NomTelep = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* NumTelep = nullptr;
    QLabel* Label3 = nullptr;
    QPlainTextEdit* T_Adresse = nullptr;
    QPushButton* T_Ajouter = nullptr;
    QPushButton* T_Valider = nullptr;
    QPushButton* T_Supprimer = nullptr;
    QPushButton* modif = nullptr;
    QPushButton* T_Annuler = nullptr;
    QPushButton* T_rechercher = nullptr;
    QPushButton* T_Quitter = nullptr;
    QTableWidget* GrilleTelep = nullptr;
    // The entries of the grid's lines, as read when it was filled (EntreeLue).
    QList<QByteArray> entreesAffichees_;
    ui::Panel* Panel3D15 = nullptr;

    // Pupil-choice list.
    ui::Panel* Panel3D3 = nullptr;
    QListWidget* Listeleves = nullptr;
    QPushButton* AnnuleEl = nullptr;
    QPushButton* OKSelEleves = nullptr;
    ui::Panel* Note = nullptr;
    ui::Panel* indic = nullptr;
    QPushButton* Adroui = nullptr;
    QPushButton* Adrnon = nullptr;
    QPushButton* impape = nullptr;
    ui::Panel* indic2 = nullptr;
    QLabel* indic3 = nullptr;
    QLabel* indic4 = nullptr;

    // Electors list.
    ui::Panel* Panel3D5 = nullptr;
    ui::Panel* Panel3D6 = nullptr;
    ui::Panel* Panel3D7 = nullptr;
    QRadioButton* Option1 = nullptr;
    QRadioButton* Option2 = nullptr;
    QRadioButton* Option3 = nullptr;
    QRadioButton* Option4 = nullptr;
    QLabel* Label5 = nullptr;
    QCheckBox* P_Adresse = nullptr;
    QCheckBox* P_Lieux = nullptr;
    QCheckBox* P_Ville = nullptr;
    QPushButton* OKElect = nullptr;

    // Outside documents, and their records as the list shows them.
    QListWidget* ListDoc = nullptr;
    QList<QByteArray> documentsAffiches_;
    QPushButton* Ajoutdoc = nullptr;
    QPushButton* Supprimedoc = nullptr;
    QPushButton* terminer = nullptr;

    // Data1 the pupils, Data2 the phone book, Data3 the notepad, Data4 unused.
    ui::DataControl* Data1 = nullptr;
    ui::DataControl* Data2 = nullptr;
    ui::DataControl* Data3 = nullptr;
    ui::DataControl* Data4 = nullptr;

    QMenu* A_outil = nullptr;
    QAction* MCertificat = nullptr;
    QAction* MRadiation = nullptr;
    QAction* mbulletins = nullptr;
    QAction* MElecteurs = nullptr;
    QAction* M_APE = nullptr;
    QAction* Noter2 = nullptr;
    QAction* T_Tele = nullptr;
    QAction* MStatistiques = nullptr;
    QAction* quitte = nullptr;
    QMenu* aaaa = nullptr;
    QAction* Maide = nullptr;
    QAction* propos = nullptr;

private:
    void construitChoix();
    void construitStatistiques();
    void construitChoixEleves();
    void construitChoixElect();
    void ecritLignes(const QList<LigneStat>& lignes);
    // The report's lines so far written whole to ~liste.txt; a failure is told.
    void ecritRapport();
    void construitMenus();
    void construitBlocNotes();
    void construitAgenda();
    void construitDocuments();
    // An opener: the choice hidden, the tool's panel shown; no other panel changes.
    void ouvrePanneau(QWidget* panneau);
    // A closer: the tool's panel hidden, the choice shown again.
    void fermePanneau(QWidget* panneau);
    // The tool's panel that is open closed by its own closer, the focus on the choice's button
    // that opens it, once the notepad's and phone book's typing is settled (fichesReglees);
    // false when the user stays on it (the panel stays as it was).
    bool fermePanneauOuvert();
    // The notepad's and the phone book's typing settled before a panel or the module is left:
    // a change of the note or entry shown written there, an addition dropped only when the user
    // agrees; false when he stays on it with his typing (a refusal said).
    bool fichesReglees();
    // The notepad's buttons after a store or a cancel, and with no note left.
    void blocNotesAuRepos();
    void noteModifiee(); // "Valider" lit by a change of the note shown
    void blocNotesVide(bool alerteAussi);
    bool noteCourante() const;
    // The phone book's buttons after a store or a cancel.
    void agendaAuRepos();
    bool agendaVide() const;
    // The question asked before an entry of the phone book or a note is deleted, naming it
    // (fiche); true on Yes. The notepad asks it in the phone book's words.
    static bool confirmeEffacement(const QString& fiche);
    // After a deletion refused (refus), the records as they now are (relit: the form's own
    // reading) and the record it was still shown, as it now is, found again by its id and its
    // name (the field champNom); gone, no record shown in its place, so that no record the
    // user did not choose stands to be deleted next.
    static void apresSuppressionRefusee(ui::DataControl* data, db::RowRefusal refus, const QString& champNom,
                                        const std::function<void()>& relit);
    // Data1 bound to the pupils' database on that query; its rows. Raises plat::Error.
    std::vector<EleveOutil> lisEleves(const QString& requete);

    // The lines of the report (or of the electors list) as the file gets them.
    QStringList lignesRapport_;
    // The electors list's heading, kept from its request to its OK.
    QList<LigneStat> enteteElecteurs_;
};
