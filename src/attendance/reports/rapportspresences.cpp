#include "attendance/reports/rapportspresences.h"
#include "attendance/entry/saisiejour.h"
#include "attendance/reports/cadrerapport.h"
#include "db/database.h"
#include "frame/globals.h"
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
    // Between two dates ({D} the first day, {F} the last, {E} the pupil's name).
    QString titrePeriode;        // kind 30
    QString titrePeriodeFichier;
    QString presencePeriode;     // kind 30, on the name line
    QString presencePeriodeFichier;
    QString totalPeriode;        // kind 30, after the count
    QString totalPeriodeFichier;
    QString titreClassePeriodeFichier; // kind 40
    QString presenceClassePeriode;
    QString totalClassePeriode;
    QString totalClassePeriodeFichier;
    bool blancAvantTotalClasse;        // kind 40: an empty line before the file's total
    bool titreAvantOuverture;          // kind 40: the file's title before the files are opened
    QString titreEleve;                // kind 50
    QString presenceEleve;
    QString totalEleve;
    QString totalEleveFichier;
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
        QStringLiteral(" Rationnaires entre le "),
        QStringLiteral(" Rationnaire(s) entre le "),
        QStringLiteral(" a mangé "),
        QStringLiteral("a mangé "),
        QStringLiteral(" rationnaires entre le "),
        QStringLiteral(" repas pris entre le "),
        QStringLiteral(" Repas pris entre le {D} et le {F} - Classe : {C}"),
        QStringLiteral(" a mangé "),
        QStringLiteral(" repas pris entre le "),
        QStringLiteral("{N} repas pris entre le {D} et le {F} dans la classe de {C}"),
        true,
        false,
        QStringLiteral("Repas pris par l'élève "),
        QStringLiteral("  a mangé le "),
        QStringLiteral(" repas pris entre le "),
        QStringLiteral("L'élève {E} a pris {N} repas entre le {D} et le {F}"),
    };
    static const TextesService matin{
        QStringLiteral("  était présent"),
        QStringLiteral("Présences à la garderie du matin le "),
        QStringLiteral("Présences à la garderie du matin le "),
        QStringLiteral(" présence(s) à la date du "),
        QStringLiteral("Garderie du matin le "),
        QStringLiteral("Présence(s) à la garderie du matin le "),
        QStringLiteral("{N} enfant(s) de la classe de {C} présent(s) à la garderie du matin le {J}"),
        QStringLiteral(" Présences entre le "),
        QStringLiteral("Présence(s) à la garderie du matin entre le "),
        QStringLiteral(" était présent "),
        QStringLiteral(" était présent "),
        QStringLiteral(" présents entre le "),
        QStringLiteral("présence(s) entre le "),
        QStringLiteral("Présence(s) des élèves de la classe de {C} entre le {D} et le {F}"),
        QStringLiteral(" était présent "),
        QStringLiteral(" présent(s) entre le "),
        QStringLiteral("{N} présence(s) entre le {D} et le {F} pour la classe de {C}"),
        true,
        false,
        QStringLiteral("Présence à la garderie du matin de l'élève "),
        QStringLiteral("  présent le "),
        QStringLiteral(" présence(s) entre le "),
        QStringLiteral("{N} présence(s) de l'élève {E} à la garderie du matin entre le {D} et le {F}"),
    };
    static const TextesService soir{
        QStringLiteral("  était présent"),
        QStringLiteral("Présences à la garderie du soir le "),
        QStringLiteral("Présence(s) à la garderie du soir le "),
        QStringLiteral(" présence(s) à la garderie du soir le "),
        QStringLiteral("Garderie du soir le "),
        QStringLiteral("Présence(s) à la garderie du soir le "),
        QStringLiteral("{N} présence(s) à la garderie du soir le {J} pour la classe de {C}"),
        QStringLiteral(" Présences entre le "),
        QStringLiteral("Présence(s) à la garderie du soir entre le "),
        QStringLiteral(" était présent "),
        QStringLiteral(" était présent "),
        QStringLiteral(" présents entre le "),
        QStringLiteral(" présence(s) à la garderie du soir entre le "),
        QStringLiteral("Présence(s) à la garderie du soir entre le {D} et le {F} - Classe de {C}"),
        QStringLiteral(" était présent "),
        QStringLiteral(" présent(s) entre le "),
        QStringLiteral("{N} présence(s) à la garderie du soir entre le {D} et le {F} pour la classe de {C}"),
        false,
        true,
        QStringLiteral("Présence(s) à la garderie du soir de l'élève "),
        QStringLiteral("  présent le "),
        QStringLiteral(" présence(s) entre le "),
        QStringLiteral("{N} présence(s) à la garderie du soir entre le {D} et le {F} pour l'élève {E}"),
    };
    static const TextesService etude{
        QStringLiteral("  était présent"),
        QStringLiteral("Présences à l'étude du soir le "),
        QStringLiteral("Présence(s) à l'étude du soir le "),
        QStringLiteral(" présence(s) à l'étude du soir le "),
        QStringLiteral("Etude du soir le "),
        QStringLiteral("Présence(s) à l'étude du soir le "),
        QStringLiteral("{N} présence(s) à l'étude du soir le {J} pour la classe de {C}"),
        QStringLiteral(" Présences entre le "),
        QStringLiteral("Présence(s) à l'étude du soir entre le "),
        QStringLiteral(" était présent "),
        QStringLiteral(" était présent "),
        QStringLiteral(" présents entre le "),
        QStringLiteral(" présence(s) à l'étude du soir entre le "),
        QStringLiteral("Présence(s) à l'étude du soir entre le {D} et le {F} - Classe de {C}"),
        QStringLiteral(" était présent "),
        QStringLiteral(" présent(s) entre le "),
        QStringLiteral("{N} présence(s) à l'étude du soir entre le {D} et le {F} pour la classe de {C}"),
        false,
        true,
        QStringLiteral("Présence(s) à l'étude du soir de l'élève "),
        QStringLiteral("  présent le "),
        QStringLiteral(" présence(s) entre le "),
        QStringLiteral("{N} présence(s) à l'étude du soir entre le {D} et le {F} pour l'élève {E}"),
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

QString remplitPeriode(QString modele, long long n, const EtatRapport& e, const QString& eleve = {})
{
    return modele.replace(QStringLiteral("{N}"), vb::Str(n))
        .replace(QStringLiteral("{D}"), vb::shortDate(e.DateDebutTriee))
        .replace(QStringLiteral("{F}"), vb::shortDate(e.DateFin))
        .replace(QStringLiteral("{C}"), e.ChoixRapport)
        .replace(QStringLiteral("{E}"), eleve);
}

// " entre le 08/12/2026 et le 10/12/2026" without its first words.
QString periode(const EtatRapport& e)
{
    return vb::shortDate(e.DateDebutTriee) + QStringLiteral(" et le ") + vb::shortDate(e.DateFin);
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

// The days of the period, read from the register once for a report, when a record first
// walks them (the register does not change during a report).
class JoursPeriode {
public:
    explicit JoursPeriode(EtatRapport& etat) : etat_(etat) {}
    const std::vector<JourRegistre>& jours()
    {
        if (!lus_) {
            jours_ = JoursDeLaPeriode(etat_.DateDebutTriee, etat_.DateFin);
            for (const JourRegistre& j : jours_)
                textes_ << vb::shortDate(j.jour);
            lus_ = true;
        }
        return jours_;
    }
    const QString& date(size_t i) const { return textes_[qsizetype(i)]; }

private:
    EtatRapport& etat_;
    std::vector<JourRegistre> jours_;
    QStringList textes_;
    bool lus_ = false;
};

// The lines of one record over the period: its first listed day on the name line, each
// further one behind a row of full stops.
struct FormeBloc {
    QString pointsEcran;   // in place of the name on screen
    QString avantSuite;    // in the file, in place of the name and its Tab
    QString nomEcran;      // after the trimmed name on screen
    QString nomFichier;    // after the name and its Tab in the file
    QString suiteFichier;  // after avantSuite in the file
};

template <class TexteDuJour>
void bloc(EcranRapport& ecran, Sortie& sortie, const FicheAssiduite& fiche, JoursPeriode& periode,
          const FicheAssiduite::Jours& codes, const FormeBloc& forme, TexteDuJour texteDuJour)
{
    bool nomEcrit = false;
    const auto& jours = periode.jours();
    for (size_t i = 0; i < jours.size(); ++i) {
        ecran.etat().NumJour = float(jours[i].numero);
        const QString texte = texteDuJour(codes[size_t(IndexJour(ecran.etat().NumJour))], periode.date(i));
        if (texte.isNull())
            continue;
        if (nomEcrit) {
            ecran.ajouteAffpres(forme.pointsEcran + texte);
            sortie.ligne(forme.avantSuite + forme.suiteFichier + texte);
        } else {
            nomEcrit = true;
            ecran.ajouteAffpres(vb::Trim(fiche.NomPrenom) + forme.nomEcran + texte);
            sortie.ligne(Nom60(fiche) + QLatin1Char('\t') + forme.nomFichier + texte);
        }
    }
}

// Class attendance: the text of a day of absence, and its half days.
QString absence(int code, const QString& date, long long& demiJournees)
{
    switch (code) {
    case 1: demiJournees += 1; return QStringLiteral("  - le ") + date + QStringLiteral(", le matin");
    case 2: demiJournees += 1; return QStringLiteral("  - le ") + date + QStringLiteral(", la soirée");
    case 3: demiJournees += 2; return QStringLiteral("  - le ") + date + QStringLiteral(", toute la journée");
    }
    return {};
}

const FormeBloc BlocAbsences{QString(17, u'.'), QStringLiteral("\t"), {}, {}, {}};

// The closing caption and the file's total of the class-attendance reports of a period.
void finAbsences(EcranRapport& ecran, Sortie& sortie, long long demiJournees, const QString& totalFichier)
{
    ecran.montreAffpres(true);
    ecran.setMessagerie(vb::Str(demiJournees) + QStringLiteral(" ½ jrn. d'absences entre le ")
                        + periode(ecran.etat()));
    sortie.ligne(QString());
    sortie.ligne(vb::Str(demiJournees) + totalFichier);
    ecran.activeImpr(true);
}

void absencesEntreDates(EcranRapport& ecran, Sortie& sortie, bool classe)
{
    EtatRapport& e = ecran.etat();
    if (classe)
        ecran.videAffpres();
    const QString titre = QStringLiteral(" Absences entre le ") + periode(e);
    ecran.setMessagerie(titre);
    sortie.ligne(classe ? titre + QStringLiteral(" - Classe : ") + e.ChoixRapport : titre);
    sortie.ligne(QString());
    long long demiJournees = 0;
    JoursPeriode jours(e);
    ParcoursFiches([&](const FicheAssiduite& fiche, int) {
        if (classe && !MemeClasse(fiche, e.ChoixRapport)) {
            jours.jours(); // every record walks the days
            return;
        }
        bloc(ecran, sortie, fiche, jours, fiche.JoursClasse, BlocAbsences,
             [&](int code, const QString& date) { return absence(code, date, demiJournees); });
    });
    finAbsences(ecran, sortie, demiJournees,
                QStringLiteral(" demi-journée(s) d'absences entre le ") + periode(e));
}

// What a service's day says in the reports of one pupil; presences counted.
QString jourEleve(int code, const QString& date, const TextesService& t, long long& presences)
{
    if (code == 1)
        return QStringLiteral("  absent le ") + date;
    if (code == 2) {
        ++presences;
        return t.presenceEleve + date;
    }
    return QStringLiteral("  non inscrit le ") + date;
}

void AbsencesEntreDates(EcranRapport& ecran)
{
    EtapesEntreDates(ecran, [&](Sortie& sortie) { absencesEntreDates(ecran, sortie, false); });
}

void AbsencesClasseEntreDates(EcranRapport& ecran)
{
    EtapesClasseEntreDates(ecran, true, [&](Sortie& sortie) { absencesEntreDates(ecran, sortie, true); });
}

void AbsencesEleveEntreDates(EcranRapport& ecran)
{
    EtapesEleveEntreDates(ecran, 3, false, [&](Sortie& sortie, const FicheAssiduite& fiche) {
        EtatRapport& e = ecran.etat();
        const QString nom = vb::Trim(fiche.NomPrenom);
        ecran.videAffpres();
        ecran.ajouteAffpres(nom);
        ecran.ajouteAffpres(QString());
        sortie.ligne(QStringLiteral("Présences de l'élève ") + nom + QStringLiteral(" entre le ") + periode(e));
        sortie.ligne(QString());
        long long demiJournees = 0;
        JoursPeriode jours(e);
        for (size_t i = 0; i < jours.jours().size(); ++i) {
            e.NumJour = float(jours.jours()[i].numero);
            const QString texte = absence(fiche.JoursClasse[size_t(IndexJour(e.NumJour))], jours.date(i), demiJournees);
            if (texte.isNull())
                continue;
            ecran.ajouteAffpres(texte);
            sortie.ligne(texte);
        }
        finAbsences(ecran, sortie, demiJournees, QStringLiteral(" demi-journée(s) d'absences"));
    });
}

void FrequentationServiceEntreDates(EcranRapport& ecran, int service)
{
    EtapesEntreDates(ecran, [&](Sortie& sortie) {
        EtatRapport& e = ecran.etat();
        const TextesService& t = textes(service);
        titre(ecran, sortie, t.titrePeriode + periode(e), t.titrePeriodeFichier + periode(e));
        ecran.videAffpres();
        long long presences = 0;
        const FormeBloc forme{QString(30, u'.'), QString(60, u'.') + QStringLiteral("\t\t"), t.presencePeriode,
                              t.presencePeriodeFichier, t.presencePeriodeFichier};
        JoursPeriode jours(e);
        ParcoursFiches([&](const FicheAssiduite& fiche, int) {
            bloc(ecran, sortie, fiche, jours, JoursDuService(fiche, service), forme,
                 [&](int code, const QString& date) {
                     if (code != 2)
                         return QString();
                     ++presences;
                     return QStringLiteral("  le ") + date;
                 });
        });
        ecran.montreAffpres(true);
        ecran.setMessagerie(vb::Str(presences) + t.totalPeriode + periode(e));
        sortie.ligne(QString());
        sortie.ligne(vb::Str(presences) + t.totalPeriodeFichier + periode(e));
        ecran.activeImpr(true);
    });
}

void FrequentationServiceClasseEntreDates(EcranRapport& ecran, int service)
{
    // The canteen's print button is ready from the choice of the first day on.
    EtapesClasseEntreDates(ecran, service == 4, [&](Sortie& sortie) {
        EtatRapport& e = ecran.etat();
        const TextesService& t = textes(service);
        ecran.setMessagerie(QStringLiteral("Présences le ") + vb::shortDate(e.DateDebut) + QStringLiteral(" classe : ")
                            + e.ChoixRapport);
        const auto titreFichier = [&] {
            sortie.ligne(remplitPeriode(t.titreClassePeriodeFichier, 0, e));
            sortie.ligne(QString());
        };
        if (t.titreAvantOuverture)
            titreFichier();
        ecran.videAffpres();
        // The data files opened: the register and the attendance file.
        db::Database::open(DossierDonnees + QStringLiteral("dates.mdb"), true);
        ecran.setMessagerie(QStringLiteral(" Présences entre le ") + periode(e));
        if (!t.titreAvantOuverture)
            titreFichier();
        long long presences = 0;
        const FormeBloc forme{QString(30, u'.'), QString(60, u'.') + QStringLiteral("\t\t"), t.presenceClassePeriode,
                              t.presenceClassePeriode, t.presenceClassePeriode};
        JoursPeriode jours(e);
        ParcoursFiches([&](const FicheAssiduite& fiche, int) {
            if (!MemeClasse(fiche, e.ChoixRapport)) {
                jours.jours(); // every record walks the days
                return;
            }
            bloc(ecran, sortie, fiche, jours, JoursDuService(fiche, service), forme,
                 [&](int code, const QString& date) {
                     if (code != 2)
                         return QString();
                     ++presences;
                     return QStringLiteral("  le ") + date;
                 });
        });
        ecran.montreAffpres(true);
        ecran.setMessagerie(vb::Str(presences) + t.totalClassePeriode + periode(e));
        if (t.blancAvantTotalClasse)
            sortie.ligne(QString());
        sortie.ligne(remplitPeriode(t.totalClassePeriodeFichier, presences, e));
        ecran.activeImpr(true);
    });
}

void FrequentationServiceEleveEntreDates(EcranRapport& ecran, int service)
{
    EtapesEleveEntreDates(ecran, service, service == 4, [&](Sortie& sortie, const FicheAssiduite& fiche) {
        EtatRapport& e = ecran.etat();
        const TextesService& t = textes(service);
        const QString nom = vb::Trim(fiche.NomPrenom);
        ecran.videAffpres();
        JoursPeriode jours(e);
        sortie.ligne(t.titreEleve + nom + QStringLiteral(" entre le ") + periode(e));
        sortie.ligne(QString());
        ecran.ajouteAffpres(nom);
        ecran.ajouteAffpres(QString());
        long long presences = 0;
        const FicheAssiduite::Jours& codes = JoursDuService(fiche, service);
        for (size_t i = 0; i < jours.jours().size(); ++i) {
            e.NumJour = float(jours.jours()[i].numero);
            const QString texte = jourEleve(codes[size_t(IndexJour(e.NumJour))], jours.date(i), t, presences);
            ecran.ajouteAffpres(texte);
            sortie.ligne(texte);
        }
        ecran.montreAffpres(true);
        ecran.setMessagerie(vb::Str(presences) + t.totalEleve + periode(e));
        sortie.ligne(QString());
        sortie.ligne(remplitPeriode(t.totalEleveFichier, presences, e, nom));
        ecran.activeImpr(true);
    });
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
