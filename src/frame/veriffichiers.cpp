/*
 * Defines VerifFichiers with an empty body; the window passed in stays unchanged.
 */
#include "frame/veriffichiers.h"
#include "frame/depart.h"

void VerifFichiers(Depart& /*depart*/)
{
}
