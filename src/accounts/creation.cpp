/*
 * Makes the accounts files that are missing, in two stages: the user is asked for a first account
 * before the lock is taken, then the files are created under it as a single change. Existence is
 * tested again under the lock, because the answer to the first test may be out of date by then.
 */
#include "accounts/creation.h"
#include "accounts/montant.h"
#include "kernel/saisiereprise.h"
#include "ui/dialogs.h"

FicheCompte DemandePremierCompte(SaisieReprise* saisie)
{
    const QString titre = QStringLiteral("Création de compte");
    const QString invitation = QStringLiteral("Entrez le nom d'un compte");
    const QString defaut = QStringLiteral("Compte");
    const ui::InputRule regle{FicheOperation::LongueurNom};
    QString nom = saisie ? saisie->inputBox(invitation, titre, defaut, regle) : ui::InputBox(invitation, titre, defaut, regle);
    // Trimming serves only this test: a name that is not blank keeps its leading blanks.
    if (vb::Trim(nom).isEmpty())
        nom = QStringLiteral("Compte");
    FicheCompte c;
    c.nom = NomSur30(nom);
    c.depart = DemandeMontant(QStringLiteral("Entrez la somme de départ de votre compte en € (EUROS)"),
                              QStringLiteral("Entrez la somme de départ de votre compte en F (FRANCS)"), titre, saisie);
    // No operation is charged yet, so bilan stays 0 and the balance equals the starting sum.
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
    FicheCompte premier;
    SaisieReprise saisie(QStringLiteral("créer les comptes"), QString());
    if (!fichiers.existe(Fichier::Comptes))
        premier = DemandePremierCompte(&saisie);
    saisie.sous([&] {
        const VerrouComptes verrou(fichiers.resolu());
        // Another program may have made comptes.fin meanwhile: its own account is kept.
        CreeFichiersManquants(fichiers, verrou, premier);
    });
}

void CreeFichiersManquants(const FichiersFinanciers& fichiers, const VerrouComptes& verrou, const FicheCompte& premier)
{
    // Must come before the existence tests: an interrupted change, once finished, may itself
    // create some of these files.
    TermineChangementInterrompu(fichiers, verrou);
    ChangementComptes change;
    // Empty contents still record a cut to 0 records, and that step creates the file.
    if (!fichiers.existe(Fichier::Finances))
        change.cree(Fichier::Finances, {});
    if (!fichiers.existe(Fichier::Comptes))
        change.cree(Fichier::Comptes, premier.write());
    for (const Fichier f : {Fichier::Classes, Fichier::Chapitres})
        if (!fichiers.existe(f))
            change.cree(f, FicheSysteme(f).write());
    if (!change.vide())
        change.applique(fichiers, verrou);
}
