#pragma once
// The entry of a day apart from its window: which records of ELEVES2.PRS a service concerns
// (the k-th concerned record is line k of the entry's list), and the store of the day's codes.
#include "attendance/entry/ficheassiduite.h"
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// service: 3 class attendance, 4 canteen, 5 morning day-care, 6 evening day-care, 7 study.
FicheAssiduite::Jours& JoursDuService(FicheAssiduite& f, int service);
const FicheAssiduite::Jours& JoursDuService(const FicheAssiduite& f, int service);
// The registered flag of a service (-1 registered); class attendance has none and gives -1.
qint16 InscritAuService(const FicheAssiduite& f, int service);
// Listed for the entry: not struck off, and registered for the service.
bool ConcerneParService(const FicheAssiduite& f, int service);

// A line of the entry's list and the record it stands for, found again in the file by its
// name, birth date and class as stored (nothing changes them once the record is made).
struct LigneSaisie {
    QString texte;  // the trimmed name the list shows
    QByteArray cle; // the record's first 88 bytes
    QByteArray lu;  // the whole record as the list read it: each day's code as shown
};
// A line the store did not write: another program changed its code for that day since the list
// was read. code: what the file holds now.
struct LigneRefusee {
    QString texte;
    int code = 0;
};
// The words of a day's code of a service ("absent la journée", "présent"…).
QString TexteCode(int service, int code);
// What the entry says of the lines refused ("" when none): each pupil named with the code the
// file now holds, and that the other lines are stored.
QString MessageLignesRefusees(int service, const std::vector<LigneRefusee>& refusees);
// The concerned records of ELEVES2.PRS, in file order.
std::vector<LigneSaisie> LignesSaisie(int service);
// Their trimmed names.
QStringList ListeSaisie(int service);

// The code of an answer to a code box, or 0 when the box must be asked again: the answer's
// leading number, rounded half to even, from 1 to 4 (class attendance) or 1 to 2 (services),
// the unrounded value below 5 (or 3) as well.
int CodeReponse(const QString& reponse, int service);

// Asks the code of one selected pupil: given the box's prompt, title and default answer,
// returns the text typed ("" for Cancel).
using DemandeCode = std::function<QString(const QString& prompt, const QString& titre, const QString& defaut)>;

// Stores day numJour of the service. The codes of the selected lines are asked first (each box
// again until its answer is valid), with no lock held while the user answers. Then, under the
// attendance lock, ELEVES2.PRS is read again and rewritten whole: each line's record, found by
// its content, takes the line's code (the answer, or present when the line is not selected)
// only while its code for that day is still the one the list read; one another program changed
// meanwhile keeps it and is returned, for the entry to say once the lock is let go. Every
// struck-off record registered for the service takes its struck-off code, and everything else
// stays as the file holds it then (another day entered, a rebuild done meanwhile). A line whose
// record has gone is dropped. selection[k] is line k of lignes. Raises 9 for a day outside
// 1..160 before anything is asked or written, 53 when the file has gone.
std::vector<LigneRefusee> EnregistreJourService(int service, int numJour, const std::vector<LigneSaisie>& lignes,
                                                const std::vector<bool>& selection, const DemandeCode& demande);
// The same with the lines as the file lists them now.
std::vector<LigneRefusee> EnregistreJourService(int service, int numJour, const std::vector<bool>& selection,
                                                const DemandeCode& demande);
