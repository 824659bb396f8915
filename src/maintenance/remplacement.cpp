#include "maintenance/remplacement.h"
#include "db/database.h"
#include "kernel/journaux.h"
#include "kernel/messages.h"
#include "maintenance/dossiers.h"
#include "platform/drivemap.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/nativefiles.h"
#include "platform/textfile.h"
#include "platform/vb.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <optional>
#include <set>
#include <utility>

namespace {

const QString Journal = QStringLiteral("~RESTAUR.JNL");
const QString JournalAnnulation = QStringLiteral("~RESTAUR.ANN");
// The journal: its head, the number of swaps, a line a swap, the caller's lines ("SUITE" and a
// tab before each), then "FIN " and the SHA-256 of everything before it. Earlier versions wrote
// the head "1", no caller's line and no checksum.
const QByteArray Entete = "PERLINOR RESTAURATION 2";
const QByteArray EnteteAncienne = "PERLINOR RESTAURATION 1";
const QByteArray Suite = "SUITE\t";
constexpr int EchangesMax = 100000;
constexpr qint64 TailleMaximale = 64 * 1024 * 1024;


using Echange = RemplacementFichiers::Echange;

// The swaps worked on by their native paths: every name is exact here, never matched without
// case as Windows paths are.
class Echanges {
public:
    explicit Echanges(const QString& dossier) : natif_(plat::DriveMap::instance().resolve(dossier)) {}

    QString chemin(const QString& nom) const { return natif_ + u'/' + nom; }
    bool existe(const QString& nom) const { return QFileInfo(chemin(nom)).isFile(); }
    void retire(const QString& nom) const
    {
        plat::native::refuseOddTarget(chemin(nom));
        if (QFileInfo::exists(chemin(nom)) && !QFile::remove(chemin(nom)))
            throw plat::Error::refused(chemin(nom), plat::PermissionDenied);
    }
    void renomme(const QString& de, const QString& vers) const
    {
        plat::native::refuseOddTarget(chemin(vers));
        if (const int err = plat::native::rename(chemin(de), chemin(vers)))
            throw err == EACCES || err == EPERM || err == EROFS
                ? plat::Error::refused(natif_, plat::PermissionDenied)
                : plat::Error::writeFailure(chemin(vers), err);
    }
    bool memeFichier(const QString& a, const QString& b) const
    {
        return plat::native::sameFile(chemin(a), chemin(b));
    }
    void synchronise() const { plat::native::syncFolder(natif_); }

    // After the copy has taken its place: the other spellings of the name go, and the file
    // takes the copy's spelling.
    void achevePose(const Echange& e) const
    {
        for (const QString& ancien : e.anciens) {
            if (ancien == e.nom || !existe(ancien))
                continue;
            if (!existe(e.nom))
                renomme(ancien, e.nom); // the same file under another letter case, or the one left
            else if (!memeFichier(ancien, e.nom))
                retire(ancien);
        }
    }

    // Forwards: the copy put in place when it is not yet.
    template <typename Remplace>
    void termine(const Echange& e, const Remplace& remplace) const
    {
        if (existe(e.copie)) {
            QString cible = e.nom;
            for (const QString& ancien : e.anciens)
                if (existe(ancien)) {
                    cible = ancien;
                    break;
                }
            remplace(e.copie, cible);
        }
        achevePose(e);
    }

    // Backwards: each replaced file back under its name, the new name gone when it was not
    // there before.
    void defait(const Echange& e) const
    {
        for (qsizetype i = 0; i < e.anciens.size(); ++i) {
            if (!existe(e.gardes[i]))
                continue;
            renomme(e.gardes[i], e.anciens[i]);
            // Two links to one file: the rename leaves both.
            retire(e.gardes[i]);
        }
        if (!e.anciens.contains(e.nom) && existe(e.nom)) {
            bool ancien = false;
            for (const QString& a : e.anciens)
                ancien = ancien || memeFichier(a, e.nom);
            if (!ancien)
                retire(e.nom);
        }
        retire(e.copie);
    }

    // What stands where after the undo of a swap failed, in French, dossier its Windows path.
    QString nonDefait(const Echange& e, const QString& dossier, const plat::Error& pourquoi) const
    {
        QStringList l;
        for (qsizetype i = 0; i < e.anciens.size(); ++i)
            if (existe(e.gardes[i]))
                l << QStringLiteral("le fichier ") + dossier + e.anciens[i]
                        + QStringLiteral(" d'avant la restauration est gardé sous ") + dossier + e.gardes[i];
        if (!e.anciens.contains(e.nom) && existe(e.nom))
            l << QStringLiteral("le fichier ") + dossier + e.nom + QStringLiteral(" de la sauvegarde est encore là");
        if (existe(e.copie))
            l << QStringLiteral("sa copie ") + dossier + e.copie + QStringLiteral(" est encore là");
        return QStringLiteral("- ") + e.nom + QStringLiteral(" (") + pourquoi.description() + QStringLiteral(") : ")
            + (l.isEmpty() ? QStringLiteral("rien de la sauvegarde n'est resté à sa place")
                           : l.join(QStringLiteral(" ; ")))
            + u'.';
    }

    void retireGardes(const std::vector<Echange>& echanges) const
    {
        for (const Echange& e : echanges)
            for (const QString& g : e.gardes)
                retire(g);
    }

private:
    QString natif_;
};

// A database whose writing a kill cut short has its journal beside it, from which SQLite puts
// it back as it was at its next opening. Opened here before any swap: left beside the file
// that replaces the database, the journal would be played into that file. A journal SQLite
// leaves then is one it does not play (cut before its head was written): it goes. Raises
// plat::Error when the database cannot be put back.
void reprendJournaux(const QString& dossier, plat::UngroupedPath::Reason raison, const QStringList& presents,
                     const std::vector<Echange>& echanges)
{
    for (const Echange& e : echanges)
        for (const QString& ancien : e.anciens)
            for (const QString& journal : presents) {
                if (journal.compare(ancien + QStringLiteral("-journal"), Qt::CaseInsensitive) != 0
                    || !plat::fileExists(dossier + journal))
                    continue;
                const auto base = db::Database::open(dossier + ancien);
                base->tableNames();
                base->close();
                if (plat::fileExists(dossier + journal))
                    plat::kill(plat::UngroupedPath(raison, dossier + journal));
            }
}

QByteArray ecritJournal(const std::vector<Echange>& echanges, const QStringList& suites)
{
    QByteArray t = Entete + '\n' + QByteArray::number(qulonglong(echanges.size())) + '\n';
    for (const Echange& e : echanges) {
        QStringList champs{e.copie, e.nom};
        for (qsizetype i = 0; i < e.anciens.size(); ++i)
            champs << e.anciens[i] << e.gardes[i];
        t += champs.join(u'\t').toUtf8() + '\n';
    }
    for (const QString& s : suites)
        t += Suite + s.toUtf8() + '\n';
    return ScelleJournal(t);
}

bool nomSimple(const QString& nom)
{
    return !nom.isEmpty() && nom != QLatin1String(".") && nom != QLatin1String("..") && !nom.contains(u'/')
        && !nom.contains(u'\\') && !nom.contains(QChar(0));
}

bool nomDe(const QString& nom, const char* prefixe)
{
    static const QRegularExpression copie(QStringLiteral("^~RST[0-9]+\\.TMP$"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression garde(QStringLiteral("^~RSV[0-9]+\\.TMP$"),
                                          QRegularExpression::CaseInsensitiveOption);
    return (qstrcmp(prefixe, "~RST") == 0 ? copie : garde).match(nom).hasMatch();
}

// A name a restore or a backup puts in place: a data file's, never a working file's nor one
// beginning with "~" (the program's own journals and copies) or "." (hidden).
bool nomRestaure(const QString& nom)
{
    return nomSimple(nom) && !vb::Trim(nom).startsWith(u'~') && !nom.startsWith(u'.') && !FichierDeTravail(nom);
}

// Every swap is one a restore writes: a copy "~RSTn.TMP" for a data file's name, that name's
// files in the folder (the same name in other letter cases) each with its second name
// "~RSVn.TMP"; no name in two swaps, no working name used twice.
bool sain(const std::vector<Echange>& echanges)
{
    std::set<QString> noms, travail;
    const auto unique = [](std::set<QString>& vus, const QString& nom) {
        return vus.insert(nom.toCaseFolded()).second;
    };
    for (const Echange& e : echanges) {
        if (!nomDe(e.copie, "~RST") || !nomRestaure(e.nom) || !unique(noms, e.nom) || !unique(travail, e.copie))
            return false;
        std::set<QString> anciens;
        for (qsizetype i = 0; i < e.anciens.size(); ++i)
            if (e.anciens[i].compare(e.nom, Qt::CaseInsensitive) != 0 || !nomSimple(e.anciens[i])
                || !anciens.insert(e.anciens[i]).second || !nomDe(e.gardes[i], "~RSV")
                || !unique(travail, e.gardes[i]))
                return false;
    }
    return true;
}

struct JournalLu {
    std::vector<Echange> echanges;
    QStringList suites;
};

// The journal as written, or nothing when it is not a whole one: its checksum (none in the
// earlier format, whose head says it), its count of lines, then every name in it checked
// against what a restore writes (sain).
// corps: the journal's text without its checksum's line, or the whole of an earlier build's.
std::optional<JournalLu> litJournal(const QByteArray& corps)
{
    const bool ancien = corps.startsWith(EnteteAncienne + '\n');
    QList<QByteArray> lignes = corps.split('\n');
    if (lignes.size() < 3 || (lignes.first() != Entete && lignes.first() != EnteteAncienne)
        || !lignes.last().isEmpty())
        return std::nullopt;
    lignes.removeLast();
    bool ok = false;
    const qulonglong n = lignes[1].toULongLong(&ok);
    if (!ok || n > EchangesMax || n > qulonglong(lignes.size() - 2) || (ancien && n != qulonglong(lignes.size() - 2)))
        return std::nullopt;
    JournalLu lu;
    for (qsizetype l = 2 + qsizetype(n); l < lignes.size(); ++l) {
        if (!lignes[l].startsWith(Suite))
            return std::nullopt;
        lu.suites << QString::fromUtf8(lignes[l].mid(Suite.size()));
    }
    std::vector<Echange>& echanges = lu.echanges;
    for (qsizetype l = 2; l < 2 + qsizetype(n); ++l) {
        const QStringList champs = QString::fromUtf8(lignes[l]).split(u'\t');
        if (champs.size() < 2 || champs.size() % 2 != 0)
            return std::nullopt;
        Echange e{champs[0], champs[1], {}, {}};
        for (qsizetype i = 2; i < champs.size(); i += 2) {
            e.anciens << champs[i];
            e.gardes << champs[i + 1];
        }
        echanges.push_back(std::move(e));
    }
    if (!sain(echanges))
        return std::nullopt;
    return lu;
}

// What stands at a journal's name when it is no journal of ours to follow, in French.
QString etranger(const QString& chemin, const QString& natif, FormeJournal forme, const QString& cible,
                 bool ancien = false)
{
    const QString aLaPlace = QStringLiteral("À la place du journal de la restauration ") + chemin
        + QStringLiteral(" se trouve ");
    const QString pasLeNotre = QStringLiteral(", qui n'est pas un journal écrit par Perlinor.");
    switch (forme) {
    case FormeJournal::Dossier:
        return aLaPlace + QStringLiteral("un dossier (propriétaire : ") + plat::ownerOf(natif) + u')' + pasLeNotre;
    case FormeJournal::Lien:
        return aLaPlace + QStringLiteral("un lien vers ") + cible + pasLeNotre;
    case FormeJournal::LienMort:
        return aLaPlace + QStringLiteral("un lien vers ") + cible + QStringLiteral(", qui n'existe pas") + pasLeNotre;
    case FormeJournal::Special:
        return aLaPlace + QStringLiteral("un fichier spécial (propriétaire : ") + plat::ownerOf(natif) + u')'
            + pasLeNotre;
    default:
        break;
    }
    return QStringLiteral("Le journal de la restauration ") + chemin + QStringLiteral(" (propriétaire : ")
        + plat::ownerOf(natif) + QStringLiteral(")")
        + (ancien ? QStringLiteral(", écrit par une version antérieure de Perlinor,") : QString())
        + QStringLiteral(" est incomplet ou abîmé")
        + QStringLiteral(" : il ne dit pas sûrement quels fichiers ont été remplacés.");
}

} // namespace

RemplacementFichiers::RemplacementFichiers(QString dossier, plat::UngroupedPath::Reason raison)
    : RemplacementFichiers(std::move(dossier), Operations{&plat::fileCopy, &plat::replaceFile}, raison)
{
}

RemplacementFichiers::RemplacementFichiers(QString dossier, Operations operations, plat::UngroupedPath::Reason raison)
    : dossier_(std::move(dossier)), raison_(raison), ops_(std::move(operations))
{
}

plat::UngroupedPath RemplacementFichiers::fichier(const QString& nom) const
{
    return plat::UngroupedPath(raison_, dossier_ + nom);
}

RemplacementFichiers::~RemplacementFichiers()
{
    nettoie();
}

QString RemplacementFichiers::nomTemporaire(const QString& base)
{
    // The folder found once: each name tried is looked for in it only.
    if (!resolu_)
        resolu_.emplace(dossier_);
    for (int i = 1;; ++i) {
        const QString nom = base + QString::number(i) + QStringLiteral(".TMP");
        if (reserves_.contains(nom, Qt::CaseInsensitive))
            continue;
        const plat::ResolvedPath chemin = resolu_->file(nom);
        if (plat::fileExists(chemin) || plat::folderExists(chemin))
            continue;
        reserves_ += nom;
        return nom;
    }
}

QString RemplacementFichiers::ajoute(const QString& source, const QString& nom)
{
    const QString temporaire = nomTemporaire(QStringLiteral("~RST"));
    entrees_.push_back({nom, temporaire});
    try {
        ops_.copie(source, fichier(temporaire));
    } catch (...) {
        // A copy never made has nothing to put in place.
        entrees_.pop_back();
        throw;
    }
    return dossier_ + temporaire;
}

void RemplacementFichiers::valide(const Pose& pose)
{
    if (entrees_.empty())
        return;
    // A name given twice: the later copy wins, the earlier one is not put in place at all.
    std::vector<Entree> entrees;
    for (const Entree& e : entrees_) {
        for (auto p = entrees.begin(); p != entrees.end(); ++p)
            if (p->nom.compare(e.nom, Qt::CaseInsensitive) == 0) {
                plat::kill(fichier(p->temporaire));
                entrees.erase(p);
                break;
            }
        entrees.push_back(e);
    }
    entrees_ = entrees;

    const QStringList presents = plat::dir(dossier_ + QStringLiteral("*.*"));
    std::vector<Echange> echanges;
    for (const Entree& e : entrees_) {
        Echange x{e.temporaire, e.nom, {}, {}};
        for (const QString& ancien : presents)
            if (ancien.compare(e.nom, Qt::CaseInsensitive) == 0) {
                x.anciens << ancien;
                x.gardes << nomTemporaire(QStringLiteral("~RSV"));
            }
        echanges.push_back(std::move(x));
    }

    // Every name a swap writes is known to take a file before the journal is written: a link
    // (in the folder or out of it), a folder or a FIFO there would refuse its swap half-way, and
    // the undo could not put it back. Named with what to do; nothing is written.
    const Echanges f(dossier_);
    for (const Echange& e : echanges) {
        plat::native::refuseOddTarget(f.chemin(e.nom));
        for (const QString& ancien : e.anciens)
            plat::native::refuseOddTarget(f.chemin(ancien));
    }
    reprendJournaux(dossier_, raison_, presents, echanges);
    // Every copy is complete on disk: the journal says so before the first swap.
    plat::writeFileAtomically(fichier(Journal), ecritJournal(echanges, pose.suites));
    f.synchronise();
    const auto remplace = [this](const QString& de, const QString& vers) {
        ops_.remplace(fichier(de), fichier(vers));
    };
    try {
        if (pose.faite)
            pose.faite();
        for (const Echange& e : echanges) {
            for (qsizetype i = 0; i < e.anciens.size(); ++i)
                try {
                    plat::native::keepUnder(f.chemin(e.anciens[i]), f.chemin(e.gardes[i]));
                } catch (const plat::Error& x) {
                    // A file closed to this account can be neither linked nor copied, but the
                    // folder lets it be renamed: its name stands empty until its copy takes it,
                    // which the journal covers (the copy put in place, or the file put back).
                    if (x.refusedPath() != QFileInfo(f.chemin(e.anciens[i])).absoluteFilePath())
                        throw;
                    f.renomme(e.anciens[i], e.gardes[i]);
                }
            f.termine(e, remplace);
        }
    } catch (const plat::Error&) {
        // Marked as undone first, so that a kill while putting back goes on putting back.
        try {
            f.renomme(Journal, JournalAnnulation);
        } catch (const plat::Error& x) {
            // Still marked as going forwards: the copies stay for the next start to finish, which
            // the words say.
            reste_ = QStringLiteral("La restauration n'a pas pu être arrêtée : son journal ") + dossier_ + Journal
                + QStringLiteral(" n'a pas pu être changé en journal d'annulation (") + x.description()
                + QStringLiteral("). Des fichiers de ") + dossier_
                + QStringLiteral(" sont déjà ceux de la sauvegarde, d'autres encore ceux d'avant : fermez les autres "
                                 "programmes de l'école et relancez Perlinor seul, il terminera la restauration.");
            entrees_.clear();
            throw;
        }
        QStringList nonRemis;
        for (auto e = echanges.rbegin(); e != echanges.rend(); ++e)
            try {
                f.defait(*e);
            } catch (const plat::Error& x) {
                // The next ones are still put back; the journal stays for the next start to try
                // this one again, and the words say where its files stand.
                nonRemis << f.nonDefait(*e, dossier_, x);
            }
        f.synchronise();
        QString suite;
        if (nonRemis.isEmpty())
            try {
                if (pose.defaite)
                    pose.defaite();
            } catch (const plat::Error& x) {
                suite = x.description();
            }
        if (!nonRemis.isEmpty())
            reste_ = QStringLiteral("La restauration n'a pas pu être entièrement défaite :\n") + nonRemis.join(u'\n')
                + QStringLiteral("\nLe journal d'annulation ") + dossier_ + JournalAnnulation
                + QStringLiteral(" reste : fermez les autres programmes de l'école et relancez Perlinor seul, il "
                                 "finira de remettre les fichiers tels qu'ils étaient.");
        else if (!suite.isEmpty())
            reste_ = suite + QStringLiteral(" Le journal d'annulation ") + dossier_ + JournalAnnulation
                + QStringLiteral(" reste : une fois la cause réglée, fermez les autres programmes de l'école et "
                                 "relancez Perlinor seul, il finira de tout remettre tel que c'était.");
        else
            try {
                f.retire(JournalAnnulation);
            } catch (const plat::Error&) {
                // Everything is back; only the undo's journal stays, and the next start ends it
                // again, changing nothing.
            }
        entrees_.clear();
        throw;
    }
    f.synchronise();
    // Every file is in place: what they replaced can go, then the journal.
    try {
        f.retireGardes(echanges);
        f.synchronise();
        f.retire(Journal);
    } catch (const plat::Error&) {
        // the restore is done; the next start removes what is left
    }
    entrees_.clear();
}

void RemplacementFichiers::nettoie()
{
    for (const Entree& e : entrees_)
        try {
            if (plat::fileExists(dossier_ + e.temporaire))
                plat::kill(fichier(e.temporaire));
        } catch (const plat::Error&) {
            // A copy that cannot go stays a ~RSTn.TMP, which no journal names: the next start removes it.
        }
    entrees_.clear();
}

RepriseRestauration ReprendRestauration(const QString& dossier, BlocageRestauration* blocage,
                                        CompteRenduReprise* compteRendu)
{
    CompteRenduReprise rendu;
    const auto rend = [&](RepriseRestauration r) {
        if (compteRendu)
            *compteRendu = rendu;
        return r;
    };
    const auto bloque = [&](BlocageRestauration::Cause cause, QString texte, QString compte = {}) {
        if (blocage)
            *blocage = {cause, std::move(texte), std::move(compte)};
        return rend(RepriseRestauration::Bloquee);
    };
    QString suivi; // the journal being followed, for an error of the file system
    try {
        const Echanges f(dossier);
        for (const QString& nom : QDir(f.chemin(QString())).entryList(QDir::Files | QDir::System, QDir::Name))
            if (nomDe(nom, "~RST") || nomDe(nom, "~RSV"))
                rendu.copies << nom;
        const JournalProgramme& jAvant = JournalNomme("~RESTAUR.JNL");
        const JournalProgramme& jArriere = JournalNomme("~RESTAUR.ANN");
        const LectureJournal enAvant = LitJournal(dossier, jAvant);
        const LectureJournal enArriere = enAvant.present() ? LectureJournal{} : LitJournal(dossier, jArriere);
        if (enAvant.present() || enArriere.present()) {
            const bool avant = enAvant.present();
            const QString journal = avant ? Journal : JournalAnnulation;
            const LectureJournal& lecture = avant ? enAvant : enArriere;
            const QString natif = f.chemin(journal);
            suivi = dossier + journal;
            // Anything but a whole journal of ours names no copy to drop: nothing is touched.
            if (lecture.forme == FormeJournal::Illisible)
                return bloque(BlocageRestauration::Cause::Illisible,
                              QStringLiteral("Le journal de la restauration ") + suivi
                                  + QStringLiteral(" ne peut pas être lu par ce compte d'utilisateur (propriétaire : ")
                                  + plat::ownerOf(natif) + QStringLiteral(")."),
                              plat::ownerOf(natif));
            const auto lu = lecture.entier() ? litJournal(lecture.contenu) : std::nullopt;
            if (!lu)
                return bloque(BlocageRestauration::Cause::Etranger,
                              etranger(suivi, natif, lecture.forme, lecture.cible,
                                       lecture.octets.startsWith(EnteteAncienne + '\n')));
            const std::vector<Echange>& echanges = lu->echanges;
            rendu.suites = lu->suites;
            if (avant) {
                for (const Echange& e : echanges)
                    f.termine(e, [&f](const QString& de, const QString& vers) { f.renomme(de, vers); });
            } else {
                for (auto e = echanges.rbegin(); e != echanges.rend(); ++e)
                    f.defait(*e);
            }
            f.synchronise();
            f.retireGardes(echanges);
            f.synchronise();
            f.retire(journal);
            return rend(avant ? RepriseRestauration::Terminee : RepriseRestauration::Annulee);
        }
        // Nothing at either name: the copies and any second name left are dropped. A second name
        // is made only once the journal stands: with one left, the swaps had begun and their
        // journal was taken away.
        bool gardes = false;
        for (const QString& nom : std::as_const(rendu.copies)) {
            f.retire(nom);
            gardes = gardes || nomDe(nom, "~RSV");
        }
        if (rendu.copies.isEmpty())
            return rend(RepriseRestauration::Aucune);
        return rend(gardes ? RepriseRestauration::SansJournal : RepriseRestauration::CopiesRetirees);
    } catch (const plat::Error& e) {
        const QString quoi = suivi.isEmpty()
            ? QStringLiteral("Les copies d'une restauration dans ") + dossier + QStringLiteral(" n'ont pas pu être retirées")
            : QStringLiteral("Le journal de la restauration ") + suivi
                + QStringLiteral(" n'a pas pu être suivi jusqu'au bout");
        return bloque(BlocageRestauration::Cause::Systeme, quoi + QStringLiteral(" (") + TexteErreur(e) + QStringLiteral(")."));
    }
}
