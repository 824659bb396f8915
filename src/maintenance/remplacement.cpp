#include "maintenance/remplacement.h"
#include "platform/error.h"
#include "platform/files.h"

RemplacementFichiers::RemplacementFichiers(QString dossier)
    : RemplacementFichiers(std::move(dossier), Operations{&plat::fileCopy, &plat::rename})
{
}

RemplacementFichiers::RemplacementFichiers(QString dossier, Operations operations)
    : dossier_(std::move(dossier)), ops_(std::move(operations))
{
}

RemplacementFichiers::~RemplacementFichiers()
{
    nettoie();
}

QString RemplacementFichiers::nomTemporaire(const QString& base)
{
    for (int i = 1;; ++i) {
        const QString nom = base + QString::number(i) + QStringLiteral(".TMP");
        if (reserves_.contains(nom, Qt::CaseInsensitive) || plat::fileExists(dossier_ + nom)
            || plat::folderExists(dossier_ + nom))
            continue;
        reserves_ += nom;
        return nom;
    }
}

QString RemplacementFichiers::ajoute(const QString& source, const QString& nom)
{
    const QString temporaire = nomTemporaire(QStringLiteral("~RST"));
    entrees_.push_back({nom, temporaire});
    ops_.copie(source, dossier_ + temporaire);
    return dossier_ + temporaire;
}

void RemplacementFichiers::valide()
{
    std::vector<Pose> poses;
    poses.reserve(entrees_.size());
    try {
        const QStringList presents = plat::dir(dossier_ + QStringLiteral("*.*"));
        QStringList ecartes;
        for (const Entree& e : entrees_) {
            poses.push_back({&e, {}, {}, false});
            Pose& pose = poses.back();
            // Every spelling of the name goes aside, so that no two names differ only by case.
            for (const QString& ancien : presents) {
                if (ancien.compare(e.nom, Qt::CaseInsensitive) != 0 || ecartes.contains(ancien))
                    continue;
                const QString cote = nomTemporaire(QStringLiteral("~RSV"));
                ops_.renomme(dossier_ + ancien, dossier_ + cote);
                ecartes += ancien;
                pose.misDeCote += cote;
                pose.anciens += ancien;
            }
            // The file put in place last under the same name goes aside too.
            for (auto p = poses.rbegin() + 1; p != poses.rend(); ++p) {
                if (p->entree->nom.compare(e.nom, Qt::CaseInsensitive) != 0)
                    continue;
                const QString cote = nomTemporaire(QStringLiteral("~RSV"));
                ops_.renomme(dossier_ + p->entree->nom, dossier_ + cote);
                pose.misDeCote += cote;
                pose.anciens += p->entree->nom;
                break;
            }
            ops_.renomme(dossier_ + e.temporaire, dossier_ + e.nom);
            pose.posee = true;
        }
    } catch (const plat::Error&) {
        annule(poses);
        nettoie();
        throw;
    }
    // Every file is in place: what they replaced can go. A leftover "~" file is never backed
    // up nor restored, so a removal that fails harms nothing and is let be.
    for (const Pose& p : poses)
        for (const QString& cote : p.misDeCote)
            try {
                plat::kill(dossier_ + cote);
            } catch (const plat::Error&) {
            }
    entrees_.clear();
}

void RemplacementFichiers::annule(std::vector<Pose>& poses)
{
    // Backwards, so that a name replaced twice gets its first file back last.
    for (auto p = poses.rbegin(); p != poses.rend(); ++p) {
        try {
            if (p->posee)
                plat::rename(dossier_ + p->entree->nom, dossier_ + p->entree->temporaire);
            for (qsizetype i = p->misDeCote.size() - 1; i >= 0; --i)
                plat::rename(dossier_ + p->misDeCote[i], dossier_ + p->anciens[i]);
        } catch (const plat::Error&) {
            // The next ones are still put back; the caller reports the failure.
        }
    }
}

void RemplacementFichiers::nettoie()
{
    for (const Entree& e : entrees_)
        try {
            if (plat::fileExists(dossier_ + e.temporaire))
                plat::kill(dossier_ + e.temporaire);
        } catch (const plat::Error&) {
        }
    entrees_.clear();
}
