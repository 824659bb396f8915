#include "maintenance/reprise.h"
#include "kernel/anneedossier.h"
#include "kernel/configuration.h"
#include "kernel/globals.h"
#include "kernel/journaux.h"
#include "kernel/messages.h"
#include "kernel/verroudonnees.h"
#include "maintenance/changementannee.h"
#include "maintenance/dossiers.h"
#include "maintenance/propos.h"
#include "maintenance/remplacement.h"
#include "maintenance/restauration.h"
#include "maintenance/sauvegarde.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/vb.h"
#include "ui/dialogs.h"

namespace {

const QString TitreRestauration = QStringLiteral("Perlinor - Restauration");
const QString TitreChangement = QStringLiteral("Perlinor - Changement d'année scolaire");
const QString Interrompue = QStringLiteral("Une restauration a été interrompue avant sa fin (arrêt de l'ordinateur "
                                           "ou du programme).");

const QString RestaurerDeNouveau = QStringLiteral("Restaurez de nouveau la même sauvegarde (onglet Restauration, "
                                                  "« Restaurer tous les fichiers ») avant de saisir quoi que ce soit.");

QString listeCopies(const QStringList& copies)
{
    return copies.join(QStringLiteral(", "));
}

// What to do about a journal that was not followed.
QString quoiFaire(const BlocageRestauration& b, const QStringList& copies)
{
    switch (b.cause) {
    case BlocageRestauration::Cause::Illisible:
        return QStringLiteral(" Perlinor ne touche à rien. Lancez Perlinor depuis le compte d'utilisateur ") + b.compte
            + QStringLiteral(", à qui appartient ce journal : il terminera ou annulera la restauration. Ou demandez à "
                             "l'administrateur de l'ordinateur de rendre ce fichier lisible par tous les comptes.");
    case BlocageRestauration::Cause::Etranger:
        return QStringLiteral(" Perlinor ne peut pas savoir quels fichiers la restauration a déjà remplacés, et ne "
                              "touche à rien")
            + (copies.isEmpty() ? QStringLiteral(".")
                                : QStringLiteral(" : ses copies ") + listeCopies(copies)
                       + QStringLiteral(" (~RSTn.TMP : un fichier de la sauvegarde ; ~RSVn.TMP : un fichier d'avant "
                                        "la restauration) restent dans ")
                       + DossierDonnees + u'.')
            + QStringLiteral(" Les fichiers de ce dossier peuvent être en partie ceux d'avant la restauration et en "
                             "partie ceux de la sauvegarde. Demandez à l'administrateur de l'ordinateur de retirer ce "
                             "qui se trouve à la place du journal, puis relancez Perlinor (il retirera ces copies) et ")
            + RestaurerDeNouveau.left(1).toLower() + RestaurerDeNouveau.mid(1);
    case BlocageRestauration::Cause::Systeme:
        break;
    }
    return QStringLiteral(" Ses fichiers (dont le nom commence par ~RS ou ~RESTAUR) restent tels quels : ne les "
                          "supprimez pas. Vérifiez que ce dossier peut être écrit (disque protégé en écriture, droits "
                          "d'accès, disque plein), puis relancez Perlinor : il essaiera de nouveau.");
}

// false when the session must stop. suite: what the journals of the restore left to say. What
// the settling says goes to dit, shown once the folder is no longer held whole.
bool signaleRestauration(RepriseRestauration r, const BlocageRestauration& blocage, const CompteRenduReprise& rendu,
                         const QString& suite, Propos& dit)
{
    const QString apres = suite.isEmpty() ? QString() : QStringLiteral("\n\n") + suite;
    switch (r) {
    case RepriseRestauration::Aucune:
        return true;
    case RepriseRestauration::Terminee:
        dit.dit(Interrompue + QStringLiteral(" Elle vient d'être terminée : tous les fichiers de la sauvegarde "
                                                "sont en place dans ")
                       + DossierDonnees + QLatin1Char('.') + apres,
                   ui::vbInformation, TitreRestauration);
        return true;
    case RepriseRestauration::Annulee:
        dit.dit(Interrompue + QStringLiteral(" Elle a été annulée : les fichiers de ") + DossierDonnees
                       + QStringLiteral(" sont tous tels qu'ils étaient avant elle. Vous pouvez la recommencer.")
                       + apres,
                   ui::vbInformation, TitreRestauration);
        return true;
    case RepriseRestauration::CopiesRetirees:
        dit.dit(Interrompue + QStringLiteral(" Elle a été annulée : elle n'avait remplacé aucun fichier de ")
                       + DossierDonnees + QStringLiteral(", et ses copies (") + listeCopies(rendu.copies)
                       + QStringLiteral(") ont été retirées. Vous pouvez la recommencer.") + apres,
                   ui::vbInformation, TitreRestauration);
        return true;
    case RepriseRestauration::SansJournal:
        dit.dit(Interrompue + QStringLiteral(" Son journal manque, mais les copies qu'elle a laissées dans ")
                       + DossierDonnees + QStringLiteral(" (") + listeCopies(rendu.copies)
                       + QStringLiteral(") montrent qu'elle avait commencé à remplacer des fichiers : ceux de ce "
                                        "dossier peuvent être en partie ceux d'avant la restauration et en partie "
                                        "ceux de la sauvegarde. Ces copies ont été retirées. ")
                       + RestaurerDeNouveau + apres,
                   ui::vbExclamation, TitreRestauration);
        return true;
    case RepriseRestauration::Bloquee:
        dit.dit(Interrompue + QStringLiteral(" Elle n'a pu être ni terminée ni annulée dans ") + DossierDonnees
                       + QStringLiteral(".\n\n") + blocage.texte + quoiFaire(blocage, rendu.copies)
                       + QStringLiteral("\n\nLe programme s'arrête, pour que rien ne soit saisi dans un dossier "
                                        "fait peut-être en partie de la sauvegarde et en partie des fichiers "
                                        "d'avant."),
                   ui::vbCritical, TitreRestauration);
        return false;
    }
    return true;
}

// The backup's files put back, and the year the change left.
bool remetAvantChangement(const MarqueChangementAnnee& m, Propos& dit)
{
    QStringList noms;
    QString note;
    try {
        // The mark names the folder to copy from: it must be a backup of this data folder (a whole
        // one, with its configuration file's copy), never the program's or the data folder itself.
        const QString config = CheminConfig();
        const QString dossierConfig = config.left(config.lastIndexOf(u'\\') + 1);
        if (MemeDossier(m.sauvegarde, DossierDonnees) || MemeDossier(m.sauvegarde, DossierProgramme)
            || MemeDossier(m.sauvegarde, dossierConfig)
            || !plat::fileExists(m.sauvegarde + QStringLiteral("PERLIN32.INI")))
            throw plat::Error(plat::PathFileAccessError,
                              QStringLiteral("le répertoire ") + m.sauvegarde + QStringLiteral(" que nomme ")
                                  + CheminMarqueChangement()
                                  + QStringLiteral(" n'est pas une sauvegarde de ce dossier des données ; aucun "
                                                   "fichier n'en a été copié"));
        // The configuration file's copy is not a data file: the year is put back in it below.
        for (const QString& nom : FichiersDuDossier(m.sauvegarde))
            if (!vb::Trim(nom).startsWith(u'~')
                && nom.compare(QLatin1String("PERLIN32.INI"), Qt::CaseInsensitive) != 0)
                noms << nom;
        if (noms.isEmpty())
            throw plat::Error(plat::FileNotFound);
        note = RestaureDepuis(m.sauvegarde, noms);
    } catch (const plat::Error& e) {
        dit.dit(QStringLiteral("La sauvegarde ") + m.sauvegarde + QStringLiteral(" n'a pas pu être restaurée (")
                       + TexteErreur(e)
                       + QStringLiteral(") : vos fichiers sont restés tels qu'ils étaient. Si elle est sur un "
                                        "support amovible, mettez-le en place et relancez Perlinor."),
                   ui::vbExclamation, TitreChangement);
        return false;
    }
    if (const QString annee = RetireAnneeDossierAbsenteDe(noms); !annee.isEmpty())
        note += (note.isEmpty() ? QString() : QStringLiteral("\n")) + annee;
    QString texte = QStringLiteral("Vos fichiers ont été remis tels qu'ils étaient avant le changement d'année "
                                   "scolaire, depuis la sauvegarde ")
        + m.sauvegarde + QLatin1Char('.');
    try {
        EcritEnregistrementConfig(4, vb::Str(m.annee));
        AnneeScolaire = m.annee;
    } catch (const plat::Error& e) {
        texte += QStringLiteral(" L'année scolaire n'a pas pu être remise dans ") + CheminConfig()
            + QStringLiteral(" (") + TexteErreur(e) + QStringLiteral(") : corrigez-la dans les paramètres.");
    }
    try {
        EffaceMarqueChangement();
    } catch (const plat::Error&) {
        // the question comes again at the next start; the files are already as they were
    }
    if (!note.isEmpty())
        texte += QStringLiteral("\n\n") + note;
    dit.dit(texte, ui::vbInformation, TitreChangement);
    return true;
}

QString debutChangementInterrompu()
{
    return QStringLiteral("Le changement d'année scolaire commencé n'a pas été terminé (arrêt de l'ordinateur ou du "
                          "programme) : l'année, les présences et les classes des élèves peuvent n'être changées "
                          "qu'en partie.");
}

// arret: the mark stands but this account cannot read it; said, nothing done, and the session
// stops (what it would enter could be lost by the undo its owner may choose).
bool repriseChangement(bool& arret, Propos& dit, std::optional<MarqueChangementAnnee>* aDemander)
{
    if (!MarqueChangementPresente() || ChangementDeCetteSession())
        return false;
    FormeJournal forme = FormeJournal::Absent;
    QString constat;
    const auto marque = LitMarqueChangement(&forme, &constat);
    const JournalProgramme& journal = JournalNomme("~ANNEE.ENC");
    if (forme == FormeJournal::Illisible) {
        // Its owner may choose the undo: what this account would enter could be lost by it.
        dit.dit(QStringLiteral("Un changement d'année scolaire commencé n'a pas été terminé. ") + constat + u' '
                       + LitJournal(DossierDonnees, journal).quoiFaire(journal)
                       + QStringLiteral(" Perlinor, qui pourra alors la lire, vous proposera d'annuler ce "
                                        "changement ou de le garder. Le programme s'arrête."),
                   ui::vbCritical, TitreChangement);
        arret = true;
        return false;
    }
    const QString debut = debutChangementInterrompu();
    const bool fichier = forme == FormeJournal::Entier || forme == FormeJournal::Ancien || forme == FormeJournal::Vide
        || forme == FormeJournal::Coupe || forme == FormeJournal::Abime;
    if (!fichier) {
        // A folder, a device or a link at its name: named, left as it stands, and the session goes
        // on (the other programs stay refused while it is there).
        dit.dit(QStringLiteral("Un changement d'année scolaire a peut-être été interrompu : ") + constat + u' '
                       + LitJournal(DossierDonnees, journal).quoiFaire(journal)
                       + QStringLiteral(" La sauvegarde faite au début de ce changement n'est pas connue : si "
                                        "l'année, les présences ou les classes des élèves ne sont changées qu'en "
                                        "partie, restaurez-la vous-même (onglet Restauration)."),
                   ui::vbExclamation, TitreChangement);
        return false;
    }
    if (!marque) {
        // A file of ours, cut or damaged: its year and its backup are not taken from it.
        dit.dit(debut + (constat.isEmpty() ? QString() : u' ' + constat)
                       + QStringLiteral(" La sauvegarde faite à son début n'est pas connue : restaurez-la "
                                        "vous-même si besoin (onglet Restauration)."),
                   ui::vbExclamation, TitreChangement);
        try {
            EffaceMarqueChangement();
        } catch (const plat::Error&) {
            // said again at the next start
        }
        return false;
    }
    // Asked once the folder is shared again, then looked at anew under the whole lock.
    *aDemander = *marque;
    return false;
}

// The question of the undo, asked while the folder is only shared: another program's start is then
// refused at once by the mark, and never waits on the box.
bool demandeRemise(const MarqueChangementAnnee& marque)
{
    return ui::MsgBox(debutChangementInterrompu()
                          + QStringLiteral("\n\nRemet-on vos fichiers tels qu'ils étaient avant lui, depuis la "
                                           "sauvegarde ")
                          + marque.sauvegarde
                          + QStringLiteral(" ? (= oui)\nOu les garde-t-on tels qu'ils sont ? (= non)"),
                      ui::vbYesNo + ui::vbQuestion, TitreChangement)
        == ui::vbYes;
}

// The answer applied under the whole lock taken again, only to the mark it was given about: a mark
// gone or changed meanwhile is left to the next start. true when the year was put back.
bool appliqueRemise(const MarqueChangementAnnee& demandee, bool remettre, Propos& dit)
{
    if (!MarqueChangementPresente() || ChangementDeCetteSession())
        return false;
    const auto marque = LitMarqueChangement();
    if (!marque || marque->sauvegarde != demandee.sauvegarde || marque->annee != demandee.annee)
        return false;
    if (remettre)
        return remetAvantChangement(*marque, dit);
    try {
        EffaceMarqueChangement();
    } catch (const plat::Error& e) {
        dit.boite([e] { AfficheErreur(e, ui::vbExclamation); });
    }
    return false;
}

struct IssueReprise {
    bool anneeRemise = false; // the school year was put back (the caller shows the year again)
    bool arret = false;       // a restore could be neither finished nor undone: said to the user;
                              // nothing may be read or entered over the mixed folder
    std::optional<MarqueChangementAnnee> aDemander; // a change of year to undo or keep: asked
};

// Only under the exclusive lock, from OuvreSessionDonnees.
IssueReprise RepriseApresInterruption(Propos& dit)
{
    IssueReprise issue;
    BlocageRestauration blocage;
    CompteRenduReprise rendu;
    const RepriseRestauration reprise = ReprendRestauration(DossierDonnees, &blocage, &rendu);
    if (!signaleRestauration(reprise, blocage, rendu, SuiteRestaurationInterrompue(reprise, rendu.suites), dit)) {
        issue.arret = true;
        return issue;
    }
    RetireFichiersDeTravail();
    RetireCopiesSauvegardesInterrompues(DossierDonnees);
    try {
        const CiblesReglees cibles = RegleCiblesSauvegardesInterrompues();
        if (!cibles.avertissement.isEmpty())
            dit.avertit(cibles.avertissement);
        if (!cibles.info.isEmpty())
            dit.dit(cibles.info, ui::vbInformation, QStringLiteral("Perlinor"));
    } catch (const plat::Error& e) {
        // The list stays as it was: its folders are settled at a later start.
        dit.boite([e] { AfficheErreur(e, ui::vbExclamation); });
    }
    RetireCopieDates();
    issue.anneeRemise = repriseChangement(issue.arret, dit, &issue.aDemander);
    return issue;
}

} // namespace

void RetireFichiersDeTravail()
{
    try {
        plat::removeOwnTemporaries(plat::UngroupedPath(plat::Ungrouped::WholeFolder, DossierDonnees));
    } catch (const plat::Error&) {
        // a folder the drive map cannot find: the next start tries again
    }
    for (const QString& motif : {QStringLiteral("ELEVES2.PR$"), QStringLiteral("*.$$$"), QStringLiteral("~ficimp.tmp"),
                                 QStringLiteral("~requ.tmp")})
        try {
            for (const QString& nom : plat::dir(DossierDonnees + motif))
                plat::kill(plat::UngroupedPath(plat::Ungrouped::WholeFolder, DossierDonnees + nom));
        } catch (const plat::Error&) {
            // a leftover that cannot go is never read: the next start tries again
        }
}

EntreeSession OuvreSessionDonnees(const std::function<void(bool exclusif)>& premiersTravaux)
{
    EntreeSession entree;
    // A change of school year unfinished: no program opens the folder while another has it
    // open (the change's own, or one that would enter what its undo takes back).
    const QString refus = MarqueChangementPresente() && !ChangementDeCetteSession()
        ? QStringLiteral("Un changement d'année scolaire est en cours dans le dossier des données ") + DossierDonnees
            + QStringLiteral(" : il doit être terminé (bouton « Terminer la Mise à Jour » de Perlinor) ou annulé "
                             "avant que ce programme ne l'ouvre, sans quoi ce que vous y saisiriez pourrait être "
                             "perdu. Si Perlinor a été arrêté pendant ce changement, fermez tous les programmes "
                             "de l'école, puis relancez Perlinor seul : il vous proposera de l'annuler ou de le "
                             "garder.")
        : QString();
    const AccesDossier acces = EntreeDossierDonnees(refus);
    if (acces == AccesDossier::Refuse) {
        entree.continuer = false;
        return entree;
    }
    const bool exclusif = acces == AccesDossier::Exclusif;
    Propos dit;
    if (exclusif) {
        const IssueReprise r = RepriseApresInterruption(dit);
        if (r.arret) {
            QuitteDossierDonnees();
            dit.montre();
            entree.continuer = false;
            return entree;
        }
        entree.anneeRemise = r.anneeRemise;
        if (r.aDemander) {
            PartageDossierDonnees();
            dit.montre();
            const bool remettre = demandeRemise(*r.aDemander);
            if (EntreeDossierDonnees(refus) != AccesDossier::Exclusif) {
                QuitteDossierDonnees(); // refused, said: another program came meanwhile
                entree.continuer = false;
                return entree;
            }
            entree.anneeRemise = appliqueRemise(*r.aDemander, remettre, dit);
        }
    }
    if (premiersTravaux)
        premiersTravaux(exclusif);
    PartageDossierDonnees();
    dit.montre();
    return entree;
}
