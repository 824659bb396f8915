#include "kernel/verroudonnees.h"
#include "kernel/globals.h"
#include "platform/error.h"
#include "platform/folderlock.h"
#include "platform/drivemap.h"
#include "platform/files.h"
#include "ui/dialogs.h"
#include <QDeadlineTimer>
#include <QSet>
#include <QThread>
#include <cstring>
#include <memory>

namespace {

const QString Titre = QStringLiteral("Perlinor - Dossier des données");
int attente = 30000;

struct Session {
    QString dossier; // native: the same Windows path under another root is another folder
    std::unique_ptr<plat::FolderLock> verrou;
};

Session& session()
{
    static Session s;
    return s;
}

bool dossierPresent(const QString& dossier)
{
    try {
        return !dossier.isEmpty() && plat::folderExists(dossier);
    } catch (const plat::Error&) {
        return false;
    }
}

// Told once a session for each folder.
void signaleSansVerrou(const QString& dossier, int erreur)
{
    static QSet<QString> dits;
    if (dits.contains(dossier.toUpper()))
        return;
    dits.insert(dossier.toUpper());
    ui::MsgBox(QStringLiteral("Le dossier des données ") + dossier
                   + QStringLiteral(" ne permet pas de poser un verrou (") + QString::fromLocal8Bit(std::strerror(erreur))
                   + QStringLiteral(") : Perlinor ne peut pas savoir si un autre programme de l'école (Perlinor ou "
                                    "les préinscriptions, sur cet ordinateur ou un autre) l'a ouvert. Avant une "
                                    "restauration, un changement d'année scolaire ou une conversion, fermez "
                                    "vous-même tous les autres programmes de l'école."),
               ui::vbExclamation, Titre);
}

} // namespace

void DelaiAttenteDossier(int ms)
{
    attente = ms;
}

QString TexteDossierOuvertAilleurs()
{
    return QStringLiteral("Un autre programme de l'école (Perlinor ou les préinscriptions, sur cet ordinateur ou un "
                          "autre) a ouvert le dossier des données ")
        + DossierDonnees + QStringLiteral(". Fermez-le d'abord, puis recommencez : rien n'a été changé.");
}

AccesDossier EntreeDossierDonnees()
{
    Session& s = session();
    // A folder still to be made (the first start) holds nothing another program could use.
    if (!dossierPresent(DossierDonnees)) {
        QuitteDossierDonnees();
        return AccesDossier::Exclusif;
    }
    const QString natif = plat::DriveMap::instance().resolve(DossierDonnees);
    if (s.verrou && s.dossier != natif)
        QuitteDossierDonnees();
    if (!s.verrou) {
        s.dossier = natif;
        s.verrou = std::make_unique<plat::FolderLock>(DossierDonnees);
    }
    using R = plat::FolderLock::Result;
    const QDeadlineTimer fin(attente);
    for (;;) {
        R r = s.verrou->lock(plat::FolderLock::Mode::Exclusive);
        if (r == R::Taken)
            return AccesDossier::Exclusif;
        if (r == R::Unsupported) {
            signaleSansVerrou(DossierDonnees, s.verrou->error());
            return AccesDossier::Exclusif;
        }
        if (r == R::HeldShared) {
            r = s.verrou->lock(plat::FolderLock::Mode::Shared);
            if (r == R::Taken)
                return AccesDossier::Partage;
        }
        if (fin.hasExpired())
            break;
        QThread::msleep(100);
    }
    ui::MsgBox(QStringLiteral("Un autre programme de l'école (Perlinor ou les préinscriptions, sur cet ordinateur ou "
                              "un autre) remplace en ce moment les fichiers du dossier des données ")
                   + DossierDonnees
                   + QStringLiteral(" (restauration, changement d'année scolaire ou conversion). Attendez qu'il ait "
                                    "terminé, puis relancez ce programme."),
               ui::vbExclamation, Titre);
    return AccesDossier::Refuse;
}

void PartageDossierDonnees()
{
    Session& s = session();
    if (s.verrou && s.verrou->mode() == plat::FolderLock::Mode::Exclusive)
        s.verrou->lock(plat::FolderLock::Mode::Shared);
}

void QuitteDossierDonnees()
{
    Session& s = session();
    s.verrou.reset();
    s.dossier.clear();
}

OperationDossier::OperationDossier(const QString& titre)
{
    if (!dossierPresent(DossierDonnees)) {
        obtenue_ = true;
        return;
    }
    verrou_ = std::make_unique<plat::FolderLock>(DossierDonnees);
    const auto r = verrou_->lock(plat::FolderLock::Mode::Exclusive);
    obtenue_ = r == plat::FolderLock::Result::Taken || r == plat::FolderLock::Result::Unsupported;
    if (r == plat::FolderLock::Result::Unsupported)
        signaleSansVerrou(DossierDonnees, verrou_->error());
    if (!obtenue_)
        ui::MsgBox(TexteDossierOuvertAilleurs(), ui::vbExclamation, titre);
}

OperationDossier::~OperationDossier() = default;
