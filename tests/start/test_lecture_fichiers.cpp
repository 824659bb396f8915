// Every file the bounds table knows, in every state that can stand at its name, read by the module
// that reads it: a missing file may be made; a whole one is read; anything else is named (the error
// names the file), never read short, as missing or as defaults; and what stood there is as it was.
// The rows are the table's own entries, so a new file is covered without a new row. The files read
// besides them (templates, an earlier version's databases, the configuration) follow, by the
// program's own lists where it has one.
#include "datafolder.h"
#include "lecteursfichiers.h"
#include "kernel/configuration.h"
#include "kernel/globals.h"
#include "kernel/modeles.h"
#include "platform/error.h"
#include "platform/etatfichier.h"
#include "settings/parascol.h"
#include "start/conversionjet.h"
#include "start/demarrage.h"
#include "start/migrationeleves.h"
#include "start/migrationfournitures.h"
#include "support/baseessai.h"
#include "supplies/tva.h"
#include "support/autreprogramme.h"
#include "support/machineneeds.h"
#include "support/testroot.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using lecteursfichiers::D;

enum class Etat {
    Manquant,
    Vide,
    UnOctet,
    SousSonMinimum,
    CoupeAUnEnregistrement,
    CoupeDansUnEnregistrement,
    Entier,
    AuDelaDeSaBorne,
    Dossier,
    Tube,
    LienDehors,
    LienMort,
    AutreCompte,
};

const char* nomEtat(Etat e)
{
    switch (e) {
    case Etat::Manquant: return "missing";
    case Etat::Vide: return "empty";
    case Etat::UnOctet: return "one byte";
    case Etat::SousSonMinimum: return "a record short of its least";
    case Etat::CoupeAUnEnregistrement: return "cut at a record";
    case Etat::CoupeDansUnEnregistrement: return "cut inside a record";
    case Etat::Entier: return "whole";
    case Etat::AuDelaDeSaBorne: return "past its bound";
    case Etat::Dossier: return "a folder";
    case Etat::Tube: return "a FIFO";
    case Etat::LienDehors: return "a link out of the folder";
    case Etat::LienMort: return "a dangling link";
    case Etat::AutreCompte: return "another account's file";
    }
    return "?";
}

constexpr Etat Etats[] = {Etat::Manquant,   Etat::Vide,   Etat::UnOctet, Etat::SousSonMinimum,
                          Etat::CoupeAUnEnregistrement, Etat::CoupeDansUnEnregistrement,
                          Etat::Entier,     Etat::AuDelaDeSaBorne, Etat::Dossier,       Etat::Tube,
                          Etat::LienDehors, Etat::LienMort, Etat::AutreCompte};

// The length of a file in a state of bytes, from the table's entry; nothing where the state does
// not apply to that file (a file of bytes has no record to be cut inside).
std::optional<qint64> longueur(const plat::KnownFile& k, Etat e)
{
    const qint64 r = k.recordLength;
    // Whole: a record more than it must hold where it may hold one more.
    const qint64 entier =
        r > 0 ? std::min(std::max<qint64>(k.least, 1) + 1, k.most) * r : std::max<qint64>(k.least, 2);
    switch (e) {
    case Etat::Vide:
        return 0;
    case Etat::UnOctet:
        return 1;
    case Etat::SousSonMinimum:
        // A record file cut to fewer records than its least.
        return r > 0 && k.least > 1 ? std::optional<qint64>((k.least - 1) * r) : std::nullopt;
    case Etat::CoupeAUnEnregistrement:
        return r > 0 ? std::optional<qint64>(entier - r) : std::nullopt;
    case Etat::CoupeDansUnEnregistrement:
        if (r > 0)
            return entier - 3;
        return k.least > 1 ? std::optional<qint64>(k.least - 1) : std::nullopt;
    case Etat::Entier:
    case Etat::LienDehors:
    case Etat::AutreCompte:
        return entier;
    case Etat::AuDelaDeSaBorne:
        return (r > 0 ? k.most * r + r : k.most + 1);
    default:
        return std::nullopt;
    }
}

// Whether the module must read the file whole (else it must name it).
bool luEntier(const plat::KnownFile& k, Etat e, qint64 octets)
{
    switch (e) {
    case Etat::Vide:
    case Etat::UnOctet:
    case Etat::SousSonMinimum:
    case Etat::CoupeAUnEnregistrement:
    case Etat::CoupeDansUnEnregistrement:
        if (k.recordLength > 0)
            return octets % k.recordLength == 0 && octets / k.recordLength >= k.least;
        return octets >= k.least;
    case Etat::Entier:
        return true;
    default:
        return false;
    }
}

// What stands at a name, to see it unchanged: its kind, its link's target, its bytes.
struct Trace {
    bool lien = false;
    QString cible;
    bool dossier = false;
    bool tube = false;
    qint64 taille = -1;
    QByteArray debut; // a file's first bytes (a file past its bound is sparse and large)
    bool operator==(const Trace&) const = default;
};

Trace trace(const QString& natif)
{
    Trace t;
    struct ::stat st {};
    if (::lstat(QFile::encodeName(natif).constData(), &st) != 0)
        return t;
    t.lien = S_ISLNK(st.st_mode);
    if (t.lien)
        t.cible = QFileInfo(natif).symLinkTarget();
    t.dossier = S_ISDIR(st.st_mode);
    t.tube = S_ISFIFO(st.st_mode);
    if (S_ISREG(st.st_mode)) {
        t.taille = st.st_size;
        QFile f(natif);
        if (f.open(QIODevice::ReadOnly))
            t.debut = f.read(4096);
    }
    return t;
}

class LectureFichiers : public ::testing::Test {
protected:
    void SetUp() override
    {
        DossierDonnees = D;
        QDir().mkpath(root_.native(D));
        QDir().mkpath(root_.native(QStringLiteral("C:\\Ailleurs")));
    }

    static void ecrit(const QString& natif, qint64 octets, bool texte)
    {
        QFile f(natif);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        if (texte && octets < (1 << 20)) {
            QByteArray b(octets, ' ');
            for (qint64 i = 80; i < octets; i += 81)
                b[i] = '\n';
            ASSERT_EQ(f.write(b), octets);
        } else {
            ASSERT_TRUE(f.resize(octets));
        }
    }

    // Lays the state at the file's name; false where it does not apply to that file.
    bool pose(const plat::KnownFile& k, Etat e, qint64& octets)
    {
        const QString natif = root_.native(D + QString::fromLatin1(k.name));
        const QString ailleurs = root_.native(QStringLiteral("C:\\Ailleurs\\")) + QString::fromLatin1(k.name);
        const bool texte = k.recordLength == 0;
        const std::optional<qint64> n = longueur(k, e);
        octets = n.value_or(-1);
        switch (e) {
        case Etat::Manquant:
            return true;
        case Etat::Dossier:
            return QDir().mkdir(natif);
        case Etat::Tube:
            return ::mkfifo(QFile::encodeName(natif).constData(), 0644) == 0;
        case Etat::LienMort:
            return QFile::link(ailleurs + QStringLiteral(".rien"), natif);
        case Etat::LienDehors:
            ecrit(ailleurs, *n, texte);
            return QFile::link(ailleurs, natif);
        default:
            if (!n)
                return false;
            ecrit(natif, *n, texte);
            return true;
        }
    }

    void retire(const plat::KnownFile& k)
    {
        const QString natif = root_.native(D + QString::fromLatin1(k.name));
        if (QFileInfo(natif).isDir() && !QFileInfo(natif).isSymLink())
            QDir(natif).removeRecursively();
        else
            QFile::remove(natif);
    }

    // One file in one state, read by its module.
    void cas(const plat::KnownFile& k, Etat e)
    {
        SCOPED_TRACE(std::string(k.name) + ", " + nomEtat(e));
        const lecteursfichiers::Lecteur* l = lecteursfichiers::lecteur(QString::fromLatin1(k.name));
        ASSERT_NE(l, nullptr);
        const QString chemin = D + QString::fromLatin1(k.name);
        const QString natif = root_.native(chemin);
        qint64 octets = -1;
        if (!pose(k, e, octets)) {
            retire(k);
            return;
        }
        const Trace avant = trace(natif);
        std::optional<QString> erreur;
        {
            std::unique_ptr<autreprogramme::SousCompte> compte;
            if (e == Etat::AutreCompte) {
                ASSERT_EQ(::chown(QFile::encodeName(natif).constData(), 64991, 64991), 0);
                ASSERT_EQ(::chmod(QFile::encodeName(natif).constData(), 0600), 0);
                autreprogramme::ouvreAuxComptes(root_.path(), root_.native(D));
                compte = std::make_unique<autreprogramme::SousCompte>(64992);
                ASSERT_TRUE(compte->actif());
            }
            try {
                l->lit(chemin);
            } catch (const plat::Error& ex) {
                erreur = ex.description();
            }
        }
        if (e == Etat::Manquant) {
            // Made or not, nothing but a plain file stands there now.
            const Trace apres = trace(natif);
            EXPECT_FALSE(apres.lien || apres.dossier || apres.tube);
        } else if (luEntier(k, e, octets)) {
            EXPECT_FALSE(erreur) << "not read whole: " << qPrintable(erreur.value_or(QString()));
        } else if (!erreur) {
            ADD_FAILURE() << "read without a word";
        } else {
            EXPECT_TRUE(erreur->contains(chemin, Qt::CaseInsensitive)) << "the file is not named: " << qPrintable(*erreur);
        }
        if (e != Etat::Manquant) {
            EXPECT_EQ(trace(natif), avant) << "what stood there was changed";
        }
        retire(k);
    }

    TestRoot root_;
};

// The map of the modules' readings has an entry for every file the table knows, of its length.
TEST_F(LectureFichiers, EveryFileOfTheTableHasItsModulesReading)
{
    for (const plat::KnownFile& k : plat::knownFiles()) {
        SCOPED_TRACE(k.name);
        const lecteursfichiers::Lecteur* l = lecteursfichiers::lecteur(QString::fromLatin1(k.name));
        ASSERT_NE(l, nullptr) << "no module's reading for this file";
        EXPECT_EQ(l->longueur, k.recordLength);
    }
    EXPECT_EQ(lecteursfichiers::lecteurs().size(), plat::knownFiles().size());
}

// The files this version makes longer than earlier versions did: their makers make them whole
// (thirteen labels, five rates), and every shape an earlier version wrote is read, the records it
// lacks read as empty (an earlier least of twelve labels and five rates called an older school's
// files damaged, with no way out); a record cut in its middle, or an emptied file, is named.
TEST_F(LectureFichiers, TheShapesEarlierVersionsWroteAreRead)
{
    ASSERT_FALSE(plat::writeUnder<GroupeTva>(D, [](const VerrouTva& v) { FichierTVA::cree(v); }).error);
    ASSERT_TRUE(CreeParascol(D + QStringLiteral("parascol.ini")));
    EXPECT_EQ(QFileInfo(root_.native(D + QStringLiteral("TVA.ini"))).size(), 5 * FichierTVA::Length);
    EXPECT_EQ(QFileInfo(root_.native(D + QStringLiteral("parascol.ini"))).size(), 13 * FicheLibelle::Length);

    QByteArray taux;
    for (float t : {19.6f, 5.5f, 2.1f, 7.0f, 10.0f})
        taux += FichierTVA::enregistrement(t);
    QByteArray libelles;
    for (int n = 1; n <= 13; ++n)
        libelles += FicheLibelle{n == 8 ? QStringLiteral("Goûter") : QStringLiteral("Ligne %1").arg(n)}.write();
    const struct {
        const char* nom;
        QByteArray contenu;
        bool lu;
    } cas[] = {
        {"TVA.ini", taux.left(3 * 4), true}, // the three rates of an earlier version
        {"TVA.ini", taux, true},
        {"TVA.ini", taux.left(3 * 4 + 2), false},
        {"TVA.ini", {}, false},
        {"parascol.ini", libelles.left(7 * 50), true}, // an earlier version's seven labels
        {"parascol.ini", libelles.left(12 * 50), true}, // twelve, without the school code
        {"parascol.ini", libelles, true},
        {"parascol.ini", libelles.left(7 * 50 + 20), false},
        {"parascol.ini", {}, false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(std::string(c.nom) + ", " + std::to_string(c.contenu.size()) + " bytes");
        const QString chemin = D + QString::fromLatin1(c.nom);
        root_.writeFile(chemin, c.contenu);
        std::optional<QString> erreur;
        try {
            if (QString::fromLatin1(c.nom) == QStringLiteral("TVA.ini")) {
                const auto t = FichierTVA(D).tousLesTaux();
                const int n = int(c.contenu.size() / 4);
                for (int i = 0; i < FichierTVA::NombreTaux; ++i)
                    EXPECT_EQ(t[size_t(i)].has_value(), i < n) << "rate " << i + 1;
                // A rate the file lacks is proposed at 0 in its menu, to be typed.
                EXPECT_EQ(FichierTVA(D).litPourMenu(5), n >= 5 ? 10.0f : 0.0f);
            } else {
                const auto l = LegendesDivers(chemin);
                EXPECT_EQ(l[0], c.contenu.size() > 7 * 50 ? QStringLiteral("Goûter").leftJustified(50)
                                                          : QStringLiteral("Divers 1"));
            }
        } catch (const plat::Error& e) {
            erreur = e.description();
        }
        if (c.lu) {
            EXPECT_FALSE(erreur) << qPrintable(erreur.value_or(QString()));
        } else {
            ASSERT_TRUE(erreur);
            EXPECT_TRUE(erreur->contains(chemin + QStringLiteral(" est endommagé"), Qt::CaseInsensitive))
                << qPrintable(*erreur);
        }
        EXPECT_EQ(root_.readFile(chemin), c.contenu) << "what stood there was changed";
    }
}

// Every file × every state, by its module; another account's file last, where the machine has one.
TEST_F(LectureFichiers, EachStateIsReadWholeOrNamedAndLeftAsItWas)
{
    for (const plat::KnownFile& k : plat::knownFiles()) {
        for (Etat e : Etats) {
            if (e != Etat::AutreCompte)
                cas(k, e);
        }
    }
    if (::geteuid() != 0)
        SKIP_WITHOUT("another user account (the test runs as root to be one)");
    for (const plat::KnownFile& k : plat::knownFiles())
        cas(k, Etat::AutreCompte);
}

// The files read besides the data folder's: the program folder's templates the start copies, an
// earlier version's databases the start's migrations read, the configuration file. Each in every
// state that can stand at its name, by the program's own reading: a whole one is read; any other,
// a missing one among them, is named (the error names the file), never copied, read as empty or
// taken for defaults in silence; what stood there is as it was. The templates are the start's own
// list of them, the older databases its migrations' own names.
class AutresLectures : public DossiersModelesEntiers {
protected:
    struct Lecture {
        QString chemin;                                   // Windows path
        int longueur;                                     // its records' length; 0 for a database
        std::function<void(const QString& natif)> entier; // lays it whole
        // The program's reading: the words that name what it could not read, nothing once read.
        std::function<std::optional<QString>()> lit;
        std::function<void()> apres = {};                 // takes away what the reading made
    };

    static void ecrit(const QString& natif, const QByteArray& octets)
    {
        QFile f(natif);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(octets), octets.size());
    }
    static QByteArray lu(const QString& natif)
    {
        QFile f(natif);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    std::vector<Lecture> lectures()
    {
        std::vector<Lecture> l;
        std::map<QString, QString> modeles; // template -> a data file made from it
        for (const BaseAConvertir& b : BasesAConvertir())
            modeles.emplace(b.modele, b.nom);
        for (const auto& [modele, fichier] : modeles) {
            const QByteArray octets = lu(root_.native(Programme + modele));
            l.push_back({Programme + modele, 0, [octets](const QString& n) { ecrit(n, octets); },
                         [modele, fichier] {
                             const std::optional<plat::Error> e = DefautModele(modele, fichier);
                             return e ? std::optional<QString>(e->description()) : std::nullopt;
                         }});
        }
        const struct {
            std::shared_ptr<Migration> migration;
            const char* schema; // of the older database
        } migrations[] = {
            {std::make_shared<MigrationEleves>(2), "eleves298"},
            {std::make_shared<MigrationEleves>(1), "eleves_old"},
            {std::make_shared<MigrationFournitures>(), "fournit_old"},
            {std::make_shared<MigrationInventaire>(), "inventai_old"},
        };
        for (const auto& [m, schema] : migrations) {
            const QString ancienne = Donnees + m->ancienne();
            const QString ailleurs = u("C:\\Ailleurs\\Modele-") + m->ancienne();
            BaseEssai(ailleurs, db::schema::database(QString::fromLatin1(schema)))->close();
            const QByteArray octets = lu(root_.native(ailleurs));
            l.push_back({ancienne, 0, [octets](const QString& n) { ecrit(n, octets); },
                         [m] {
                             const BilanMigration b = m->execute();
                             return b.issue == BilanMigration::Faite ? std::nullopt
                                                                     : std::optional<QString>(b.description);
                         },
                         [this, m] { QFile::remove(root_.native(Donnees + m->nouvelle())); }});
        }
        QByteArray config;
        for (const QString& t : {Donnees, Programme, u("D"), u("2026"), u("OUI")})
            config += FicheConfig{t}.write();
        l.push_back({u("C:\\KTREP\\PERLIN32.INI"), FicheConfig::Length, [config](const QString& n) { ecrit(n, config); },
                     [] {
                         AffichageConfig affichage;
                         try {
                             LitConfiguration(affichage);
                         } catch (const plat::Error& e) {
                             dossiersGlobaux();
                             return std::optional<QString>(e.description());
                         }
                         dossiersGlobaux();
                         return std::optional<QString>();
                     }});
        return l;
    }

    // Lays the state at the file's name; false where it does not apply to it.
    bool pose(const Lecture& l, Etat e)
    {
        const QString natif = root_.native(l.chemin);
        const QString ailleurs = root_.native(u("C:\\Ailleurs\\")) + QFileInfo(natif).fileName();
        QFile::remove(natif);
        QDir(natif).removeRecursively();
        switch (e) {
        case Etat::Manquant:
            return true;
        case Etat::Vide:
            ecrit(natif, {});
            return true;
        case Etat::UnOctet:
            ecrit(natif, "x");
            return true;
        case Etat::CoupeDansUnEnregistrement:
            l.entier(natif);
            return QFile(natif).resize(QFileInfo(natif).size() - 3);
        case Etat::Entier:
        case Etat::AutreCompte:
            l.entier(natif);
            return true;
        case Etat::AuDelaDeSaBorne: {
            // A record more than its writer writes; a database has no such bound.
            if (l.longueur == 0)
                return false;
            l.entier(natif);
            QFile f(natif);
            return f.open(QIODevice::Append) && f.write(QByteArray(l.longueur, ' ')) == l.longueur;
        }
        case Etat::Dossier:
            return QDir().mkdir(natif);
        case Etat::Tube:
            return ::mkfifo(QFile::encodeName(natif).constData(), 0644) == 0;
        case Etat::LienMort:
            return QFile::link(ailleurs + u(".rien"), natif);
        case Etat::LienDehors:
            l.entier(ailleurs);
            return QFile::link(ailleurs, natif);
        default:
            return false;
        }
    }

    void cas(const Lecture& l, Etat e)
    {
        SCOPED_TRACE(l.chemin.toStdString() + ", " + nomEtat(e));
        const QString natif = root_.native(l.chemin);
        const QByteArray garde = lu(natif);
        // The next case from the file as the fixture had it.
        const auto remet = [&] {
            QFile::remove(natif);
            QDir(natif).removeRecursively();
            if (!garde.isEmpty())
                ecrit(natif, garde);
        };
        if (!pose(l, e)) {
            remet();
            return;
        }
        const Trace avant = trace(natif);
        std::optional<QString> erreur;
        {
            std::unique_ptr<autreprogramme::SousCompte> compte;
            if (e == Etat::AutreCompte) {
                ASSERT_EQ(::chown(QFile::encodeName(natif).constData(), 64991, 64991), 0);
                ASSERT_EQ(::chmod(QFile::encodeName(natif).constData(), 0600), 0);
                autreprogramme::ouvreAuxComptes(root_.path(), root_.native(Donnees));
                compte = std::make_unique<autreprogramme::SousCompte>(64992);
                ASSERT_TRUE(compte->actif());
            }
            erreur = l.lit();
        }
        if (e == Etat::Entier)
            EXPECT_FALSE(erreur) << "not read whole: " << qPrintable(erreur.value_or(QString()));
        else if (!erreur)
            ADD_FAILURE() << "read without a word";
        else
            EXPECT_TRUE(erreur->contains(l.chemin, Qt::CaseInsensitive)) << "the file is not named: " << qPrintable(*erreur);
        EXPECT_EQ(trace(natif), avant) << "what stood there was changed";
        if (l.apres)
            l.apres();
        remet();
    }
};

TEST_F(AutresLectures, EachStateIsReadWholeOrNamedAndLeftAsItWas)
{
    if (!pret())
        return;
    QDir().mkpath(root_.native(u("C:\\Ailleurs")));
    QDir().mkpath(root_.native(u("C:\\KTREP")));
    constexpr Etat etats[] = {Etat::Manquant, Etat::Vide,    Etat::UnOctet, Etat::CoupeDansUnEnregistrement,
                              Etat::Entier,   Etat::AuDelaDeSaBorne, Etat::Dossier, Etat::Tube,
                              Etat::LienDehors, Etat::LienMort};
    const std::vector<Lecture> l = lectures();
    for (const Lecture& f : l)
        for (Etat e : etats)
            cas(f, e);
    if (::geteuid() != 0)
        SKIP_WITHOUT("another user account (the test runs as root to be one)");
    for (const Lecture& f : l)
        cas(f, Etat::AutreCompte);
}

} // namespace

namespace {

// Something else than a file beside a template (a FIFO or a folder at its journal's or its log's
// name) is named as itself, never as the template damaged, with the way out that works: taking
// it away, after which the template is taken.
TEST_F(AutresLectures, AnOddSideFileBesideATemplateIsNamedAsItselfAndTakingItAwayIsEnough)
{
    if (!pret())
        return;
    std::map<QString, QString> modeles;
    for (const BaseAConvertir& b : BasesAConvertir())
        modeles.emplace(b.modele, b.nom);
    for (const auto& [modele, fichier] : modeles)
        for (const char* suffixe : {"-journal", "-wal", "-shm"})
            for (const bool tube : {true, false}) {
                SCOPED_TRACE(qPrintable(modele + QLatin1String(suffixe) + (tube ? u(" FIFO") : u(" folder"))));
                const QString cote = root_.native(Programme + modele) + QLatin1String(suffixe);
                const QByteArray n = QFile::encodeName(cote);
                ASSERT_EQ(tube ? ::mkfifo(n.constData(), 0600) : ::mkdir(n.constData(), 0700), 0);
                const std::optional<plat::Error> e = DefautModele(modele, fichier);
                ASSERT_TRUE(e.has_value());
                const QString& dit = e->description();
                EXPECT_TRUE(dit.startsWith(u("À la place du fichier ") + Programme + modele + QLatin1String(suffixe)))
                    << qPrintable(dit);
                EXPECT_TRUE(dit.contains(u("Retirez-le ou renommez-le"))) << qPrintable(dit);
                EXPECT_FALSE(dit.contains(u("endommagé")) || dit.contains(u("Réinstallez"))) << qPrintable(dit);
                // The way out, followed.
                ASSERT_TRUE(tube ? QFile::remove(cote) : QDir().rmdir(cote));
                EXPECT_FALSE(DefautModele(modele, fichier).has_value());
            }
}

} // namespace
