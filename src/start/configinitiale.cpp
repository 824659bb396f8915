#include "start/configinitiale.h"
#include "start/demarrage.h"
#include "kernel/anneedossier.h"
#include "kernel/configuration.h"
#include "kernel/ficheimpression.h"
#include "kernel/globals.h"
#include "kernel/messages.h"
#include "platform/clock.h"
#include "platform/drivemap.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/recordfile.h"
#include "platform/textfile.h"
#include "platform/vb.h"
#include "ui/dialogs.h"

namespace {

const QString TitreConfig = QStringLiteral("Configuration");
const QString Perlinor = QStringLiteral("Perlinor");

// The proposal for the program folder: the current folder, "C:\Perlinor" at the root of C.
QString ProposeDossierProgramme()
{
    QString p;
    try {
        p = vb::Trim(plat::DriveMap::instance().curDir());
    } catch (const plat::Error&) {
        // no current folder to propose: the root rule below gives the default
    }
    if (!p.endsWith(QLatin1Char('\\')))
        p += QLatin1Char('\\');
    if (p == QStringLiteral("C:\\"))
        p = QStringLiteral("C:\\Perlinor");
    return p;
}

enum class Dossier { Pret, AutreDossier, Fin };

// Makes the data folder current, creating it when the user agrees.
Dossier PrepareDossierDonnees(const QString& donnees)
{
    auto& dm = plat::DriveMap::instance();
    try {
        dm.chDrive(donnees);
    } catch (const plat::Error& e) {
        if (e.number() == plat::DeviceUnavailable) {
            ui::MsgBox(QStringLiteral("Lecteur non trouvé ou inexistant"), ui::vbExclamation, Perlinor);
            return Dossier::AutreDossier;
        }
    }
    try {
        dm.chDir(donnees);
    } catch (const plat::Error& e) {
        if (e.number() != plat::PathNotFound)
            return Dossier::Pret;
        const int r = ui::MsgBox(QStringLiteral("Le répertoire n'existe pas. Faut-il le créer ?"),
                                 ui::vbYesNo + ui::vbExclamation, Perlinor);
        if (r != ui::vbYes) {
            AnnulationApplication();
            return Dossier::Fin;
        }
        try {
            dm.mkPath(plat::UngroupedPath(plat::Ungrouped::UserNamed, donnees));
        } catch (const plat::Error& e) {
            // Said once; the data-folder question comes again for another folder.
            DossierNonCree(donnees, e);
            return Dossier::AutreDossier;
        }
    }
    return Dossier::Pret;
}

// The school year the first start takes, said. From June on a school installs for the coming
// year as often as for the one that ends: both are offered, the coming one first in July and
// August. The school year runs from 1 August to 31 July (named by the year it ends).
int ChoisitAnneeScolaire()
{
    const QDate jour = plat::Clock::today();
    if (jour.month() < 6 || jour.month() > 8) {
        const int annee = AnneeScolaireDuJour();
        ui::MsgBox(QStringLiteral("Perlinor travaillera dans l'année scolaire %1 (du 01/08/%2 au 31/07/%3).")
                       .arg(NomAnneeScolaire(annee))
                       .arg(annee - 1)
                       .arg(annee),
                   ui::vbInformation, TitreConfig);
        return annee;
    }
    const int finit = jour.year();
    const int vient = finit + 1;
    const int r = ui::MsgBox(
        QStringLiteral("Dans quelle année scolaire Perlinor doit-il travailler ?\n\n"
                       "Oui : l'année scolaire %1, qui commence à la rentrée.\n"
                       "Non : l'année scolaire %2, qui %3.")
            .arg(NomAnneeScolaire(vient), NomAnneeScolaire(finit),
                 jour.month() == 8 ? QStringLiteral("vient de s'achever") : QStringLiteral("s'achève")),
        ui::vbYesNo + ui::vbQuestion + (jour.month() == 6 ? ui::vbDefaultButton2 : 0), TitreConfig);
    return r == ui::vbYes ? vient : finit;
}

// The year of a folder that tells it (its record, or an earlier version's register), said;
// otherwise chosen. nouveau: the folder holds neither record nor register, so this start makes
// it and writes its year.
int AnneeDeDepart(bool& nouveau)
{
    nouveau = false;
    std::optional<AnneeDuDossier> dossier;
    try {
        dossier = LitAnneeDuDossier();
    } catch (const plat::Error& e) {
        // Said, and the year chosen as for a folder that tells none; the record is left as it is.
        AfficheErreur(e, ui::vbExclamation);
        return ChoisitAnneeScolaire();
    }
    if (!dossier) {
        nouveau = !plat::fileExists(DossierDonnees + QStringLiteral("dates.mdb"))
               && plat::entryAt(CheminAnneeDossier()) == plat::Entry::None;
        return ChoisitAnneeScolaire();
    }
    const int annee = dossier->annee;
    QString mot = QStringLiteral("Le dossier des données %1 est dans l'année scolaire %2 (du 01/08/%3 au 31/07/%4)")
                      .arg(DossierDonnees, NomAnneeScolaire(annee))
                      .arg(annee - 1)
                      .arg(annee);
    if (dossier->duRegistre)
        mot += QStringLiteral(", celle des jours de son registre des présences");
    mot += QStringLiteral(" : Perlinor y travaillera.");
    if (EcartAnneeScolaire(annee, plat::Clock::today()) == EcartAnnee::EnRetard)
        mot += QStringLiteral(" Pour passer à l'année scolaire %1, ").arg(NomAnneeScolaire(annee + 1))
             + VoieChangementAnnee() + QLatin1Char('.');
    ui::MsgBox(mot, ui::vbInformation, TitreConfig);
    return annee;
}

} // namespace

bool ConfigInitiale()
{
    auto& dm = plat::DriveMap::instance();
    const QString reponse = ui::InputBox(
        QStringLiteral("Veuillez indiquer le lecteur et répertoire d'installation du logiciel Perlinor "
                       "(sous la forme lecteur:\\répertoire) s'il est différent de celui indiqué "
                       "ci-dessous, sinon validez"),
        TitreConfig, ProposeDossierProgramme());
    DossierConfig = QStringLiteral("C:\\KTREP");
    if (vb::Trim(reponse).isEmpty()) {
        AnnulationApplication();
        return false;
    }
    DossierProgramme = DossierAvecSeparateur(reponse);

    QString donnees;
    for (;;) {
        donnees = ui::InputBox(
            QStringLiteral("Veuillez indiquer le lecteur et répertoire où vous voulez installer les "
                           "fichiers de l'application (sous la forme lecteur:\\répertoire) si vous "
                           "voulez les séparer du répertoire précédent (non recommandé), sinon validez"),
            TitreConfig, DossierProgramme + QStringLiteral("datas"));
        if (vb::Trim(donnees).isEmpty()) {
            AnnulationApplication();
            return false;
        }
        const Dossier d = PrepareDossierDonnees(donnees);
        if (d == Dossier::Fin)
            return false;
        if (d == Dossier::Pret)
            break;
    }

    try {
        dm.chDrive(DossierProgramme);
        dm.chDir(DossierProgramme);
    } catch (const plat::Error&) {
        // a missing program folder is caught by the start module's folder check
    }

    const QString cd = ui::InputBox(
        QStringLiteral("Veuillez indiquer la lettre de votre lecteur de CD-ROM, lettre Z si vous n'en "
                       "avez pas d'installé"),
        TitreConfig, QStringLiteral("Z"));
    LecteurCDROM = vb::Left(vb::UCase(vb::Trim(cd)), 1);
    if (LecteurCDROM.isEmpty())
        LecteurCDROM = QStringLiteral("Z");

    // The folder's year is read in the folder chosen.
    DossierDonnees = DossierAvecSeparateur(donnees);
    bool nouveau = false;
    const int annee = AnneeDeDepart(nouveau);
    try {
        plat::RecordFile f(plat::UngroupedPath(plat::Ungrouped::ProgramFolder, CheminConfig()), FicheConfig::Length);
        f.write(1, FicheConfig{donnees}.write());
        f.write(2, FicheConfig{DossierProgramme}.write());
        f.write(3, FicheConfig{LecteurCDROM}.write());
        f.write(4, FicheConfig{vb::Str(annee)}.write());
        f.write(5, FicheConfig{QStringLiteral("OUI")}.write());
        f.close();
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
    }

    AnneeScolaire = annee;
    if (nouveau) {
        try {
            CreeAnneeDossier(plat::NewOnlyPath(CheminAnneeDossier()), AnneeDossier{annee, 0});
        } catch (const plat::Error& e) {
            AfficheErreur(e, ui::vbExclamation);
        }
    }

    try {
        CreeImpressionIni();
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
    }
    return true;
}
