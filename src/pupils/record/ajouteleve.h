#pragma once
// What the addition of a pupil does without the form: the answers it accepts, the search of
// the same family among the pupils of the same surname, and the family fields it copies.
#include <QString>
#include <QVariantList>
#include <functional>
#include <span>

namespace db {
class Database;
}

// A family field of the pupils' table and the record panel's box that receives it.
struct ChampFamille {
    const char* champ;
    const char* boite;
};
// The 22 family fields, in the order the boxes receive them.
std::span<const ChampFamille> ChampsFamille();

// Whether an answer to the birth-date question is taken: "/" at positions 3 and 6, and a date
// the date picker reads day/month/year (12/02/89, 12/02/1989).
bool DateNaissanceAcceptee(const QString& reponse);

// The outcome of the same-family search: Yes with the 22 values of the namesake (in the order
// of ChampsFamille, Null kept), No (none taken, or none found), or Cancel.
struct RechercheFamille {
    enum Reponse { Oui, Non, Annuler } reponse = Non;
    QVariantList valeurs;
};
// Walks the whole table eleves of base in its own order, struck-off pupils included, and asks
// demande(surname, first name) for each pupil whose surname in capitals is nom in capitals;
// demande answers ui::vbYes, ui::vbNo or ui::vbCancel. Raises plat::Error.
RechercheFamille ChercheMemeFamille(db::Database& base, const QString& nom,
                                    const std::function<int(const QString& nom, const QString& prenom)>& demande);

// The height in twips of the photo frame of width largeurCadre for a picture of the given
// natural size in twips, computed in single precision as the frame always was.
int HauteurCadrePhoto(int largeurImage, int hauteurImage, int largeurCadre = 1455);
