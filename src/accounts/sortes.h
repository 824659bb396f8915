#pragma once
// The three kinds of record (accounts, classes, chapters): one table of what tells them apart
// (files, prompts, messages, list and bilan labels), so that their tabs, lists and bilans are
// each written once.
#include "accounts/fichiersfinanciers.h"
#include <QString>

struct Sorte {
    Fichier fichier;
    bool reportSurPremier;         // a deleted record's solde and bilan go to record 1

    // The tab of the kind.
    const char* defaut;            // "Compte": the name of an empty answer
    const char* invitationNom;     // creation
    const char* titreCreation;     // name and amount boxes, duplicate message
    const char* doublon;           // after the name
    const char* sommeEuros;
    const char* sommeFrancs;
    const char* invitationModif;
    const char* titreModif;        // name box of a modification
    const char* questionSomme;
    const char* titreQuestion;
    const char* titreSommeModif;   // amount boxes of a modification
    const char* refusUne;          // after "Vous avez " and the count
    const char* refusPlusieurs;
    const char* titreRefus;
    const char* confirmation;
    const char* titreConfirmation;

    // The operation lists.
    const char* critere;           // "Par Compte"
    const char* tous;              // "Tous les comptes"
    const char* titreToutes;
    const char* titrePointees;
    const char* titreNonPointees;
    const char* enTete;            // "Nom du Compte "
    const char* totalGroupe;       // "Total Compte "

    // The bilans: labels, screen and file.
    const char* prefixeNom;        // "Compte: "
    QString somme;
    QString bilanEcran;
    QString bilanFichier;
    QString solde;
    QString soldeUnFichier;        // balance label of the one-record statement's file
    QString totalSommes;
    QString totalBilansEcran;
    QString totalBilansFichier;
    QString totalSoldesEcran;
    QString totalSoldesFichier;
    const char* titreTous;         // "Bilans et soldes de tous les comptes"
    const char* titreUn;           // "Bilans et soldes du compte "
    const char* choixUn;           // the item of the bilans' type list
    const char* invitationChoix;   // "CHOISISSEZ LE COMPTE ->"
};

// Comptes, Classes or Chapitres.
const Sorte& SorteDe(Fichier f);

// The name of an operation's record of that kind, as stored (30 characters).
const QString& NomDansOperation(const FicheOperation& op, Fichier f);

// The texts of the table as QStrings.
inline QString T(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// The colour of what concerns a kind (Finances: every operation, the general bilan).
unsigned CouleurDe(Fichier f); // 0xRRGGBB
