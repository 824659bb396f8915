// The start module's launchers: the module buttons of Accès and the items of its menus, the
// waiting panel with its one-second timer, the daily-management chain and enrolpad.
#include "attendance/entry/saisiejour.h"
#include "kernel/globals.h"
#include "kernel/messages.h"
#include "kernel/modules.h"
#include "maintenance/coherence.h"
#include "platform/etatfichier.h"
#include "platform/error.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "settings/gestjour.h"
#include "start/depart.h"
#include "start/lanceurs.h"
#include "start/veriffichiers.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/forms.h"
#include <QPushButton>
#include <QTabWidget>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QTimer>
#include <QWindow>

void Depart::chargeModule(const QString& nom)
{
    // A module the program does not hold yet is reported by the registry; the hub stays.
    ui::Forms::load(nom);
}

void Depart::afficheAttente(int tache, const QString& texte)
{
    TacheMinuterie = tache;
    Attente->setCaption(texte);
    Attente->show();
    Attente->raise();
    // Back to the event loop first, so the panel is painted before the long operation.
    Timer1->start();
}

void Depart::annonce(const QString& texte)
{
    if (texte.isEmpty()) {
        Attente->hide();
        return;
    }
    Attente->setCaption(texte);
    Attente->show();
    Attente->raise();
    // A window just shown is not on the screen until the window system has mapped and exposed
    // it: painting before that reaches nothing, and the work that follows leaves the screen
    // black. Waited for (boundedly), with no return to the event loop and no user input taken.
    QWindow* fenetre = window()->windowHandle();
    QDeadlineTimer limite(10000);
    while (fenetre && fenetre->isVisible() && !fenetre->isExposed() && !limite.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(5);
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    window()->repaint();
    attente_.start();
}

void Depart::patiente()
{
    if (attente_.isValid() && attente_.elapsed() < 40)
        return;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    attente_.start();
}

void Depart::GestEleves_Click()
{
    CodeModule = 2;
    afficheAttente(1, QStringLiteral("Veuillez patienter pendant que le logiciel met à jour les données existantes."));
}

void Depart::GestionDesEleves_Click()
{
    chargeModule(QStringLiteral("directio"));
}

void Depart::outil2_Click()
{
    CodeModule = 10;
    chargeModule(QStringLiteral("outils"));
}

void Depart::GestInventaire_Click()
{
    CodeModule = 7;
    chargeModule(QStringLiteral("inventai"));
}

void Depart::fournitures_Click()
{
    CodeModule = 8;
    chargeModule(QStringLiteral("Fournit"));
}

void Depart::GestCooperative_Click()
{
    CodeModule = 9;
    chargeModule(QStringLiteral("Finans"));
}

void Depart::GestPresences_Click()
{
    // The code is left as it is (2 or 1), so the module opens on its choice of service.
    chargeModule(QStringLiteral("Presence"));
}

void Depart::GestJour_Click()
{
    bool present = false;
    try {
        // Anything at its name is read, and named there when it cannot be.
        present = plat::fileState(DossierDonnees + QStringLiteral("GestJ.Ini")) != plat::FileState::Absent;
    } catch (const plat::Error&) {
        // an unreadable folder holds no options
    }
    if (!present) {
        ui::MsgBox(QStringLiteral("Paramétrez cette option dans l'Onglet adéquat, panneau Paramètres"),
                   ui::vbInformation, QStringLiteral("Gestion journalière"));
        return;
    }
    ChaineGestJour();
}

void Depart::MGestJour_Click()
{
    ChaineGestJour();
}

void Depart::ChaineGestJour()
{
    // The options are read before anything changes: a file that cannot feed the five flags
    // leaves the state as it was and the hub open.
    std::optional<std::array<QString, 5>> drapeaux;
    try {
        drapeaux = LitDrapeauxGestJour();
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
        return;
    }
    if (!drapeaux) {
        ui::MsgBox(QStringLiteral("Le fichier ") + DossierDonnees
                       + QStringLiteral("GESTJ.INI est incomplet. Paramétrez cette option dans l'Onglet adéquat, "
                                        "panneau Paramètres"),
                   ui::vbExclamation, QStringLiteral("Gestion journalière"));
        return;
    }
    // Today is checked as every day entered is: outside the school year, no run starts and the
    // module does not open.
    if (!JourAdmis(plat::Clock::today()))
        return;
    EtatApplication() = QStringLiteral("O");
    for (int k = 0; k < 5; ++k)
        DrapeauxEtat[k + 1] = (*drapeaux)[k];
    LanceGestJour();
}

void Depart::LanceGestJour()
{
    CodeModule = 3;
    chargeModule(QStringLiteral("Presence"));
}

void Depart::LogiExt_Click()
{
    ListeLogicielsLancement();
}

void Depart::FicEcole_Click()
{
    afficheAttente(2, QStringLiteral("Veuillez patienter, S.V.P., pendant que le logiciel vérifie la cohérence des "
                                     "données pour pouvoir ensuite générer correctement les résultats de "
                                     "l'enquête."));
}

void Depart::LanceEnquete()
{
    try {
        PassesEnquete();
    } catch (const plat::Error& e) {
        // Data that could not be made consistent would give a false survey: no program.
        Attente->hide();
        AfficheErreur(e, ui::vbExclamation);
        return;
    }
    Attente->hide();
    LanceProgrammeEnquete();
}

void Depart::cohe_Click()
{
    try {
        CoherenceEleves();
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
        return;
    }
    ui::MsgBox(QStringLiteral("Contrôle terminé"));
}

void Depart::Timer1_Timer()
{
    Timer1->stop();
    if (TacheMinuterie == 1) {
        chargeModule(QStringLiteral("directio"));
        // Still here: the pupils' module did not open, the hub goes on without its panel.
        if (!unloadPending())
            Attente->hide();
    } else if (TacheMinuterie == 2) {
        LanceEnquete();
    }
}

void Depart::Preinscriptions_Click()
{
    LanceEnrolpad();
}

void Depart::OngletGen_Click()
{
    if (OngletGen->currentIndex() == 0)
        OngletFic->setCurrentIndex(0);
    else if (OngletGen->currentIndex() == 1)
        OngletPar->setCurrentIndex(0);
}

void Depart::ContChg_Click()
{
    ContChg->hide();
    if (EtatApplication() == QLatin1String("Y"))
        VerifFichiers(*this);
    if (EtatApplication() == QLatin1String("Z"))
        PrepareMigration();
}
