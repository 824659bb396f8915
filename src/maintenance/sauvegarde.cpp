#include "maintenance/sauvegarde.h"
#include "accounts/fichiersfinanciers.h"
#include "attendance/entry/journalremise.h"
#include "db/datafilecopy.h"
#include "kernel/configuration.h"
#include "kernel/globals.h"
#include "kernel/journaux.h"
#include "kernel/messages.h"
#include "kernel/verroudonnees.h"
#include "maintenance/dossiers.h"
#include "maintenance/propos.h"
#include "maintenance/remplacement.h"
#include "platform/drivemap.h"
#include "platform/encoding.h"
#include "platform/error.h"
#include "platform/etatfichier.h"
#include "platform/files.h"
#include "platform/folderlock.h"
#include "platform/steplock.h"
#include "platform/textfile.h"
#include "platform/vb.h"
#include "ui/waitwindow.h"
#include "ui/dialogs.h"
#include "ui/form.h"
#include <QApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <functional>
#include <optional>
#include <utility>
#include <vector>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString Titre = QStringLiteral("Perlinor - Sauvegarde");
// Written before a backup copies over an older one file by file (no room for both sets), removed
// once every file is there: a folder holding it is no whole set.
const JournalProgramme& journalMarque()
{
    return JournalNomme("~SAUVEG.INC");
}
const QString MarqueIncomplete = QString::fromLatin1(journalMarque().nom);
// The step lock of a backup folder: one backup at a time settles, copies and swaps there, so
// that the copies and the journal in it are the holder's alone.
const QString EtapeSauvegarde = QStringLiteral("sauvegarde");

// The backup folders outside the data folder that its backups are writing into, one line each
// (one per backup under way), written before a backup's first write there and taken away after
// its last: a start finds there what a killed one left, wherever it wrote. A line the start found
// on a missing drive and said is kept with MarqueDite before it, so that it is said only once.
struct GroupeCibles {
    static constexpr char step[] = "ciblessauvegarde";
    static constexpr char what[] = "la liste des sauvegardes en cours";
    static constexpr const char* files[] = {"~SAUVEG.CIB"};
};
using VerrouCibles = plat::GroupLock<GroupeCibles>;
const QChar MarqueDite = u'*';

const JournalProgramme& journalCibles()
{
    return JournalNomme("~SAUVEG.CIB");
}

// The lines of the list; nullopt when what stands at its name is no whole list of ours, which lu
// then tells.
std::optional<QStringList> lignesCibles(const VerrouCibles& verrou, LectureJournal& lu)
{
    lu = LitJournal(verrou.file(), journalCibles());
    if (!lu.present())
        return QStringList();
    if (!lu.entier())
        return std::nullopt;
    return plat::fromAnsi(lu.contenu).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

// Written whole in one rename; none left when it names nothing. Only called on a whole list.
void ecritCibles(const VerrouCibles& verrou, const QStringList& lignes)
{
    const plat::WritePath fichier = verrou.file();
    if (lignes.isEmpty()) {
        if (plat::entryAt(fichier.windows()) == plat::Entry::File)
            plat::kill(fichier);
        return;
    }
    const QString texte = lignes.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    plat::writeFileAtomically(fichier, ScelleJournal(plat::toAnsi(texte)));
}

// The list changed under its lock from its reading to its write; false, nothing written, when
// what stands at its name is no whole list of ours (the start names it).
bool changeCibles(const std::function<void(QStringList&)>& change)
{
    const VerrouCibles verrou(DossierDonnees);
    LectureJournal lu;
    std::optional<QStringList> lignes = lignesCibles(verrou, lu);
    if (!lignes)
        return false;
    const QStringList avant = *lignes;
    change(*lignes);
    if (*lignes != avant)
        ecritCibles(verrou, *lignes);
    return true;
}

// A numbered backup folder of the data folder: the start settles those without a list.
bool dansDonnees(const QString& cible)
{
    static const QRegularExpression numerote(QStringLiteral("\\\\SVG[0-9]+\\\\$"),
                                             QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = numerote.match(cible);
    return m.hasMatch() && MemeDossier(cible.left(m.capturedStart() + 1), DossierDonnees);
}

// The target folder on the list for as long as this backup may write there.
class CibleNotee {
public:
    explicit CibleNotee(const QString& cible)
    {
        if (dansDonnees(cible))
            return;
        try {
            // What stands at the list's name, no list of ours, is the start's to name: this backup
            // then goes on unlisted.
            if (changeCibles([&cible](QStringList& lignes) { lignes.append(cible); }))
                cible_ = cible;
        } catch (const plat::Error&) {
            // Unlisted (the data folder refused the line): what a kill of this backup would leave
            // in its folder goes at the next backup there, as it always did.
        }
    }
    ~CibleNotee()
    {
        if (cible_.isEmpty())
            return;
        try {
            // A list taken over by something else meanwhile is left: the start names it.
            changeCibles([this](QStringList& lignes) {
                if (const qsizetype i = lignes.indexOf(cible_); i >= 0)
                    lignes.removeAt(i);
            });
        } catch (const plat::Error&) {
            // The line stays: the next start settles that folder, where this backup left nothing,
            // and takes it away.
        }
    }
    CibleNotee(const CibleNotee&) = delete;
    CibleNotee& operator=(const CibleNotee&) = delete;

private:
    QString cible_;
};

std::function<void(const char*)>& crochet()
{
    static std::function<void(const char*)> c;
    return c;
}

void etape(const char* nom)
{
    if (crochet())
        crochet()(nom);
}

// Beside the step's file, the folder held shared: a backup of an account that cannot use that
// file holds the folder whole in its place, which it cannot while another backup holds the step
// by its file, nor this one after it. false when such a backup holds the folder now.
bool tientDossier(const plat::StepLock& etape, std::optional<plat::FolderLock>& dossier, const QString& chemin)
{
    if (!etape.held() || etape.byFolder())
        return etape.held();
    dossier.emplace(chemin);
    // A backup this one's step refused takes the folder whole for an instant, to take away the
    // lock file it made: that instant is waited out, a backup holding the folder whole is not.
    const QDeadlineTimer fin(2000);
    while (dossier->lock(plat::FolderLock::Mode::Shared) == plat::FolderLock::Result::HeldExclusive) {
        if (fin.hasExpired())
            return false;
        QThread::msleep(5);
    }
    return true;
}

// The backup folder's lock file (made by the backup's locks, or left by a killed backup) and the
// backup's step file (this backup's or a killed one's): removed once they are let go, so that a
// backup leaves no file of the program's own in the folder. They go under the folder held whole,
// taken without waiting: a backup running there now (another program's) holds it, and its files
// are its locks. The step's file goes only while this program holds the step: none is then left
// holding a lock on a file gone from the folder (one that opened it before takes the lock again
// on the file at the name). Never the data folder's, which its sessions hold.
class FichierVerrouFait {
public:
    explicit FichierVerrouFait(const QString& dossier)
        : dossier_(dossier), donnees_(MemeDossier(dossier, DossierDonnees))
    {
    }
    ~FichierVerrouFait()
    {
        if (donnees_)
            return;
        plat::FolderLock tout(dossier_);
        if (tout.lock(plat::FolderLock::Mode::Exclusive) != plat::FolderLock::Result::Taken)
            return; // another program holds the folder: the files are its locks now
        try {
            const QString etape = dossier_ + plat::StepLock::fileName(EtapeSauvegarde);
            const plat::StepLock uneALaFois(dossier_, EtapeSauvegarde, plat::StepLock::Wait::None);
            if (uneALaFois.held() && !uneALaFois.byFolder() && plat::entryAt(etape) == plat::Entry::File)
                plat::kill(plat::UngroupedPath(plat::Ungrouped::Backup, etape));
        } catch (const plat::Error&) {
            // a step file left holds no data: every listing of the folder skips it
        }
        try {
            if (plat::entryAt(dossier_ + plat::FolderLock::fileName()) == plat::Entry::File)
                plat::kill(plat::UngroupedPath(plat::Ungrouped::Backup, dossier_ + plat::FolderLock::fileName()));
        } catch (const plat::Error&) {
            // a lock file left holds no data: every listing of the folder skips it
        }
    }
    FichierVerrouFait(const FichierVerrouFait&) = delete;
    FichierVerrouFait& operator=(const FichierVerrouFait&) = delete;

private:
    QString dossier_;
    bool donnees_;
};

// The mark of a set no restore may take, in the backup's folder under its own lock.
void marqueIncomplete(const QString& dossier)
{
    plat::writeFileAtomically(
        plat::UngroupedPath(plat::Ungrouped::Backup, dossier + MarqueIncomplete),
        ScelleJournal(plat::toAnsi(QStringLiteral("Sauvegarde incomplète : elle ne peut pas être restaurée.\r\n"))));
}

// Whether what stands at the mark's name can be taken away once the set is whole: anything but
// a folder holding something (whose content is no mark of ours). Otherwise the refusal's text.
QString marqueNonRetirable(const QString& dossier)
{
    const LectureJournal lu = LitJournal(dossier, journalMarque());
    if (lu.forme != FormeJournal::Dossier || QDir(plat::DriveMap::instance().resolve(lu.chemin)).isEmpty())
        return {};
    return QStringLiteral("La sauvegarde n'a pas été faite : ") + lu.constat(journalMarque())
        + QStringLiteral(" Ce dossier n'est pas vide : Perlinor ne le retire pas, et aucune restauration ne prendra "
                         "cette sauvegarde tant qu'il sera là. Demandez à l'administrateur de l'ordinateur de le "
                         "retirer, ou choisissez un autre répertoire. Rien n'a été copié.");
}

// The mark taken away whatever stands at its name, once the set it marks is whole: a plain file,
// a link (never what it points to), a FIFO, an empty folder. Raises plat::Error naming it.
void retireMarque(const plat::WritePath& marque)
{
    const QByteArray n = QFile::encodeName(marque.native());
    struct ::stat st {};
    if (::lstat(n.constData(), &st) != 0 && errno == ENOENT)
        return;
    const int fait = S_ISDIR(st.st_mode) ? ::rmdir(n.constData()) : ::unlink(n.constData());
    if (fait != 0) {
        const int err = errno;
        throw plat::Error(plat::PathFileAccessError,
                          QStringLiteral("la marque de sauvegarde incomplète ") + marque.windows()
                              + QStringLiteral(" n'a pas pu être retirée (")
                              + plat::systemCause(err) + QStringLiteral(")."));
    }
}

// A set whose swap had begun and whose journal was taken away may be part old, part new: marked
// so that no restore takes it.
void marqueSiMelangee(RepriseRestauration reprise, const QString& dossier)
{
    if (reprise != RepriseRestauration::SansJournal)
        return;
    try {
        marqueIncomplete(dossier);
    } catch (const plat::Error&) {
        // the folder cannot be written: no backup goes there either
    }
}

void lecteurIndisponible(Propos& dit, const QString& lecteur)
{
    dit.avertit(QStringLiteral("Lecteur ") + lecteur + QStringLiteral(" indisponible..."));
}

void mauvaisChemin(Propos& dit, const plat::Error& e)
{
    dit.avertit(TexteErreur(e) + QStringLiteral(" Mauvais nom de chemin. Peut-être avez-vous mis un anti-slash à la "
                                            "fin ?... Dans ce cas, retirez le."));
}

// The target folder checked, and created (one level) when it is missing. false when the
// backup must stop; the user has been told why.
bool prepareCible(const CibleSauvegarde& cible, Propos& dit)
{
    try {
        VerifieDossier(cible.lecteur, cible.dossier);
        return true;
    } catch (const plat::Error& e) {
        switch (e.number()) {
        case plat::DeviceUnavailable:
            lecteurIndisponible(dit, cible.lecteur);
            return false;
        case plat::PathNotFound:
            break;
        default:
            mauvaisChemin(dit, e);
            return false;
        }
    }
    dit.avertit(QStringLiteral("Répertoire inexistant... Création"));
    try {
        plat::DriveMap::instance().mkDir(plat::UngroupedPath(plat::Ungrouped::Backup, cible.chemin.chopped(1)));
        VerifieDossier(cible.lecteur, cible.dossier);
    } catch (const plat::Error& e) {
        // Another backup made the same new folder meanwhile: it is there, as this one wanted.
        try {
            VerifieDossier(cible.lecteur, cible.dossier);
            return true;
        } catch (const plat::Error&) {
            // Not made by another backup either: the first error is said below.
        }
        // A parent missing or a refused creation: said once, never asked again in a loop.
        dit.avertit(TexteErreur(e) + QStringLiteral(" Création du répertoire impossible..."));
        return false;
    }
    return true;
}

enum class Copie { Faite, Sautee, Arret };

// Something else than a plain file stands at the name: at the copy's in the backup folder (the
// user's folder, left as it was) or at the source's own, the backup stops there, named.
bool nonFichier(const QString& chemin)
{
    try {
        struct ::stat st {};
        return ::lstat(QFile::encodeName(plat::DriveMap::instance().resolve(chemin)).constData(), &st) == 0
            && !S_ISREG(st.st_mode);
    } catch (const plat::Error&) {
        return false; // a path the drive map cannot find: the copy's own error says it
    }
}

// The copy of source that faire makes; a file left out names its cause: cause receives it.
Copie copie(const std::function<void()>& faire, const QString& source, const QString& cible,
            const CibleSauvegarde& c, QString& cause, Propos& dit)
{
    try {
        faire();
        return Copie::Faite;
    } catch (const plat::Error& e) {
        // A source whose bytes cannot be read is no wrong path: that file alone is left out.
        if (e.cause() == plat::Error::Cause::DiskFull) {
            cause = QStringLiteral("disque plein");
            return Copie::Sautee;
        }
        if ((e.number() == plat::PathFileAccessError || e.number() == 3043) && plat::fileExists(source)
            && !FichierLisible(source)) {
            cause = QStringLiteral("illisible");
            return Copie::Sautee;
        }
        // What stands at the source's name or beside it (a FIFO at its database's journal…), or a
        // failure that names its file and its cause: that file alone is left out, named with its
        // way out; the others are saved.
        if ((e.cause() == plat::Error::Cause::NotAFile
             || (e.cause() == plat::Error::Cause::Other && e.namesFile() && e.number() == plat::PathFileAccessError))
            && !nonFichier(cible) && !nonFichier(source)) {
            cause = e.description();
            return Copie::Sautee;
        }
        if (e.number() == plat::FileNotFound || e.number() == plat::DeviceUnavailable
            || e.number() == plat::PathFileAccessError)
            ui::setHourglass(false); // the backup ends on this message
        cause = e.description();
        switch (e.number()) {
        case plat::FileNotFound:
            dit.boite([m = QStringLiteral("Fichier manquant ") + source + QStringLiteral(" - ") + cible] { ui::MsgBox(m); });
            return Copie::Arret;
        case plat::DeviceUnavailable:
            lecteurIndisponible(dit, c.lecteur);
            return Copie::Arret;
        case plat::PathFileAccessError:
            // An error that names its file (what stands at the source's name or the copy's) says
            // what to do: the hint about a path typed with a backslash too many would mislead.
            if (e.namesFile())
                dit.avertit(TexteErreur(e));
            else
                mauvaisChemin(dit, e);
            return Copie::Arret;
        default:
            return Copie::Sautee;
        }
    }
}

bool disquePlein(const QString& cause)
{
    return cause == QLatin1String("disque plein");
}

// Another program of the school is making a backup into the same folder: this one waits for it
// in a window painted all along (the lock looked at from an event loop, never a sleep of the
// GUI thread), until it has ended or the user gives up. Without a window system it is refused
// at once, and said. true once the folder is this backup's.
bool attendDossier(plat::StepLock& verrou, const QString& dossier, Propos& dit)
{
    const QString texte = QStringLiteral("Un autre programme de l'école (Perlinor, sur cet ordinateur ou un autre) "
                                         "fait en ce moment une sauvegarde dans ")
        + dossier;
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        dit.avertit(texte + QStringLiteral(". Cette sauvegarde-ci n'a pas été faite : recommencez quand l'autre sera "
                                       "terminée, ou choisissez un autre répertoire."));
        return false;
    }
    return ui::waitInWindow({QStringLiteral("AttenteSauvegarde"), Titre,
                                  texte + QStringLiteral(".\n\nCette sauvegarde-ci commencera dès que l'autre sera "
                                                         "terminée. Vous pouvez aussi l'abandonner."),
                                  QStringLiteral("Abandonner")},
                                 [&verrou] { return verrou.tryAgain() || !verrou.busy(); });
}

// The accounts' journal a kill left played again before the accounts are copied, under their
// lock, which the backup keeps (verrou) until its copies are made: a backup never holds a set
// of accounts files that a change has half written. false when the backup must stop (said).
// termine: whether a change was so finished (said once the lock is let go).
bool regleComptes(std::optional<VerrouComptes>& verrou, bool& termine, Propos& dit)
{
    const FichiersFinanciers fichiers(DossierDonnees);
    try {
        verrou.emplace(DossierDonnees);
        termine = TermineChangementInterrompu(fichiers, *verrou);
        // A journal set aside earlier says the accounts may be torn: copied, but not in silence.
        if (const QString avis = AvisJournalMisDeCote(fichiers); !avis.isEmpty())
            dit.avertit(avis + QStringLiteral(" Les fichiers des comptes sauvegardés sont tels qu'ils sont maintenant : "
                                          "refaites la sauvegarde après la réparation."));
        return true;
    } catch (const plat::Error& e) {
        if (e.number() == plat::GroupRefused) { // another program is changing the accounts
            const QString pourquoi = e.description();
            dit.avertit(QStringLiteral("La sauvegarde n'a pas été faite : ") + pourquoi.left(1).toLower() + pourquoi.mid(1));
            return false;
        }
        const QString journal = JournalComptes(fichiers);
        if (dynamic_cast<const JournalComptesRefuse*>(&e)) {
            // Set aside now (not whole): no opening can finish the change any more.
            if (plat::entryAt(journal) == plat::Entry::None)
                dit.avertit(QStringLiteral("La sauvegarde n'a pas été faite : le journal ") + journal
                        + QStringLiteral(" d'une modification des comptes interrompue était incomplet ou abîmé ; il "
                                         "a été mis de côté sous ")
                        + JournalComptesMisDeCote(fichiers)
                        + QStringLiteral(". Cette modification n'a peut-être été faite qu'en partie : les soldes des "
                                         "comptes, des classes et des chapitres peuvent ne plus correspondre aux "
                                         "opérations. Rien n'a été copié. Lancez la « Réparation des bases » (menu "
                                         "Paramètres) pour les recalculer, puis recommencez la sauvegarde ; s'il "
                                         "manque une opération ou s'il y en a une de trop, restaurez plutôt la "
                                         "dernière sauvegarde."));
            else
                dit.avertit(QStringLiteral("La sauvegarde n'a pas été faite. ") + e.description()
                        + QStringLiteral(" Rien n'a été copié."));
            return false;
        }
        dit.avertit(QStringLiteral("La sauvegarde n'a pas été faite : une modification des comptes interrompue "
                               "(programme arrêté, ou écriture refusée) n'a pas pu être terminée, et les fichiers "
                               "des comptes ne sont pas d'accord entre eux. ")
                + TexteErreur(e) + QStringLiteral(" : ") + journal
                + (plat::fileExists(journal)
                       ? QStringLiteral(" (propriétaire : ") + CompteProprietaire(journal) + u')'
                       : QString())
                + QStringLiteral(". Rien n'a été copié. Ouvrez la gestion financière depuis ce compte d'utilisateur "
                                 "pour terminer la modification, puis recommencez la sauvegarde."));
        return false;
    }
}

// The attendance reset's journal, read before the attendance files are copied. A reset that
// waits for a start alone and has changed nothing yet goes into the backup as it is, the
// attendance file it makes void left out (horsCopie), so that a restore of it resets as the
// start would have; a reset begun and not finished, or a journal this account cannot read,
// refuses the backup: its set would hold days half put aside. false when refused (said).
bool regleRemise(QStringList& horsCopie, Propos& dit)
{
    QString texte;
    const EtapeRemise etape = LitEtapeRemise(&texte);
    const QString journal = CheminJournalRemise();
    const QString rien = QStringLiteral(" Rien n'a été copié.");
    switch (etape) {
    case EtapeRemise::Aucune:
        return true;
    case EtapeRemise::AFaire:
        horsCopie += QStringLiteral("ELEVES2.PRS");
        return true;
    case EtapeRemise::Illisible:
        dit.avertit(QStringLiteral("La sauvegarde n'a pas été faite : on ne peut pas savoir où en est la remise à zéro "
                               "des présences. ")
                + texte + rien + QStringLiteral(" Puis recommencez la sauvegarde."));
        return false;
    case EtapeRemise::DatesVidees:
        if (plat::entryAt(DossierDonnees + QStringLiteral("ELEVES2.PRS")) == plat::Entry::File)
            return true; // the reset's own attendance file is there: the set is whole
        break;
    case EtapeRemise::JoursGardes:
        break;
    }
    dit.avertit(QStringLiteral("La sauvegarde n'a pas été faite : la remise à zéro des présences a été commencée et "
                           "n'est pas terminée (")
            + journal
            + QStringLiteral(") ; une sauvegarde faite maintenant garderait des présences à moitié remises à zéro.")
            + rien
            + QStringLiteral(" Quittez les autres programmes de l'école (Perlinor, les préinscriptions) et relancez "
                             "Perlinor : il terminera la remise à zéro. Puis recommencez la sauvegarde."));
    return false;
}

// The target folder held for one backup, from the settling of what a killed backup left to the
// end of the swap: its step lock, and beside it the folder's lock (tientDossier). The lock file a
// backup's locks make goes with them (FichierVerrouFait, declared first so that it goes last).
// What it has to say meanwhile goes to the backup's Propos.
class DossierSauvegarde {
public:
    // Waits for another backup into the folder (attendDossier); held() false when refused, said.
    DossierSauvegarde(const CibleSauvegarde& cible, Propos& dit) : fichierVerrou_(cible.chemin)
    {
        etape_.emplace(cible.chemin, EtapeSauvegarde, plat::StepLock::Wait::None);
        if (etape_->busy() && !attendDossier(*etape_, cible.chemin, dit))
            return;
        if (etape_->refused()) {
            dit.avertit(etape_->refusal());
            return;
        }
        if (!tientDossier(*etape_, dossier_, cible.chemin)) {
            dit.avertit(QStringLiteral("Un autre programme de l'école (Perlinor, sur cet ordinateur ou un autre) fait en "
                                   "ce moment une sauvegarde dans ")
                    + cible.chemin
                    + QStringLiteral(". Cette sauvegarde-ci n'a pas été faite : recommencez quand l'autre sera "
                                     "terminée, ou choisissez un autre répertoire."));
            return;
        }
        tenu_ = true;
    }
    ~DossierSauvegarde() { lache(); }
    DossierSauvegarde(const DossierSauvegarde&) = delete;
    DossierSauvegarde& operator=(const DossierSauvegarde&) = delete;

    bool held() const { return tenu_; }
    // The locks let go, the accounts' first when given.
    void lache(std::optional<VerrouComptes>* comptes = nullptr)
    {
        if (comptes)
            comptes->reset();
        dossier_.reset();
        etape_.reset();
    }

private:
    FichierVerrouFait fichierVerrou_;
    std::optional<plat::StepLock> etape_;
    std::optional<plat::FolderLock> dossier_;
    bool tenu_ = false;
};

// The journals settled before anything is copied: what a killed backup left in the target folder,
// then (every file) the accounts' journal, under their lock held until the copies are made, and
// the attendance reset's. false when the backup must stop (said).
struct JournauxReglees {
    std::optional<VerrouComptes> comptes;
    bool comptesTermines = false; // a change of the accounts was finished: said after the copies
    QStringList horsCopie;        // the files the reset makes void, left out of the copy
};
bool regleJournaux(const CibleSauvegarde& cible, int typeSauvegarde, JournauxReglees& j, Propos& dit)
{
    // A backup killed on the way left its hidden copies there: on a small key they would take
    // the room this one needs. A set it had begun to swap in is finished, or dropped.
    plat::removeOwnTemporaries(plat::UngroupedPath(plat::Ungrouped::Backup, cible.chemin));
    BlocageRestauration blocage;
    const RepriseRestauration reprise = ReprendRestauration(cible.chemin, &blocage);
    marqueSiMelangee(reprise, cible.chemin);
    if (reprise == RepriseRestauration::Bloquee) {
        dit.avertit(QStringLiteral("La sauvegarde interrompue qui se trouve dans ") + cible.chemin
                + QStringLiteral(" n'a pu être ni terminée ni annulée : ") + blocage.texte
                + QStringLiteral(" Ce répertoire est resté tel quel, et aucune restauration ne le prendra. Rien n'a "
                                 "été copié. Choisissez un autre répertoire."));
        return false;
    }
    // The journals of the data folder settled first: no set a journal says half changed is copied.
    return typeSauvegarde == 1 || (regleComptes(j.comptes, j.comptesTermines, dit) && regleRemise(j.horsCopie, dit));
}

// What to copy, by source and name in the backup; the files left out (horsCopie) in laisses.
// nullopt when the data folder cannot be listed (said).
// nonPris: every other name of the data folder, with why it is not copied.
std::optional<QList<std::pair<QString, QString>>> aCopier(int typeSauvegarde, const QStringList& horsCopie,
                                                          QStringList& laisses, QStringList& nonPris,
                                                          QStringList& nomsNonPris, Propos& dit)
{
    QList<std::pair<QString, QString>> fichiers;
    if (typeSauvegarde == 1) {
        fichiers.append({DossierDonnees + QStringLiteral("Eleves2000.MDB"), QStringLiteral("Eleves2000.MDB")});
        return fichiers;
    }
    try {
        for (const QString& nom : FichiersDuDossier(DossierDonnees))
            if (horsCopie.contains(nom, Qt::CaseInsensitive))
                laisses += nom;
            // What the gate cannot read is left out before any copy; NomsLaisses names it.
            else if (!vb::Trim(nom).startsWith(u'~') && PourquoiNonCopie(DossierDonnees + nom).isEmpty())
                fichiers.append({DossierDonnees + nom, nom});
        QStringList pris = laisses;
        for (const auto& f : fichiers)
            pris << f.second;
        nonPris = NomsLaisses(DossierDonnees, pris);
        // Each by its name alone (the longest name its line begins with), for the older set's copies.
        const QStringList tous = plat::dir(DossierDonnees + QStringLiteral("*.*"), true);
        for (const QString& ligne : nonPris) {
            QString nom;
            for (const QString& n : tous)
                if (n.size() > nom.size() && ligne.startsWith(n + QStringLiteral(" (")))
                    nom = n;
            if (!nom.isEmpty())
                nomsNonPris << nom;
        }
    } catch (const plat::Error& e) {
        dit.boite([e] { AfficheErreur(e, ui::vbExclamation); });
        return std::nullopt;
    }
    fichiers.append({CheminConfig(), QStringLiteral("PERLIN32.INI")});
    return fichiers;
}

// The copy of a set into the target folder. The new set is copied beside the older one, then
// swapped in as one (the restore's replacement, with its journal): a kill leaves the older set
// or the new one, never both in part. Where the disk has no room for both, the files are copied
// over the older ones under the mark MarqueIncomplete, removed once all are there.
struct JeuCopie {
    bool arret = false;   // stopped on an error (said): the folder as it was, or marked
    QStringList copies;   // the names copied
    QStringList manquees; // the files left out, each with its cause
    QStringList nomsManques; // the same by their names alone
    bool marquee = false; // the folder stays marked incomplete
    QString marque;       // why a whole set's mark could not go
    QStringList anciennes; // files not saved whose older copy stays in the set (so marked)
};

// The files not saved whose copy from an older backup stands in the folder: with them, the set
// would mix two dates.
QStringList copiesAnciennes(const QString& dossier, const QStringList& nonSauves)
{
    QStringList anciennes;
    for (const QString& nom : nonSauves)
        try {
            if (!plat::dir(dossier + nom, true).isEmpty())
                anciennes << nom;
        } catch (const plat::Error&) {
            anciennes << nom; // what stands there cannot be told: taken as an older copy
        }
    return anciennes;
}

JeuCopie copieJeu(const CibleSauvegarde& cible, const QList<std::pair<QString, QString>>& fichiers,
                  const QStringList& nomsNonPris, Propos& dit)
{
    JeuCopie r;
    if (const QString refus = marqueNonRetirable(cible.chemin); !refus.isEmpty()) {
        dit.avertit(refus);
        r.arret = true;
        return r;
    }
    ui::Hourglass sablier;
    enum class Fin { Complete, Arret, Plein };
    // faire copies one file.
    const auto copieTout = [&](const std::function<void(const QString&, const QString&)>& faire, bool arretSiPlein) {
        r.copies.clear();
        r.manquees.clear();
        r.nomsManques.clear();
        for (const auto& [source, nom] : fichiers) {
            QString cause;
            const Copie c = copie([&, &source = source, &nom = nom] { faire(source, nom); }, source,
                                  cible.chemin + nom, cible, cause, dit);
            if (c == Copie::Arret)
                return Fin::Arret;
            if (c == Copie::Faite) {
                r.copies += nom;
                continue;
            }
            if (arretSiPlein && disquePlein(cause))
                return Fin::Plein;
            r.manquees += nom + QStringLiteral(" (") + cause + u')';
            r.nomsManques += nom;
        }
        return Fin::Complete;
    };
    bool plein = false;
    {
        // The set's copies cleaned up (jeu's end) before the lock goes.
        RemplacementFichiers jeu(cible.chemin, {&db::copyDataFile, &plat::replaceFile}, plat::Ungrouped::Backup);
        // A file of the older set keeps its spelling.
        const auto ajoute = [&](const QString& source, const QString& nom) {
            const QStringList ancien = plat::dir(cible.chemin + nom);
            jeu.ajoute(source, ancien.isEmpty() ? nom : ancien.first());
        };
        const Fin fin = copieTout(ajoute, true);
        r.arret = fin == Fin::Arret;
        plein = fin == Fin::Plein;
        // A file not saved whose older copy stays would make a set of two dates: it is marked
        // incomplete before the swap, so that no kill leaves it unmarked.
        bool marqueePourAnciennes = false;
        if (!plein && !r.arret) {
            r.anciennes = copiesAnciennes(cible.chemin, r.nomsManques + nomsNonPris);
            if (!r.anciennes.isEmpty() && !SauvegardeIncomplete(cible.chemin)) {
                try {
                    marqueIncomplete(cible.chemin);
                    plat::syncFolder(cible.chemin);
                    marqueePourAnciennes = true;
                } catch (const plat::Error& e) {
                    ui::setHourglass(false);
                    dit.avertit(TexteErreur(e) + QStringLiteral(" La sauvegarde n'a pas pu être mise en place dans ")
                            + cible.chemin + QStringLiteral(" : ce répertoire est resté tel qu'il était."));
                    r.arret = true;
                }
            }
        }
        if (!plein && !r.arret) {
            etape("copies");
            try {
                jeu.valide();
            } catch (const plat::Error& e) {
                ui::setHourglass(false);
                dit.avertit(TexteErreur(e) + QStringLiteral(" La sauvegarde n'a pas pu être mise en place dans ")
                        + cible.chemin + QStringLiteral(" : ce répertoire est resté tel qu'il était."));
                r.arret = true;
                // The older set is back as it was: whole, as before this backup.
                if (marqueePourAnciennes)
                    try {
                        retireMarque(plat::UngroupedPath(plat::Ungrouped::Backup, cible.chemin + MarqueIncomplete));
                    } catch (const plat::Error&) {
                        // the older set stays marked: a restore refuses it, said by its restore
                    }
            }
        }
        if (!plein && !r.arret && !r.anciennes.isEmpty()) {
            r.marquee = true;
        } else if (!plein && !r.arret) {
            // A whole set is there now: the mark an earlier backup cut short left goes.
            try {
                retireMarque(plat::UngroupedPath(plat::Ungrouped::Backup, cible.chemin + MarqueIncomplete));
            } catch (const plat::Error& e) {
                r.marquee = true; // still refused by a restore: said with the rest
                r.marque = e.description();
            }
        }
    }
    if (r.arret || !plein)
        return r;
    // No room for the older set and the new one together.
    try {
        marqueIncomplete(cible.chemin);
        plat::syncFolder(cible.chemin);
    } catch (const plat::Error& e) {
        ui::setHourglass(false);
        // A full disk is this sentence's own cause; any other is said before it.
        dit.avertit((e.cause() == plat::Error::Cause::DiskFull ? QString() : TexteErreur(e) + u' ')
                + QStringLiteral("Le disque de ") + cible.chemin
                + QStringLiteral(" n'a pas la place de recevoir la sauvegarde : ce répertoire est resté tel "
                                 "qu'il était. Faites de la place ou choisissez un autre support."));
        r.arret = true;
        return r;
    }
    r.marquee = true;
    const auto direct = [&](const QString& source, const QString& nom) {
        db::copyDataFile(source, plat::UngroupedPath(plat::Ungrouped::Backup, cible.chemin + nom));
    };
    if (copieTout(direct, false) == Fin::Arret) {
        r.arret = true;
        return r;
    }
    if (r.manquees.isEmpty() && copiesAnciennes(cible.chemin, nomsNonPris).isEmpty()) {
        try {
            plat::syncFolder(cible.chemin);
            retireMarque(plat::UngroupedPath(plat::Ungrouped::Backup, cible.chemin + MarqueIncomplete));
            r.marquee = false;
        } catch (const plat::Error& e) {
            // the set stays marked: a restore refuses it, the next backup there replaces it
            r.marque = e.description();
        }
    }
    return r;
}

// The closing boxes, once every lock is let go; the backup's issue.
IssueSauvegarde rapport(int typeSauvegarde, const CibleSauvegarde& cible, const JeuCopie& jeu, bool comptesTermines,
                        const QStringList& laisses, const QStringList& nonPris)
{
    if (comptesTermines)
        ui::MsgBox(QStringLiteral("Une modification des comptes avait été interrompue (programme arrêté, ou écriture "
                                  "refusée) : elle vient d'être terminée, avant la copie de ses fichiers."),
                   ui::vbInformation, Titre);
    QString texte;
    if (typeSauvegarde != 1) {
        texte = QStringLiteral("Fichiers sauvegardés :\n\n");
        for (const QString& nom : jeu.copies)
            texte += QStringLiteral("     ") + nom;
        if (!nonPris.isEmpty())
            texte += QStringLiteral("\n\nNon sauvegardés :\n\n     ") + nonPris.join(QStringLiteral("\n     "));
    }
    ui::MsgBox(texte, ui::vbInformation, Titre);
    if (!laisses.isEmpty())
        ui::MsgBox(QStringLiteral("Le fichier des présences ELEVES2.PRS n'a pas été sauvegardé : la remise à zéro des "
                                  "présences attend un démarrage de Perlinor seul avec le dossier des données. Elle "
                                  "sera faite de même après une restauration de cette sauvegarde."),
                   ui::vbInformation, Titre);
    if (jeu.manquees.isEmpty() && !jeu.marque.isEmpty()) {
        ui::MsgBox(QStringLiteral("La sauvegarde de ") + cible.chemin + QStringLiteral(" est complète, mais ")
                       + jeu.marque
                       + QStringLiteral(" Aucune restauration ne la prendra tant que cette marque restera : "
                                        "refaites-la ensuite, ou demandez à l'administrateur de l'ordinateur de la "
                                        "retirer."),
                   ui::vbExclamation, Titre);
        return IssueSauvegarde::Echouee;
    }
    if (jeu.manquees.isEmpty() && jeu.anciennes.isEmpty())
        return IssueSauvegarde::Faite;
    QString liste;
    if (!jeu.manquees.isEmpty()) {
        liste = QStringLiteral("Les fichiers suivants n'ont pas pu être sauvegardés :\n\n");
        for (const QString& nom : jeu.manquees)
            liste += QStringLiteral("     ") + nom;
    }
    if (!jeu.anciennes.isEmpty())
        liste += (liste.isEmpty() ? QString() : QStringLiteral("\n\n")) + QStringLiteral("La sauvegarde de ")
            + cible.chemin + QStringLiteral(" garde la copie d'une sauvegarde plus ancienne de ")
            + jeu.anciennes.join(QStringLiteral(", "))
            + QStringLiteral(", qui n'a pas pu être sauvegardé cette fois : elle est donc incomplète, marquée comme "
                             "telle, et aucune restauration ne la prendra. Faites ce qui est dit pour ce fichier, "
                             "puis refaites la sauvegarde.");
    else if (jeu.marquee)
        liste += QStringLiteral("\n\nLa sauvegarde de ") + cible.chemin
            + QStringLiteral(" est donc incomplète : elle est marquée comme telle, et aucune restauration ne la "
                             "prendra. Refaites-la sur un support qui a de la place.");
    ui::MsgBox(liste, ui::vbExclamation, Titre);
    return IssueSauvegarde::Echouee;
}

} // namespace

bool SauvegardeIncomplete(const QString& dossier)
{
    // Anything at a journal's name (a folder, a link...) may hide a swap half made.
    for (const QString& nom : {MarqueIncomplete, QStringLiteral("~RESTAUR.JNL"), QStringLiteral("~RESTAUR.ANN")})
        if (plat::entryAt(dossier + nom) != plat::Entry::None)
            return true;
    return false;
}

QString RefusSauvegardeIncomplete(const QString& dossier)
{
    const QString rien = QStringLiteral(" Aucun fichier n'a été restauré.");
    const QString incomplete = QStringLiteral("La sauvegarde ") + dossier
        + QStringLiteral(" est incomplète : elle a été interrompue avant sa fin (arrêt de l'ordinateur ou du "
                         "programme, support plein ou retiré).")
        + rien + QStringLiteral(" Restaurez une autre sauvegarde, ou refaites celle-ci.");
    for (const char* nom : {"~SAUVEG.INC", "~RESTAUR.JNL", "~RESTAUR.ANN"}) {
        const JournalProgramme& journal = JournalNomme(nom);
        const LectureJournal lu = LitJournal(dossier, journal);
        if (!lu.present())
            continue;
        // A plain file there, whole or not, is a mark or a journal of ours: the set was cut short.
        if (lu.forme != FormeJournal::Dossier && lu.forme != FormeJournal::Special && lu.forme != FormeJournal::Lien
            && lu.forme != FormeJournal::LienMort && lu.forme != FormeJournal::Illisible)
            return incomplete;
        // What stands there is no mark of ours: the set may be whole or not.
        const QString quoiFaire = journal.lieu == LieuJournal::DossierSauvegarde
            ? QStringLiteral(" Refaites-la dans ce répertoire (une sauvegarde complète retire ce qui se trouve à ce nom, "
                             "sauf un dossier qui contient quelque chose), ou restaurez-en une autre.")
            : u' ' + lu.quoiFaire(journal) + QStringLiteral(" Ou restaurez une autre sauvegarde.");
        return QStringLiteral("La sauvegarde ") + dossier + QStringLiteral(" ne peut pas être restaurée : ")
            + lu.constat(journal) + QStringLiteral(" Perlinor ne peut pas savoir si elle est complète.") + rien
            + quoiFaire;
    }
    return incomplete;
}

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
            retirees += RegleSauvegardeInterrompue(dossierDonnees + nom + u'\\');
    return retirees;
}

namespace {

// How many copies went; nullopt when another backup holds the folder.
std::optional<int> regle(const QString& dossier)
{
    const FichierVerrouFait verrouFait(dossier);
    // A backup into it now (another program's, by another data folder) is its own to finish.
    const plat::StepLock uneALaFois(dossier, EtapeSauvegarde, plat::StepLock::Wait::None);
    std::optional<plat::FolderLock> tenu;
    if (!tientDossier(uneALaFois, tenu, dossier))
        return std::nullopt; // held by another backup, or by none this account can tell: left as it is
    const int retirees = plat::removeOwnTemporaries(plat::UngroupedPath(plat::Ungrouped::Backup, dossier));
    // A set half swapped in: finished, or dropped with the older one left whole.
    marqueSiMelangee(ReprendRestauration(dossier), dossier);
    return retirees;
}

} // namespace

int RegleSauvegardeInterrompue(const QString& dossier)
{
    return regle(dossier).value_or(0);
}

CiblesReglees RegleCiblesSauvegardesInterrompues(bool dira)
{
    CiblesReglees r;
    // Nothing at its name: no lock taken, no lock file made in the data folder.
    if (plat::entryAt(DossierDonnees + QString::fromLatin1(journalCibles().nom)) == plat::Entry::None)
        return r;
    const VerrouCibles verrou(DossierDonnees);
    LectureJournal lu;
    const std::optional<QStringList> lignes = lignesCibles(verrou, lu);
    if (!lignes) {
        r.avertissement = lu.constat(journalCibles()) + u' ' + lu.quoiFaire(journalCibles());
        return r;
    }
    QStringList restent;
    QStringList vus;
    for (const QString& ligne : *lignes) {
        const bool dite = ligne.startsWith(MarqueDite);
        const QString dossier = dite ? ligne.mid(1) : ligne;
        if (vus.contains(dossier, Qt::CaseInsensitive))
            continue;
        vus << dossier;
        const CibleSauvegarde cible = CheminCible(dossier);
        QString cause;
        try {
            VerifieDossier(cible.lecteur, cible.dossier);
            // Held by a backup of another data folder: looked at again at the next start.
            if (!regle(cible.chemin))
                restent << ligne;
            continue;
        } catch (const plat::Error& e) {
            if (e.number() == plat::PathNotFound)
                continue; // the folder is gone, and whatever the backup left in it
            cause = e.number() == plat::DeviceUnavailable
                ? QStringLiteral("le lecteur ") + cible.lecteur + QStringLiteral(" n'est pas là")
                : TexteErreur(e);
        }
        if (!dite && dira) {
            r.info += (r.info.isEmpty() ? QString() : QStringLiteral("\n"))
                + QStringLiteral("Une sauvegarde arrêtée avant sa fin a laissé ses fichiers de travail dans ")
                + cible.chemin + QStringLiteral(" (") + cause
                + QStringLiteral(") : Perlinor les retirera au premier démarrage où ce répertoire sera accessible.");
            restent << MarqueDite + dossier;
        } else
            restent << ligne;
    }
    if (restent != *lignes)
        ecritCibles(verrou, restent);
    return r;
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

void CrochetSauvegarde(std::function<void(const char* etape)> c)
{
    crochet() = std::move(c);
}

IssueSauvegarde Sauvegarde(int& typeSauvegarde, QString* dossier, BilanSauvegarde* bilan)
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
    // Listed before its first write there (the folder it may make), off the list after its last.
    std::optional<CibleNotee> notee(std::in_place, cible.chemin);
    Propos dit(Titre);
    const bool prete = prepareCible(cible, dit);
    if (!prete)
        notee.reset();
    dit.montre();
    if (!prete)
        return IssueSauvegarde::Echouee;
    if (dossier)
        *dossier = cible.chemin;
    JeuCopie jeu;
    jeu.arret = true;
    JournauxReglees journaux;
    QStringList laisses;
    QStringList nonPris;
    QStringList nomsNonPris;
    {
        DossierSauvegarde tenu(cible, dit);
        if (tenu.held()) {
            etape("dossier");
            const auto fichiers = regleJournaux(cible, typeSauvegarde, journaux, dit)
                ? aCopier(typeSauvegarde, journaux.horsCopie, laisses, nonPris, nomsNonPris, dit)
                : std::nullopt;
            if (fichiers)
                jeu = copieJeu(cible, *fichiers, nomsNonPris, dit);
            tenu.lache(&journaux.comptes);
        }
    }
    notee.reset();
    // Every lock let go, the folder's lock file with them: what was said meanwhile, then the
    // closing boxes, which may stay open long.
    dit.montre();
    if (bilan) {
        bilan->nonSauvegardes = jeu.nomsManques + nomsNonPris;
        bilan->enPlace = !jeu.arret;
        bilan->restaurable = !jeu.arret && !jeu.marquee && jeu.marque.isEmpty();
    }
    if (jeu.arret)
        return IssueSauvegarde::Echouee;
    return rapport(typeSauvegarde, cible, jeu, journaux.comptesTermines, laisses, nonPris);
}
