#pragma once
// The attendance record: one per pupil in ELEVES2.PRS (and the rebuild's new one), and in
// the leavers' archive RADIES.PRS. Day arrays are indexed by the day number of the register.
#include <QByteArray>
#include <QDate>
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

    // The pupil's row in eleves (its row id, which the pupils' file never gives to another row),
    // kept in element 0 of the canteen days (low 16 bits) and of the morning day-care days (high
    // 16 bits), which hold no day either: the record stays his when his name and birth date are
    // corrected. 0 in a record written before it was kept, or for a row beyond 32 bits.
    quint32 Ligne = 0;

    // The days the pupil came and was struck off, as days since 30/12/1899 (0: not known), kept
    // in element 0 of the evening day-care days and of the evening study days: his card's
    // enrolment date (inscript), and the day the rebuild first finds him struck off (the pupils'
    // module rebuilds when it is left; struck off before he had his record: from his arrival). A
    // day's words follow its date, whatever order the days were typed in; without these dates,
    // the order of typing (radieLe).
    quint16 Arrivee = 0;
    quint16 Radiation = 0;
    static quint16 jourDe(const QDate& date); // 0 for no date or one beyond 16 bits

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
    // With the day's date: before his arrival the day is not his; from his striking off on, it
    // is a striking off. Without those dates, as above.
    bool radieLe(int jour, const QDate& date = QDate()) const;
    // Whether the pupil is in the school on that date: arrived by then and not yet struck off.
    // An invalid date, or dates not known, go by the record's state as it is.
    bool presentLe(const QDate& date) const;
};
