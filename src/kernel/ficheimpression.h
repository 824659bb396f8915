#pragma once
// The print-mode file impression.ini of the data folder: 52-byte records numbered from 1,
// record 1 for the print of the current pupil, record 2 for the print of the displayed list,
// 3 to 20 unused. The first run creates the 20 records; afterwards only record 1 changes.
#include "platform/steplock.h"
#include <QByteArray>
#include <QString>
#include <QtGlobal>

struct FicheImpression {            // impression.ini
    static constexpr int Length = 52;
    static constexpr int LongueurChemin = 50;
    static constexpr int NombreFiches = 20;

    qint16 AvecModele = 0;  // 0 the predefined print; any other value (-1) through a template
    QString FichierModele;  // 50: the template's full path; blank = ask at each print
    // The predefined choice of the print-mode dialog writes its path as 50 zero bytes.
    bool cheminZero = false;

    static FicheImpression read(const QByteArray& rec); // the path as stored, blanks kept
    QByteArray write() const;
};

// The full path of impression.ini (DossierDonnees).
QString FichierImpression();
// Record n of impression.ini. Raises plat::Error. A record past the end reads as zero bytes,
// so a file cut short prints as the predefined print.
FicheImpression LitFicheImpression(int n);
// The lock of impression.ini (".perlinor-impression" in the data folder).
struct GroupeImpression {
    static constexpr char step[] = "impression";
    static constexpr char what[] = "le mode d'impression";
    static constexpr const char* files[] = {"impression.ini"};
};
using VerrouImpression = plat::GroupLock<GroupeImpression>;

// Writes record n in place, the others untouched. Raises plat::Error.
void EcritFicheImpression(const VerrouImpression& verrou, int n, const FicheImpression& fiche);
// impression.ini of the data folder, created whole with 20 empty 52-byte records, under its
// lock and only while it is still missing: a file another program made meanwhile, and the
// choice it wrote there, are kept. Raises plat::Error.
void CreeImpressionIni();
