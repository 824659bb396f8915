#pragma once
// The statements of the tab "Bilans et soldes", without a window: the stored sums of the
// accounts, classes and chapters (never recomputed from the operations), as the screen shows
// them (lines ended by a line feed) and as ~liste.txt holds them. Failures to read raise
// plat::Error.
#include "accounts/fichiersfinanciers.h"
#include "settings/listesfichiers.h"
#include <QStringList>
#include <optional>

struct Etat {
    QString titre;       // the title over the statement
    QString ecran;       // the statement's text, each line ended by "\n"
    QStringList fichier; // the lines of ~liste.txt
};

// "1 234,50 €   (8 097,79 F)".
QString PaireMontants(vb::Currency euros);

// Every record of the kind with its three sums, then their totals. Screen: an empty line after
// each record and after the totals. File: an empty line before the totals only (none when the
// file holds no record). Each amount is formatted once for both.
struct Groupe {
    QString ecran;
    QStringList fichier;
};
Groupe GroupeDe(const QList<FicheCompte>& fiches, Fichier f);

QList<FicheCompte> FichesDe(const FichiersFinanciers& fichiers, Fichier f);

// Accounts, classes, chapters, each with its own totals.
Etat EtatGeneral(const FichiersFinanciers& fichiers);
// Every record of one kind.
Etat EtatTous(const FichiersFinanciers& fichiers, Fichier f);
// The record at position p (from 0) of the kind's file.
Etat EtatUn(const FichiersFinanciers& fichiers, Fichier f, int p);
// The list of names of the kind the one-record statements are chosen on.
Liste ListeBilanDe(Fichier f);
// The record that line `ligne` of that list showed (nomAffiche, all 30 characters) in the
// kind's file as it is now (`contenu`, every whole record), wherever another program moved it
// since: nothing when no record bears the name any more; raises RefusFichesIdentiques, and only
// that, when a twin could be taken for it.
std::optional<Etat> EtatChoisi(const QByteArray& contenu, Fichier f, LigneMontree ligne, const QString& nomAffiche);

// ~liste.txt of the data folder, replaced whole by these lines (CR LF, Windows-1252) once they
// are all written.
void EcritListeTexte(const QString& dossier, const QStringList& lignes);
