#include "maintenance/restauration.h"
#include "accounts/fichiersfinanciers.h"
#include "attendance/entry/journalremise.h"
#include "db/database.h"
#include "kernel/anneedossier.h"
#include "kernel/globals.h"
#include "kernel/journaux.h"
#include "kernel/messages.h"
#include "kernel/verroudonnees.h"
#include "maintenance/dossiers.h"
#include "maintenance/sauvegarde.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/vb.h"
#include "ui/dialogs.h"
#include "ui/form.h"
#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>
#include <optional>

namespace {

const QString Titre = QStringLiteral("Perlinor - Restauration");
const QString Cinq = QStringLiteral("     ");

bool commenceParTilde(const QString& nom)
{
    return vb::Trim(nom).startsWith(u'~');
}

// The refusal, with its cause when it is known.
void erreurRestauration(const QString& cause = {})
{
    QString texte = QStringLiteral("Une erreur s'est produite. Restauration abandonnée.");
    if (!cause.isEmpty())
        texte += QStringLiteral("\n\n") + cause;
    ui::MsgBox(texte);
}

// Why the backup folder cannot be read, from the check of the folder typed.
QString causeDossier(const plat::Error& e, const QString& source)
{
    switch (e.number()) {
    case plat::DeviceUnavailable:
        return QStringLiteral("Le lecteur ") + source.left(2) + QStringLiteral(" n'est pas disponible.");
    case plat::PathNotFound:
        return QStringLiteral("Le répertoire ") + source + QStringLiteral(" n'existe pas.");
    default:
        if (!e.refusedPath().isEmpty()) // closed to this account: named with its owner
            return e.description() + QStringLiteral(" Rien n'a été restauré.");
        return TexteErreur(e) + QStringLiteral(" : ") + source;
    }
}

QString disquePlein()
{
    return QStringLiteral("Le disque du répertoire de travail ") + DossierDonnees
        + QStringLiteral(" est plein : il n'a pas la place de recevoir les fichiers de la sauvegarde. Faites de la "
                         "place sur ce disque, puis recommencez.");
}

QString lectureSeule()
{
    return QStringLiteral("Le répertoire de travail ") + DossierDonnees
        + QStringLiteral(" est en lecture seule : aucun de ses fichiers ne peut être remplacé.");
}

// Why a file of the backup could not be copied into the data folder.
QString causeCopie(const plat::Error& e, const QString& source)
{
    const int n = e.number();
    if (e.cause() == plat::Error::Cause::DiskFull)
        return disquePlein();
    if (n == plat::FileNotFound && !plat::fileExists(source))
        return QStringLiteral("Le fichier ") + source + QStringLiteral(" de la sauvegarde n'existe plus.");
    if (!e.refusedPath().isEmpty()) // closed to this account, not damaged: named with its owner
        return e.description();
    if (!FichierLisible(source))
        return QStringLiteral("Le fichier ") + source
            + QStringLiteral(" de la sauvegarde ne peut pas être lu (support endommagé ou retiré ?).");
    if (n == plat::PermissionDenied)
        return lectureSeule();
    return TexteErreur(e) + QStringLiteral(" : ") + source;
}

// Why the copies could not take their places.
QString causeRemplacement(const plat::Error& e)
{
    const int n = e.number();
    if (e.cause() == plat::Error::Cause::DiskFull)
        return disquePlein();
    if (QFileInfo(e.refusedPath()).isFile()) // one file closed to this account, not the folder
        return e.description();
    if (n == plat::PermissionDenied)
        return lectureSeule();
    return TexteErreur(e) + QStringLiteral(" : ") + DossierDonnees;
}

// The folder question, asked until an answer is accepted; nullopt when it is left empty.
std::optional<QString> demandeDossier()
{
    const QString proposition = PropositionRestauration();
    QString invite = QStringLiteral("Entrez Le lecteur et le chemin de la sauvegarde sous la forme "
                                    "'lecteur:\\chemin'... ou bien, par exemple A:\\ pour une disquette.");
    for (;;) {
        const QString reponse = ui::InputBox(invite, Titre, proposition);
        if (reponse.isEmpty())
            return std::nullopt;
        const QString dossier = DossierSource(reponse);
        QString refus;
        if (dossier.mid(1, 2) != QLatin1String(":\\"))
            refus = QStringLiteral("Le chemin commence par un nom de lecteur suivi de : et, s'il y a ensuite un nom "
                                   "de répertoire, d'un anti-slash \\ que l'on obtient en appuyant simultanément "
                                   "sur AltGr et la touche 8 du haut.");
        else if (MemeDossier(dossier, DossierDonnees))
            refus = QStringLiteral("Vous ne pouvez pas restaurer à partir du répertoire de travail, mais à partir "
                                   "d'une sauvegarde.");
        if (refus.isEmpty())
            return dossier;
        ui::MsgBox(refus);
        invite = refus;
    }
}

// The mode question, asked again until 1 to 4 is given; 0 when it is left empty.
int demandeMode()
{
    const QString invite = QStringLiteral("Voulez-vous : \n"
                                          "  1 - Restaurer tous les fichiers présents sur votre sauvegarde\n"
                                          " 2 - Restaurer les fichiers manquants dans votre répertoire de travail (")
        + DossierDonnees
        + QStringLiteral(")\n 3 - Restaurer tous les fichiers présents dans votre répertoire de travail (")
        + DossierDonnees
        + QStringLiteral(")\n  4 - Restaurer un fichier\n\nVeuillez entrer le n° correspondant à votre choix.");
    for (;;) {
        const QString reponse = ui::InputBox(invite);
        if (reponse.isEmpty())
            return 0;
        const int mode = NumeroChoisi(reponse);
        if (mode >= 1 && mode <= 4)
            return mode;
    }
}

// What stands in the working folder at a backup file's name. A folder, a FIFO or a link to
// nothing there is no missing file: the copy over it stops, naming it.
plat::Entry dejaLa(const plat::ResolvedFolder& donnees, const QString& nom)
{
    return plat::entryAt(donnees.file(nom));
}

// Modes 1 to 3: the files to restore, the questions of mode 2 asked on the way.
QStringList choisitFichiers(int mode, const QStringList& liste, QString& ajoutes)
{
    QStringList choisis;
    const plat::ResolvedFolder donnees = DossierDonneesResolu();
    for (const QString& nom : liste) {
        if (commenceParTilde(nom))
            continue;
        const plat::Entry la = dejaLa(donnees, nom);
        const bool estPresent = la != plat::Entry::None;
        // Mode 2 takes what is neither missing nor a file too, for the copy to name it.
        if (mode == 1 || (mode == 3 && estPresent) || (mode == 2 && estPresent && la != plat::Entry::File)) {
            choisis += nom;
        } else if (mode == 2 && !estPresent) {
            const int r = ui::MsgBox(QStringLiteral("Le fichier ") + nom
                                         + QStringLiteral(" n'existe pas dans votre répertoire de travail ")
                                         + DossierDonnees + QStringLiteral(" . Voulez-vous l'ajouter ?"),
                                     ui::vbYesNo + ui::vbQuestion);
            if (r == ui::vbYes) {
                choisis += nom;
                ajoutes += Cinq + nom;
            }
        }
    }
    return choisis;
}

// Mode 4: the number of the file chosen (from 1), 0 when the question is left empty.
int choisitUnFichier(const QStringList& liste)
{
    QString invite;
    for (int i = 0; i < liste.size(); ++i)
        if (!commenceParTilde(liste[i]))
            invite += Cinq + vb::Str(i + 1) + u'-' + liste[i];
    invite += QStringLiteral("\n\nVeuillez entrer le n° du fichier à restaurer");
    for (;;) {
        const QString reponse = ui::InputBox(invite);
        if (reponse.isEmpty())
            return 0;
        const int p = NumeroChoisi(reponse);
        // A "~" file is not offered, so its number is no choice either.
        if (p >= 1 && p <= liste.size() && !commenceParTilde(liste[p - 1]))
            return p;
        ui::MsgBox(QStringLiteral("Le n° entré est invalide. Choisissez-en un autre"));
    }
}

// A database's copy must open, with the same tables, as its source does, before any data file
// is replaced. A source that does not open itself (a file of an older format) is restored as
// it is, its copy checked by its size only.
void verifieBase(const QString& source, const QString& copie, const QString& nom)
{
    QStringList tables;
    try {
        // The backup is only read: nothing, not even a damage mark, is written beside it on its medium.
        tables = db::Database::openToRead(source)->tableNames();
    } catch (const plat::Error&) {
        // A source that does not open itself (an older format) is restored as it is, checked by its size.
        return;
    }
    bool pareille = false;
    try {
        pareille = db::Database::open(copie, true)->tableNames() == tables;
    } catch (const plat::Error&) {
        // A copy that does not open is refused just below.
    }
    if (!pareille)
        throw plat::Error(plat::PathFileAccessError,
                          QStringLiteral("La copie de ") + nom + QStringLiteral(" faite dans ") + DossierDonnees
                              + QStringLiteral(" ne s'ouvre pas comme sa sauvegarde (erreur du disque ?) : elle "
                                               "n'a pas été mise en place."));
}

// The restore's journal's lines for the start that follows it: the reset's step before the restore
// (the attendance files restored over a reset not done), and the accounts' journal set aside.
const QString SuiteRemise = QStringLiteral("REMISE\t");
const QString SuiteComptes = QStringLiteral("COMPTES");
// The accounts' journal was not whole: set aside however the restore ends, never put back.
const QString SuiteComptesAbime = QStringLiteral("COMPTES\tABIME");

// What a restore of the attendance files over a reset at etape says of it ("" when it had
// nothing left to do).
QString remiseRemplacee(EtapeRemise etape)
{
    if (etape == EtapeRemise::Aucune || etape == EtapeRemise::DatesVidees)
        return {};
    return QStringLiteral("La remise à zéro des présences qui attendait (") + CheminJournalRemise()
        + QStringLiteral(") ne sera pas faite : les fichiers des présences restaurés la remplacent.")
        + (etape == EtapeRemise::JoursGardes
               ? QStringLiteral(" Les jours qu'elle avait mis de côté restent dans ") + DossierDonnees
                   + QStringLiteral("DATESVG.SVG.")
               : QString());
}

QString misDeCoteNonRejoue(const QString& journal, const QString& pourquoi)
{
    return QStringLiteral("Le journal ") + journal
        + QStringLiteral(" d'une modification des comptes interrompue n'a pas pu être rejoué") + pourquoi
        + QStringLiteral(" : il a été mis de côté sous ") + journal
        + QStringLiteral(".BAD, et cette modification n'est pas faite ; les fichiers des comptes sont ceux de la "
                         "sauvegarde.");
}

bool restaure(const QStringList& noms, const QRegularExpression& motif)
{
    for (const QString& nom : noms)
        if (motif.match(vb::Trim(nom)).hasMatch())
            return true;
    return false;
}

// The journals that would act on the files a restore brings back, settled or set aside around
// its swap, so that what it restored is what stays: the accounts' journal is played first (then
// the folder holds no torn accounts), or, when it cannot be and the accounts files are among those
// restored, set aside just before the swap; the attendance reset's journal, when the attendance
// files are restored, says "dates vidées" during the swap (a start then neither empties nor copies
// them) and goes once they are in place. A failed swap puts both back.
class JournauxRestaures {
public:
    explicit JournauxRestaures(const QStringList& noms)
    {
        static const QRegularExpression presences(QStringLiteral("^(ELEVES2\\.PRS|DATES\\.MDB|Nombre\\.jrs)$"),
                                                  QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression comptes(QStringLiteral("^(finances|comptes|classes|chapitres)\\.f..$"),
                                                QRegularExpression::CaseInsensitiveOption);
        if (restaure(noms, presences)) {
            QString texte;
            remise_ = LitEtapeRemise(&texte);
            if (remise_ == EtapeRemise::Illisible)
                throw plat::Error(plat::PathFileAccessError,
                                  texte + QStringLiteral(" Aucun fichier n'a été restauré ; recommencez ensuite la "
                                                         "restauration."));
        }
        const FichiersFinanciers fichiers(DossierDonnees);
        journalComptes_ = JournalComptes(fichiers);
        if (plat::entryAt(journalComptes_) == plat::Entry::None)
            return;
        const FinChangementInterrompu fin = TermineChangementInterrompu(fichiers, JournalAbime::Laisse);
        if (fin.issue.error) {
            const plat::Error& e = *fin.issue.error;
            // A journal not whole: set aside by avant(), once this restore's journal says so, so that
            // a kill from there is settled, and said, by the next start.
            if (fin.journalAbime) {
                comptesAbime_ = true;
                comptesDeCote_ = true;
                comptesRestaures_ = restaure(noms, comptes);
                note_ += QStringLiteral("Le journal ") + journalComptes_
                    + QStringLiteral(" d'une modification des comptes interrompue était incomplet ou abîmé : il "
                                     "n'a pas été joué, et il a été mis de côté sous ")
                    + JournalComptesMisDeCote(fichiers)
                    + (comptesRestaures_
                           ? QStringLiteral(". Les fichiers des comptes restaurés sont ceux de la sauvegarde.")
                           : QStringLiteral(". Cette restauration ne ramène pas les fichiers des comptes : la "
                                            "modification qu'il devait terminer n'a peut-être été faite qu'en "
                                            "partie, et les soldes des comptes, des classes et des chapitres "
                                            "peuvent ne plus correspondre aux opérations. Lancez la « Réparation "
                                            "des bases » (menu Paramètres) pour les recalculer ; s'il manque une "
                                            "opération ou s'il y en a une de trop, restaurez les fichiers des "
                                            "comptes de la sauvegarde."));
                return;
            }
            // Left as it is when it acts on none of the files brought back: the accounts' opening
            // says it again.
            if (restaure(noms, comptes) && plat::entryAt(journalComptes_) != plat::Entry::None) {
                // Only a file is set aside: a folder or a link there is named and left as it stands.
                const FormeJournal forme = LitJournal(DossierDonnees, JournalNomme("~COMPTES.JNL")).forme;
                if (forme == FormeJournal::Dossier || forme == FormeJournal::Special || forme == FormeJournal::Lien
                    || forme == FormeJournal::LienMort) {
                    note_ += e.description()
                        + QStringLiteral(" Les fichiers des comptes restaurés sont ceux de la sauvegarde.");
                    return;
                }
                comptesDeCote_ = true;
                comptesRestaures_ = true;
                note_ += misDeCoteNonRejoue(journalComptes_, QStringLiteral(" (") + TexteErreur(e) + u')');
            }
        }
    }

    // What the restore's journal carries, so that a start finishing or undoing its swap sets
    // these journals as apres() or annule() would have.
    QStringList suites() const
    {
        QStringList l;
        if (remise_ != EtapeRemise::Aucune)
            l << SuiteRemise + QString::number(int(remise_));
        if (comptesDeCote_ && comptesRestaures_)
            l << SuiteComptes;
        if (comptesAbime_)
            l << SuiteComptesAbime;
        return l;
    }

    // Whether the file goes into the restore: the days a begun reset put aside stay.
    bool restaurable(const QString& nom) const
    {
        return remise_ != EtapeRemise::JoursGardes || nom.compare(QLatin1String("DATESVG.SVG"), Qt::CaseInsensitive) != 0;
    }

    // Once the restore's journal stands, before its first swap: a kill from here finishes the
    // restore, whose files these journals must then not act on. Raises plat::Error, and the
    // restore is undone.
    void avant()
    {
        if (remise_ == EtapeRemise::AFaire || remise_ == EtapeRemise::JoursGardes) {
            EcritEtapeRemise(EtapeRemise::DatesVidees);
            remiseChangee_ = true;
        }
        if (comptesDeCote_) {
            try {
                plat::replaceFile(plat::UngroupedPath(plat::Ungrouped::WholeFolder, journalComptes_), plat::UngroupedPath(plat::Ungrouped::WholeFolder, journalComptes_ + QStringLiteral(".BAD")));
                comptesMis_ = true;
            } catch (const plat::Error&) {
                remetRemise();
                throw;
            }
        }
    }

    // The swap failed: the folder as it was, journals too. Run once the files are back, before
    // the undo's journal goes, and again when the swap stops (a second run does nothing more).
    void annule() noexcept
    {
        if (comptesMis_ && !comptesAbime_)
            try {
                plat::rename(plat::UngroupedPath(plat::Ungrouped::WholeFolder, journalComptes_ + QStringLiteral(".BAD")), plat::UngroupedPath(plat::Ungrouped::WholeFolder, journalComptes_));
                comptesMis_ = false;
            } catch (const plat::Error& e) {
                // Still set aside: its change is not finished, and the restore's refusal says so
                // (nonRemis()); the accounts' opening says it again while it stands.
                nonRemis_ = QStringLiteral("Le journal ") + journalComptes_
                    + QStringLiteral(" d'une modification des comptes interrompue n'a pas pu être remis à sa place (")
                    + TexteErreur(e) + QStringLiteral(") : il reste sous ") + journalComptes_
                    + QStringLiteral(".BAD, et la modification qu'il devait terminer n'est pas faite.");
            }
        remetRemise();
    }

    // What annule() could not put back, in French ("" when nothing).
    const QString& nonRemis() const { return nonRemis_; }

    // The restore stopped: a journal not whole that avant() did not reach is set aside now (no swap
    // is under way), as its play would have; true when it was.
    bool metDeCoteAbime() const
    {
        if (!comptesAbime_ || comptesMis_)
            return false;
        return TermineChangementInterrompu(FichiersFinanciers(DossierDonnees)).journalRefuse
            && plat::entryAt(journalComptes_ + QStringLiteral(".BAD")) != plat::Entry::None;
    }

    // The files in place. What was left undone, in French ("" when nothing).
    QString apres()
    {
        if (remise_ != EtapeRemise::Aucune) {
            try {
                EcritEtapeRemise(EtapeRemise::Aucune);
            } catch (const plat::Error&) {
                // "dates vidées" stays: a start alone only builds a missing attendance file from it
            }
            const QString remplacee = remiseRemplacee(remise_);
            if (!remplacee.isEmpty())
                note_ += (note_.isEmpty() ? QString() : QStringLiteral("\n\n")) + remplacee;
        }
        return note_;
    }

private:
    void remetRemise() noexcept
    {
        if (!remiseChangee_)
            return;
        try {
            EcritEtapeRemise(remise_);
            remiseChangee_ = false;
        } catch (const plat::Error&) {
            // "dates vidées" stays: nothing is emptied or copied again from it
        }
    }

    EtapeRemise remise_ = EtapeRemise::Aucune;
    bool remiseChangee_ = false;
    QString journalComptes_;
    bool comptesDeCote_ = false;
    bool comptesAbime_ = false;     // not whole: set aside whatever comes of the restore
    bool comptesRestaures_ = false; // the accounts files among those restored
    bool comptesMis_ = false; // set aside by avant(), put back by annule()
    QString note_;
    QString nonRemis_;
};

} // namespace

namespace {

QString restaureDepuis(const QString& source, const QStringList& noms, const RemplacementFichiers::Operations* operations)
{
    // What a backup killed there left goes first: on a small key its copies take the room, and a
    // set it had half swapped in is finished or dropped. So does what killed backups left in the
    // other folders they were writing into; what there is to say of those the next start says.
    try {
        RegleCiblesSauvegardesInterrompues(false);
    } catch (const plat::Error&) {
        // the list stays as it was: the next start settles its folders and says why it could not
    }
    RegleSauvegardeInterrompue(source);
    // A mixed or unfinished set would put files of two backups side by side.
    if (SauvegardeIncomplete(source))
        throw plat::Error(plat::PathFileAccessError, RefusSauvegardeIncomplete(source));
    // A restore's journal left in the data folder is the start's to settle: never written over.
    for (const char* nom : {"~RESTAUR.JNL", "~RESTAUR.ANN"}) {
        const JournalProgramme& journal = JournalNomme(nom);
        const LectureJournal lu = LitJournal(DossierDonnees, journal);
        if (!lu.present())
            continue;
        const QString constat = lu.constat(journal);
        throw plat::Error(plat::PathFileAccessError,
                          (constat.isEmpty() ? QStringLiteral("Une restauration interrompue a laissé son journal ")
                                                   + lu.chemin + u'.'
                                             : constat)
                              + QStringLiteral(" Aucun fichier n'a été restauré. ")
                              + (constat.isEmpty() ? QStringLiteral("Relancez Perlinor : il la terminera ou l'annulera.")
                                                   : lu.quoiFaire(journal)));
    }
    ui::Hourglass sablier;
    JournauxRestaures journaux(noms);
    std::optional<RemplacementFichiers> r;
    try {
        if (operations)
            r.emplace(DossierDonnees, *operations);
        else
            r.emplace(DossierDonnees);
        // What stands at a name in the data folder that is no file (a folder, a FIFO, a link to
        // nothing) is never replaced: the restore stops before its first copy, naming it.
        const plat::ResolvedFolder dossier(DossierDonnees);
        for (const QString& nom : noms)
            if (journaux.restaurable(nom))
                if (const QString lienVers = LienVers(dossier.file(nom)),
                    quoi = lienVers.isEmpty() ? NonFichier(dossier.file(nom)) : lienVers;
                    !quoi.isEmpty()) {
                    // A link to something that exists is taken away: the file restored takes its
                    // name. Anything else may be mended where it points.
                    const bool lien = !lienVers.isEmpty();
                    throw plat::Error(plat::PathFileAccessError,
                                      QStringLiteral("Le fichier ") + DossierDonnees + nom
                                          + QStringLiteral(" du répertoire de travail est ") + quoi
                                          + QStringLiteral(" : la sauvegarde ne peut pas le remplacer. Rien n'a été "
                                                           "restauré. ")
                                          + (lien ? QStringLiteral("Retirez ce lien (au besoin avec l'administrateur de "
                                                                   "l'ordinateur), puis recommencez : le fichier de la "
                                                                   "sauvegarde prendra sa place.")
                                                  : QStringLiteral("Retirez-le ou rendez accessible ce qu'il désigne, "
                                                                   "puis recommencez.")));
                }
        // Each failure carries its cause as its description.
        for (const QString& nom : noms) {
            if (!journaux.restaurable(nom))
                continue;
            QString copie;
            try {
                copie = r->ajoute(source + nom, nom);
            } catch (const plat::Error& e) {
                throw plat::Error(e.number(), causeCopie(e, source + nom));
            }
            if (nom.endsWith(QLatin1String(".mdb"), Qt::CaseInsensitive))
                verifieBase(source + nom, copie, nom);
        }
        // A journal annule() could not put back keeps the undo's journal, whose lines have the
        // next start put it back.
        const auto defaite = [&journaux] {
            journaux.annule();
            if (!journaux.nonRemis().isEmpty())
                throw plat::Error(plat::PathFileAccessError, journaux.nonRemis());
        };
        try {
            r->valide({[&journaux] { journaux.avant(); }, defaite, journaux.suites()});
        } catch (const plat::Error& e) {
            // Files left half swapped: the start that ends their journal sets these journals too.
            if (!r->reste().isEmpty())
                throw plat::Error(e.number(), causeRemplacement(e) + QStringLiteral("\n\n") + r->reste());
            journaux.annule();
            throw plat::Error(e.number(), causeRemplacement(e));
        }
    } catch (const plat::Error& e) {
        r.reset();
        journaux.metDeCoteAbime();
        if (!journaux.nonRemis().isEmpty() && !e.description().contains(journaux.nonRemis()))
            throw plat::Error(e.number(), e.description() + QStringLiteral("\n\n") + journaux.nonRemis());
        throw;
    }
    return journaux.apres();
}

} // namespace

QString RestaureDepuis(const QString& source, const QStringList& noms, const RemplacementFichiers::Operations* operations)
{
    // An accounts journal set aside, by this restore or before it, is said on every way out: the
    // accounts may be torn until the repair runs.
    const auto avis = [](const QString& dit) {
        const FichiersFinanciers fichiers(DossierDonnees);
        const QString a = AvisJournalMisDeCote(fichiers);
        return a.isEmpty() || dit.contains(JournalComptesMisDeCote(fichiers)) ? QString() : a;
    };
    QString note;
    try {
        note = restaureDepuis(source, noms, operations);
    } catch (const plat::Error& e) {
        const QString a = avis(e.description());
        if (a.isEmpty())
            throw;
        throw plat::Error(e.number(), e.description() + QStringLiteral("\n\n") + a);
    }
    const QString a = avis(note);
    return a.isEmpty() ? note : note + (note.isEmpty() ? QString() : QStringLiteral("\n\n")) + a;
}

QString SuiteRestaurationInterrompue(RepriseRestauration issue, const QStringList& suites)
{
    const bool terminee = issue == RepriseRestauration::Terminee;
    const bool annulee = issue == RepriseRestauration::Annulee;
    if (issue == RepriseRestauration::Aucune || issue == RepriseRestauration::Bloquee)
        return {};
    std::optional<EtapeRemise> remise;
    bool comptes = false;
    bool abime = false;
    for (const QString& ligne : suites) {
        bool ok = false;
        const int n = ligne.startsWith(SuiteRemise) ? ligne.mid(SuiteRemise.size()).toInt(&ok) : -1;
        if (ok && n > int(EtapeRemise::Aucune) && n <= int(EtapeRemise::DatesVidees))
            remise = EtapeRemise(n);
        comptes = comptes || ligne == SuiteComptes;
        abime = abime || ligne == SuiteComptesAbime;
    }
    QStringList notes;
    // The reset's step: none once the restored files are in place, as before the restore once
    // the swap is undone.
    if (remise && (terminee || annulee)) {
        try {
            EcritEtapeRemise(terminee ? EtapeRemise::Aucune : *remise);
            if (terminee && !remiseRemplacee(*remise).isEmpty())
                notes << remiseRemplacee(*remise);
        } catch (const plat::Error& e) {
            notes << QStringLiteral("Le fichier ") + CheminJournalRemise()
                    + QStringLiteral(", qui dit où en est la remise à zéro des présences, n'a pas pu être écrit (")
                    + TexteErreur(e)
                    + (terminee ? QStringLiteral(") : supprimez-le avant de saisir des jours, sans quoi la remise à "
                                                 "zéro qui attendait viderait les présences restaurées.")
                                : QStringLiteral(") : la remise à zéro des présences qui attendait ne sera peut-être "
                                                 "pas faite. Relancez Perlinor quand ce dossier pourra être écrit."));
        }
    }
    const FichiersFinanciers fichiers(DossierDonnees);
    const QString journal = JournalComptes(fichiers);
    const QString deCote = JournalComptesMisDeCote(fichiers);
    // The accounts' journal the restore set aside: set aside when the restored accounts files are
    // in place, put back when the swap is undone (the accounts' opening then plays it).
    if (((comptes && terminee) || (abime && (terminee || annulee))) && plat::entryAt(journal) == plat::Entry::File) {
        try {
            plat::replaceFile(plat::UngroupedPath(plat::Ungrouped::WholeFolder, journal), plat::UngroupedPath(plat::Ungrouped::WholeFolder, deCote));
        } catch (const plat::Error& e) {
            notes << QStringLiteral("Le journal ") + journal
                    + QStringLiteral(" d'une modification des comptes interrompue n'a pas pu être mis de côté (")
                    + TexteErreur(e)
                    + QStringLiteral(") : il agirait sur les fichiers des comptes restaurés. Supprimez-le avant "
                                     "d'ouvrir la gestion financière.");
        }
    } else if (comptes && annulee && !abime && plat::entryAt(journal) == plat::Entry::None
               && plat::entryAt(deCote) == plat::Entry::File) {
        try {
            plat::rename(plat::UngroupedPath(plat::Ungrouped::WholeFolder, deCote), plat::UngroupedPath(plat::Ungrouped::WholeFolder, journal));
            notes << QStringLiteral("Le journal ") + journal
                    + QStringLiteral(" d'une modification des comptes interrompue, que la restauration avait mis de "
                                     "côté, est remis en place : la gestion financière terminera cette modification "
                                     "à son ouverture.");
        } catch (const plat::Error&) {
            // said below: still set aside
        }
    }
    if (plat::entryAt(deCote) != plat::Entry::None) {
        if (comptes && terminee)
            notes << misDeCoteNonRejoue(journal, {});
        else
            notes << QStringLiteral("Le journal ") + deCote
                    + QStringLiteral(", mis de côté, dit qu'une modification des comptes n'a peut-être été faite "
                                     "qu'en partie : les soldes des comptes, des classes et des chapitres peuvent ne "
                                     "plus correspondre aux opérations. Lancez la « Réparation des bases » (menu "
                                     "Paramètres) pour les recalculer ; s'il manque une opération ou s'il y en a une "
                                     "de trop, restaurez les fichiers des comptes de la sauvegarde.");
    }
    return notes.join(QStringLiteral("\n\n"));
}

QString PropositionRestauration()
{
    if (!SauvegardeNumeroPrise(DossierDonnees, 1))
        return QString();
    int k = 1;
    while (k < 99 && SauvegardeNumeroPrise(DossierDonnees, k + 1))
        ++k;
    return DossierDonnees + QStringLiteral("Svg") + QString::number(k);
}

QString DossierSource(const QString& reponse)
{
    const QString t = vb::Trim(reponse);
    return t.endsWith(u'\\') ? reponse : t + u'\\';
}

int NumeroChoisi(const QString& reponse)
{
    double v = 0;
    try {
        v = vb::Val(reponse);
    } catch (const plat::Error&) {
        return 0; // too large to be any choice
    }
    if (v != std::floor(v) || v < 1 || v > 32767)
        return 0;
    return static_cast<int>(v);
}

void RestaureFichiers(const RemplacementFichiers::Operations* operations)
{
    // Refused at once while another program of the school has the folder open: its files would
    // be replaced under it. The questions come before the lock, which is taken (and the other
    // programs looked for again) only when the files begin to change: an open question holds
    // no other program of the school.
    const QString titre = QStringLiteral("Perlinor - Restauration");
    if (!OperationPossible(titre))
        return;
    std::optional<OperationDossier> operation;
    const auto commence = [&] {
        operation.emplace(titre, QStringLiteral("restauration d'une sauvegarde"));
        return operation->obtenue();
    };
    const std::optional<QString> source = demandeDossier();
    if (!source)
        return;
    QStringList liste;
    try {
        VerifieDossier(source->left(2), source->mid(2));
        liste = FichiersDuDossier(*source);
    } catch (const plat::Error& e) {
        erreurRestauration(causeDossier(e, *source));
        return;
    }
    const int mode = demandeMode();
    if (mode == 0)
        return;
    // A name of the backup that is no file (a FIFO, a link to nothing) is no file the listing
    // gives: restoring every file without it would lose it in silence. Nothing is restored.
    if (mode != 4) {
        QStringList etranges;
        try {
            for (const QString& n : NomsLaisses(*source, liste))
                if (!n.endsWith(QStringLiteral(" (un dossier)")))
                    etranges << n;
        } catch (const plat::Error& e) {
            erreurRestauration(causeDossier(e, *source));
            return;
        }
        if (!etranges.isEmpty()) {
            erreurRestauration(QStringLiteral("La sauvegarde ") + *source
                               + QStringLiteral(" contient ce qui ne peut pas être restauré :\n\n     ")
                               + etranges.join(QStringLiteral("\n     "))
                               + QStringLiteral("\n\nRien n'a été restauré. Retirez-le de la sauvegarde ou "
                                                "restaurez les autres fichiers un par un."));
            return;
        }
    }
    try {
        if (mode == 4) {
            const int p = choisitUnFichier(liste);
            if (p == 0)
                return;
            const QString& nom = liste[p - 1];
            // Over what is no file, the copy names what stands there: nothing to overwrite.
            if (dejaLa(DossierDonneesResolu(), nom) == plat::Entry::File
                && ui::MsgBox(QStringLiteral("Le fichier ") + nom
                                  + QStringLiteral(" existe déjà. Voulez-vous l'écraser par sa sauvegarde ?"),
                              ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2)
                    != ui::vbYes) {
                ui::MsgBox(QStringLiteral("Abandon de la procédure de restauration"));
                return;
            }
            if (!commence())
                return;
            const QString note = RestaureDepuis(*source, {nom}, operations);
            operation.reset(); // said once the folder is let go: no other program waits on a box
            DitCeQueLeVerrouAttendait();
            ui::MsgBox(QStringLiteral("Restauration effectuée"));
            if (!note.isEmpty())
                ui::MsgBox(note, ui::vbInformation, Titre);
            return;
        }
        QString ajoutes;
        const QStringList noms = choisitFichiers(mode, liste, ajoutes);
        if (!commence())
            return;
        QString note = RestaureDepuis(*source, noms, operations);
        if (mode == 1)
            if (const QString annee = RetireAnneeDossierAbsenteDe(noms); !annee.isEmpty())
                note += (note.isEmpty() ? QString() : QStringLiteral("\n")) + annee;
        operation.reset();
        DitCeQueLeVerrouAttendait();
        if (mode == 2)
            ui::MsgBox(QStringLiteral("Les fichiers suivants ont été rajoutés à votre répertoire de travail\n\n")
                       + ajoutes);
        else
            ui::MsgBox(QStringLiteral("Restauration terminée."));
        if (!note.isEmpty())
            ui::MsgBox(note, ui::vbInformation, Titre);
    } catch (const plat::Error& e) {
        operation.reset();
        DitCeQueLeVerrouAttendait();
        erreurRestauration(e.description());
    }
}
