#pragma once
// The report screen of the attendance form as the report procedures see it: the lists ListRec
// and affpres, the caption Messagerie, the print button, and the report variables of the form.
// The procedures live in attendance/reports and are reached through the executant registered
// when the program starts, so that they run and are tested without a window.
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace plat {
class RecordFile;
}

// The form's report variables, shared with the entry of a day.
struct EtatRapport {
    float NumJour = 0;                // the day the next store writes; the day a report read
    std::optional<int> EtatAffichage; // report kind x 10 + the step reached; none before a report
    QDate DateDebut;                  // the stored day found by the entry; the first day picked
    QDate DateFin;                    // the second day picked, then the later of the two
    QDate DateDebutTriee;             // the earlier of the two days picked
    QString ChoixRapport;             // the class or the pupil picked
    QString TamponFicImp;             // the title record of ~ficimp.tmp (50 characters)
};

class EcranRapport {
public:
    virtual ~EcranRapport() = default;
    virtual EtatRapport& etat() = 0;

    // ListRec: days, classes or pupils to double-click (single selection).
    virtual void videListRec() = 0;
    virtual void ajouteListRec(const QString& ligne) = 0;
    virtual void montreListRec(bool visible) = 0;
    virtual bool listRecVisible() const = 0;
    virtual QStringList lignesListRec() const = 0;
    virtual int ligneChoisie() const = 0; // the first selected line from the top, -1 for none

    // affpres: the report's lines.
    virtual void videAffpres() = 0;
    virtual void ajouteAffpres(const QString& ligne) = 0;
    virtual void montreAffpres(bool visible) = 0;

    virtual QString messagerie() const = 0;
    virtual void setMessagerie(const QString& texte) = 0;
    virtual void activeImpr(bool actif) = 0;
};

// ListRec filled with the registered days in date order, as short dates, under the prompt
// "Cliquez deux fois sur une date"; an unreadable or empty register is said in a message and
// leaves ListRec empty and the prompt as it was.
void ListeJours(EcranRapport& ecran);

// ~ficimp.tmp of the data folder made anew, open with records of 50 bytes for the caller.
std::unique_ptr<plat::RecordFile> OuvreFichierTitre();

// The stored class attendance of day numJour, one line per record of ELEVES2.PRS: the trimmed
// name and the state of the day. Raises 9 for a day number outside 0..160.
QStringList LignesEtatDuJour(int numJour);

// The report procedure a double-click on ListRec reaches.
struct ProcedureRapport {
    int genre = 0;   // 10 one day, 20 one day and one class, 30 / 40 / 50 between two dates
    int service = 0; // 3 class attendance, 4 canteen, 5 morning and 6 evening day-care, 7 study
    bool operator==(const ProcedureRapport&) const = default;
};
// Kind 10 only in state 10; the other kinds in every state of their tens; nothing otherwise.
std::optional<ProcedureRapport> ProcedureDuDoubleClic(const std::optional<int>& etatAffichage, int codeModule);
// "EtatPresencesJour", "FrequentationServiceJourClasse" ...
QString NomProcedure(const ProcedureRapport& p);

using ExecutantRapports = std::function<void(EcranRapport&, const ProcedureRapport&)>;
// Declared once by the program (the report procedures); a double-click before does nothing.
void EnregistreExecutantRapports(ExecutantRapports executant);
void ExecuteRapport(EcranRapport& ecran, const ProcedureRapport& p);
