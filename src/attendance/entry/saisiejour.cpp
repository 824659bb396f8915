/*
 * Enters one day's attendance codes for a service: lists the pupils concerned, checks the date,
 * turns typed answers into codes and writes them into the fixed-length records of ELEVES2.PRS.
 * LignesSaisie keeps with each line the record as read. The codes are asked before the lock is
 * taken; then ecritCodes, under the lock, rereads the file, writes a choice only where the day
 * still holds what the list read, and replaces the file whole. Choices not stored come back as
 * refused lines, which MessageLignesRefusees words. A day with a number goes through
 * EnregistreJourService, a new class day through EnregistreNouveauJour.
 */
#include "attendance/entry/saisiejour.h"
#include "attendance/entry/fichierpresences.h"
#include "attendance/entry/majfichierpresences.h"
#include "attendance/entry/registrejours.h"
#include "attendance/entry/verroupresences.h"
#include "db/database.h"
#include "kernel/anneedossier.h"
#include "kernel/configuration.h"
#include "kernel/globals.h"
#include "kernel/messages.h"
#include "kernel/verroudonnees.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/error.h"
#include "platform/etatfichier.h"
#include "platform/recordfile.h"
#include "platform/textfile.h"
#include "platform/vb.h"
#include "ui/dialogs.h"
#include <deque>
#include <map>
#include <optional>

namespace {

// Name, birth date and class: what identifies a record.
constexpr int TailleCle = 88;

QString cheminPresences()
{
    return DossierDonnees + QStringLiteral("ELEVES2.PRS");
}

// Offset of element 0 of a service's day array in the record.
int DebutJoursDuService(int service)
{
    // Class attendance (3) takes the default, its array starting right after the 88 bytes of the
    // key. These offsets must stay in step with the record layout that FicheAssiduite::read
    // decodes, as ecritCodes patches the raw bytes and does not go through the structure.
    switch (service) {
    case 4: return 410;
    case 5: return 734;
    case 6: return 1058;
    case 7: return 1382;
    default: return 88;
    }
}

} // namespace

// Any service other than 4 to 7 gets the class array, the same default as DebutJoursDuService.
FicheAssiduite::Jours& JoursDuService(FicheAssiduite& f, int service)
{
    switch (service) {
    case 4: return f.JoursCantine;
    case 5: return f.JoursGarderieM;
    case 6: return f.JoursGarderieS;
    case 7: return f.JoursEtude;
    default: return f.JoursClasse;
    }
}

const FicheAssiduite::Jours& JoursDuService(const FicheAssiduite& f, int service)
{
    // The cast only lets both overloads share one switch: nothing is written here, and the caller
    // gets a const reference back.
    return JoursDuService(const_cast<FicheAssiduite&>(f), service);
}

qint16 InscritAuService(const FicheAssiduite& f, int service)
{
    switch (service) {
    case 4: return f.InscritCantine;
    case 5: return f.InscritGarderieM;
    case 6: return f.InscritGarderieS;
    case 7: return f.InscritEtude;
    // Class attendance has no enrolment field of its own: -1, the value that means enrolled, makes
    // every record count as enrolled.
    default: return -1;
    }
}

bool ConcerneParService(const FicheAssiduite& f, int service, const QDate& jour)
{
    return f.presentLe(jour) && InscritAuService(f, service) == -1;
}

// Lines come in file order, one for each record concerned. The whole record is kept beside its
// 88-byte key, because the day's code is not known here: ecritCodes takes it later from that copy,
// once it has the day number, and compares it with the file.
std::vector<LigneSaisie> LignesSaisie(int service, const QDate& jour)
{
    std::vector<LigneSaisie> lignes;
    // No pupil of the roll is left out of the day: those brought in since get their records.
    PresencesSuiventLeRole();
    try {
        const plat::ResolvedFolder dossier = DossierDonneesResolu();
        const plat::ResolvedPath presences = dossier.file(QStringLiteral("ELEVES2.PRS"));
        // An append of another program under way is waited for: never taken for a cut file.
        std::optional<plat::WritesHeld> sansEcriture(std::in_place, presences);
        if (!PresencesEntieres(dossier, presences))
            throw plat::Error(plat::FileNotFound);
        plat::RecordReader f(plat::toRead(presences), FicheAssiduite::Length);
        // The hold on writes covers the check of the file and its opening; it is given up before
        // the records are read, so other programs do not wait for the whole reading.
        sansEcriture.reset();
        const int n = f.count();
        for (int i = 1; i <= n; ++i) {
            const QByteArray rec = f.read(i);
            const FicheAssiduite fiche = FicheAssiduite::read(rec);
            if (ConcerneParService(fiche, service, jour))
                lignes.push_back({fiche.NomPrenom.trimmed(), rec.left(TailleCle), rec});
        }
        f.close();
    } catch (const plat::Error& e) {
        throw RefusFichierPresences(cheminPresences(), e);
    }
    return lignes;
}

QStringList ListeSaisie(int service, const QDate& jour)
{
    QStringList noms;
    for (const LigneSaisie& l : LignesSaisie(service, jour))
        noms << l.texte;
    return noms;
}

int CodeReponse(const QString& reponse, int service)
{
    // First code that cannot be typed: 1 to 4 are accepted for class attendance, 1 and 2 for the
    // other services. The struck-off code, 5 or 3, is the ceiling itself, as only ecritCodes sets
    // it.
    const int plafond = service == 3 ? 5 : 3;
    double v = 0;
    try {
        v = vb::Val(reponse);
    } catch (const plat::Error&) {
        return 0; // a number too large for any code
    }
    // Tested before rounding, so 0.6 is refused although it would round to 1. The test after
    // rounding catches the other end: for the class, 4.6 passes here, becomes 5 and gives 0, while
    // 4.4 gives 4.
    if (v < 1 || v >= plafond)
        return 0;
    // Rounded, 4.6 would be 5 (struck off) and 2.6 would be 3: such answers are asked again.
    const int code = vb::CInt(v);
    return code >= 1 && code < plafond ? code : 0;
}

// The same number reads differently by service: 3 is a whole day's absence for the class but
// struck off elsewhere. 0 and any code outside the lists read as nothing entered.
QString TexteCode(int service, int code)
{
    if (service == 3) {
        switch (code) {
        case 1: return QStringLiteral("absent le matin");
        case 2: return QStringLiteral("absent l'après-midi");
        case 3: return QStringLiteral("absent la journée");
        case 4: return QStringLiteral("présent");
        case 5: return QStringLiteral("radié");
        default: break;
        }
    } else {
        switch (code) {
        case 1: return QStringLiteral("absent");
        case 2: return QStringLiteral("présent");
        case 3: return QStringLiteral("radié");
        default: break;
        }
    }
    return QStringLiteral("rien d'entré");
}

DateTapee LitDateTapee(const QString& texte)
{
    const std::optional<QDate> d = vb::parseDate(texte);
    if (!d)
        return {DateTapee::NonReconnue, {}};
    return ControleJourSaisi(*d);
}

// The future is tested before the school year, so a day that is both is reported as Future. The
// school year bears the number of the year it ends in: 2024 runs from 01/08/2023 to 31/07/2024,
// both included. When the stored year is not valid, the one of today's date stands in.
DateTapee ControleJourSaisi(const QDate& jour)
{
    if (!jour.isValid())
        return {DateTapee::NonReconnue, {}};
    if (jour > plat::Clock::today())
        return {DateTapee::Future, jour};
    const int annee = AnneeScolaireValide(AnneeScolaire) ? AnneeScolaire : AnneeScolaireDuJour();
    if (jour < QDate(annee - 1, 8, 1) || jour > QDate(annee, 7, 31))
        return {DateTapee::HorsAnnee, jour};
    return {DateTapee::Jour, jour};
}

QString MotDateRefusee(const DateTapee& d)
{
    if (d.issue == DateTapee::Future)
        return QStringLiteral("Nous ne sommes pas encore arrivés à cette date...");
    // Only Future and HorsAnnee have a sentence; an accepted or unrecognised date gives an empty
    // string, which is why JourAdmis words the unrecognised date itself.
    if (d.issue != DateTapee::HorsAnnee)
        return {};
    const int annee = AnneeScolaireValide(AnneeScolaire) ? AnneeScolaire : AnneeScolaireDuJour();
    QString mot = QStringLiteral("Le %1 n'est pas dans l'année scolaire %2 - %3 (du 01/08/%2 au 31/07/%3) : ses "
                                 "présences ne peuvent pas y être saisies.")
                      .arg(vb::shortDate(d.jour))
                      .arg(annee - 1)
                      .arg(annee);
    // The way to the day's year, from where the year stands from today.
    const int anneeDuJour = AnneeScolaireDe(d.jour);
    // The day lies after the stored school year. If it belongs to the very next one and the stored
    // year is behind today, the change of year is the way; any wider gap sends the user to the
    // parameters.
    if (anneeDuJour > annee) {
        if (anneeDuJour == annee + 1 && EcartAnneeScolaire(annee, plat::Clock::today()) == EcartAnnee::EnRetard)
            return mot + QStringLiteral(" Si la nouvelle année scolaire a commencé, ") + VoieChangementAnnee()
                 + QLatin1Char('.');
        return mot + QStringLiteral(" L'année scolaire de Perlinor est loin de ce jour : ") + VoieParametresAnnee()
             + QLatin1Char('.');
    }
    // Stays empty when the read fails, which makes the test on the change of year below false and
    // leads to the last sentence.
    std::optional<AnneeDossier> dossier;
    try {
        dossier = LitAnneeDossier();
    } catch (const plat::Error&) {
        // a record that cannot be read names no change made: the parameters' way is said
    }
    // Only when the record shows that the change into the current year was made, and the day is in
    // the year just before. With annee 2025, a day of March 2024 belongs to 2024: the text says
    // the change to 2024 - 2025 was done and names the restoration for the days of 2023 - 2024.
    if (anneeDuJour == annee - 1 && dossier && dossier->annee == annee && dossier->changement == annee)
        return mot + QStringLiteral(" Le changement d'année scolaire vers %1 - %2 a été fait : pour saisir les jours "
                                    "de l'année %3 - %1, ")
                         .arg(annee - 1)
                         .arg(annee)
                         .arg(annee - 2)
             + VoieRestaurationAnnee() + QLatin1Char('.');
    return mot + QStringLiteral(" Pour saisir les jours de l'année scolaire %1 - %2, ")
                     .arg(anneeDuJour - 1)
                     .arg(anneeDuJour)
         + VoieParametresAnnee() + QLatin1Char('.');
}

const QString TitreJourRefuse = QStringLiteral("Perlinor - Dates");

// Shows the reason itself before returning false, so a caller has only to stop.
bool JourAdmis(const QDate& jour)
{
    const DateTapee d = ControleJourSaisi(jour);
    switch (d.issue) {
    case DateTapee::Jour:
        return true;
    case DateTapee::NonReconnue:
        ui::MsgBox(TexteErreur(plat::Error(13)) + QStringLiteral(" Date non reconnue ou inexistante"),
                   ui::vbExclamation, QStringLiteral("Problème de Date"));
        return false;
    case DateTapee::Future:
    case DateTapee::HorsAnnee:
        break;
    }
    ui::MsgBox(MotDateRefusee(d), ui::vbExclamation, TitreJourRefuse);
    return false;
}

QString MessageLignesRefusees(int service, const std::vector<LigneRefusee>& refusees, size_t nombreLignes)
{
    // No refusal, no message: the caller can test the text for emptiness.
    if (refusees.empty())
        return {};
    QString texte = refusees.size() == 1
                      ? QStringLiteral("Un autre programme a changé ce jour pour cet élève depuis que la liste a été "
                                       "affichée ; ce que vous aviez choisi pour lui n'a pas été enregistré :")
                      : QStringLiteral("Un autre programme a changé ce jour pour ces élèves depuis que la liste a "
                                       "été affichée ; ce que vous aviez choisi pour eux n'a pas été enregistré :");
    // A negative code marks a choice that found no record to take it; any other is the code now in
    // the file, shown so that the user sees what stands in place of his choice.
    for (const LigneRefusee& r : refusees)
        texte += QStringLiteral("\n- ") + r.texte + QStringLiteral(" : ")
               + (r.code < 0 ? QStringLiteral("n'est plus dans le fichier des présences") : TexteCode(service, r.code));
    // Lines not refused count as stored: 25 lines with 2 refused give 23. The comparison keeps the
    // unsigned subtraction from wrapping to a huge number.
    const size_t enregistres = nombreLignes > refusees.size() ? nombreLignes - refusees.size() : 0;
    if (enregistres == 0)
        texte += QStringLiteral("\nAucun autre élève de la liste n'a été enregistré.");
    else if (enregistres == 1)
        texte += QStringLiteral("\nL'autre élève de la liste est enregistré.");
    else
        texte += QStringLiteral("\nLes %1 autres élèves de la liste sont enregistrés.").arg(enregistres);
    texte += QStringLiteral(" Pour changer ce qui est indiqué ci-dessus, affichez ce jour de nouveau.");
    return texte;
}

namespace {

// What the user chose for a line, asked before anything is held, beside the record as the list
// read it, whose code for the day the file must still hold for the choice to be written.
struct Choix {
    // Always a valid code, from 1 up: demandeCodes keeps asking while CodeReponse gives 0.
    int code;
    QByteArray lu;
    QString texte;
};
using ChoixParFiche = std::map<QByteArray, std::deque<Choix>>;

// Gives each line a code and files it under the record's key. The key leads to a queue, not a
// single choice, because two records may share the same 88 bytes; lines are pushed in list order,
// and ecritCodes takes them from the front.
ChoixParFiche demandeCodes(int service, const std::vector<LigneSaisie>& lignes, const std::vector<bool>& selection,
                           const DemandeCode& demande)
{
    const QString prompt = service == 3 ? QStringLiteral("Présent : tapez 4 + entrée\n"
                                                         " Absent le matin : taper 1 + entrée\n"
                                                         " Absent la soirée : tapez 2 + entrée\n"
                                                         " Absent la journée : Tapez 3 + entrée")
                                        : QStringLiteral("Absent : tapez 1 + entrée\nPrésent : tapez 2 + entrée");
    const QString defaut = service == 3 ? QStringLiteral("3") : QStringLiteral("1");
    const int present = service == 3 ? 4 : 2;
    ChoixParFiche codes;
    for (size_t k = 0; k < lignes.size(); ++k) {
        // A line not selected is present without a question, and so is one beyond the end of a
        // shorter selection: only the selected lines are asked about.
        int code = present;
        if (k < selection.size() && selection[k]) {
            const QString titre = QStringLiteral("Présence de ") + lignes[k].texte;
            // The boxes cannot be cancelled: asked again until the code is valid.
            do
                code = CodeReponse(demande(prompt, titre, defaut), service);
            while (code == 0);
        }
        codes[lignes[k].cle].push_back({code, lignes[k].lu, lignes[k].texte});
    }
    return codes;
}

// Writes day numJour's codes into ELEVES2.PRS as it is now, under the lock held; returns the
// lines refused.
std::vector<LigneRefusee> ecritCodes(const VerrouPresences& verrou, const plat::ResolvedFolder& dossier, int service,
                                     int numJour, ChoixParFiche codes, const QDate& jour)
{
    // Guards the offset computed below: a number out of range would point into another service's
    // days or outside the array.
    if (numJour < 1 || numJour > FicheAssiduite::DernierJour)
        throw plat::Error(9);
    const int radie = service == 3 ? 5 : 3;
    // Each day takes two bytes, and element 0 is counted: day 10 of service 4 is at 410 + 20 =
    // 430, bytes 430 and 431.
    const int decalage = DebutJoursDuService(service) + 2 * numJour;
    // Low byte first, read as a signed 16-bit value. A record too short to hold the day reads as
    // 0.
    auto codeDe = [decalage](const QByteArray& rec) {
        return rec.size() < decalage + 2 ? 0 : int(qint16(quint8(rec[decalage]) | (quint8(rec[decalage + 1]) << 8)));
    };
    const plat::WritePath chemin = verrou.file("ELEVES2.PRS");
    try {
        // Gone meanwhile: nothing to store the day in (53, named).
        if (!PresencesEntieres(dossier, chemin))
            throw plat::Error(plat::FileNotFound);
    } catch (const plat::Error& e) {
        throw RefusFichierPresences(chemin.windows(), e);
    }
    std::vector<LigneRefusee> refusees;
    QByteArray contenu;
    try {
        plat::RecordReader f(plat::toRead(chemin), FicheAssiduite::Length);
        const int n = f.count();
        contenu.reserve(qsizetype(n) * FicheAssiduite::Length);
        for (int i = 1; i <= n; ++i) {
            QByteArray rec = f.read(i);
            const FicheAssiduite fiche = FicheAssiduite::read(rec);
            int code = -1; // -1: the record is left as it is
            // A record not enrolled in the service is copied unchanged; its choice, if it had one,
            // stays in the queue and is reported at the end.
            if (InscritAuService(fiche, service) == -1) {
                // The arrival test applies only when both the day and the arrival are nonzero;
                // otherwise presentLe decides alone.
                const quint16 ce = FicheAssiduite::jourDe(jour);
                if (ce != 0 && fiche.Arrivee != 0 && ce < fiche.Arrivee) {
                    // Not yet in the school that day: what was entered for him stays.
                    if (codeDe(rec) == 0)
                        code = FicheAssiduite::PasEncoreDansLeFichier;
                } else if (!fiche.presentLe(jour)) {
                    // Set whatever the day held before, and without a choice from the user: the
                    // list leaves out pupils not present that day.
                    code = radie;
                } else {
                    // Two records alike take their lines in the same order.
                    const auto c = codes.find(rec.left(TailleCle));
                    // A record without a waiting choice, such as one added since the list was
                    // read, keeps its code and is not reported.
                    if (c != codes.end() && !c->second.empty()) {
                        const Choix choix = c->second.front();
                        c->second.pop_front();
                        const int maintenant = codeDe(rec);
                        // Say the list read 0 and the user chose 4. If the file still holds 0, 4
                        // is written; if it already holds 4, there is nothing to write or report;
                        // if it holds 1, that stays and the line is refused with code 1.
                        if (maintenant == codeDe(choix.lu))
                            code = choix.code;
                        else if (maintenant != choix.code)
                            refusees.push_back({choix.texte, maintenant});
                    }
                }
            }
            // Only the two bytes of this day change, in the order codeDe reads them; the rest of
            // the record goes back as just read, keeping what other programs wrote there.
            if (code >= 0) {
                rec[decalage] = char(code & 0xFF);
                rec[decalage + 1] = char((code >> 8) & 0xFF);
            }
            contenu += rec;
        }
        f.close();
        // Reached only once every record has been read and rebuilt in memory, so a failed read
        // leaves the file as it was. Refused lines do not prevent the others from being stored.
        plat::writeFileAtomically(chemin, contenu);
    } catch (const plat::Error& e) {
        throw RefusFichierPresences(chemin.windows(), e);
    }
    // The lines whose record left the file meanwhile: not stored, and said.
    for (const auto& [cle, restants] : codes)
        for (const Choix& choix : restants)
            refusees.push_back({choix.texte, -1});
    return refusees;
}

} // namespace

std::vector<LigneRefusee> EnregistreJourService(int service, int numJour, const std::vector<LigneSaisie>& lignes,
                                                const std::vector<bool>& selection, const DemandeCode& demande,
                                                const QDate& jour)
{
    // Checked before any question, so that the user does not answer for a day that cannot be
    // stored.
    if (numJour < 1 || numJour > FicheAssiduite::DernierJour)
        throw plat::Error(9);
    // Asked before the lock is taken: other programs are not kept waiting while boxes are open.
    // This is also why ecritCodes must compare each choice with the file.
    ChoixParFiche codes = demandeCodes(service, lignes, selection, demande);
    // From the reading to the new file in place, one program at a time: the day's codes land on
    // the file as it is now.
    const plat::ResolvedFolder dossier = DossierDonneesResolu();
    // Held until the return, thus over both the reading and the replacement of the file.
    const VerrouPresences verrou(dossier);
    return ecritCodes(verrou, dossier, service, numJour, std::move(codes), jour);
}

JourEnregistre EnregistreNouveauJour(const QDate& jour, const std::vector<LigneSaisie>& lignes,
                                     const std::vector<bool>& selection, const DemandeCode& demande)
{
    // No door registers a day the entry refuses, whatever its caller checked before.
    if (const DateTapee d = ControleJourSaisi(jour); d.issue != DateTapee::Jour)
        throw plat::Error(5, MotDateRefusee(d));
    // Service 3 throughout: only class attendance registers days.
    ChoixParFiche codes = demandeCodes(3, lignes, selection, demande);
    const plat::ResolvedFolder dossier = DossierDonneesResolu();
    // The day's row, its codes and the count, one program at a time: no one sees the day
    // registered before its codes are written.
    const VerrouPresences verrou(dossier);
    JourEnregistre r;
    // The number comes from the register: a new one, or that of the day if another program
    // registered it meanwhile, in which case the comparison in ecritCodes protects its codes. The
    // choices are moved out, so this function can serve for one call only. An error raised inside
    // goes back through the register before the row is committed.
    const JourInscrit inscrit = InscritJourAvecSesCodes(verrou, jour, [&](int numero) {
        r.refusees = ecritCodes(verrou, dossier, 3, numero, std::move(codes), jour);
    });
    r.numero = inscrit.numero;
    // Tells the caller what could not follow although the day and its codes are stored; it is not
    // a failure of the entry.
    r.note = inscrit.note;
    return r;
}

// Reads the list itself, so selection[k] applies to the k-th line that LignesSaisie returns at
// this moment.
std::vector<LigneRefusee> EnregistreJourService(int service, int numJour, const std::vector<bool>& selection,
                                                const DemandeCode& demande, const QDate& jour)
{
    // Repeated here so that a bad number raises error 9 before the attendance file is read.
    if (numJour < 1 || numJour > FicheAssiduite::DernierJour)
        throw plat::Error(9);
    return EnregistreJourService(service, numJour, LignesSaisie(service, jour), selection, demande, jour);
}
