/*
 * Lends the test's process another account for the length of a scope, and prepares and reads the
 * folders such an account meets. Compte's constructor keeps root's group list and umask before it
 * changes anything, and its destructor puts them back, so the switch lasts as long as the object.
 * The ids belong to the whole process: whatever runs meanwhile runs under that account.
 */
#include "support/comptesgroupe.h"
#include "support/autreprogramme.h"
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace comptesgroupe {

Compte::Compte(uid_t compte, mode_t umask)
{
    if (::geteuid() != 0)
        return;
    // Asked with size 0, getgroups gives the count alone; a failure (-1) counts as no group.
    groupes_.resize(size_t(std::max(::getgroups(0, nullptr), 0)));
    if (::getgroups(int(groupes_.size()), groupes_.data()) < 0)
        groupes_.clear();
    // The user id changes last: with an effective user other than root, the process could no
    // longer set its groups.
    const gid_t groupes[] = {Ecole};
    // The saved ids stay root's, to come back.
    if (::setgroups(1, groupes) != 0 || ::setresgid(compte, compte, 0) != 0 || ::setresuid(compte, compte, 0) != 0) {
        ::setresuid(0, 0, 0);
        ::setresgid(0, 0, 0);
        ::setgroups(groupes_.size(), groupes_.data());
        return;
    }
    umask_ = ::umask(umask);
    actif_ = true;
}

bool commeAutreCompte(std::optional<Compte>& compte, bool voulu)
{
    if (!voulu)
        return true;
    if (::geteuid() != 0)
        return false;
    compte.emplace(B, 022);
    EXPECT_TRUE(compte->actif()) << "the test's process could not become account B";
    return true;
}

Compte::~Compte()
{
    if (!actif_)
        return;
    ::umask(umask_);
    // The reverse order: root's user id first, since it gives the right to restore the group ids
    // and the list.
    if (::setresuid(0, 0, 0) != 0 || ::setresgid(0, 0, 0) != 0 || ::setgroups(groupes_.size(), groupes_.data()) != 0)
        std::abort(); // every later test would run under the other account
}

bool partage(const QString& racine, const QString& dossierNatif, mode_t droits)
{
    autreprogramme::ouvreAuxComptes(racine, dossierNatif);
    const QByteArray d = QFile::encodeName(QFileInfo(dossierNatif).canonicalFilePath());
    return ::chown(d.constData(), 0, Ecole) == 0 && ::chmod(d.constData(), droits) == 0;
}

Etat etat(const QString& natif)
{
    struct ::stat st {};
    if (::stat(QFile::encodeName(natif).constData(), &st) != 0)
        return {};
    // The mask drops the file type: a folder's 042770 gives 02770.
    return {mode_t(st.st_mode & 07777), st.st_gid};
}

} // namespace comptesgroupe
