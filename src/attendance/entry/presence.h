#pragma once
// The attendance module: opened by the start module on its choice of service, or with
// CodeModule 3 for the daily management; left through QuitterModule back to the start module.
// Files: presence.cpp (the form, the choice and the screens of the services),
// presenceaffichage.cpp (the report screen), presencesaisie.cpp (the entry of a day and the
// daily management).
#include "attendance/entry/ecranrapport.h"
#include "attendance/entry/saisiejour.h"
#include "kernel/modules.h"
#include <QRect>
#include <array>
#include <optional>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
namespace ui {
class Label;
class Panel;
} // namespace ui

// Where DisposePanneaux puts the five panels on a screen of w x h twips (halves kept).
struct PositionPanneau {
    double left, top;
    int width, height;
};
struct PositionsPanneaux {
    PositionPanneau Saisie_3, ChoixGestion, grillaffiche, boutons, Boutaff;
};
PositionsPanneaux CalculePanneaux(int w, int h);

class Presence : public FormulaireModule, public EcranRapport {
    Q_OBJECT
public:
    Presence();
    void Form_Load() override;
    void DisposePanneaux();
    // The screen of the service in CodeModule (3 to 7).
    void PrepareService();
    void PrepareCantine();
    void PrepareGarderieMatin();
    void PrepareGarderieSoir();
    void PrepareEtude();
    void RetourChoix();

    // The entry of a day and the daily management.
    void DebutSaisie();
    void EcranSaisie();
    void Jour3_KeyPress();
    void SaisieAujourdhui();
    void EnregistreJour();
    void Command3D1_Click();
    void ListeCorrection();
    void FinJournee();
    void QuitterModule() override;

    // The report screen.
    void Bouton_Affiche_Click();
    void DemarreRapport(int genre);
    void ListeJours();
    void AfficheGrille();
    void ListRec_DblClick();
    void EtatDuJour();
    void impr_Click();
    void porte_sortie_Click();
    void quitter_Click();
    void terminer_Click();
    void modifier_Click();

    // EcranRapport
    EtatRapport& etat() override { return etat_; }
    void videListRec() override;
    void ajouteListRec(const QString& ligne) override;
    void montreListRec(bool visible) override;
    bool listRecVisible() const override;
    QStringList lignesListRec() const override;
    int ligneChoisie() const override;
    void videAffpres() override;
    void ajouteAffpres(const QString& ligne) override;
    void montreAffpres(bool visible) override;
    QString messagerie() const override;
    void setMessagerie(const QString& texte) override;
    void activeImpr(bool actif) override;

    // Choice of service.
    ui::Panel* ChoixGestion = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* GestPresences = nullptr;
    QPushButton* GestGarderieM = nullptr;
    QPushButton* GestGarderieS = nullptr;
    QPushButton* GestEtude = nullptr;
    QPushButton* GestCantine = nullptr;
    QPushButton* Quitmodule = nullptr;
    // Buttons of the chosen service.
    ui::Panel* boutons = nullptr;
    QPushButton* Bouton_saisie = nullptr;
    QPushButton* Bouton_Affiche = nullptr;
    QPushButton* Sortie_module = nullptr;
    ui::Panel* Panel3D5 = nullptr;
    // Choice of report.
    ui::Panel* Boutaff = nullptr;
    QPushButton* baff1 = nullptr;
    QPushButton* Baf2 = nullptr;
    QPushButton* Baf3 = nullptr;
    QPushButton* Baf4 = nullptr;
    QPushButton* Baf5 = nullptr;
    ui::Label* af1 = nullptr;
    ui::Label* af2 = nullptr;
    ui::Label* af3 = nullptr;
    ui::Label* af4 = nullptr;
    ui::Label* Af5 = nullptr;
    QPushButton* Quitter = nullptr;
    ui::Panel* Panel3D9 = nullptr;
    // Entry of a day.
    ui::Panel* Saisie_3 = nullptr;
    ui::Panel* Panel3D1 = nullptr;
    QLineEdit* Jour3 = nullptr;
    ui::Panel* Jour_3 = nullptr;
    ui::Panel* CadreListJR = nullptr;
    QListWidget* ListJr = nullptr;
    QPushButton* Valide3 = nullptr;
    QPushButton* Command3D1 = nullptr;
    ui::Panel* Note2 = nullptr;
    // Report screen.
    ui::Panel* grillaffiche = nullptr;
    ui::Panel* CadreListrec = nullptr;
    QListWidget* ListRec = nullptr;
    QListWidget* affpres = nullptr;
    ui::Panel* Messagerie = nullptr;
    ui::Panel* Note = nullptr;
    QPushButton* impr = nullptr;
    QPushButton* porte_sortie = nullptr;
    QPushButton* Terminer = nullptr;
    QPushButton* modifier = nullptr;

    QAction* saisiejour = nullptr;
    QMenu* GP = nullptr;
    QAction* GPQ = nullptr;
    QAction* GPR = nullptr;
    QAction* GMGM = nullptr;
    QAction* GPGS = nullptr;
    QAction* GPE = nullptr;
    QMenu* affichage = nullptr;
    QAction* affichage1 = nullptr;
    QAction* Affichage2 = nullptr;
    QAction* Affichage3 = nullptr;
    QAction* affichage4 = nullptr;
    QAction* cladat = nullptr;
    QMenu* quit = nullptr;
    QAction* Quittemodule = nullptr;
    QMenu* aaaa = nullptr;
    QAction* maide = nullptr;
    QAction* propos = nullptr;

private:
    void construitChoix();
    void construitBoutons();
    void construitBoutaff();
    void construitGrille();
    void construitMenus();
    void construitSaisie();
    // The report frame emptied and hidden, its days list back in place of the state of a day.
    void FermeGrille();
    void VideDate();
    // The day of an entry checked (JourAdmis), found or created, then the list, the state of the
    // day or a refusal. false when the check refused the day: nothing read nor written.
    bool TrouveJourSaisie(const QDate& jour, bool focusListe);
    void ListeEleves(int service, const QDate& jour);
    void MontreLignes(std::vector<LigneSaisie> lignes);
    // In a daily run: the service's entry when it is due, else the next service's preparation.
    void SuiteJournee(int service);
    void ChoisitService(int service);
    // The captions of a service: form, report menu items and report labels.
    void LibellesService(const QString& titre, const QString& menu3, const QString& menu4, const QString& menu5,
                         const QString& af3, const QString& af4, const QString& af5);

    EtatRapport etat_;
    // The records of the lines of ListJr, as listed: the store finds them again by them.
    std::vector<LigneSaisie> lignes_;
    // The date of a class day the list was read for, not registered yet: the store registers it.
    std::optional<QDate> jourNouveau_;
    // The day of the list shown (null when none): the store checks it again before it writes.
    QDate jourListe_;
};

// Declares the attendance forms to the registry (called once by the program).
void EnregistreFormulairesPresences();
