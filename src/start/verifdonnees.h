#pragma once
// What the parts of the start's check share: the data folder's files named as the program's
// other paths are (DossierDonnees as it is at each call), and an error as its sentences say it.
#include "platform/etatfichier.h"
#include <QString>

namespace plat {
class Error;
}

namespace verif {

QString donnees(const QString& nom);
// What the gate finds at that name of the data folder (matched without regard to case).
plat::Finding trouve(const QString& nom);
// Something stands at that name: only a missing file is absent; a folder, a FIFO, a link, a file
// cut or closed to this account is there, and the reading that meets it names it.
bool present(const QString& nom);
// Anything at that name, a file or not: a settings file that is not missing is never set up
// anew; its reading names what stands there.
bool occupeParQuelqueChose(const QString& nom);
// "Erreur n° 3044".
QString numero(int erreur);
// The end of a sentence saying a write or copy failed: the error's own words where they name the
// file and the cause (a full disk, a medium that takes no writing, the rights, what stands at the
// name), else " (Erreur n° N)." with its standard text.
QString pourquoi(const plat::Error& e);

} // namespace verif
