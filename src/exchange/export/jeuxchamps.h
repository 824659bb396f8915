#pragma once
// The three field sets of the exchange databases, as data: the fields of each template's table
// "Eleves" in copy order (the schema declares them in that order: 47, 52 and 63 fields), the old
// set's five cuts beside them, and the template and target file of each command.
#include <QString>
#include <QVariant>
#include <vector>

enum class JeuChamps { Ancien, Format298, Format2000 };

struct EntreeChamp {
    QString nom;   // looked up without regard to case in the selection and in the target
    int coupe = 0; // the target receives the first coupe characters; 0 = the value unchanged
};

struct CommandeEchange {
    QString modele; // the empty template of the program folder ("ELEVES.M~B")
    QString cible;  // the file written in the folder the user types ("xchelev.MDB")
    JeuChamps jeu;
};

const std::vector<EntreeChamp>& champsDuJeu(JeuChamps jeu);
CommandeEchange commandeEchange(JeuChamps jeu);
// The cut of an entry: the leftmost n characters of a text; a shorter text, an empty text, a Null
// and any value when n is 0 pass unchanged.
QVariant coupeValeur(const QVariant& valeur, int n);
