#include "attendance/reports/rapportspresences.h"
#include "attendance/entry/saisiejour.h"
#include "attendance/reports/cadrerapport.h"
#include "platform/recordfile.h"
#include "platform/vb.h"

namespace rapports {

namespace {

// The texts of a service member; in the totals {N} is the count, {J} the day, {C} the class.
struct TextesService {
    QString presence;      // the status of code 2
    QString titreJour;     // kind 10, on screen and in the file, before the day
    QString titreJourFichier;
    QString totalJour;     // kind 10, after the count, before the day
    QString titreClasse;   // kind 20, before the day
    QString titreClasseFichier;
    QString totalClasse;   // kind 20
};

const TextesService& textes(int service)
{
    static const TextesService cantine{
        QStringLiteral("  a mangé"),
        QStringLiteral("Présences au Restaurant Scol. le "),
        QStringLiteral("Présences au Restaurant Scolaire le "),
        QStringLiteral(" repas pris le "),
        QStringLiteral("Rationnaires le "),
        QStringLiteral("Rationnaires le "),
        QStringLiteral("{N} repas pris le {J} dans la classe de {C}"),
    };
    static const TextesService matin{
        QStringLiteral("  était présent"),
        QStringLiteral("Présences à la garderie du matin le "),
        QStringLiteral("Présences à la garderie du matin le "),
        QStringLiteral(" présence(s) à la date du "),
        QStringLiteral("Garderie du matin le "),
        QStringLiteral("Présence(s) à la garderie du matin le "),
        QStringLiteral("{N} enfant(s) de la classe de {C} présent(s) à la garderie du matin le {J}"),
    };
    static const TextesService soir{
        QStringLiteral("  était présent"),
        QStringLiteral("Présences à la garderie du soir le "),
        QStringLiteral("Présence(s) à la garderie du soir le "),
        QStringLiteral(" présence(s) à la garderie du soir le "),
        QStringLiteral("Garderie du soir le "),
        QStringLiteral("Présence(s) à la garderie du soir le "),
        QStringLiteral("{N} présence(s) à la garderie du soir le {J} pour la classe de {C}"),
    };
    static const TextesService etude{
        QStringLiteral("  était présent"),
        QStringLiteral("Présences à l'étude du soir le "),
        QStringLiteral("Présence(s) à l'étude du soir le "),
        QStringLiteral(" présence(s) à l'étude du soir le "),
        QStringLiteral("Etude du soir le "),
        QStringLiteral("Présence(s) à l'étude du soir le "),
        QStringLiteral("{N} présence(s) à l'étude du soir le {J} pour la classe de {C}"),
    };
    switch (service) {
    case 4: return cantine;
    case 5: return matin;
    case 6: return soir;
    default: return etude;
    }
}

QString remplit(QString modele, long long n, const QDate& jour, const QString& classe)
{
    return modele.replace(QStringLiteral("{N}"), vb::Str(n))
        .replace(QStringLiteral("{J}"), vb::shortDate(jour))
        .replace(QStringLiteral("{C}"), classe);
}

// The state of a pupil on a day, as the class-attendance reports of one day give it.
QString etatClasse(int code, bool petitN)
{
    switch (code) {
    case 4: return QStringLiteral("  -  Présent");
    case 1: return QStringLiteral("  -  Absent le matin");
    case 2: return QStringLiteral("  -  Absent la soirée");
    case 3: return QStringLiteral("  -  Absent toute la journée");
    case 5: return QStringLiteral("  -  Radié à cette date");
    }
    return petitN ? QStringLiteral(" - non inscrit à cette date") : QStringLiteral(" - Non inscrit à cette date");
}

// What a service's day says of a registered pupil; presences counted.
QString etatService(int code, int service, long long& presences)
{
    if (code == 1)
        return QStringLiteral("  était absent");
    if (code == 2) {
        ++presences;
        return textes(service).presence;
    }
    return QStringLiteral(" non inscrit ce jour");
}

void titre(EcranRapport& ecran, Sortie& sortie, const QString& ecranTexte, const QString& fichierTexte)
{
    ecran.setMessagerie(ecranTexte);
    sortie.ligne(fichierTexte);
    sortie.ligne(QString());
}

} // namespace

void EtatPresencesJour(EcranRapport& ecran)
{
    EtapesJour(ecran, [&](Sortie& sortie) {
        const EtatRapport& e = ecran.etat();
        const QString texte = QStringLiteral("Etat des présences le ") + vb::shortDate(e.DateDebut);
        titre(ecran, sortie, texte, texte);
        ecran.videAffpres();
        const auto titres = OuvreFichierTitre();
        ecran.etat().TamponFicImp = ecran.messagerie().leftJustified(50, u' ', true);
        plat::FieldWriter w;
        w.text(ecran.etat().TamponFicImp, 50);
        titres->write(1, w.data());
        ParcoursFiches([&](const FicheAssiduite& fiche, int) {
            LigneRapport(ecran, sortie, fiche, etatClasse(fiche.JoursClasse[size_t(IndexJour(e.NumJour))], false));
        });
        ecran.montreAffpres(true);
        ecran.activeImpr(true);
        titres->close();
    });
}

void EtatPresencesJourClasse(EcranRapport& ecran)
{
    EtapesJourClasse(ecran, false, [&](Sortie& sortie) {
        const EtatRapport& e = ecran.etat();
        const QString jour = vb::shortDate(e.DateDebut);
        titre(ecran, sortie, QStringLiteral("Présences le ") + jour + QStringLiteral(" classe : ") + e.ChoixRapport,
              QStringLiteral("Présences le ") + jour + QStringLiteral(" - Classe : ") + e.ChoixRapport);
        ecran.videAffpres();
        ParcoursFiches([&](const FicheAssiduite& fiche, int) {
            if (MemeClasse(fiche, e.ChoixRapport))
                LigneRapport(ecran, sortie, fiche, etatClasse(fiche.JoursClasse[size_t(IndexJour(e.NumJour))], true));
        });
        ecran.montreAffpres(true);
        ecran.activeImpr(true);
    });
}

void FrequentationServiceJour(EcranRapport& ecran, int service)
{
    EtapesJour(ecran, [&](Sortie& sortie) {
        const EtatRapport& e = ecran.etat();
        const TextesService& t = textes(service);
        const QString jour = vb::shortDate(e.DateDebut);
        titre(ecran, sortie, t.titreJour + jour, t.titreJourFichier + jour);
        ecran.videAffpres();
        long long presences = 0;
        ParcoursFiches([&](const FicheAssiduite& fiche, int) {
            if (InscritAuService(fiche, service) != -1)
                return;
            const int code = JoursDuService(fiche, service)[size_t(IndexJour(e.NumJour))];
            LigneRapport(ecran, sortie, fiche, etatService(code, service, presences));
        });
        ecran.montreAffpres(true);
        sortie.ligne(QString());
        sortie.ligne(vb::Str(presences) + t.totalJour + jour);
        ecran.activeImpr(true);
    });
}

void FrequentationServiceJourClasse(EcranRapport& ecran, int service)
{
    // The canteen's print button is ready from the choice of the day on.
    EtapesJourClasse(ecran, service == 4, [&](Sortie& sortie) {
        const EtatRapport& e = ecran.etat();
        const TextesService& t = textes(service);
        const QString jour = vb::shortDate(e.DateDebut);
        titre(ecran, sortie, t.titreClasse + jour + QStringLiteral(" classe : ") + e.ChoixRapport,
              t.titreClasseFichier + jour + QStringLiteral(" - Classe : ") + e.ChoixRapport);
        ecran.videAffpres();
        long long presences = 0;
        ParcoursFiches([&](const FicheAssiduite& fiche, int) {
            if (InscritAuService(fiche, service) != -1 || !MemeClasse(fiche, e.ChoixRapport))
                return;
            const int code = JoursDuService(fiche, service)[size_t(IndexJour(e.NumJour))];
            LigneRapport(ecran, sortie, fiche, etatService(code, service, presences));
        });
        ecran.montreAffpres(true);
        sortie.ligne(QString());
        sortie.ligne(remplit(t.totalClasse, presences, e.DateDebut, e.ChoixRapport));
        ecran.activeImpr(true);
    });
}

// The reports between two dates: the steps are there; their bodies come next.
void AbsencesEntreDates(EcranRapport& ecran)
{
    EtapesEntreDates(ecran, [](Sortie&) {});
}

void AbsencesClasseEntreDates(EcranRapport& ecran)
{
    EtapesClasseEntreDates(ecran, true, [](Sortie&) {});
}

void AbsencesEleveEntreDates(EcranRapport& ecran)
{
    EtapesEleveEntreDates(ecran, 3, false, [](Sortie&, const FicheAssiduite&) {});
}

void FrequentationServiceEntreDates(EcranRapport& ecran, int)
{
    EtapesEntreDates(ecran, [](Sortie&) {});
}

void FrequentationServiceClasseEntreDates(EcranRapport& ecran, int service)
{
    EtapesClasseEntreDates(ecran, service == 4, [](Sortie&) {});
}

void FrequentationServiceEleveEntreDates(EcranRapport& ecran, int service)
{
    EtapesEleveEntreDates(ecran, service, service == 4, [](Sortie&, const FicheAssiduite&) {});
}

void Execute(EcranRapport& ecran, const ProcedureRapport& p)
{
    const bool classe = p.service == 3;
    switch (p.genre) {
    case 10: classe ? EtatPresencesJour(ecran) : FrequentationServiceJour(ecran, p.service); break;
    case 20: classe ? EtatPresencesJourClasse(ecran) : FrequentationServiceJourClasse(ecran, p.service); break;
    case 30: classe ? AbsencesEntreDates(ecran) : FrequentationServiceEntreDates(ecran, p.service); break;
    case 40:
        classe ? AbsencesClasseEntreDates(ecran) : FrequentationServiceClasseEntreDates(ecran, p.service);
        break;
    case 50:
        classe ? AbsencesEleveEntreDates(ecran) : FrequentationServiceEleveEntreDates(ecran, p.service);
        break;
    }
}

} // namespace rapports

void EnregistreRapportsPresences()
{
    EnregistreExecutantRapports(&rapports::Execute);
}
