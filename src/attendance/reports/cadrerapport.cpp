#include "attendance/reports/cadrerapport.h"
#include "attendance/entry/fichierpresences.h"
#include "attendance/entry/saisiejour.h"
#include "kernel/document.h"
#include "kernel/globals.h"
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

QString Nom60(const FicheAssiduite& fiche)
{
    return fiche.NomPrenom.leftJustified(60, u' ', true);
}

void LigneRapport(EcranRapport& ecran, Sortie& sortie, const FicheAssiduite& fiche, const QString& statut)
{
    ecran.ajouteAffpres(vb::Trim(fiche.NomPrenom) + statut);
    sortie.ligne(Nom60(fiche) + QLatin1Char('\t') + statut);
}

void ParcoursFiches(const std::function<void(const FicheAssiduite&, int)>& f)
{
    const auto fichier = OuvrePresences();
    const int n = fichier->count();
    for (int i = 1; i <= n; ++i)
        f(FicheAssiduite::read(fichier->read(i)), i);
    fichier->close();
}

FicheAssiduite LitFiche(int numero)
{
    // The number is that of the list the user chose from, read with the file as it stood.
    const auto fichier = OuvrePresences(false);
    if (numero < 1 || numero > fichier->count())
        throw plat::Error(63);
    return FicheAssiduite::read(fichier->read(numero));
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

void etapeClasse(EcranRapport& ecran)
{
    const int ligne = LigneChoisie(ecran);
    plat::RecordReader fichier(plat::toRead(DossierDonnees + QStringLiteral("classe.ini")), FicheClasse::Length);
    ecran.etat().ChoixRapport = vb::Trim(FicheClasse::read(fichier.read(ligne + 1)).nom);
    fichier.close();
    ecran.videListRec();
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
        if (etat == 22) {
            etapeClasse(ecran);
            corps(sortie);
        }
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
        if (etat == 43) {
            etapeClasse(ecran);
            corps(sortie);
        }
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
            e.FichesListees.clear();
            ParcoursFiches([&](const FicheAssiduite& fiche, int numero) {
                if (service != 3 && InscritAuService(fiche, service) != -1)
                    return;
                ecran.ajouteListRec(vb::Trim(fiche.NomPrenom));
                e.FichesListees.push_back(numero);
                if (service == 3)
                    ecran.montreListRec(true);
            });
            if (service != 3)
                ecran.montreListRec(true);
            ecran.setMessagerie(QStringLiteral("Cliquez deux fois sur l'élève choisi"));
        }
        if (etat == 53) {
            // The record of the line picked, even when another bears the same name.
            const int ligne = LigneChoisie(ecran);
            if (ligne >= int(e.FichesListees.size()))
                throw plat::Error(63);
            const FicheAssiduite fiche = LitFiche(e.FichesListees[size_t(ligne)]);
            e.ChoixRapport = vb::Trim(fiche.NomPrenom);
            ecran.videListRec();
            corps(sortie, fiche);
        }
        if (imprChaqueAppel)
            ecran.activeImpr(true);
    });
}

} // namespace rapports
