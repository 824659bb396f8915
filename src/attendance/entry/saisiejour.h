#pragma once
// The entry of a day apart from its window: which records of ELEVES2.PRS a service concerns
// (the k-th concerned record is line k of the entry's list), and the store of the day's codes.
#include "attendance/entry/ficheassiduite.h"
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// service: 3 class attendance, 4 canteen, 5 morning day-care, 6 evening day-care, 7 study.
FicheAssiduite::Jours& JoursDuService(FicheAssiduite& f, int service);
const FicheAssiduite::Jours& JoursDuService(const FicheAssiduite& f, int service);
// The registered flag of a service (-1 registered); class attendance has none and gives -1.
qint16 InscritAuService(const FicheAssiduite& f, int service);
// Listed for the entry: registered for the service and in the school on that date (arrived by
// then, not yet struck off: FicheAssiduite::presentLe); without a date, not struck off.
bool ConcerneParService(const FicheAssiduite& f, int service, const QDate& jour = QDate());

// A line of the entry's list and the record it stands for, found again in the file by its
// name, birth date and class as stored (a rebuild that corrects them in between leaves the
// line unwritten, and said).
struct LigneSaisie {
    QString texte;  // the trimmed name the list shows
    QByteArray cle; // the record's first 88 bytes
    QByteArray lu;  // the whole record as the list read it: each day's code as shown
};
// A line the store did not write: another program changed its code for that day since the list
// was read, to another than the one chosen. code: what the file holds now; -1 when its record
// has left the file.
struct LigneRefusee {
    QString texte;
    int code = 0;
};

// The day typed in the entry's date box: "jj/mm/aa" (the year in vb::windowYear's window, as in
// every date box) or "jj/mm/aaaa".
struct DateTapee {
    enum Issue {
        Jour,        // jour is the day typed
        NonReconnue, // incomplete, or no day (the 31st of February)
        Future,      // after today
        HorsAnnee,   // outside the school year AnneeScolaire (1 August to 31 July)
    };
    Issue issue = NonReconnue;
    QDate jour;
};
DateTapee LitDateTapee(const QString& texte);
// The one check of a day, whatever the door it comes by (the date box, the daily management,
// each service's entry, the correction of a stored day): after today, or outside the school year.
DateTapee ControleJourSaisi(const QDate& jour);
// The words of a refusal (Future, HorsAnnee), without its title.
QString MotDateRefusee(const DateTapee& d);
// The check at a door: a day refused is said in its box, titled TitreJourRefuse; true when the
// day may be entered. Every door asks it before anything is listed or written.
bool JourAdmis(const QDate& jour);
extern const QString TitreJourRefuse;
// The words of a day's code of a service ("absent la journée", "présent"…).
QString TexteCode(int service, int code);
// What the entry says of the lines refused ("" when none): each pupil named with the code the
// file now holds, and how many of the list's nombreLignes lines are stored.
QString MessageLignesRefusees(int service, const std::vector<LigneRefusee>& refusees, size_t nombreLignes);
// The concerned records of ELEVES2.PRS, in file order.
std::vector<LigneSaisie> LignesSaisie(int service, const QDate& jour = QDate());
// Their trimmed names.
QStringList ListeSaisie(int service, const QDate& jour = QDate());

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
// while its code for that day is still the one the list read; a record that already holds the
// line's code is stored as it is; one another program changed meanwhile to another code keeps
// it and is returned, for the entry to say once the lock is let go, as is a line whose record
// has gone. Every struck-off record registered for the service takes its struck-off code, and
// everything else stays as the file holds it then (another day entered, a rebuild done
// meanwhile). With the day's date, a record not in the school that day is not listed: one struck
// off by then takes the struck-off code, one not yet arrived takes 5 where nothing was entered.
// selection[k] is line k of lignes. Raises 9 for a day outside 1..160 before
// anything is asked or written, 53 when the file has gone.
std::vector<LigneRefusee> EnregistreJourService(int service, int numJour, const std::vector<LigneSaisie>& lignes,
                                                const std::vector<bool>& selection, const DemandeCode& demande,
                                                const QDate& jour = QDate());
// The same with the lines as the file lists them now.
std::vector<LigneRefusee> EnregistreJourService(int service, int numJour, const std::vector<bool>& selection,
                                                const DemandeCode& demande, const QDate& jour = QDate());

struct JourEnregistre {
    int numero = 0;
    std::vector<LigneRefusee> refusees;
    QString note; // see JourInscrit
};
// Stores the class day dated jour, not registered when the list was read: the codes asked as
// above, then under the lock the day registered only with its codes (InscritJourAvecSesCodes);
// when another program registered that date meanwhile, the lines go into its number as into a
// day found. A day ControleJourSaisi refuses raises with its words before anything is asked. A
// failure leaves the day unregistered and raises.
JourEnregistre EnregistreNouveauJour(const QDate& jour, const std::vector<LigneSaisie>& lignes,
                                     const std::vector<bool>& selection, const DemandeCode& demande);
