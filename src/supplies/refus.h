#pragma once
// A write or a deletion the supplies' and inventory's cards could not make, in words: a record
// deleted (3167) or changed (3197) by another program since it was shown says what became of
// it, as every other error its number and text.
#include <QString>

namespace plat {
class Error;
}
namespace ui {
class DataControl;
}

namespace fournitures {

QString TexteRefus(const plat::Error& e);
// The same for a deletion, which, refused for a record changed meanwhile, shows it as it now is.
QString TexteRefusSuppression(const plat::Error& e);

// The record a deletion question names: "Voulez-vous vraiment supprimer cette fiche ?" and,
// below it, what the card shows of it: its name, then in brackets its number or code (what is
// empty left out; the question alone when the card shows neither).
QString QuestionSuppression(const QString& nom, const QString& precision);

// What is typed on the record the card shows, written there before another record or another
// selection is shown; a refusal is said in the words above and the card stays on that record
// with the typing: false then.
bool FicheReglee(ui::DataControl& donnees);

} // namespace fournitures
