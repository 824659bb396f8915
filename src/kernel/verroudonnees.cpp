/*
 * Holds the plat::FolderLock on DossierDonnees and turns its results into an access level and
 * messages for the user. EntreeDossierDonnees tries for the whole folder, then for a share, and
 * waits while neither can be had; PartageDossierDonnees steps down to a share and
 * QuitteDossierDonnees lets go. OperationDossier takes a separate whole lock for one operation,
 * which GardeOperationDossier can keep beyond its caller's scope. Function-local statics hold the
 * session's lock, the kept operation, the resolved folder and the queued warnings. Warnings about
 * a lock that works imperfectly wait in that queue until this process holds no folder whole.
 */
#include "kernel/verroudonnees.h"
#include "kernel/globals.h"
#include "platform/error.h"
#include "platform/folderlock.h"
#include "platform/drivemap.h"
#include "platform/files.h"
#include "ui/dialogs.h"
#include "ui/waitwindow.h"
#include <QApplication>
#include <QDeadlineTimer>
#include <utility>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThread>
#include <cerrno>
#include <sys/stat.h>
#include <memory>
#include <optional>

namespace {

using R = plat::FolderLock::Result;

const QString Titre = QStringLiteral("Perlinor - Dossier des données");
const QString AutreProgramme = QStringLiteral("Un autre programme de l'école (Perlinor ou les préinscriptions, sur "
                                              "cet ordinateur ou un autre)");
// Milliseconds of waiting before the user is asked whether to go on; read when a wait starts and
// again after each yes.
int attente = 30000;
constexpr int Releve = 200; // ms between two looks at the lock while waiting

// The session's lock and the folder it was made for, set together in EntreeDossierDonnees and
// cleared together in QuitteDossierDonnees.
struct Session {
    QString dossier; // native: the same Windows path under another root is another folder
    std::unique_ptr<plat::FolderLock> verrou;
};

Session& session()
{
    static Session s;
    return s;
}

// The operation whose lock must outlive the code that took it; empty when none is kept.
std::unique_ptr<OperationDossier>& operationGardee()
{
    static std::unique_ptr<OperationDossier> o;
    return o;
}

bool dossierPresent(const QString& dossier)
{
    try {
        return !dossier.isEmpty() && plat::folderExists(dossier);
    } catch (const plat::Error&) {
        // A folder the drive map cannot find is no folder: its absence is said by the caller.
        return false;
    }
}

// The cause, in words, of a lock that could not be held, and what to do.
QString causeSansVerrou(const QString& dossier, R r, int erreur)
{
    const QString fichier = dossier + plat::FolderLock::fileName();
    const QString risque = QStringLiteral(" : Perlinor ne peut pas savoir si un autre programme de l'école (Perlinor "
                                          "ou les préinscriptions, sur cet ordinateur ou un autre) l'a ouvert. Avant "
                                          "une restauration, un changement d'année scolaire ou une conversion, "
                                          "fermez vous-même tous les autres programmes de l'école.");
    // Checked is settled before the error number is looked at: the number chooses the words for a
    // lock that could not be set at all.
    if (r == R::Checked)
        return QStringLiteral("Le fichier ") + fichier
            + QStringLiteral(" (le verrou des programmes de l'école sur ce dossier) a été créé par un autre compte "
                             "d'utilisateur, qui ne l'a pas laissé modifiable par les autres comptes. Perlinor a "
                             "vérifié qu'aucun autre programme de l'école n'a ouvert le dossier, mais ne peut pas "
                             "l'empêcher d'en ouvrir un pendant une restauration, un changement d'année scolaire ou "
                             "une conversion : ne lancez pas d'autre programme de l'école pendant ces opérations. "
                             "Pour corriger cela, lancez une fois Perlinor depuis le compte qui a créé ce fichier, ou "
                             "faites-le supprimer par l'administrateur de l'ordinateur.");
    switch (erreur) {
    case ENOLCK:
    case EOPNOTSUPP:
        return QStringLiteral("Le dossier des données ") + dossier
            + QStringLiteral(" est sur un disque qui ne permet pas de poser un verrou") + risque;
    // Here and for a refused account below, the general warning of risque is left out: the text
    // says instead that nothing typed can be saved.
    case EROFS:
        return QStringLiteral("Le dossier des données ") + dossier
            + QStringLiteral(" est sur un disque protégé en écriture : Perlinor ne peut pas y poser son verrou, "
                             "et rien de ce que vous saisirez ne pourra y être enregistré. Ôtez la protection "
                             "du disque, puis relancez Perlinor.");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("Le disque du dossier des données ") + dossier
            + QStringLiteral(" est plein (plus de place, ou plus de fichier possible) : Perlinor ne peut pas y "
                             "créer le fichier de son verrou") + risque
            + QStringLiteral(" Libérez de la place sur ce disque, puis relancez Perlinor.");
    case EACCES:
    case EPERM:
        return QStringLiteral("Ce compte d'utilisateur n'a pas le droit d'écrire dans le dossier des données ")
            + dossier + QStringLiteral(" : Perlinor ne peut pas y poser son verrou, et rien de ce que vous saisirez "
                                       "ne pourra y être enregistré. Demandez à l'administrateur de l'ordinateur "
                                       "de donner à ce compte le droit de modifier ce dossier.");
    default:
        return QStringLiteral("Le verrou du dossier des données ") + dossier
            + QStringLiteral(" n'a pas pu être posé (erreur système n° ") + QString::number(erreur)
            + QLatin1Char(')') + risque;
    }
}

// What holds the lock file's name, in words without their article ("dossier"); "" where nothing
// does.
QString ceQuiEstA(const QString& natif)
{
    // lstat, not stat: a symbolic link at the name must be reported as a link, even when its
    // target is gone, since the link is what the user is told to delete.
    struct ::stat st {};
    // A name that cannot be examined also gives "", as when this account may not search the
    // folder.
    if (::lstat(QFile::encodeName(natif).constData(), &st) != 0)
        return {};
    if (S_ISREG(st.st_mode))
        return QStringLiteral("fichier");
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("dossier");
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("lien symbolique");
    // Pipes, sockets and devices end up here.
    return QStringLiteral("fichier spécial (tube ou périphérique)");
}

// The Windows form of the path, for the messages; natifVerrou gives the form that system calls
// take.
QString fichierVerrou(const QString& dossier)
{
    return dossier + plat::FolderLock::fileName();
}

QString natifVerrou(const QString& dossier)
{
    return plat::DriveMap::instance().resolve(fichierVerrou(dossier));
}

// The lock file there and unusable, and a folder that takes no lock of its own: another
// program may hold the folder through that file, and this one could hold nothing. The program
// does not open the folder; what is at the name is said, with what to do.
QString texteVerrouInutilisable(const QString& dossier, int erreur)
{
    const QString fichier = fichierVerrou(dossier);
    const QString suite = QStringLiteral(", et le dossier des données ne permet pas d'en poser un autre : Perlinor "
                                         "ne peut pas savoir si un autre programme de l'école l'a ouvert, et ne "
                                         "l'ouvre pas, pour que rien de ce qui y est enregistré ne soit perdu. ");
    // Rights are settled first: the remedy is another account or the administrator, whatever
    // stands at the name.
    if (erreur == EACCES || erreur == EPERM)
        return QStringLiteral("Ce compte d'utilisateur n'a pas le droit de lire le fichier ") + fichier
            + QStringLiteral(" (le verrou des programmes de l'école sur ce dossier)") + suite
            + QStringLiteral("Lancez Perlinor depuis le compte d'utilisateur qui a créé ce fichier (il le rendra "
                             "utilisable par tous les comptes), ou faites-le supprimer par l'administrateur de "
                             "l'ordinateur quand aucun programme de l'école n'est ouvert.");
    const QString quoi = ceQuiEstA(natifVerrou(dossier));
    // The occupant may have gone between the failed lock and this look; quoi is then empty and the
    // general text with the error number serves.
    if (erreur == EEXIST && !quoi.isEmpty())
        return QStringLiteral("À la place du fichier ") + fichier
            + QStringLiteral(" (le verrou des programmes de l'école sur ce dossier), il y a un ") + quoi + suite
            + QStringLiteral("Quand aucun programme de l'école n'est ouvert, supprimez ce ") + quoi
            + QStringLiteral(" (ou faites-le supprimer par l'administrateur de l'ordinateur), puis relancez "
                             "Perlinor : il refera son fichier.");
    return QStringLiteral("Le fichier ") + fichier
        + QStringLiteral(" (le verrou des programmes de l'école sur ce dossier) ne peut pas être ouvert (erreur "
                         "système n° ")
        + QString::number(erreur) + QLatin1Char(')') + suite
        + QStringLiteral("Quand aucun programme de l'école n'est ouvert, faites supprimer ce fichier par "
                         "l'administrateur de l'ordinateur, puis relancez Perlinor.");
}

// The lock held by the folder's own locks alone, the lock file not serving: what the user must
// know of it ("" where nothing), said once. The folder itself cannot be written, or is full: nothing
// typed could be saved; something else than a file holds the lock file's name: named, with what to
// do. Another account's lock file this one may not read is the school's usual set-up: nothing.
QString texteVerrouParLeDossier(const QString& dossier, int erreur)
{
    const QString quoi = ceQuiEstA(natifVerrou(dossier));
    switch (erreur) {
    case EEXIST:
        // Nothing is at the name any more, so there is nothing left to ask the user to delete.
        if (quoi.isEmpty())
            return {};
        return QStringLiteral("À la place du fichier ") + fichierVerrou(dossier)
            + QStringLiteral(" (le verrou des programmes de l'école sur ce dossier), il y a un ") + quoi
            + QStringLiteral(". Perlinor ne s'en sert pas et tient le dossier des données par ses propres verrous. "
                             "Quand aucun programme de l'école n'est ouvert, supprimez ce ")
            + quoi
            + QStringLiteral(" (ou faites-le supprimer par l'administrateur de l'ordinateur) : Perlinor refera son "
                             "fichier.");
    case EROFS:
        return QStringLiteral("Le dossier des données ") + dossier
            + QStringLiteral(" est sur un disque protégé en écriture : rien de ce que vous saisirez ne pourra y être "
                             "enregistré. Ôtez la protection du disque, puis relancez Perlinor.");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("Le disque du dossier des données ") + dossier
            + QStringLiteral(" est plein (plus de place, ou plus de fichier possible) : ce que vous saisirez ne "
                             "pourra pas y être enregistré. Libérez de la place sur ce disque, puis relancez "
                             "Perlinor.");
    case EACCES:
    case EPERM:
        // Something at the name means that file refused this account, while the folder is still
        // held by its own locks. With nothing there, the file could not be created, and the folder
        // itself is reported as closed to writing.
        if (!quoi.isEmpty())
            return {};
        return QStringLiteral("Ce compte d'utilisateur n'a pas le droit d'écrire dans le dossier des données ")
            + dossier + QStringLiteral(" : rien de ce que vous saisirez ne pourra y être enregistré. Demandez à "
                                       "l'administrateur de l'ordinateur de donner à ce compte le droit de "
                                       "modifier ce dossier.");
    // Other errors stay silent, because this text is asked for when the lock was obtained all the
    // same.
    default:
        return {};
    }
}

// What the lock leaves to say while this program holds the folder whole: said once it no longer
// does, so that no other program's start waits on the box.
QStringList& enAttente()
{
    static QStringList textes;
    return textes;
}

void ditCeQuiAttend()
{
    // While a whole lock lasts the queue is left as it is. PartageDossierDonnees,
    // QuitteDossierDonnees and RelacheOperationDossier come back here after giving theirs up.
    if (plat::FolderLock::heldWholeInProcess() > 0)
        return;
    // The queue is emptied before the first box opens, so a call arriving while a box is up
    // neither repeats a text nor alters the list being walked.
    for (const QString& texte : std::exchange(enAttente(), {}))
        ui::MsgBox(texte, ui::vbExclamation, Titre);
}

// Told once a session for each folder.
void ditUneFois(const QString& dossier, const QString& texte)
{
    // The key is the folder alone, in capitals: "c:\ecole\" and "C:\Ecole\" count as one, and a
    // second, different text about the same folder is dropped.
    static QSet<QString> dits;
    if (texte.isEmpty() || dits.contains(dossier.toUpper()))
        return;
    // Marked before anything is shown, so a call made again while the box is open finds the folder
    // already told.
    dits.insert(dossier.toUpper());
    enAttente() << texte;
    ditCeQuiAttend();
}

void signaleSansVerrou(const QString& dossier, R r, int erreur)
{
    ditUneFois(dossier, causeSansVerrou(dossier, r, erreur));
}

// Held: what the lock file's failure leaves to say, once.
void signaleFichierVerrou(const QString& dossier, const plat::FolderLock& verrou)
{
    // A lock can be taken while its file failed; a non-zero file error then means the folder's own
    // locks are doing the work.
    if (verrou.fileError() != 0)
        ditUneFois(dossier, texteVerrouParLeDossier(dossier, verrou.fileError()));
}

QString texteAttente(const QString& operation)
{
    // When the holder's operation is not known, the three possible kinds are listed in brackets
    // instead of a name.
    return AutreProgramme + QStringLiteral(" utilise en ce moment tous les fichiers du dossier des données ")
        + DossierDonnees
        + (operation.isEmpty() ? QStringLiteral(" (restauration, changement d'année scolaire ou conversion).")
                               : QStringLiteral(" : ") + operation + QLatin1Char('.'))
        + QStringLiteral("\n\nCe programme s'ouvrira dès qu'il aura terminé. Vous pouvez aussi quitter, et le "
                         "relancer plus tard.");
}

// One look at the lock: the access it gives, nullopt while another program holds it whole.
std::optional<AccesDossier> essaie(plat::FolderLock& verrou, const QString& refusSiOuvert)
{
    // The whole folder is asked for first, even by a program that will go on to share it:
    // PartageDossierDonnees makes the step down later. A value returned from here is final, Refuse
    // included, and its message has by then been shown or queued; nullopt means look again.
    R r = verrou.lock(plat::FolderLock::Mode::Exclusive);
    if (r == R::Taken) {
        signaleFichierVerrou(DossierDonnees, verrou);
        return AccesDossier::Exclusif;
    }
    if (r == R::Unusable) {
        ui::MsgBox(texteVerrouInutilisable(DossierDonnees, verrou.error()), ui::vbCritical, Titre);
        return AccesDossier::Refuse;
    }
    // Neither result stops the program: the caller gets Exclusif as though the lock were held, and
    // the queued text tells the user what the lock cannot guarantee.
    if (r == R::Checked || r == R::Unsupported) {
        signaleSansVerrou(DossierDonnees, r, verrou.error());
        return AccesDossier::Exclusif;
    }
    // With a refusal text, a folder in use elsewhere ends the attempt at once: neither a share nor
    // a wait is tried.
    if (!refusSiOuvert.isEmpty()) {
        ui::MsgBox(refusSiOuvert, ui::vbExclamation, Titre);
        return AccesDossier::Refuse;
    }
    // Another program may take the folder whole between the two calls; the share then fails and
    // nullopt sends the caller round again.
    if (r == R::HeldShared) {
        r = verrou.lock(plat::FolderLock::Mode::Shared);
        if (r == R::Taken) {
            signaleFichierVerrou(DossierDonnees, verrou);
            return AccesDossier::Partage;
        }
    }
    return std::nullopt;
}

bool continueAttente(const QString& operation)
{
    // An answer other than vbYes ends the wait.
    return ui::MsgBox(AutreProgramme + QStringLiteral(" utilise toujours tous les fichiers du dossier des données ")
                          + DossierDonnees + (operation.isEmpty() ? QString() : QStringLiteral(" (") + operation + u')')
                          + QStringLiteral(".\n\nVoulez-vous continuer à l'attendre ? (Non : ce programme s'arrête "
                                           "; relancez-le quand l'autre aura terminé.)"),
                      ui::vbYesNo + ui::vbQuestion, Titre)
        == ui::vbYes;
}

// The wait for a whole-folder operation of another program, in a window painted all along:
// the lock looked at every Releve ms from an event loop, never a sleep of the GUI thread.
AccesDossier attend(plat::FolderLock& verrou, const QString& refusSiOuvert)
{
    // This value stands if the wait ends without an access, as after a no to continueAttente.
    AccesDossier acces = AccesDossier::Refuse;
    // With 30000 ms and a look every 200 ms, about 150 looks pass before the question is put.
    QDeadlineTimer fin(attente);
    ui::waitInWindow({QStringLiteral("AttenteDossier"), Titre, texteAttente(verrou.operationOfHolder()),
                      QStringLiteral("Quitter"), Releve},
                     [&](const std::function<void(const QString&)>& texte) {
                         if (const auto a = essaie(verrou, refusSiOuvert)) {
                             // Free closes the window for a refusal too: essaie may have answered
                             // Refuse after its own message, and acces carries that back.
                             acces = *a;
                             return ui::WaitLook::Free;
                         }
                         // Asked again at each look, as the holder may have changed or moved on to
                         // another operation since the window opened.
                         const QString operation = verrou.operationOfHolder();
                         texte(texteAttente(operation));
                         if (fin.hasExpired()) {
                             if (!continueAttente(operation))
                                 return ui::WaitLook::GiveUp;
                             // A yes buys a full new delay, counted from the answer, so the time
                             // the question stayed open is not taken from it.
                             fin.setRemainingTime(attente);
                         }
                         return ui::WaitLook::Wait;
                     });
    return acces;
}

// Without a window system (a program with no GUI): the same wait, asked the same.
AccesDossier attendSansFenetre(plat::FolderLock& verrou, const QString& refusSiOuvert)
{
    QDeadlineTimer fin(attente);
    for (;;) {
        // The first look comes before any sleep, so a folder freed meanwhile costs no delay.
        if (const auto a = essaie(verrou, refusSiOuvert))
            return *a;
        if (fin.hasExpired()) {
            if (!continueAttente(verrou.operationOfHolder()))
                return AccesDossier::Refuse;
            fin.setRemainingTime(attente);
        }
        // Sleeping is acceptable here because there is no window to keep painted.
        QThread::msleep(Releve);
    }
}

} // namespace

void DelaiAttenteDossier(int ms)
{
    // A wait already running keeps its current deadline; the new value counts from its next
    // renewal or from the next wait.
    attente = ms;
}

// The text promises that nothing was changed, so it must be shown before an operation touches its
// files.
QString TexteDossierOuvertAilleurs()
{
    return AutreProgramme + QStringLiteral(" a ouvert le dossier des données ") + DossierDonnees
        + QStringLiteral(". Fermez-le d'abord, puis recommencez : rien n'a été changé.");
}

namespace {

// The last folder resolved, with the Windows path and drive map root it was found under; it is
// good only while both are unchanged.
struct Resolution {
    QString windows;
    QString racine;
    std::optional<plat::ResolvedFolder> dossier;
};

Resolution& resolution()
{
    static Resolution r;
    return r;
}

} // namespace

plat::ResolvedFolder DossierDonneesResolu()
{
    Resolution& r = resolution();
    const QString racine = plat::DriveMap::instance().root();
    // A path without its drive depends on the current folders: found each time.
    const bool complet = DossierDonnees.size() >= 3 && DossierDonnees.at(1) == u':'
        && (DossierDonnees.at(2) == u'\\' || DossierDonnees.at(2) == u'/');
    // "C:\ECOLE\" is complete; "ECOLE\" and "C:ECOLE" are not, and are resolved on every call
    // without touching the kept result.
    if (!complet)
        return plat::ResolvedFolder(DossierDonnees);
    // The native folder is looked at again each time, so one that was renamed or unmounted is not
    // served from memory. The test for an empty result has to come first, as native() needs a
    // value.
    if (!r.dossier || r.windows != DossierDonnees || r.racine != racine || !QFileInfo(r.dossier->native()).isDir()) {
        // The path and root are written after the folder has been resolved: if that raises an
        // error, the result is left empty and the next call starts afresh.
        r.dossier.reset();
        r.dossier.emplace(DossierDonnees);
        r.windows = DossierDonnees;
        r.racine = racine;
    }
    // A copy is returned, so what a caller holds does not change when the kept result is replaced.
    return *r.dossier;
}

AccesDossier EntreeDossierDonnees(const QString& refusSiOuvert)
{
    Session& s = session();
    // A folder still to be made (the first start) holds nothing another program could use.
    if (!dossierPresent(DossierDonnees)) {
        // A lock left from an earlier folder is let go, with the kept operation. Exclusif is then
        // answered with no lock held, and the session has none until this function is called again
        // once the folder exists.
        QuitteDossierDonnees();
        return AccesDossier::Exclusif;
    }
    // Found anew as the session enters it: its files are found in it from now on.
    resolution().dossier.reset();
    const QString natif = DossierDonneesResolu().native();
    // The native paths are compared because the same Windows path may now lead elsewhere; the old
    // folder must be released before the new one is locked.
    if (s.verrou && s.dossier != natif)
        QuitteDossierDonnees();
    // Entering the same folder again keeps the existing lock object, and essaie below asks it for
    // the whole folder once more, which is how a session that shares can get back to Exclusif.
    if (!s.verrou) {
        s.dossier = natif;
        s.verrou = std::make_unique<plat::FolderLock>(DossierDonnees);
    }
    // One look is made before any waiting, so a free folder opens no wait window.
    if (const auto a = essaie(*s.verrou, refusSiOuvert))
        return *a;
    // The cast succeeds only for a QApplication, the one kind of application object that can show
    // widgets; otherwise the sleeping loop is used.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        return attend(*s.verrou, refusSiOuvert);
    return attendSansFenetre(*s.verrou, refusSiOuvert);
}

void PartageDossierDonnees()
{
    Session& s = session();
    // A session that already shares, or holds no lock, is left alone.
    if (s.verrou && s.verrou->mode() == plat::FolderLock::Mode::Exclusive)
        s.verrou->lock(plat::FolderLock::Mode::Shared);
    // Comes after the step down, because the queue stays shut while the lock is whole.
    ditCeQuiAttend();
}

void QuitteDossierDonnees()
{
    // The session's own lock may still be whole at this point, which keeps the queue shut; the
    // call at the end, made once that lock is gone, opens it.
    RelacheOperationDossier();
    Session& s = session();
    s.verrou.reset();
    s.dossier.clear();
    ditCeQuiAttend();
}

OperationDossier::OperationDossier(const QString& titre, const QString& nom, Duree duree)
{
    // An absent folder counts as obtained with no lock made, so the operation may go ahead, but
    // fichier then raises PathNotFound.
    if (!dossierPresent(DossierDonnees)) {
        obtenue_ = true;
        return;
    }
    // A lock object of its own, separate from the session's; it lives as long as this operation.
    verrou_ = std::make_unique<plat::FolderLock>(DossierDonnees);
    if (duree == Duree::JusquAuPassage)
        verrou_->keepAcrossUsersWork();
    const auto r = verrou_->lock(plat::FolderLock::Mode::Exclusive, nom);
    if (r == R::Unusable) {
        ui::MsgBox(texteVerrouInutilisable(DossierDonnees, verrou_->error()), ui::vbExclamation, titre);
        return;
    }
    // Checked and Unsupported count as obtained, as they do in essaie: the operation goes ahead
    // and the user is warned instead of being refused.
    obtenue_ = r == R::Taken || r == R::Checked || r == R::Unsupported;
    if (r == R::Taken)
        signaleFichierVerrou(DossierDonnees, *verrou_);
    if (r == R::Checked || r == R::Unsupported)
        signaleSansVerrou(DossierDonnees, r, verrou_->error());
    // The refusal is shown here, so a caller has only to test obtenue() and stop.
    if (!obtenue_)
        ui::MsgBox(TexteDossierOuvertAilleurs(), ui::vbExclamation, titre);
}

// Destroying verrou_ lets the folder go but shows no queued warning: that needs a later call such
// as DitCeQueLeVerrouAttendait.
OperationDossier::~OperationDossier() = default;

plat::WritePath OperationDossier::fichier(const QString& nom) const
{
    // There is no lock object when the folder was absent at construction, hence no folder in which
    // to name a file.
    if (!verrou_)
        throw plat::Error(plat::PathNotFound);
    return verrou_->file(nom);
}

bool OperationPossible(const QString& titre)
{
    // The temporary gives its lock back as this statement ends, so the answer is true of that
    // moment and holds nothing: the operation itself must take its own OperationDossier. A refusal
    // has already been shown under titre.
    return OperationDossier(titre, {}).obtenue();
}

void GardeOperationDossier(std::unique_ptr<OperationDossier> operation)
{
    // An operation kept earlier is destroyed by the assignment, which gives up its lock.
    operationGardee() = std::move(operation);
}

void RelacheOperationDossier()
{
    // Released before the queue is looked at, since a whole lock still held would keep the
    // warnings back.
    operationGardee().reset();
    ditCeQuiAttend();
}

// For code that lets an OperationDossier go by itself, whose destructor leaves the warnings
// queued; it shows nothing while a whole lock remains.
void DitCeQueLeVerrouAttendait()
{
    ditCeQuiAttend();
}

QString CompteProprietaire(const QString& fichier)
{
    // The path arrives in its Windows form and must go through the drive map before the system can
    // be asked for the owner.
    return plat::ownerOf(plat::DriveMap::instance().resolve(fichier));
}
