#pragma once
// The merge variables of a template print: VariImp.ini written whole for the current pupil and
// the school, then the template merged.
#include "pupils/printing/fiches.h"
#include <QByteArray>
#include <QString>

// The 90 records of VariImp.ini (10 800 bytes): the pupil's records 1-31, 33-35, 37-56 and 90,
// the school's 70-81; 32, 36, 57-69 and 82-89 hold zero bytes. Sets MailEcole.
QByteArray VariablesImpression(const LectureFiche& eleve, const LibellesFiche& ecole);

// VariImp.ini rewritten whole under a temporary name, then FusionImprime. Raises plat::Error;
// when the variables cannot be written nothing is merged.
void VariablesPublipostage(const QString& mode, const QString& modele, const LectureFiche& eleve);
