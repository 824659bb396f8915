#include "attendance/reports/cadrerapport.h"
#include "attendance/entry/fichierpresences.h"
#include "attendance/entry/saisiejour.h"
#include "kernel/document.h"
#include "kernel/globals.h"
#include "kernel/messages.h"
#include "platform/encoding.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/recordfile.h"
#include "platform/rundocuments.h"
#include "platform/textfile.h"
#include "platform/vb.h"
#include "settings/ficheclasse.h"
#include "ui/dialogs.h"
#include <algorithm>
#include <cmath>
#include <optional>

namespace rapports {

namespace {

QString cheminSortie()
{
    return FichierDocument(QStringLiteral("~Liste.txt"));
}

// A chosen line asked for past the end of the list.
constexpr int IndiceListeInvalide = 381;

} // namespace

Sortie::Sortie() : chemin_(cheminSortie())
{
    const QString ancienne = FichierDocument(QStringLiteral("~liste.txt"));
    if (plat::fileExists(ancienne))
        plat::kill(plat::runDocumentFile(ancienne));
    plat::writeFileAtomically(plat::runDocumentFile(chemin_), {});
}

void Sortie::ligne(const QString& texte)
{
    octets_ += plat::toAnsi(texte);
    octets_ += "\r\n";
}

void Sortie::ligneEncodee(const QByteArray& octets)
{
    octets_ += octets;
    octets_ += "\r\n";
}

void Sortie::ferme()
{
    if (ferme_)
        return;
    ferme_ = true;
    if (!octets_.isEmpty())
        plat::writeFileAtomically(plat::runDocumentFile(chemin_), octets_);
}

QString TexteQueueErreur(const plat::Error& e)
{
    // A file that cannot be read is named with its cause and what to do; Write has no part in it.
    if (e.namesFile())
        return QStringLiteral("Erreur n°") + vb::Str(e.number()) + QStringLiteral(" : ") + e.description();
    // The platform's own description; the database engine's numbers get the generic one.
    const bool moteur = e.number() >= 3000 && e.number() < 4000;
    QString description = moteur ? QString() : plat::errorText(e.number());
    if (description.isEmpty())
        description = QStringLiteral("Erreur définie par l'application ou par l'objet");
    return QStringLiteral("Erreur n°") + vb::Str(e.number()) + QStringLiteral(" (") + description
        + QStringLiteral(") Retournez à Write (Alt+Echap plusieurs fois)\net fermez-le (Alt+F4) pour\n"
                         "pour pouvoir continuer...");
}

void Appel(const std::function<void(Sortie&)>& etape)
{
    std::optional<Sortie> sortie;
    try {
        sortie.emplace();
        etape(*sortie);
        sortie->ferme();
    } catch (const plat::Error& e) {
        // What was written so far stays, and the next report can open the file again.
        std::optional<plat::Error> aussi;
        if (sortie) {
            try {
                sortie->ferme();
            } catch (const plat::Error& e2) {
                aussi = e2;
            }
        }
        ui::MsgBox(TexteQueueErreur(e), ui::vbOKOnly);
        if (aussi)
            ui::MsgBox(TexteQueueErreur(*aussi), ui::vbOKOnly);
    }
}

int LigneChoisie(EcranRapport& ecran)
{
    const int i = ecran.ligneChoisie();
    if (i < 0)
        throw plat::Error(IndiceListeInvalide, plat::errorText(IndiceListeInvalide));
    return i;
}

QDate JourChoisi(EcranRapport& ecran)
{
    const QString texte = ecran.lignesListRec().value(LigneChoisie(ecran));
    const std::optional<QDate> jour = vb::parseDate(texte);
    if (!jour)
        throw plat::Error(13);
    return *jour;
}

int NumeroDuJour(const QDate& jour)
{
    const std::optional<int> numero = ChercheJour(jour);
    if (!numero)
        throw plat::Error(3021); // no current row after the seek
    return *numero;
}

int IndexJour(float numJour)
{
    const double index = std::nearbyint(double(numJour)); // half to even
    if (!(index >= 0 && index <= FicheAssiduite::DernierJour))
        throw plat::Error(9);
    return int(index);
}

QString NomImprime(const FicheAssiduite& fiche)
{
    QString nom = fiche.NomPrenom;
    while (nom.endsWith(u' '))
        nom.chop(1);
    return nom.leftJustified(LargeurNomImprime, u' ');
}

void LigneRapport(EcranRapport& ecran, Sortie& sortie, const FicheAssiduite& fiche, const QString& statut)
{
    ecran.ajouteAffpres(vb::Trim(fiche.NomPrenom) + statut);
    sortie.ligne(NomImprime(fiche) + QLatin1Char('\t') + statut);
}

void ParcoursFiches(const std::function<void(const FicheAssiduite&, int)>& f)
{
    const auto fichier = OuvrePresences();
    const int n = fichier->count();
    for (int i = 1; i <= n; ++i)
        f(FicheAssiduite::read(fichier->read(i)), i);
    fichier->close();
}

QList<FicheAssiduite> ElevesListes(int service, bool suivreRole)
{
    const auto fichier = OuvrePresences(suivreRole);
    QList<FicheAssiduite> eleves;
    const int n = fichier->count();
    for (int i = 1; i <= n; ++i) {
        FicheAssiduite fiche = FicheAssiduite::read(fichier->read(i));
        if (service == 3 || InscritAuService(fiche, service) == -1)
            eleves << std::move(fiche);
    }
    fichier->close();
    return eleves;
}

QStringList LignesEleves(const QList<FicheAssiduite>& eleves)
{
    QStringList lignes;
    for (const FicheAssiduite& fiche : eleves)
        lignes << vb::Trim(fiche.NomPrenom);
    return lignes;
}

int LigneRetrouvee(Liste liste, const QStringList& lignes, int ligne, const QStringList& maintenant)
{
    const QByteArray vu = lignes[ligne].toUtf8();
    const Choisi choisi{liste, LigneSurListe(lignes, ligne), [vu](const QByteArray& rec) { return rec == vu; },
                        lignes[ligne]};
    const QList<int> n = RetrouveChoisis(int(maintenant.size()), [&](int i) { return maintenant[i - 1].toUtf8(); },
                                         {choisi});
    return n.isEmpty() ? -1 : n.first() - 1;
}

QStringList Classes()
{
    QStringList classes;
    plat::RecordReader fichier(plat::toRead(DossierDonnees + QStringLiteral("classe.ini")), FicheClasse::Length);
    const int n = fichier.count();
    for (int i = 1; i <= n; ++i)
        classes << vb::Trim(FicheClasse::read(fichier.read(i)).nom);
    fichier.close();
    return classes;
}

bool MemeClasse(const FicheAssiduite& fiche, const QString& classe)
{
    return vb::Trim(fiche.NomCours) == vb::Trim(classe);
}

std::vector<JourRegistre> JoursDeLaPeriode(const QDate& debut, const QDate& fin)
{
    std::vector<JourRegistre> jours = JoursParDate(debut);
    if (jours.empty())
        throw plat::Error(3021); // the first day of the period is not registered
    // The first day is always handled; the walk stops at the first day after the end.
    const auto apres = std::find_if(jours.begin() + 1, jours.end(), [&fin](const JourRegistre& j) { return j.jour > fin; });
    jours.erase(apres, jours.end());
    return jours;
}

namespace {

void etapeJour(EcranRapport& ecran)
{
    EtatRapport& etat = ecran.etat();
    etat.DateDebut = JourChoisi(ecran);
    ecran.videListRec();
    ecran.montreListRec(false);
    etat.NumJour = float(NumeroDuJour(etat.DateDebut));
}

void listeClasses(EcranRapport& ecran)
{
    const QStringList classes = Classes();
    for (const QString& c : classes) {
        ecran.ajouteListRec(c);
        ecran.montreListRec(true);
    }
    ecran.setMessagerie(QStringLiteral("Cliquez deux fois sur la classe choisie"));
}

// The row the chosen line showed, in the list as it is now (read by lit once a line is found
// chosen; a file that cannot be read ends the call as any other): from 0, or -1 when it is gone
// or cannot be told from a twin, said; the caller then lists it again for a new choice.
int retrouve(EcranRapport& ecran, Liste liste, const std::function<QStringList()>& lit)
{
    const QStringList lignes = ecran.lignesListRec();
    const int ligne = LigneChoisie(ecran);
    if (ligne >= lignes.size())
        throw plat::Error(IndiceListeInvalide, plat::errorText(IndiceListeInvalide));
    const QStringList maintenant = lit();
    int n = -1;
    try {
        n = LigneRetrouvee(liste, lignes, ligne, maintenant);
    } catch (const plat::Error& e) {
        // Only the refusal of a twin can come here: nothing is lost, the caller lists it
        // afresh for a new choice.
        AfficheErreur(e, ui::vbExclamation);
        return -1;
    }
    if (n < 0)
        ListeChangee();
    return n;
}

// false when the class chosen is gone or not told from a twin: the classes are listed again and
// the state goes back, so that the next double-click is a new choice.
bool etapeClasse(EcranRapport& ecran, int etatDuChoix)
{
    QStringList classes;
    const int n = retrouve(ecran, Liste::ClassesRapports, [&] { return classes = Classes(); });
    ecran.videListRec();
    if (n < 0) {
        ecran.etat().EtatAffichage = etatDuChoix;
        listeClasses(ecran);
        return false;
    }
    ecran.etat().ChoixRapport = classes[n];
    return true;
}

void listeEleves(EcranRapport& ecran, int service)
{
    for (const QString& nom : LignesEleves(ElevesListes(service, true))) {
        ecran.ajouteListRec(nom);
        if (service == 3)
            ecran.montreListRec(true);
    }
    if (service != 3)
        ecran.montreListRec(true);
    ecran.setMessagerie(QStringLiteral("Cliquez deux fois sur l'élève choisi"));
}

void premierJour(EcranRapport& ecran)
{
    ecran.etat().DateDebut = JourChoisi(ecran);
    ecran.videListRec();
    ListeJours(ecran);
}

void secondJour(EcranRapport& ecran)
{
    EtatRapport& etat = ecran.etat();
    etat.DateFin = JourChoisi(ecran);
    ecran.videListRec();
    ecran.montreListRec(false);
    if (etat.DateFin >= etat.DateDebut) {
        etat.DateDebutTriee = etat.DateDebut;
    } else {
        etat.DateDebutTriee = etat.DateFin;
        etat.DateFin = etat.DateDebut;
    }
    ecran.videListRec();
}

} // namespace

void EtapesJour(EcranRapport& ecran, const std::function<void(Sortie&)>& corps)
{
    Appel([&](Sortie& sortie) {
        std::optional<int>& etat = ecran.etat().EtatAffichage;
        if (etat == 10) {
            etat = 11;
            etapeJour(ecran);
            corps(sortie);
        }
    });
}

void EtapesJourClasse(EcranRapport& ecran, bool imprChaqueAppel, const std::function<void(Sortie&)>& corps)
{
    Appel([&](Sortie& sortie) {
        std::optional<int>& etat = ecran.etat().EtatAffichage;
        if (etat == 21)
            etat = 22;
        if (etat == 20) {
            etat = 21;
            etapeJour(ecran);
        }
        if (etat == 21)
            listeClasses(ecran);
        if (etat == 22 && etapeClasse(ecran, 21))
            corps(sortie);
        if (imprChaqueAppel)
            ecran.activeImpr(true);
    });
}

void EtapesEntreDates(EcranRapport& ecran, const std::function<void(Sortie&)>& corps)
{
    Appel([&](Sortie& sortie) {
        std::optional<int>& etat = ecran.etat().EtatAffichage;
        if (etat == 31)
            etat = 32;
        if (etat == 30) {
            etat = 31;
            premierJour(ecran);
        }
        if (etat == 32) {
            secondJour(ecran);
            corps(sortie);
        }
    });
}

void EtapesClasseEntreDates(EcranRapport& ecran, bool imprChaqueAppel, const std::function<void(Sortie&)>& corps)
{
    Appel([&](Sortie& sortie) {
        std::optional<int>& etat = ecran.etat().EtatAffichage;
        if (etat == 42)
            etat = 43;
        if (etat == 41)
            etat = 42;
        if (etat == 40) {
            etat = 41;
            premierJour(ecran);
        }
        if (etat == 42) {
            secondJour(ecran);
            listeClasses(ecran);
        }
        if (etat == 43 && etapeClasse(ecran, 42))
            corps(sortie);
        if (imprChaqueAppel)
            ecran.activeImpr(true);
    });
}

void EtapesEleveEntreDates(EcranRapport& ecran, int service, bool imprChaqueAppel,
                           const std::function<void(Sortie&, const FicheAssiduite&)>& corps)
{
    Appel([&](Sortie& sortie) {
        EtatRapport& e = ecran.etat();
        std::optional<int>& etat = e.EtatAffichage;
        if (etat == 52)
            etat = 53;
        if (etat == 51)
            etat = 52;
        if (etat == 50) {
            etat = 51;
            premierJour(ecran);
        }
        if (etat == 52) {
            secondJour(ecran);
            listeEleves(ecran, service);
        }
        if (etat == 53) {
            // The record the line showed, found again among those listed now: the roll is
            // not followed, what is read is only looked at.
            QList<FicheAssiduite> eleves;
            const int n = retrouve(ecran, Liste::ElevesRapports, [&] {
                eleves = ElevesListes(service, false);
                return LignesEleves(eleves);
            });
            ecran.videListRec();
            if (n < 0) {
                etat = 52;
                listeEleves(ecran, service);
            } else {
                e.ChoixRapport = vb::Trim(eleves[n].NomPrenom);
                corps(sortie, eleves[n]);
            }
        }
        if (imprChaqueAppel)
            ecran.activeImpr(true);
    });
}

} // namespace rapports
