#pragma once
// The pupil columns in the order every list and export of the selection writes them, and the
// field choice that picks them.
#include <QString>
#include <QtGlobal>
#include <array>
#include <span>
#include <vector>

// The flags of a field-choice file as ChampsChoisis holds them: index 1 to 48, 1 = shown
// (any other value is not).
using ChoixChamps = std::array<qint16, 49>;

namespace colonneseleves {

// How a column's cell and its width sample are made.
enum class Genre {
    Valeur,           // the value; sample: as many "m" as its characters
    ValeurCourte,     // the value; sample: as many "m" as its characters without outer blanks
    ValeurTexte,      // the value; sample: the value without outer blanks
    Mot,              // a word when the yes/no field is true; sample: a fixed run of "m"
    Date,             // the birth date after 30/12/1899; sample: "m" for each character
    Nombre,           // the number with its sign's blank; sample: "m" for each digit
    Responsable,      // civility, blank, name
    Adresse,          // street number, blank, street
    LieuDit,          // the value; sample: "mmmmmmm" and the value, always measured
    Ville,            // postal code, blank, town; sample: the town's length in "m"
    Urgence,          // contact, blank, telephone
    Divers,           // a free field under its label
};

struct Colonne {
    int index;        // in the field chooser
    const char* titre;
    Genre genre;
    const char* champ;
    const char* champ2 = nullptr;
    const char* mot = nullptr; // Mot; Divers: the label's number 0-3 as "0".."3"
    int mMot = 0;
};

// The list's order, which is not the chooser's.
std::span<const Colonne> Table();

} // namespace colonneseleves

// The same columns for the exports: the flag that chooses each, the field or two it reads,
// and for a free field its number 0 to 3.
struct ChampsColonne {
    int index;
    QString champ;
    QString champ2;   // the second field of a combined column, else empty
    int divers = -1;  // Champ1 .. Champ4: 0 .. 3
};
const std::vector<ChampsColonne>& OrdreColonnes();
