#pragma once
// The run of pupil sheets: the documents ~Liste.rtf and ~Liste.txt of the data
// folder, the question that chooses between them, and their clean-up before a
// print.
#include "pupils/printing/fiches.h"
#include <QString>
#include <vector>

namespace db {
class Recordset;
}

enum class FormeImpression { Rtf, Texte };

// "Choix du type d'impression" (Yes: RTF, No: text), the question of every
// sheet print.
FormeImpression DemandeFormeImpression();

// "Aucune fiche n'est sélectionnée : il n'y a rien à imprimer." (information, "Perlinor -
// Impression"): what a print says of an empty selection.
void MessageSelectionVide();

// Deletes ~liste.txt, then ~liste.rtf, from the data folder when they are
// there. Raises plat::Error (a document the word processor still holds).
void EffaceSortiesImpression();

// The ticks of the print frame's manual choice: element k for the k-th pupil of
// the selection; a pupil past the end of the list is not ticked.
using Coches = std::vector<bool>;

// The sheets of the pupils of rs, from its first record to its end (only the
// ticked ones when coches is given), as one document: ~Liste.rtf (the head, the
// sheets parted by "\page ", the tail) or ~Liste.txt (the text sheets one after
// the other, empty when no pupil is printed). Returns the document's name for
// the hand-off. The document takes its name only once whole: raises plat::Error
// otherwise, the file as it was.
QString EcritFiches(db::Recordset& rs, FormeImpression forme, const Coches* coches,
                    const EcrivainsFiche& ecrivains = {});

// The sheet of one pupil alone: ~Liste.rtf, a one-sheet document; or the text
// sheet appended to ~Liste.txt. Raises plat::Error.
void EditeFicheRtfSeule(const LectureFiche& eleve, const EcrivainsFiche& ecrivains = {});
void AjouteFicheTexte(const LectureFiche& eleve, const EcrivainsFiche& ecrivains = {});
