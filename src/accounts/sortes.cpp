/*
 * Holds what differs between accounts, classes and chapters: the texts of their windows and lists,
 * the padded labels of the statements, the field of an operation that names them, and their
 * colour. Code that serves the three kinds asks here with a Fichier instead of branching itself,
 * as SupprimeFiche does to know whether totals pass to record 1. Each table is built on first use
 * and then stays for the whole run, so references to it can be kept.
 */
#include "accounts/sortes.h"

namespace {

// A label padded with blanks to its width.
QString cale(const char* utf8, int largeur)
{
    // Only pads, never cuts: a width of 0, or one below the length, leaves the text whole. The
    // width counts characters after decoding, so "é" is one although it takes two bytes in UTF-8.
    return QString::fromUtf8(utf8).leftJustified(largeur, QLatin1Char(' '));
}

// The other two tables follow this order of entries, so a text added here has to be added at the
// same place in both.
const Sorte& comptes()
{
    // The values are matched to the fields of Sorte by position alone. One left out or swapped
    // moves texts under the wrong field, and most neighbours are texts too, so the mistake can
    // compile. Blanks at either end of a text are part of it. The widths line up what follows: "
    // Bilan total:" has 17 characters and "     Solde des comptes:" 23, and both are filled to 30
    // in one pair and to 31 in the other.
    static const Sorte s{
        Fichier::Comptes,
        false,
        "Compte",
        "Entrez le nom d'un compte",
        "Création de compte",
        ": ce nom de compte existe déjà. Veuillez en choisir un autre.",
        "Entrez la somme de départ de votre compte en € (EUROS)",
        "Entrez la somme de départ de votre compte en F (FRANCS)",
        "Entrez le nom d'un compte, ou validez le nom proposé",
        "Modification de compte",
        "Voulez-vous modifier la somme de départ de votre compte ?",
        "Modification d'un compte",
        "Création de compte",
        " opération sur ce compte. Vous devez la supprimer avant d'effacer le compte.",
        " opérations sur ce compte. Vous devez les supprimer avant d'effacer le compte.",
        "Suppression du compte non possible",
        "Attention, vous voulez supprimer un compte... Etes-vous sûr de vouloir continuer ?",
        "Supprimer un compte",
        "Par Compte",
        "Tous les comptes",
        "Liste de toutes les opérations pour le compte: ",
        "Liste des opérations pointées pour le compte: ",
        "Liste des opérations non pointées pour le compte: ",
        "Nom du Compte ",
        "Total Compte ",
        "Compte: ",
        cale("     Somme de départ: ", 0),
        cale("     Bilan:", 21),
        cale("     Bilan:", 22),
        cale("     Solde du compte: ", 0),
        cale("     Solde du compte: ", 0),
        cale("     Sommes totales de départ: ", 0),
        cale("     Bilan total:", 30),
        cale("     Bilan total:", 31),
        cale("     Solde des comptes:", 30),
        cale("     Solde des comptes:", 31),
        "Bilans et soldes de tous les comptes",
        "Bilans et soldes du compte ",
        "Choisir un seul compte",
        "CHOISISSEZ LE COMPTE ->",
    };
    return s;
}

// Differs from the accounts in more than wording: the second value is true, so a dropped class
// leaves its solde and bilan to record 1.
const Sorte& classes()
{
    // The widths are not those of the accounts. "     Bilan:" has 11 characters, so 12 adds a
    // single blank and 31 adds twenty; "     Bilan total:" has 17, so 18 adds one and 41 adds
    // twenty-four. The long labels have width 0 and rely on the blank they end with.
    static const Sorte s{
        Fichier::Classes,
        true,
        "Classe",
        "Entrez le nom d'une classe",
        "Création de classe",
        ": ce nom de classe existe déjà. Veuillez en choisir un autre.",
        "Entrez la somme affectée à votre classe en € (EUROS)",
        "Entrez la somme affectée à votre classe en F (FRANCS)",
        "Entrez le nom d'une classe, ou validez le nom proposé",
        "Modification de classe",
        "Voulez-vous modifier la somme affectée à votre classe ?",
        "Modification d'une classe",
        "Modification de classe",
        " opération sur cette classe. Vous devez la supprimer avant d'effacer la classe.",
        " opérations sur cette classe. Vous devez les supprimer avant d'effacer la classe.",
        "Suppression de la classe non possible",
        "Attention, vous voulez supprimer une classe... Etes-vous sûr de vouloir continuer ?",
        "Supprimer une classe",
        "Par Classe",
        "Toutes les classes",
        "Liste de toutes les opérations pour la classe: ",
        "Liste des opérations pointées pour la classe: ",
        "Liste des opérations non pointées pour la classe: ",
        "Nom de la classe ",
        "Total Classe ",
        "Classe: ",
        cale("     Somme affectée au départ: ", 0),
        cale("     Bilan:", 12),
        cale("     Bilan:", 31),
        cale("     Solde de la somme affectée à la classe: ", 0),
        cale("     Solde de la somme affectée à la classe: ", 0),
        cale("     Sommes totales affectées au départ: ", 0),
        cale("     Bilan total:", 18),
        cale("     Bilan total:", 41),
        cale("     Solde des sommes affectées aux classes: ", 0),
        cale("     Solde des sommes affectées aux classes: ", 0),
        "Bilans et soldes de toutes les classes",
        "Bilans et soldes de la classe ",
        "Une seule classe",
        "CHOISISSEZ LA CLASSE ->",
    };
    return s;
}

// As with classes, a dropped chapter's totals go to record 1.
const Sorte& chapitres()
{
    // Same widths as the classes, but for one label: "     Solde de la somme affectée au
    // chapitre:" has 44 characters, so 52 adds eight blanks, where the entry before it ends with
    // just one. The two must not be merged, as they print differently.
    static const Sorte s{
        Fichier::Chapitres,
        true,
        "Chapitre",
        "Entrez le nom d'un chapitre",
        "Création de chapitre",
        ": ce nom de chapitre existe déjà. Veuillez en choisir un autre.",
        "Entrez la somme affectée à votre chapitre en € (EUROS)",
        "Entrez la somme affectée à votre chapitre en F (FRANCS)",
        "Entrez le nom d'un chapitre, ou validez le nom proposé",
        "Modification de chapitre",
        "Voulez-vous modifier la somme affectée à votre chapitre ?",
        "Modification d'un chapitre",
        "Modification de chapitre",
        " opération sur ce chapitre. Vous devez la supprimer avant d'effacer le chapitre.",
        " opérations sur ce chapitre. Vous devez les supprimer avant d'effacer le chapitre.",
        "Suppression du chapitre non possible",
        "Attention, vous voulez supprimer un chapitre... Etes-vous sûr de vouloir continuer ?",
        "Supprimer un chapitre",
        "Par Chapitre",
        "Tous les chapitres",
        "Liste de toutes les opérations pour le chapitre: ",
        "Liste des opérations pointées pour le chapitre: ",
        "Liste des opérations non pointées pour le chapitre: ",
        "Nom du chapitre ",
        "Total Chapitre ",
        "Chapitre: ",
        cale("     Somme affectée au départ: ", 0),
        cale("     Bilan:", 12),
        cale("     Bilan:", 31),
        cale("     Solde de la somme affectée au chapitre: ", 0),
        // The one-chapter statement's file keeps the wider label it has always printed.
        cale("     Solde de la somme affectée au chapitre:", 52),
        cale("     Sommes totales affectées au départ: ", 0),
        cale("     Bilan total:", 18),
        cale("     Bilan total:", 41),
        cale("     Solde des sommes affectées aux chapitres: ", 0),
        cale("     Solde des sommes affectées aux chapitres: ", 0),
        "Bilans et soldes de tous les chapitres",
        "Bilans et soldes du chapitre ",
        "Choisir un seul chapitre",
        "CHOISISSEZ LE CHAPITRE ->",
    };
    return s;
}

} // namespace

const Sorte& SorteDe(Fichier f)
{
    // There is no default label, so a compiler that checks switches can point here when a kind is
    // added to Fichier. Finances is listed with the accounts on purpose: it gets their table.
    switch (f) {
    case Fichier::Classes:
        return classes();
    case Fichier::Chapitres:
        return chapitres();
    case Fichier::Comptes:
    case Fichier::Finances:
        break;
    }
    return comptes();
}

// Gives a reference into op, not a copy. With a temporary operation it holds only to the end of
// the full expression, which is enough for OperationsDe, where NomSur30 uses it within the same
// one. A caller that keeps the name longer must copy it or keep the operation.
const QString& NomDansOperation(const FicheOperation& op, Fichier f)
{
    switch (f) {
    case Fichier::Classes:
        return op.classe;
    case Fichier::Chapitres:
        return op.chapitre;
    case Fichier::Comptes:
    case Fichier::Finances:
        break;
    }
    // Reached for accounts and for Finances: without a kind of its own, an operation is named by
    // its account.
    return op.compte;
}

unsigned CouleurDe(Fichier f)
{
    // Unlike the two functions above, Finances does not share the accounts' answer here: it leaves
    // the switch and takes the value at the end.
    switch (f) {
    case Fichier::Comptes:
        return 0xFFC0C0;
    case Fichier::Classes:
        return 0xC0FFFF;
    case Fichier::Chapitres:
        return 0xFFFFC0;
    case Fichier::Finances:
        break;
    }
    return 0xC0FFC0;
}
