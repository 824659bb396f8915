#pragma once
// A write or a deletion the supplies' and inventory's cards could not make, in words: a record
// deleted (3167) or changed (3197) by another program since it was shown says what became of
// it, as every other error its number and text.
#include "ui/datacontrol.h"
#include <QString>

namespace plat {
class Error;
}

namespace fournitures {

QString TexteRefus(const plat::Error& e);
// The words naming the box at fault when a write of the card `donnees` shows was refused for a
// value of that box (empty otherwise), for a message that does not name its field already.
QString CaseFautive(const plat::Error& e, const ui::DataControl& donnees);
// The same for a deletion, which, refused for a record changed meanwhile, shows it as it now is.
QString TexteRefusSuppression(const plat::Error& e);

// The record a deletion question names: "Voulez-vous vraiment supprimer cette fiche ?" and,
// below it, what the card shows of it: its name, then in brackets its number or code (what is
// empty left out; the question alone when the card shows neither).
QString QuestionSuppression(const QString& nom, const QString& precision);

} // namespace fournitures
