#pragma once
// The list of outside documents, Document.ini in the data folder: 628-byte records numbered
// from 1, in the order they were added. Each names a document and the program that opens it.
#include "platform/steplock.h"
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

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

// The list's lock (".perlinor-documents" in the data folder): its writers take its proof.
struct GroupeDocuments {
    static constexpr char step[] = "documents";
    static constexpr char what[] = "la liste des documents";
    static constexpr const char* files[] = {"Document.ini"};
    // The list as it stood, kept while the new one is put in place (Document.tmp).
    static constexpr const char* copies[] = {"tmp"};
};
using VerrouDocuments = plat::GroupLock<GroupeDocuments>;

// DossierDonnees + "Document.ini".
QString FichierDocuments();

// Every whole record, in order, as stored (a missing file is created empty). Raises plat::Error.
QList<QByteArray> EnregistrementsDocuments(const QString& fichier);
// The stored names of every whole record, in order. Raises plat::Error.
QStringList NomsDocuments(const QString& fichier);
// Record n (from 1). Raises plat::Error.
FicheDocument LitDocument(const QString& fichier, int n);
// A record after the last one of the list as it is now. Raises plat::Error.
void AjouteDocument(const VerrouDocuments& verrou, const FicheDocument& fiche);
// The list rewritten whole without the records chosen as the list showed them (affiches: the
// records shown, entrees: their rows there, 0 = the first), each found again by its content in
// the list as it is now, the others kept in their order; a stale Document.tmp beside it plays
// no part. false, and nothing written, when one of them is no longer there. Raises plat::Error
// and then leaves the file as it was.
bool SupprimeDocuments(const VerrouDocuments& verrou, const QList<QByteArray>& affiches, const QList<int>& entrees);
// The document of row `entree` (from 0) of the list shown as `affiches`, found again in the list
// as it is now: nothing when it is gone. Raises RefusFichesIdentiques when a twin cannot be told
// from it, plat::Error on a file error.
std::optional<FicheDocument> DocumentChoisi(const QString& fichier, const QList<QByteArray>& affiches, int entree);
// Starts the program, maximised and without waiting, with the document as its one argument
// (blanks in either path are no trouble). Raises plat::Error (53: no such program).
void OuvreDocument(const FicheDocument& fiche);
// "Erreur n° 53 (…) Logiciel Externe Non trouvé", a line feed, "Refaites son paramétrage".
QString TexteLogicielNonLance(int numero, const QString& description);
