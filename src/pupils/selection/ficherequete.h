#pragma once
// The saved requests requete.ini of the data folder, and ~requ.tmp written while one is
// deleted: 252-byte records, a 16-bit number (the record's position when it was written, not
// renumbered later), a title of 50 and a WHERE text of 200 characters, Windows-1252 padded with
// blanks.
#include "settings/listesfichiers.h"
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The lock of requete.ini: its writers hold it from the reading they are based on to their write.
struct GroupeRequetes {
    static constexpr char step[] = "requetes";
    static constexpr char what[] = "les requêtes enregistrées";
    static constexpr const char* files[] = {"requete.ini"};
};
using VerrouRequetes = plat::GroupLock<GroupeRequetes>;

struct FicheRequete {               // requete.ini, ~requ.tmp
    static constexpr int Length = 252;
    static constexpr int LongueurTitre = 50;
    static constexpr int LongueurClause = 200;
    qint16 numero = 0;
    QString titre, clause; // trailing blanks removed when read
    static FicheRequete read(const QByteArray& rec);
    QByteArray write() const; // texts cut to their length
};

// DossierDonnees + "requete.ini".
QString FichierRequetes();
// Every request of the file, in record order; a missing file is created empty. Raises
// plat::Error.
QList<FicheRequete> LitRequetes(const QString& chemin);
// Request number `numero` (from 1). Raises plat::Error (53 when there is no such record).
FicheRequete LitRequete(const QString& chemin, int numero);
// The entry of record `numero` in the list titresel: the number with the blank of its sign,
// "   - " and the title.
QString EntreeRequete(int numero, const QString& titre);
// Whether a clause fits the WHERE text of a record whole.
bool ClauseEnregistrable(const QString& clause);
// Appends a request numbered after the records there now; the title is cut to 50 characters.
// Raises plat::Error.
void AjouteRequete(const VerrouRequetes& verrou, const QString& titre, const QString& clause);
// The entry `ligne` (from 0) of the list shown as `entrees`, its twins those of the same title.
LigneMontree LigneRequete(const QStringList& entrees, int ligne);
// The request of the entry shown (EntreeRequete: its number then and its title), found again by
// its title in the file as it is now (RetrouveChoisis): nothing when no record bears the title
// any more. Raises RefusFichesIdentiques when a twin cannot be told from it, plat::Error.
std::optional<FicheRequete> RequeteChoisie(const QString& chemin, LigneMontree ligne, const QString& entreeAffichee);
// Deletes the request of the entry shown, found again so. Every other record keeps its bytes,
// number included; the file is written whole under a name of its own, then takes the place of
// the old one in one rename, so that a failure leaves it whole. False, nothing written, when no
// record bears the title any more. Raises plat::Error.
bool SupprimeRequete(const VerrouRequetes& verrou, LigneMontree ligne, const QString& entreeAffichee);
