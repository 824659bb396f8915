#pragma once
// The list of outside documents, Document.ini in the data folder: 628-byte records numbered
// from 1, in the order they were added. Each names a document and the program that opens it.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct FicheDocument {              // Document.ini
    static constexpr int Length = 628;
    static constexpr int LongueurNom = 120;
    static constexpr int LongueurChemin = 254;

    QString Nom;      // 120: the name shown in the list, as typed
    QString Document; // 254: full path of the document
    QString Logiciel; // 254: full path of the program that opens it

    // The fields as stored, trailing blanks kept (the list shows the name so).
    static FicheDocument read(const QByteArray& rec);
    // Windows-1252, each field cut to its width and padded with blanks.
    QByteArray write() const;
};

// DossierDonnees + "Document.ini".
QString FichierDocuments();

// The stored names of every whole record, in order (a missing file is created empty).
// Raises plat::Error.
QStringList NomsDocuments(const QString& fichier);
// Record n (from 1). Raises plat::Error.
FicheDocument LitDocument(const QString& fichier, int n);
// A record after the last one. Raises plat::Error.
void AjouteDocument(const QString& fichier, const FicheDocument& fiche);
// The file rewritten whole without the records of the given entries (0 = record 1), the
// others kept in their order; a stale Document.tmp beside it plays no part. Raises
// plat::Error and then leaves the file as it was.
void SupprimeDocuments(const QString& fichier, const QList<int>& entrees);
// Starts the program, maximised and without waiting, with the document as its one argument
// (blanks in either path are no trouble). Raises plat::Error (53: no such program).
void OuvreDocument(const FicheDocument& fiche);
// "Erreur n° 53 (…) Logiciel Externe Non trouvé", a line feed, "Refaites son paramétrage".
QString TexteLogicielNonLance(int numero, const QString& description);
