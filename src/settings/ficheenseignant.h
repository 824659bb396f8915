#pragma once
// The teacher list listens2.ini of the data folder: 106-byte records, first name 30, name 30,
// class name 16 ("Sans classe" = no class), then 30 characters whose first 25 are the "1"/"0"
// flags of the levels and duties.
#include <QByteArray>
#include <QList>
#include <QString>

struct FicheEnseignant {            // listens2.ini
    static constexpr int Length = 106;
    static constexpr int LongueurPrenom = 30;
    static constexpr int LongueurNom = 30;
    static constexpr int LongueurClasse = 16;
    static constexpr int LongueurDrapeaux = 30;
    QString prenom, nom, classe, drapeaux; // trimmed when read
    static FicheEnseignant read(const QByteArray& rec);
    QByteArray write() const;
};

// Every record of the teacher list (Windows path), in file order. The count is the file length
// / 106 rounded to the nearest; a missing file is created empty, as opening it for records
// does. Raises plat::Error.
QList<FicheEnseignant> LitFichesEnseignants(const QString& cheminListe);
