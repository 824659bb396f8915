#pragma once
// Messages the start-up chain shares, and the end of the program they lead to.
#include "platform/steplock.h"
#include <QString>

namespace plat {
class Error;
}

// "Erreur n° 76 (…)" in a box titled "Perlinor"; for a file closed to this account, "Erreur n° 70 : "
// and the sentence naming the file, its owner and what to do.
QString TexteErreur(const plat::Error& e);
// An error's words without their last advice to do it again ("…, puis recommencez."), for a
// change that is made, or will be finished, and must not be made twice.
QString SansRecommencer(const QString& texte);
void AfficheErreur(const plat::Error& e, int icone);
// The same, naming the file it came from: "Le fichier X n'a pas pu être lu." then the error.
void AfficheErreurFichier(const QString& fichier, const plat::Error& e, int icone, bool ecriture = false);
// The printed documents' one error message: the word processor could not be started or the
// document not written ("Perlinor - Impression").
void ErreurImpression(const plat::Error& e);

// A change chosen on a list whose record another program changed or removed since it was shown:
// nothing was changed, and the caller shows the list again.
void ListeChangee();

// What a write under a group's lock came to (plat::writeUnder), said once the lock is let go:
// its error, or ListeChangee when the record chosen had gone (false). true when written.
bool DitEcriture(const plat::Outcome<bool>& issue);
bool DitEcriture(const plat::Outcome<std::monostate>& issue);

// "Le répertoire X n'a pas pu être créé." and the error, exclamation icon, title "Perlinor".
void DossierNonCree(const QString& dossier, const plat::Error& e);

// "Annulation. Application terminée...", then the end of the program. Code that calls it
// returns at once: under a recording process service the end comes back to the caller.
void AnnulationApplication();
// The end of the program without a message.
void TermineApplication();
