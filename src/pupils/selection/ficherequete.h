#pragma once
// The saved requests requete.ini of the data folder, and ~requ.tmp written while one is
// deleted: 252-byte records, a 16-bit number (the record's position when it was written, not
// renumbered later), a title of 50 and a WHERE text of 200 characters, Windows-1252 padded with
// blanks.
#include <QByteArray>
#include <QList>
#include <QString>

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
// Appends a request numbered after the records already there; the title is cut to 50
// characters. Raises plat::Error.
void AjouteRequete(const QString& chemin, const QString& titre, const QString& clause);
// Deletes record `numero`: ~requ.tmp beside the file is written from empty with every other
// record (each keeping its bytes, number included), then takes the place of the file in one
// rename, so that a failure leaves the file whole. Raises plat::Error.
void SupprimeRequete(const QString& chemin, int numero);
