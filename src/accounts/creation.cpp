#include "accounts/creation.h"
#include "accounts/montant.h"
#include "ui/dialogs.h"

FicheCompte DemandePremierCompte()
{
    const QString titre = QStringLiteral("Création de compte");
    QString nom = ui::InputBox(QStringLiteral("Entrez le nom d'un compte"), titre, QStringLiteral("Compte"));
    if (vb::Trim(nom).isEmpty())
        nom = QStringLiteral("Compte");
    FicheCompte c;
    c.nom = NomSur30(nom);
    c.depart = DemandeMontant(QStringLiteral("Entrez la somme de départ de votre compte en € (EUROS)"),
                              QStringLiteral("Entrez la somme de départ de votre compte en F (FRANCS)"), titre);
    c.solde = c.depart;
    return c;
}

FicheCompte FicheSysteme(Fichier f)
{
    FicheCompte c;
    c.nom = NomSur30(f == Fichier::Classes ? QStringLiteral("Sans classe") : QStringLiteral("Sans chapitre"));
    return c;
}

void CreeFichiersFinanciers(const FichiersFinanciers& fichiers)
{
    fichiers.cree(Fichier::Finances);
    if (!fichiers.existe(Fichier::Comptes)) {
        const FicheCompte premier = DemandePremierCompte();
        fichiers.remplace(Fichier::Comptes, premier.write());
    }
    for (const Fichier f : {Fichier::Classes, Fichier::Chapitres})
        if (!fichiers.existe(f))
            fichiers.remplace(f, FicheSysteme(f).write());
}
