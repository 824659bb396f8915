#include "start/dernieresverifications.h"
#include "kernel/globals.h"
#include "platform/error.h"
#include "platform/etatfichier.h"
#include "platform/files.h"
#include "platform/textfile.h"
#include <QDateTime>
#include <QFileInfo>

const QString DernieresVerifications::Nom = QStringLiteral("~VERIF.ETA");

namespace {

const QChar Separateur = QLatin1Char('\t');

QString chemin()
{
    return DossierDonnees + DernieresVerifications::Nom;
}

} // namespace

QString DernieresVerifications::programme()
{
    // The running program's file as built: a new link of it is another length or time. Empty
    // (so matching no entry) where the system does not say it. With the SQLite library it runs
    // (a shared one changes without a new link): a new one checks every file whole again.
    static const QString identite = [] {
        const QFileInfo fichier(QStringLiteral("/proc/self/exe"));
        if (!fichier.exists())
            return QString();
        return QStringLiteral("%1-%2-sqlite%3")
            .arg(fichier.size())
            .arg(fichier.lastModified().toMSecsSinceEpoch())
            .arg(db::Database::sqliteVersion());
    }();
    return identite;
}

QString DernieresVerifications::ligne(const QString& base, const EmpreinteBase& e)
{
    QStringList champs{base.toUpper()};
    for (const ChampEmpreinte c : ChampsEmpreinte)
        switch (c) {
        case ChampEmpreinte::Taille: champs << QString::number(e.fichier.size); break;
        case ChampEmpreinte::Modification: champs << QString::number(e.fichier.modified); break;
        case ChampEmpreinte::Compteur: champs << QString::number(e.fichier.changeCounter); break;
        case ChampEmpreinte::Programme: champs << e.programme; break;
        case ChampEmpreinte::Somme: champs << QString::number(e.somme, 16); break;
        }
    return champs.join(Separateur);
}

std::optional<std::pair<QString, EmpreinteBase>> DernieresVerifications::lue(const QString& ligne)
{
    const QStringList champs = ligne.split(Separateur);
    if (champs.size() != 1 + qsizetype(std::size(ChampsEmpreinte)) || champs.front().isEmpty())
        return std::nullopt;
    EmpreinteBase e;
    bool juste = true;
    for (qsizetype i = 0; i < qsizetype(std::size(ChampsEmpreinte)); ++i) {
        const QString& champ = champs.at(i + 1);
        bool ok = !champ.isEmpty();
        switch (ChampsEmpreinte[i]) {
        case ChampEmpreinte::Taille: e.fichier.size = champ.toLongLong(&ok); break;
        case ChampEmpreinte::Modification: e.fichier.modified = champ.toLongLong(&ok); break;
        case ChampEmpreinte::Compteur: e.fichier.changeCounter = champ.toUInt(&ok); break;
        case ChampEmpreinte::Programme: e.programme = champ; break;
        case ChampEmpreinte::Somme: e.somme = champ.toULongLong(&ok, 16); break;
        }
        juste = juste && ok;
    }
    if (!juste || e.fichier.size < 0)
        return std::nullopt;
    return std::pair{champs.front().toUpper(), e};
}

DernieresVerifications DernieresVerifications::lis()
{
    DernieresVerifications etat;
    // Damage found by a module since: every file is checked whole, and the entries written anew.
    etat.marque_ = plat::examine(DossierDonnees + db::DamageMark) != plat::Finding::Missing;
    const plat::Finding trouve = plat::examine(chemin(), plat::FileBound{0, 0, 0, TailleMax});
    if (trouve == plat::Finding::Missing) {
        etat.inscriptible_ = true;
        return etat;
    }
    // Something else at its name is left as it stands, and every file is checked whole.
    if (trouve != plat::Finding::Whole)
        return etat;
    QStringList lignes;
    try {
        lignes = plat::readLines(plat::toRead(chemin()));
    } catch (const plat::Error&) {
        // Unreadable: every database is checked whole, and nothing is written over it.
        return etat;
    }
    etat.inscriptible_ = true;
    if (etat.marque_) {
        etat.change_ = true;
        return etat;
    }
    for (const QString& l : lignes)
        if (const auto entree = lue(l))
            etat.bonnes_.insert(entree->first, entree->second);
    return etat;
}

ExamenBase DernieresVerifications::examen(const QString& base, const std::optional<EmpreinteBase>& maintenant,
                                          bool interrompue) const
{
    if (interrompue || !maintenant)
        return ExamenBase::Complet;
    const auto i = bonnes_.constFind(base.toUpper());
    return i != bonnes_.cend() && *i == *maintenant ? ExamenBase::Aucun : ExamenBase::Complet;
}

void DernieresVerifications::bonne(const QString& base, const EmpreinteBase& empreinte)
{
    const QString cle = base.toUpper();
    const auto i = bonnes_.constFind(cle);
    if (i != bonnes_.cend() && *i == empreinte)
        return;
    bonnes_.insert(cle, empreinte);
    change_ = true;
}

void DernieresVerifications::oublie(const QString& base)
{
    if (bonnes_.remove(base.toUpper()) > 0)
        change_ = true;
}

void DernieresVerifications::ecrit() const
{
    // The mark this start's own check may have left is of a file it forgot already.
    const bool marque = marque_ || plat::examine(DossierDonnees + db::DamageMark) != plat::Finding::Missing;
    if ((!change_ && !marque) || !inscriptible_)
        return;
    QStringList lignes;
    for (auto i = bonnes_.cbegin(); i != bonnes_.cend(); ++i)
        lignes << ligne(i.key(), i.value());
    lignes.sort();
    try {
        plat::writeLines(plat::UngroupedPath(plat::Ungrouped::WholeFolder, chemin()), lignes);
        // Written without the entries it undid: the mark has done its work. Anything but a file
        // at its name stays, and every start checks whole.
        if (marque && plat::examine(DossierDonnees + db::DamageMark) == plat::Finding::Whole)
            plat::kill(plat::UngroupedPath(plat::Ungrouped::WholeFolder, DossierDonnees + db::DamageMark));
    } catch (const plat::Error&) {
        // Only a saving is lost: the next start checks every file whole.
    }
}
