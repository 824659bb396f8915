#include "attendance/entry/saisiejour.h"
#include "attendance/entry/fichierpresences.h"
#include "attendance/entry/registrejours.h"
#include "attendance/entry/verroupresences.h"
#include "db/database.h"
#include "kernel/globals.h"
#include "kernel/verroudonnees.h"
#include "platform/files.h"
#include "platform/error.h"
#include "platform/etatfichier.h"
#include "platform/recordfile.h"
#include "platform/textfile.h"
#include "platform/vb.h"
#include <deque>
#include <map>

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
    switch (service) {
    case 4: return 410;
    case 5: return 734;
    case 6: return 1058;
    case 7: return 1382;
    default: return 88;
    }
}

} // namespace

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
    return JoursDuService(const_cast<FicheAssiduite&>(f), service);
}

qint16 InscritAuService(const FicheAssiduite& f, int service)
{
    switch (service) {
    case 4: return f.InscritCantine;
    case 5: return f.InscritGarderieM;
    case 6: return f.InscritGarderieS;
    case 7: return f.InscritEtude;
    default: return -1;
    }
}

bool ConcerneParService(const FicheAssiduite& f, int service)
{
    return f.EtatRadie != -1 && InscritAuService(f, service) == -1;
}

std::vector<LigneSaisie> LignesSaisie(int service)
{
    std::vector<LigneSaisie> lignes;
    try {
        const plat::ResolvedFolder dossier = DossierDonneesResolu();
        const plat::ResolvedPath presences = dossier.file(QStringLiteral("ELEVES2.PRS"));
        if (!PresencesEntieres(dossier, presences))
            throw plat::Error(plat::FileNotFound);
        plat::RecordReader f(plat::toRead(presences), FicheAssiduite::Length);
        const int n = f.count();
        for (int i = 1; i <= n; ++i) {
            const QByteArray rec = f.read(i);
            const FicheAssiduite fiche = FicheAssiduite::read(rec);
            if (ConcerneParService(fiche, service))
                lignes.push_back({fiche.NomPrenom.trimmed(), rec.left(TailleCle), rec});
        }
        f.close();
    } catch (const plat::Error& e) {
        throw RefusFichierPresences(cheminPresences(), e);
    }
    return lignes;
}

QStringList ListeSaisie(int service)
{
    QStringList noms;
    for (const LigneSaisie& l : LignesSaisie(service))
        noms << l.texte;
    return noms;
}

int CodeReponse(const QString& reponse, int service)
{
    const int plafond = service == 3 ? 5 : 3;
    double v = 0;
    try {
        v = vb::Val(reponse);
    } catch (const plat::Error&) {
        return 0; // a number too large for any code
    }
    if (v < 1 || v >= plafond)
        return 0;
    // Rounded, 4.6 would be 5 (struck off) and 2.6 would be 3: such answers are asked again.
    const int code = vb::CInt(v);
    return code >= 1 && code < plafond ? code : 0;
}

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

QString MessageLignesRefusees(int service, const std::vector<LigneRefusee>& refusees)
{
    if (refusees.empty())
        return {};
    QString texte = refusees.size() == 1
                      ? QStringLiteral("Un autre programme a changé ce jour pour cet élève depuis que la liste a été "
                                       "affichée ; ce que vous aviez choisi pour lui n'a pas été enregistré :")
                      : QStringLiteral("Un autre programme a changé ce jour pour ces élèves depuis que la liste a "
                                       "été affichée ; ce que vous aviez choisi pour eux n'a pas été enregistré :");
    for (const LigneRefusee& r : refusees)
        texte += QStringLiteral("\n- ") + r.texte + QStringLiteral(" : ") + TexteCode(service, r.code);
    texte += QStringLiteral("\nLes autres élèves de la liste sont enregistrés. Pour changer ce qui est indiqué "
                            "ci-dessus, affichez ce jour de nouveau.");
    return texte;
}

std::vector<LigneRefusee> EnregistreJourService(int service, int numJour, const std::vector<LigneSaisie>& lignes,
                                                const std::vector<bool>& selection, const DemandeCode& demande)
{
    if (numJour < 1 || numJour > FicheAssiduite::DernierJour)
        throw plat::Error(9);
    const QString prompt = service == 3 ? QStringLiteral("Présent : tapez 4 + entrée\n"
                                                         " Absent le matin : taper 1 + entrée\n"
                                                         " Absent la soirée : tapez 2 + entrée\n"
                                                         " Absent la journée : Tapez 3 + entrée")
                                        : QStringLiteral("Absent : tapez 1 + entrée\nPrésent : tapez 2 + entrée");
    const QString defaut = service == 3 ? QStringLiteral("3") : QStringLiteral("1");
    const int present = service == 3 ? 4 : 2;
    const int radie = service == 3 ? 5 : 3;

    const int decalage = DebutJoursDuService(service) + 2 * numJour;
    auto codeDe = [decalage](const QByteArray& rec) {
        return rec.size() < decalage + 2 ? 0 : int(qint16(quint8(rec[decalage]) | (quint8(rec[decalage + 1]) << 8)));
    };
    // What the user enters, asked before anything is held: the codes of the lines, by record,
    // each beside the code the list read, which the file must still hold for it to be written.
    struct Choix {
        int code;
        int lu;
        QString texte;
    };
    std::map<QByteArray, std::deque<Choix>> codes;
    for (size_t k = 0; k < lignes.size(); ++k) {
        int code = present;
        if (k < selection.size() && selection[k]) {
            const QString titre = QStringLiteral("Présence de ") + lignes[k].texte;
            // The boxes cannot be cancelled: asked again until the code is valid.
            do
                code = CodeReponse(demande(prompt, titre, defaut), service);
            while (code == 0);
        }
        codes[lignes[k].cle].push_back({code, codeDe(lignes[k].lu), lignes[k].texte});
    }

    // From the reading to the new file in place, one program at a time: the day's codes land on
    // the file as it is now.
    const plat::ResolvedFolder dossier = DossierDonneesResolu();
    const VerrouPresences verrou(dossier);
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
            if (InscritAuService(fiche, service) == -1) {
                if (fiche.EtatRadie == -1) {
                    code = radie;
                } else {
                    // Two records alike take their lines in the same order.
                    const auto c = codes.find(rec.left(TailleCle));
                    if (c != codes.end() && !c->second.empty()) {
                        const Choix choix = c->second.front();
                        c->second.pop_front();
                        if (codeDe(rec) == choix.lu)
                            code = choix.code;
                        else
                            refusees.push_back({choix.texte, codeDe(rec)});
                    }
                }
            }
            if (code >= 0) {
                rec[decalage] = char(code & 0xFF);
                rec[decalage + 1] = char((code >> 8) & 0xFF);
            }
            contenu += rec;
        }
        f.close();
        plat::writeFileAtomically(chemin, contenu);
    } catch (const plat::Error& e) {
        throw RefusFichierPresences(chemin.windows(), e);
    }
    return refusees;
}

std::vector<LigneRefusee> EnregistreJourService(int service, int numJour, const std::vector<bool>& selection,
                                                const DemandeCode& demande)
{
    if (numJour < 1 || numJour > FicheAssiduite::DernierJour)
        throw plat::Error(9);
    return EnregistreJourService(service, numJour, LignesSaisie(service), selection, demande);
}
