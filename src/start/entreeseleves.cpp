/*
 * Brings pupils in by a chosen route: a table ties each route to a label and an import function,
 * and FaitEntrerEleves runs the matching import, then PresencesSuiventLeRole.
 */
#include "start/entreeseleves.h"
#include "attendance/entry/majfichierpresences.h"
#include "exchange/import/importfiches.h"
#include "exchange/import/importtexte.h"
#include "kernel/messages.h"
#include "platform/error.h"
#include "ui/dialogs.h"

namespace {

constexpr EntreeEleves Entrees[] = {
    {VoieEleve::Fiche, "fiche ajoutée", nullptr},
    {VoieEleve::Preinscriptions, "préinscriptions incorporées", &AjoutFichesDiruzo},
    {VoieEleve::Version1, "fichier Perlinor 1.0 à 1.6c", &AjoutFichesV1},
    {VoieEleve::Version298, "fichier Perlinor 2/98", &AjoutFiches298},
    {VoieEleve::Version2000, "fichier Perlinor 2000 ou suivant", &AjoutFiches2000},
    {VoieEleve::Texte, "fichier texte converti", &ImportTexte},
};

} // namespace

std::span<const EntreeEleves> EntreesEleves()
{
    return Entrees;
}

void FaitEntrerEleves(VoieEleve voie)
{
    for (const EntreeEleves& e : Entrees) {
        // Fiche has no import function, so calling with it does nothing.
        if (e.voie != voie || !e.importe)
            continue;
        e.importe();
        // Only this second step is guarded: its plat::Error is displayed, while an exception from
        // the import leaves the function.
        try {
            PresencesSuiventLeRole();
        } catch (const plat::Error& erreur) {
            AfficheErreur(erreur, ui::vbExclamation);
        }
    }
}
