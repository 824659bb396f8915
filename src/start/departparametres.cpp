// The start module's parameters tab: the page switch, the menu items of "&Paramètres" and
// the pages' loaders. Each page with its own state is its own widget (src/settings).
#include "kernel/anneedossier.h"
#include "kernel/configuration.h"
#include "kernel/globals.h"
#include "kernel/messages.h"
#include "platform/error.h"
#include "platform/vb.h"
#include "platform/writepath.h"
#include "settings/cadregestj.h"
#include "settings/ongletclasses.h"
#include "settings/ongletlibelles.h"
#include "settings/ongletlogiciels.h"
#include "settings/ongletrepertoires.h"
#include "start/depart.h"
#include "ui/dialogs.h"
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

void Depart::selectionneOngletPar(int onglet)
{
    // OngletGen coming to its page 1 puts OngletPar back on page 0 first: neither move is
    // the user's, so neither runs the page switch.
    const bool avant = ongletParParCode_;
    ongletParParCode_ = true;
    OngletGen->setCurrentIndex(1);
    OngletPar->setCurrentIndex(onglet);
    ongletParParCode_ = avant;
}

void Depart::OuvreOngletPar(int onglet)
{
    selectionneOngletPar(onglet);
    OngletPrecedent = OngletCourant;
    OngletCourant = onglet;
}

void Depart::OngletPar_Click()
{
    if (ongletParParCode_)
        return;
    entreOngletPar(OngletPar->currentIndex());
}

void Depart::ChoisitOngletPar(int onglet)
{
    OngletPrecedent = OngletCourant;
    selectionneOngletPar(onglet);
    entreOngletPar(onglet);
}

void Depart::entreOngletPar(int p)
{
    if (p == 1) {
        OngletCourant = 1;
        ListeEnseignants();
    }
    // Leaving page 1 during a change of school year opens the class migration, once: it
    // sets the state back to "N".
    if (EtatApplication() == QLatin1String("Z") && OngletCourant == 1 && p != 1)
        PrepareMigration();
    if (p == 3) {
        OngletCourant = 3;
        CadreGestJ->show();
        ChargeGestJour();
    }
    if (p == 4) {
        OngletCourant = 4;
        ListeLogicielsParam();
    }
    if (p == 6) {
        OngletCourant = 6;
        AfficheRepertoires();
    }
    if (p == 7) {
        OngletCourant = 7;
        LitLogicImp();
    }
    if (p == 2) {
        OngletCourant = 2;
        ChargeLibelles();
    }
    if (p == 0)
        OngletCourant = 0;
    if (p == 5)
        OngletCourant = 5;
}

void Depart::ListeEnseignants()
{
    // A cancelled backup leaves the page as it was.
    if (TypeSauvegarde == 10)
        return;
    if (EtatApplication() == QLatin1String("Z"))
        ContChg->show();
    RubriqueAide = 7;
    selectionneOngletPar(1);
    Classes->RemplitListEns();
}

void Depart::RemplitListesClasses()
{
    Classes->RemplitListesClasses();
}

void Depart::ChargeLibelles()
{
    Libelles->ChargeLibelles();
}

void Depart::ChargeGestJour()
{
    CadreGestJ->ChargeGestJour();
}

void Depart::ListeLogicielsParam()
{
    Logiciels->ListeLogicielsParam();
}

void Depart::ListeLogicielsLancement()
{
    Logiciels->ListeLogicielsLancement();
}

void Depart::AfficheRepertoires()
{
    Repertoires->AfficheRepertoires();
}

void Depart::LitLogicImp()
{
    Impression->LitLogicImp();
}

void Depart::ModifAnScol_Click()
{
    double annee = 0;
    for (;;) {
        const QString reponse = ui::InputBox(
            QStringLiteral("Entrez l'année en cours au mois de septembre (1999 pour l'année 1999-2000 par exemple)"), {},
            vb::Str(AnneeScolaire - 1));
        if (reponse.isEmpty())
            return;
        annee = vb::Val(reponse);
        if (annee >= 1900 && annee <= 2099)
            break;
        ui::MsgBox(QStringLiteral("Valeur erronée... Veuillez en choisir une autre comprise entre 1900 et 2099."));
    }
    const int nouvelle = vb::CInt(annee + 1);
    // The year is the data folder's, for every machine: it goes into its ANSCOL.INI too. A record
    // that cannot be read is made again.
    int changement = 0;
    try {
        if (const std::optional<AnneeDossier> a = LitAnneeDossier())
            changement = a->changement;
    } catch (const plat::Error&) {
        // rewritten below with the year typed
    }
    // Back before a year a change reached, its days would mix with the new year's and a second
    // change would move the pupils up again.
    if (changement > nouvelle) {
        ui::MsgBox(QStringLiteral("Le changement d'année scolaire vers %1 a été fait sur ce dossier des données : ses "
                                  "élèves sont passés dans leurs classes de cette année et son fichier des présences "
                                  "est celui de cette année. L'année scolaire ne peut pas revenir à %2 : pour "
                                  "saisir des jours de l'année %3, ")
                           .arg(NomAnneeScolaire(changement), NomAnneeScolaire(nouvelle),
                                NomAnneeScolaire(changement - 1))
                       + VoieRestaurationAnnee() + QLatin1Char('.'),
                   ui::vbExclamation, QStringLiteral("Perlinor - Année scolaire"));
        return;
    }
    AnneeScolaire = nouvelle;
    if (AnneeScolaireValide(AnneeScolaire)) {
        try {
            EcritAnneeDossier(plat::UngroupedPath(plat::Ungrouped::WholeRewrite, CheminAnneeDossier()),
                              AnneeDossier{AnneeScolaire, changement});
        } catch (const plat::Error& e) {
            AfficheErreur(e, ui::vbExclamation);
        }
    }
    try {
        EcritEnregistrementConfig(4, vb::Str(AnneeScolaire));
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
    }
    AnScolAf->setText(TexteAnneeScolaire(AnneeScolaire));
}
