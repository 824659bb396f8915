/*
 * Fills the lists of the report screen and turns a double-click on them into a call of a report
 * procedure. The screen's state, report kind times ten plus a step, goes with the module code into
 * ProcedureDuDoubleClic, and the pair it gives is handed to ExecuteRapport. That call goes through
 * one process-wide function, which must be registered first. The day's attendance lines are read
 * afresh from the attendance file at each call.
 */
#include "attendance/entry/ecranrapport.h"
#include "attendance/entry/fichierpresences.h"
#include "attendance/entry/ficheassiduite.h"
#include "attendance/entry/registrejours.h"
#include "kernel/document.h"
#include "kernel/globals.h"
#include "kernel/messages.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/recordfile.h"
#include "platform/rundocuments.h"
#include "platform/vb.h"
#include "ui/dialogs.h"
#include <cmath>

namespace {

// Built on first use, so a registration made during static initialisation finds it ready. It stays
// empty until EnregistreExecutantRapports fills it.
ExecutantRapports& executant()
{
    static ExecutantRapports e;
    return e;
}

} // namespace

void ListeJours(EcranRapport& ecran)
{
    ecran.videListRec();
    try {
        const std::vector<JourRegistre> jours = JoursParDate();
        // Moving to the first row of an empty table fails: no current record.
        if (jours.empty())
            throw plat::Error(3021);
        for (const JourRegistre& j : jours)
            ecran.ajouteListRec(vb::shortDate(j.jour));
    } catch (const plat::Error& e) {
        ecran.videListRec();
        ui::MsgBox(TexteErreur(e) + QStringLiteral(" Aucunes saisies de faites..."), ui::vbExclamation,
                   QStringLiteral("Perlinor - Gestion des présences"));
        return;
    }
    ecran.montreListRec(true);
    ecran.setMessagerie(QStringLiteral("Cliquez deux fois sur une date"));
}

std::unique_ptr<plat::RecordFile> OuvreFichierTitre()
{
    const QString titre = FichierDocument(QStringLiteral("~ficimp.tmp"));
    // The old file goes first, so that no record of an earlier, longer report is left behind the
    // new ones.
    if (plat::fileExists(titre))
        plat::kill(plat::runDocumentFile(titre));
    return std::make_unique<plat::RecordFile>(plat::runDocumentFile(titre), 50);
}

QStringList LignesEtatDuJour(int numJour)
{
    // Day 0 passes the check, but read() has cleared element 0, so every pupil then shows as "Non
    // inscrit".
    if (numJour < 0 || numJour > FicheAssiduite::DernierJour)
        throw plat::Error(9);
    QStringList lignes;
    // Opened with the default argument: pupils of the roll without a record get theirs before the
    // count below is taken.
    const auto f = OuvrePresences();
    const int n = f->count();
    for (int i = 1; i <= n; ++i) {
        const FicheAssiduite fiche = FicheAssiduite::read(f->read(i));
        QString etat;
        switch (fiche.JoursClasse[numJour]) {
        case 4: etat = QStringLiteral("  -  Présent"); break;
        case 1: etat = QStringLiteral("  -  Absent le matin"); break;
        case 2: etat = QStringLiteral("  -  Absent la soirée"); break;
        case 3: etat = QStringLiteral("  -  Absent toute la journée"); break;
        // Takes 0 and also 5, the code of days outside a pupil's time in the school.
        default: etat = QStringLiteral(" - Non inscrit"); break;
        }
        lignes << fiche.NomPrenom.trimmed() + etat;
    }
    f->close();
    return lignes;
}

std::optional<ProcedureRapport> ProcedureDuDoubleClic(const std::optional<int>& etatAffichage, int codeModule)
{
    if (!etatAffichage || codeModule < 3 || codeModule > 7)
        return std::nullopt;
    const int etat = *etatAffichage;
    if (etat == 10)
        return ProcedureRapport{10, codeModule};
    // State 32 gives 3, hence kind 30; 11 gives 1 and 60 gives 6, both refused.
    const int dizaines = int(std::floor(etat / 10.0));
    if (dizaines >= 2 && dizaines <= 5)
        return ProcedureRapport{dizaines * 10, codeModule};
    return std::nullopt;
}

QString NomProcedure(const ProcedureRapport& p)
{
    // Services 4 to 7 share their names; only p.service tells them apart.
    const bool classe = p.service == 3;
    switch (p.genre) {
    case 10: return classe ? QStringLiteral("EtatPresencesJour") : QStringLiteral("FrequentationServiceJour");
    case 20:
        return classe ? QStringLiteral("EtatPresencesJourClasse") : QStringLiteral("FrequentationServiceJourClasse");
    case 30: return classe ? QStringLiteral("AbsencesEntreDates") : QStringLiteral("FrequentationServiceEntreDates");
    case 40:
        return classe ? QStringLiteral("AbsencesClasseEntreDates")
                      : QStringLiteral("FrequentationServiceClasseEntreDates");
    case 50:
        return classe ? QStringLiteral("AbsencesEleveEntreDates")
                      : QStringLiteral("FrequentationServiceEleveEntreDates");
    }
    return {};
}

void EnregistreExecutantRapports(ExecutantRapports e)
{
    executant() = std::move(e);
}

void ExecuteRapport(EcranRapport& ecran, const ProcedureRapport& p)
{
    // An empty std::function would throw when called, hence the test.
    if (executant())
        executant()(ecran, p);
}
