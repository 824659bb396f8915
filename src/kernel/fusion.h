#pragma once
// The template merge: an RTF template written by the school, whose "|" codes take the values of
// the merge-variable file VariImp.ini (the current pupil's, the school's) or answers typed once
// per document, merged line by line into ~texte.rtf and handed to the word processor; and the
// 120-character records of VariImp.ini.
#include <QByteArray>
#include <QString>

struct FicheVariable { // VariImp.ini
    static constexpr int Length = 120;
    static constexpr int Nombre = 90; // the file is always 90 records long
    QString texte; // blank-padded, a longer value cut
    static FicheVariable read(const QByteArray& rec); // up to the first zero byte
    QByteArray write() const;
};

QString FichierVariables(); // this run's own "VariImp.ini" of DossierDonnees (FichierDocument)

// One template line with the codes of its mode expanded: "1" the pupil's codes 001-031,
// 033-035, 037-056, 070-081, 090 and the asked codes 900-909; "2" only the school's 070-081;
// any other code removed. Values are trimmed, escaped (DocumentRtf::valeur). Any other mode gives
// "". `variables`: the records of VariImp.ini, a missing one reading as blank.
QString FusionLigne(const QString& ligne, const QString& mode, const QByteArray& variables);

// Merges the template into ~texte.rtf (written whole, then in place) and hands it to the program
// of logicimp.ini, which must be there with both its lines: nothing is started otherwise. Empties
// ChampsSaisis first. Raises plat::Error; the word processor is then not started.
void FusionImprime(const QString& mode, const QString& modele);
