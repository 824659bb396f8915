#pragma once
// What every attendance report does alike around its body: the output ~Liste.txt of each
// call, the error tail, the chosen line of ListRec, the day lookup and index, the report line,
// the walk of ELEVES2.PRS, the class list and the days of a period.
#include "attendance/entry/ecranrapport.h"
#include "attendance/entry/ficheassiduite.h"
#include "attendance/entry/registrejours.h"
#include "settings/listesfichiers.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace plat {
class Error;
}

namespace rapports {

// ~Liste.txt of one call: the old ~liste.txt deleted and an empty file begun when the call
// starts; the lines written whole, Windows-1252 and CR LF, when it ends, whichever way.
class Sortie {
public:
    Sortie();
    void ligne(const QString& texte);
    void ligneEncodee(const QByteArray& octets); // a line already in Windows-1252
    void ferme();

private:
    QByteArray octets_; // Windows-1252, CR LF
    QString chemin_;
    bool ferme_ = false;
};

// One call of a report procedure: the output opened, the step run, the output closed on every
// way out, and any error shown by the tail's message.
void Appel(const std::function<void(Sortie&)>& etape);
// The tail's message ("Erreur n° 53 (…) Retournez à Write …"); for a file closed, odd or
// damaged, the file, its cause and what to do.
QString TexteQueueErreur(const plat::Error& e);

// The chosen line of ListRec (the first selected from the top); raises when there is none.
int LigneChoisie(EcranRapport& ecran);
// Its text read back as a date.
QDate JourChoisi(EcranRapport& ecran);
// The number of a registered day (raises 3021 when the register does not hold it).
int NumeroDuJour(const QDate& jour);
// The element of the day arrays for NumJour: rounded half to even; 9 outside 0..160.
int IndexJour(float numJour);

// "NAME  -  text" on screen; the name in its column, a Tab and the text in the file.
void LigneRapport(EcranRapport& ecran, Sortie& sortie, const FicheAssiduite& fiche, const QString& statut);
// The name's column in the file: 40 characters, so that a Tab and the longest state ("  -  Absent
// toute la journée") stay on the word processor's line (80 characters, Tabs every 5.9); a
// longer name whole.
constexpr int LargeurNomImprime = 40;
QString NomImprime(const FicheAssiduite& fiche);

// Every whole record of ELEVES2.PRS in file order (a missing file is created empty); the
// callback gets the record and its number.
void ParcoursFiches(const std::function<void(const FicheAssiduite&, int numero)>& f);
// The records a pupil list of the service shows, in file order (3: every record, the others
// those registered for it), read in one go; suivreRole as OuvrePresences.
QList<FicheAssiduite> ElevesListes(int service, bool suivreRole);
// The trimmed names of those records: the lines of the list.
QStringList LignesEleves(const QList<FicheAssiduite>& eleves);

// Where the row the chosen line (from 0) of a list shown as `lignes` stands in the same list as
// it is now (`maintenant`, each row as its line would show it): from 0, -1 when it is gone.
// Raises RefusFichesIdentiques when a twin could be taken for it (RetrouveChoisis).
int LigneRetrouvee(Liste liste, const QStringList& lignes, int ligne, const QStringList& maintenant);

// The class names of classe.ini, trimmed, in file order.
QStringList Classes();
// A record's class equals the chosen one: blanks at both ends dropped, case and accents count.
bool MemeClasse(const FicheAssiduite& fiche, const QString& classe);

// The registered days from DateDebutTriee to DateFin in date order (read once for a report).
std::vector<JourRegistre> JoursDeLaPeriode(const QDate& debut, const QDate& fin);

// The steps of each kind, over the body of its last step. impr enabled at the end of every
// call that ends without error when imprChaqueAppel (else by the body).
void EtapesJour(EcranRapport& ecran, const std::function<void(Sortie&)>& corps);
void EtapesJourClasse(EcranRapport& ecran, bool imprChaqueAppel, const std::function<void(Sortie&)>& corps);
void EtapesEntreDates(EcranRapport& ecran, const std::function<void(Sortie&)>& corps);
void EtapesClasseEntreDates(EcranRapport& ecran, bool imprChaqueAppel, const std::function<void(Sortie&)>& corps);
// service: 3 lists every record, the others only those registered for it.
void EtapesEleveEntreDates(EcranRapport& ecran, int service, bool imprChaqueAppel,
                           const std::function<void(Sortie&, const FicheAssiduite&)>& corps);

} // namespace rapports
