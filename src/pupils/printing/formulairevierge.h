#pragma once
// The blank pupil form: the pupil's sheet without values, to be filled in by hand, under the
// school's heading.
#include "pupils/printing/impressionfiches.h"
#include <QString>

// impvierge.rtf or impvierge.txt of the data folder, written whole, then in place; returns its
// name for the hand-off. Sets MailEcole. Raises plat::Error; the file is then as it was.
QString EcritFormulaireVierge(FormeImpression forme);
