#pragma once
// The attendance record: one per pupil in ELEVES2.PRS (and the rebuild's new one), and in
// the leavers' archive RADIES.PRS. Day arrays are indexed by the day number of the register.
#include <QByteArray>
#include <QString>
#include <array>

struct FicheAssiduite {
    static constexpr int Length = 1708;
    static constexpr int DernierJour = 160; // a school year holds at most 160 days
    using Jours = std::array<qint16, DernierJour + 1>; // element 0 never holds a day

    // Day code written by the rebuild for the days before a pupil came into the file.
    static constexpr qint16 PasEncoreDansLeFichier = 5;

    // The number of records of the file when this record was written, kept in element 0 of the
    // class-attendance days, which holds no day: the file's last record says how many it must
    // hold, so that a file cut at a record is known without trusting the pupils' marks. 0 in a
    // file written before it was kept.
    qint16 Fiches = 0;

    QString NomPrenom;        // 60: surname, blank, first name; trailing blanks dropped on read
    double DateNaissance = 0; // days since 30/12/1899, 0 when none
    QString NomCours;         // 20: the class name, "n.c." when none
    Jours JoursClasse{};
    Jours JoursCantine{};
    qint16 InscritCantine = 0; // -1 registered, 0 not
    Jours JoursGarderieM{};
    qint16 InscritGarderieM = 0;
    Jours JoursGarderieS{};
    qint16 InscritGarderieS = 0;
    Jours JoursEtude{};
    qint16 InscritEtude = 0;
    qint16 EtatRadie = 0; // -1 struck off, 1 otherwise

    static FicheAssiduite read(const QByteArray& rec);
    QByteArray write() const;

    // Where Fiches stands in a record.
    static constexpr int PositionFiches = 88;
    // A record's bytes with another Fiches.
    static void metFiches(QByteArray& rec, qint16 fiches);

    // Whether the day's class code 5 says the pupil was struck off. The entry writes 5 for a
    // struck-off pupil on every day after his striking off; the rebuild writes it on the days
    // before a pupil had his record. Those days come first, before any day the entry gave him a
    // code: so a 5 after a code of his own is a striking off, and one before any is a day
    // before he came, unless he is struck off now and was never given a code.
    bool radieLe(int jour) const;
};
