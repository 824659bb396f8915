#include "pupils/record/profileleves.h"
#include "pupils/selection/selectioncourante.h"

ProfilEleves ProfilEleves::perlin2001()
{
    ProfilEleves p;
    p.base = QStringLiteral("eleves2000.mdb");
    p.sourceParDefaut = SelectionParDefaut();
    p.sourceInscrits = SelectionParDefaut();
    p.titre = QStringLiteral("Gestion des Elèves");
    p.libelleInscription = QStringLiteral("Date d'inscription :");
    p.libelleResponsable = QStringLiteral("Responsable(s) :");
    p.titreListe = QStringLiteral("Liste des Elèves inscrits");
    return p;
}

ProfilEleves ProfilEleves::enrolpad()
{
    ProfilEleves p;
    p.base = QStringLiteral("diruzo2000.mdb");
    // Every pre-enrolled pupil: nobody is struck off here.
    p.sourceParDefaut = QStringLiteral("select * from eleves order by eleves.Nom, eleves.Prénom");
    // The roll, as perlin2001 has it; the same pupils, as nobody is struck off here.
    p.sourceInscrits = SelectionParDefaut();
    p.titre = QStringLiteral("Gestion des Elèves préinscrits");
    p.libelleInscription = QStringLiteral("Date de préinscription :");
    p.libelleResponsable = QStringLiteral("Responsable :");
    p.titreListe = QStringLiteral("Liste des Elèves préinscrits");
    p.optionTous = QStringLiteral("Tous les élèves préinscrits");
    // Without the e-mail flags; the chooser opens only when the list has no field chosen.
    p.jeuChamps = JeuDrapeaux::preinscriptions();
    p.menuChamps = false;
    p.radiation = false;
    p.courriels = false;
    p.ageNiveau = false;
    p.presences = false;
    p.parentsEnCapitales = false;
    p.echange2000 = false;
    p.exportsClasse = false;
    p.exportRogne = false;
    p.impressionsModeles = false;
    p.filtrePhoto = QStringLiteral("*.BMP");
    p.moduleDuDepart = false;
    return p;
}
