#pragma once
// The school year the data folder is in, kept with the data in ANSCOL.INI (earlier versions
// ignore it): every machine's PERLIN32.INI is checked against it at each start. Written by the
// change of year, by the first start that makes the folder and by the parameters page's year.
// Text lines "Annee=2028" (the year, named by its second calendar year) and "Changement=2028"
// (the year the last change of year reached on this folder, 0 for none), CR LF.
// And the words every refusal of a day or of a change uses to name the way to the right year.
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace plat {
class WritePath;
class NewOnlyPath;
} // namespace plat

struct AnneeDossier {
    int annee = 0;
    int changement = 0; // the year a change of year reached here; 0: none recorded
    bool operator==(const AnneeDossier&) const = default;
};

// DossierDonnees & "ANSCOL.INI".
QString CheminAnneeDossier();
// What the data folder's ANSCOL.INI holds: nullopt when no file stands there (an earlier
// version's folder); a whole file that gives no valid year reads as annee 0. Anything else at its
// name raises the gate's plat::Error naming the file.
std::optional<AnneeDossier> LitFichierAnneeDossier();
// The same, a file that gives no valid year raised as damaged, naming the file.
std::optional<AnneeDossier> LitAnneeDossier();
// The record, rewritten whole (temporary file and rename).
void EcritAnneeDossier(const plat::WritePath& chemin, const AnneeDossier& a);
// Made only where none stands (a first start): false when one does.
bool CreeAnneeDossier(const plat::NewOnlyPath& chemin, const AnneeDossier& a);

// A school year in words: "2026 - 2027".
QString NomAnneeScolaire(int annee);

// After every file of a backup is put back: a backup of an earlier version's folder holds no
// ANSCOL.INI, and the folder's one goes (under the folder's whole lock), for the folder to be read
// by what was put back. What could not be done, in French; "" when nothing.
QString RetireAnneeDossierAbsenteDe(const QStringList& nomsRestaures);

// The school year of a day: 1 August to 31 July, named by its second calendar year.
int AnneeScolaireDe(const QDate& jour);

// Where a school year stands from today's: behind by one the way is the change of year, ahead by
// one (the coming year, taken from June by a first start or a change) the undo of the change made
// or the parameters page's year; two years or more away it is the parameters page's year.
enum class EcartAnnee { DuJour, EnRetard, EnAvance, Lointaine };
EcartAnnee EcartAnneeScolaire(int annee, const QDate& aujourdhui);

// The ways, as every door says them.
QString VoieParametresAnnee();   // "corrigez l'année scolaire dans les paramètres (…)"
QString VoieChangementAnnee();   // "faites d'abord le changement d'année scolaire (…)"
QString VoieRestaurationAnnee(); // "restaurez la sauvegarde faite par ce changement (…)"
