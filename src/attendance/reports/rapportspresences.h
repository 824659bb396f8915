#pragma once
// The attendance reports: five kinds for each of the five services, each reached by a
// double-click on the report screen's ListRec. The class-attendance member of a kind has its
// own body; the four service members of a kind are one procedure over the service's profile.
#include "attendance/entry/ecranrapport.h"

namespace rapports {

void EtatPresencesJour(EcranRapport& ecran);
void EtatPresencesJourClasse(EcranRapport& ecran);
void AbsencesEntreDates(EcranRapport& ecran);
void AbsencesClasseEntreDates(EcranRapport& ecran);
void AbsencesEleveEntreDates(EcranRapport& ecran);

// service: 4 canteen, 5 morning day-care, 6 evening day-care, 7 evening study.
void FrequentationServiceJour(EcranRapport& ecran, int service);
void FrequentationServiceJourClasse(EcranRapport& ecran, int service);
void FrequentationServiceEntreDates(EcranRapport& ecran, int service);
void FrequentationServiceClasseEntreDates(EcranRapport& ecran, int service);
void FrequentationServiceEleveEntreDates(EcranRapport& ecran, int service);

// The procedure of a kind and a service.
void Execute(EcranRapport& ecran, const ProcedureRapport& p);

} // namespace rapports

// Makes the reports the attendance form's (called once by the program).
void EnregistreRapportsPresences();
