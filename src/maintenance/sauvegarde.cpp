#include "maintenance/sauvegarde.h"
#include "db/datafilecopy.h"
#include "kernel/configuration.h"
#include "kernel/globals.h"
#include "kernel/messages.h"
#include "maintenance/dossiers.h"
#include "platform/drivemap.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/vb.h"
#include "ui/dialogs.h"
#include "ui/form.h"
#include <QRegularExpression>

namespace {

const QString Titre = QStringLiteral("Perlinor - Sauvegarde");

void avertit(const QString& texte)
{
    ui::MsgBox(texte, ui::vbExclamation, Titre);
}

void lecteurIndisponible(const QString& lecteur)
{
    avertit(QStringLiteral("Lecteur ") + lecteur + QStringLiteral(" indisponible..."));
}

void mauvaisChemin(const plat::Error& e)
{
    avertit(TexteErreur(e) + QStringLiteral(" Mauvais nom de chemin. Peut-être avez-vous mis un anti-slash à la "
                                            "fin ?... Dans ce cas, retirez le."));
}

// The target folder checked, and created (one level) when it is missing. false when the
// backup must stop; the user has been told why.
bool prepareCible(const CibleSauvegarde& cible)
{
    try {
        VerifieDossier(cible.lecteur, cible.dossier);
        return true;
    } catch (const plat::Error& e) {
        switch (e.number()) {
        case plat::DeviceUnavailable:
            lecteurIndisponible(cible.lecteur);
            return false;
        case plat::PathNotFound:
            break;
        default:
            mauvaisChemin(e);
            return false;
        }
    }
    avertit(QStringLiteral("Répertoire inexistant... Création"));
    try {
        plat::DriveMap::instance().mkDir(cible.chemin.chopped(1));
        VerifieDossier(cible.lecteur, cible.dossier);
    } catch (const plat::Error& e) {
        // A parent missing or a refused creation: said once, never asked again in a loop.
        avertit(TexteErreur(e) + QStringLiteral(" Création du répertoire impossible..."));
        return false;
    }
    return true;
}

enum class Copie { Faite, Sautee, Arret };

// A file left out names its cause: cause receives it.
Copie copie(const QString& source, const QString& cible, const CibleSauvegarde& c, QString& cause)
{
    try {
        db::copyDataFile(source, cible);
        return Copie::Faite;
    } catch (const plat::Error& e) {
        // A source whose bytes cannot be read is no wrong path: that file alone is left out.
        if (e.number() == 61 || e.number() == 3026) {
            cause = QStringLiteral("disque plein");
            return Copie::Sautee;
        }
        if ((e.number() == plat::PathFileAccessError || e.number() == 3043) && plat::fileExists(source)
            && !FichierLisible(source)) {
            cause = QStringLiteral("illisible");
            return Copie::Sautee;
        }
        if (e.number() == plat::FileNotFound || e.number() == plat::DeviceUnavailable
            || e.number() == plat::PathFileAccessError)
            ui::setHourglass(false); // the backup ends on this message
        cause = e.description();
        switch (e.number()) {
        case plat::FileNotFound:
            ui::MsgBox(QStringLiteral("Fichier manquant ") + source + QStringLiteral(" - ") + cible);
            return Copie::Arret;
        case plat::DeviceUnavailable:
            lecteurIndisponible(c.lecteur);
            return Copie::Arret;
        case plat::PathFileAccessError:
            mauvaisChemin(e);
            return Copie::Arret;
        default:
            return Copie::Sautee;
        }
    }
}

} // namespace

int RetireCopiesSauvegardesInterrompues(const QString& dossierDonnees)
{
    static const QRegularExpression numerote(QStringLiteral("^SVG[0-9]+$"), QRegularExpression::CaseInsensitiveOption);
    int retirees = 0;
    QStringList noms;
    try {
        noms = plat::dir(dossierDonnees + QStringLiteral("SVG*"), true);
    } catch (const plat::Error&) {
        return 0; // a data folder that cannot be listed: the next backup there cleans
    }
    for (const QString& nom : noms)
        if (numerote.match(nom).hasMatch())
            retirees += plat::removeOwnTemporaries(dossierDonnees + nom + u'\\');
    return retirees;
}

QString PropositionSauvegarde()
{
    int n = 1;
    while (n < 99 && SauvegardeNumeroPrise(DossierDonnees, n))
        ++n;
    return DossierDonnees + QStringLiteral("SVG") + QString::number(n);
}

CibleSauvegarde CheminCible(const QString& reponse)
{
    CibleSauvegarde c;
    c.chemin = vb::UCase(vb::Trim(reponse));
    if (!c.chemin.endsWith(u'\\'))
        c.chemin += u'\\';
    c.lecteur = c.chemin.left(2);
    c.dossier = c.chemin.mid(2);
    return c;
}

IssueSauvegarde Sauvegarde(int& typeSauvegarde, QString* dossier)
{
    const QString reponse = ui::InputBox(
        QStringLiteral("Entrez Le lecteur et le chemin de la sauvegarde sous la forme 'lecteur:\\chemin'...Vous "
                       "pouvez conserver celui qui est proposé, ou bien en proposer un nouveau, vide de tout "
                       "fichier, par exemple A:\\ pour une disquette vierge formatée."),
        Titre, PropositionSauvegarde());
    if (reponse.isEmpty()) {
        typeSauvegarde = 10;
        return IssueSauvegarde::Annulee;
    }
    const CibleSauvegarde cible = CheminCible(reponse);
    if (!prepareCible(cible))
        return IssueSauvegarde::Echouee;
    if (dossier)
        *dossier = cible.chemin;
    // A backup killed on the way left its hidden copies there: on a small key they would take
    // the room this one needs.
    plat::removeOwnTemporaries(cible.chemin);

    QStringList copies;
    QStringList manquees;
    {
        ui::Hourglass sablier;
        auto copieUn = [&](const QString& source, const QString& nom) {
            QString cause;
            const Copie r = copie(source, cible.chemin + nom, cible, cause);
            if (r == Copie::Faite)
                copies += nom;
            else if (r == Copie::Sautee)
                manquees += nom + QStringLiteral(" (") + cause + u')';
            return r != Copie::Arret;
        };
        if (typeSauvegarde == 1) {
            if (!copieUn(DossierDonnees + QStringLiteral("Eleves2000.MDB"), QStringLiteral("Eleves2000.MDB")))
                return IssueSauvegarde::Echouee;
        } else {
            QStringList fichiers;
            try {
                fichiers = FichiersDuDossier(DossierDonnees);
            } catch (const plat::Error& e) {
                AfficheErreur(e, ui::vbExclamation);
                return IssueSauvegarde::Echouee;
            }
            for (const QString& nom : fichiers)
                if (!vb::Trim(nom).startsWith(u'~') && !copieUn(DossierDonnees + nom, nom))
                    return IssueSauvegarde::Echouee;
            if (!copieUn(CheminConfig(), QStringLiteral("PERLIN32.INI")))
                return IssueSauvegarde::Echouee;
        }
    }

    QString texte;
    if (typeSauvegarde != 1) {
        texte = QStringLiteral("Fichiers sauvegardés :\n\n");
        for (const QString& nom : copies)
            texte += QStringLiteral("     ") + nom;
    }
    ui::MsgBox(texte, ui::vbInformation, Titre);
    if (manquees.isEmpty())
        return IssueSauvegarde::Faite;
    QString liste = QStringLiteral("Les fichiers suivants n'ont pas pu être sauvegardés :\n\n");
    for (const QString& nom : manquees)
        liste += QStringLiteral("     ") + nom;
    avertit(liste);
    return IssueSauvegarde::Echouee;
}
