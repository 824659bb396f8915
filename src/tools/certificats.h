#pragma once
// The pupil-choice list of the tools module apart from its window: its lines in each mode, the
// certificates of schooling and of radiation, the moves between the two parents' association
// lists and the communicable list's print. The form shows the lines, keeps each line's pupil
// key and writes the documents.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

namespace db {
class Database;
}

// What the list's modes mean (ModeChoix).
enum ModeChoixEleves {
    CertificatScolarite = 1,
    CertificatRadiation = 2,
    AdressesCommunicables = 3,
    AdressesNonCommunicables = 4,
};

// A pupil's key in eleves: Nom and Prénom as stored (unique together).
struct CleEleve {
    QString nom, prenom;
    bool operator==(const CleEleve&) const = default;
};

// A pupil with the fields these tools read (Null as an invalid QVariant).
struct EleveOutil {
    QVariant nom, prenom, naissance, terEleve, classe, selection, enseignant, typeResponsable, nomResponsable, numRue,
        adresse, rue, codePostal, ville, np, nm;
    CleEleve cle() const { return {nom.toString(), prenom.toString()}; }
};

// The query of a mode, in the order of surname and first name.
QString RequeteChoix(int mode);

// The rows of a query on eleves, in its order. Raises plat::Error.
std::vector<EleveOutil> LitElevesOutil(db::Database& base, const QString& requete);

// A line of the list: for the certificates the surname, the first name and ", né" ... " le "
// date ", " when the birth date is known; for the parents' association lists the first name
// and the surname.
QString LigneChoix(const EleveOutil& eleve, int mode);

// The school labels as the documents use them: records 1 to 7 trimmed (the header lines and
// the letters' opening) and the e-mail (record 12), from the records as stored (a missing one
// blank).
struct EnteteEcole {
    QStringList lignes; // 7 entries
    QString mail;
};
EnteteEcole LitEnteteEcole(const QStringList& parascol);

// One certificate (mode 1 or 2), its lines in order: the header, the title, the sentence,
// "Fait le" and the blank lines. The radiation date is put in as typed.
QStringList Certificat(const EnteteEcole& entete, const EleveOutil& eleve, int mode, const QDate& aujourdhui,
                       const QString& dateRadiation = {});

// The Sélection a move gives: from the communicable list 10 → 0 and 11 → 1, from the other
// list 0 → 10 and 1 → 11; nothing for any other value or mode.
std::optional<int> SelectionDeplacee(const QVariant& selection, int mode);

// Moves the pupils of these keys out of the list of the mode, each record saved at once; a
// pupil no longer in that list is left alone. Returns how many moved. Raises plat::Error.
int DeplaceEleves(db::Database& base, int mode, const QList<CleEleve>& cles);

// The communicable list as printed: the header lines that are not empty, the e-mail, the
// title, then five or six lines per pupil.
QStringList ListeAdressesAPE(const EnteteEcole& entete, const std::vector<EleveOutil>& eleves);
