#pragma once
// The items of the print frame's list B_Liste: one per pupil of the current selection, in its
// order, so that item k stands for the k-th pupil.
#include "pupils/selection/listeeleves.h"
#include <QStringList>

namespace db {
class Recordset;
}

// "NOM Prénom dd/mm/yyyy": the trimmed name, a blank and the trimmed first name when there is
// one, a blank and the birth date when there is one.
QString ItemSelectionManuelle(const LectureChamp& champ);
// Every pupil from the first record to the end (none for an empty set); the recordset is left
// past its last record. Raises plat::Error.
QStringList ItemsSelectionManuelle(db::Recordset& rs);
