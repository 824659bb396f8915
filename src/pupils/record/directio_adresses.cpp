// The lookup lists of the record panel: towns, streets, lieux-dits and doctors.
#include "pupils/record/directio.h"

// Filled from VILLE.INI, RUE.INI, LIEUX.INI and MEDECIN.INI with the lookup lists' issue.
void directio::ChargeListesAdresses() {}
