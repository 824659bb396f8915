#pragma once
// The teacher list listens2.ini of the data folder: 106-byte records, first name 30, name 30,
// class name 16 ("Sans classe" = no class), then 30 characters whose first 25 are the "1"/"0"
// flags of the levels and duties.
#include <QByteArray>
#include <QList>
#include <QString>
#include <array>

struct FicheEnseignant {            // listens2.ini
    static constexpr int Length = 106;
    static constexpr int LongueurPrenom = 30;
    static constexpr int LongueurNom = 30;
    static constexpr int LongueurClasse = 16;
    static constexpr int LongueurDrapeaux = 30;
    static constexpr int NombreDrapeaux = 25;
    QString prenom, nom, classe, drapeaux;
    // Each field trimmed, or as stored (trailing blanks kept) when trim is false: the teacher
    // panel shows the fields so.
    static FicheEnseignant read(const QByteArray& rec, bool trim = true);
    QByteArray write() const;

    // Flag k (1 to 25) of the flag field trimmed: "1" is yes; a missing position is no.
    bool drapeau(int position) const;
    // The record the teacher panel saves: name upper case, every text trimmed, the flags
    // "1"/"0" in position order (each field cut to its width when written).
    static FicheEnseignant saisie(const QString& nom, const QString& prenom, const QString& classe,
                                  const std::array<bool, NombreDrapeaux>& coches);
};

// Every record of the teacher list (Windows path), in file order. The count is the file length
// / 106 rounded to the nearest; a missing file is created empty, as opening it for records
// does. Raises plat::Error.
QList<FicheEnseignant> LitFichesEnseignants(const QString& cheminListe);
