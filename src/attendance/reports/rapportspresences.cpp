#include "attendance/reports/rapportspresences.h"
#include "attendance/entry/saisiejour.h"
#include "attendance/reports/cadrerapport.h"
#include "db/database.h"
#include "kernel/globals.h"
#include "platform/encoding.h"
#include "platform/error.h"
#include "platform/recordfile.h"
#include "platform/vb.h"
#include <array>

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

// The state of a pupil on a day, as the class-attendance reports of one day give it. A day
// before the pupil had his record is one he was not yet enrolled, not one he was struck off:
// told by the day's date where the record knows when he came and left.
QString etatClasse(const FicheAssiduite& fiche, int jour, const QDate& date, bool petitN)
{
    const int code = fiche.JoursClasse[size_t(jour)];
    switch (code == 5 && !fiche.radieLe(jour, date) ? 0 : code) {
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
            LigneRapport(ecran, sortie, fiche, etatClasse(fiche, IndexJour(e.NumJour), e.DateDebut, false));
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
                LigneRapport(ecran, sortie, fiche, etatClasse(fiche, IndexJour(e.NumJour), e.DateDebut, true));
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
            for (const JourRegistre& j : jours_) {
                textes_ << vb::shortDate(j.jour);
                int index = -1;
                try {
                    index = IndexJour(float(j.numero));
                } catch (const plat::Error&) {
                    // a number outside the arrays fails where a record reads it
                }
                index_.push_back(index);
            }
            lus_ = true;
        }
        return jours_;
    }
    const QString& date(size_t i) const { return textes_[qsizetype(i)]; }
    size_t taille() { return jours().size(); }
    // The element of day i in the day arrays; raises 9, as the read does, outside them.
    size_t index(size_t i)
    {
        if (index_[i] < 0) {
            etat_.NumJour = float(jours_[i].numero);
            throw plat::Error(9);
        }
        return size_t(index_[i]);
    }
    // NumJour keeps the last day walked.
    void fin()
    {
        if (!jours_.empty())
            etat_.NumJour = float(jours_.back().numero);
    }

private:
    EtatRapport& etat_;
    std::vector<JourRegistre> jours_;
    QStringList textes_;
    std::vector<int> index_;
    bool lus_ = false;
};

// The lines of one record over the period: its first listed day on the name line, each
// further one behind a row of full stops.
struct FormeBloc {
    QString pointsEcran; // in place of the name on screen
    QString avantSuite;  // in the file, in place of the name and its Tab, then the text
    QString nomEcran;    // after the trimmed name on screen
    QString nomFichier;  // after the name and its Tab in the file
};

// A day's text, with its further lines made once for the report (every record shares them).
struct TexteJour {
    QString texte;
    QString suiteEcran;      // the full stops and the text
    QByteArray suiteFichier; // the file's line, encoded
};

TexteJour texteJour(const QString& texte, const FormeBloc& forme)
{
    return {texte, forme.pointsEcran + texte, plat::toAnsi(forme.avantSuite + texte)};
}

// choix(code, i): the text of day i for that code, null when the day gives no line.
template <class Choix>
void bloc(EcranRapport& ecran, Sortie& sortie, const FicheAssiduite& fiche, JoursPeriode& periode,
          const FicheAssiduite::Jours& codes, const FormeBloc& forme, Choix choix)
{
    bool nomEcrit = false;
    const size_t n = periode.taille();
    for (size_t i = 0; i < n; ++i) {
        const TexteJour* jour = choix(codes[periode.index(i)], i);
        if (!jour)
            continue;
        if (nomEcrit) {
            ecran.ajouteAffpres(jour->suiteEcran);
            sortie.ligneEncodee(jour->suiteFichier);
        } else {
            nomEcrit = true;
            ecran.ajouteAffpres(vb::Trim(fiche.NomPrenom) + forme.nomEcran + jour->texte);
            sortie.ligne(NomImprime(fiche) + QLatin1Char('\t') + forme.nomFichier + jour->texte);
        }
    }
}

// Class attendance: the texts of the days of absence of the period, by day and code, and
// the half days each code counts.
class TextesAbsences {
public:
    TextesAbsences(JoursPeriode& jours, const FormeBloc& forme) : jours_(jours), forme_(forme) {}
    const TexteJour* texte(int code, size_t i, long long& demiJournees)
    {
        if (code < 1 || code > 3)
            return nullptr;
        if (textes_.empty()) {
            for (size_t j = 0; j < jours_.taille(); ++j) {
                const QString debut = QStringLiteral("  - le ") + jours_.date(j);
                textes_.push_back({texteJour(debut + QStringLiteral(", le matin"), forme_),
                                   texteJour(debut + QStringLiteral(", la soirée"), forme_),
                                   texteJour(debut + QStringLiteral(", toute la journée"), forme_)});
            }
        }
        demiJournees += code == 3 ? 2 : 1;
        return &textes_[i][size_t(code - 1)];
    }

private:
    JoursPeriode& jours_;
    const FormeBloc& forme_;
    std::vector<std::array<TexteJour, 3>> textes_;
};

// The service reports of a period: "  le " and the date of each day of presence.
class TextesPresences {
public:
    TextesPresences(JoursPeriode& jours, const FormeBloc& forme) : jours_(jours), forme_(forme) {}
    const TexteJour* texte(int code, size_t i, long long& presences)
    {
        if (code != 2)
            return nullptr;
        if (textes_.empty())
            for (size_t j = 0; j < jours_.taille(); ++j)
                textes_.push_back(texteJour(QStringLiteral("  le ") + jours_.date(j), forme_));
        ++presences;
        return &textes_[i];
    }

private:
    JoursPeriode& jours_;
    const FormeBloc& forme_;
    std::vector<TexteJour> textes_;
};

// A record holds one class, the card's of today: a class's report over a period counts a pupil
// who changed class in his class of today for every day. Said under its title.
const QString ClassesDuJour =
    QStringLiteral("Élèves comptés dans la classe de leur fiche à ce jour, pour toute la période.");

const FormeBloc BlocAbsences{QString(17, u'.'), QStringLiteral("\t"), {}, {}};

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
    if (classe)
        sortie.ligne(ClassesDuJour);
    sortie.ligne(QString());
    long long demiJournees = 0;
    JoursPeriode jours(e);
    TextesAbsences textes(jours, BlocAbsences);
    ParcoursFiches([&](const FicheAssiduite& fiche, int) {
        if (classe && !MemeClasse(fiche, e.ChoixRapport)) {
            jours.jours(); // every record walks the days
            return;
        }
        bloc(ecran, sortie, fiche, jours, fiche.JoursClasse, BlocAbsences,
             [&](int code, size_t i) { return textes.texte(code, i, demiJournees); });
    });
    jours.fin();
    // On the screen under the pupils read, as nothing is shown of a file that cannot be read.
    if (classe)
        ecran.ajouteAffpres(ClassesDuJour);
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
        TextesAbsences textes(jours, BlocAbsences);
        for (size_t i = 0; i < jours.taille(); ++i) {
            const TexteJour* jour = textes.texte(fiche.JoursClasse[jours.index(i)], i, demiJournees);
            if (!jour)
                continue;
            ecran.ajouteAffpres(jour->texte);
            sortie.ligne(jour->texte);
        }
        jours.fin();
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
        const FormeBloc forme{QString(30, u'.'), QString(LargeurNomImprime, u'.') + QStringLiteral("\t\t") + t.presencePeriodeFichier,
                              t.presencePeriode, t.presencePeriodeFichier};
        JoursPeriode jours(e);
        TextesPresences textes(jours, forme);
        ParcoursFiches([&](const FicheAssiduite& fiche, int) {
            bloc(ecran, sortie, fiche, jours, JoursDuService(fiche, service), forme,
                 [&](int code, size_t i) { return textes.texte(code, i, presences); });
        });
        jours.fin();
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
            sortie.ligne(ClassesDuJour);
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
        const FormeBloc forme{QString(30, u'.'), QString(LargeurNomImprime, u'.') + QStringLiteral("\t\t") + t.presenceClassePeriode,
                              t.presenceClassePeriode, t.presenceClassePeriode};
        JoursPeriode jours(e);
        TextesPresences textes(jours, forme);
        ParcoursFiches([&](const FicheAssiduite& fiche, int) {
            if (!MemeClasse(fiche, e.ChoixRapport)) {
                jours.jours(); // every record walks the days
                return;
            }
            bloc(ecran, sortie, fiche, jours, JoursDuService(fiche, service), forme,
                 [&](int code, size_t i) { return textes.texte(code, i, presences); });
        });
        jours.fin();
        ecran.ajouteAffpres(ClassesDuJour);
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
        for (size_t i = 0; i < jours.taille(); ++i) {
            const QString texte = jourEleve(codes[jours.index(i)], jours.date(i), t, presences);
            ecran.ajouteAffpres(texte);
            sortie.ligne(texte);
        }
        jours.fin();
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
