// The attendance reset alone, from each state of its journal: a start alone and a start beside
// another program of the school, with and without an attendance file, the files on disk after
// and what is said; and a journal this account cannot read.
#include "support/cheminessai.h"
#include "dossierpresences.h"
#include "kernel/journaux.h"
#include "platform/steplock.h"
#include "start/bilanverification.h"
#include "start/remisepresences.h"
#include "support/autreprogramme.h"
#include "support/comptesgroupe.h"
#include "support/dossierentier.h"
#include "support/machineneeds.h"
#include <QDir>
#include <gtest/gtest.h>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Etape = RemisePresences::Etape;

const QString Journal = u("~RAZDATES.JNL");
const QByteArray UnJour = QByteArray::fromHex("0000803f");
const QByteArray Zero(4, '\0');
const QByteArray Absent = "(absent)";
const QString Differee = u("Les présences n'ont pas été remises à zéro : un autre programme de l'école (Perlinor ou "
                           "les préinscriptions) a ouvert le dossier des données. Elles le seront au prochain "
                           "démarrage de Perlinor, quand il sera le seul programme de l'école à l'avoir ouvert ; "
                           "d'ici là, la gestion des présences reste fermée.");

const QString Etranger = u("Le fichier C:\\Perlinor\\datas\\~RAZDATES.JNL ne dit aucune étape de la remise à zéro des "
                           "présences (endommagé, ou écrit par un autre programme) : il est pris pour une remise à "
                           "zéro déjà faite : rien n'a été vidé ni recopié. Si les présences ne correspondent plus aux "
                           "jours enregistrés, restaurez une sauvegarde.");

// What a start alone says once it has emptied the dates: the day kept, and where the older copy
// of an earlier reset now is; a reset taken up after a kill does not know how many days it keeps.
const QString DitRemise = u("Le fichier des présences C:\\Perlinor\\datas\\ELEVES2.PRS manquait : pour le refaire, "
                            "Perlinor a remis à zéro les présences de l'année. Le jour de présence enregistré est "
                            "gardé dans C:\\Perlinor\\datas\\DATESVG.SVG ; la copie d'une remise précédente est "
                            "gardée sous C:\\Perlinor\\datas\\DATESVG.1.SVG. Pour le retrouver, restaurez une "
                            "sauvegarde faite avant ce jour.");
const QString DitReprise = u("Le fichier des présences C:\\Perlinor\\datas\\ELEVES2.PRS manquait : pour le refaire, "
                             "Perlinor a remis à zéro les présences de l'année. Les jours de présence enregistrés sont "
                             "gardés dans C:\\Perlinor\\datas\\DATESVG.SVG. Pour les retrouver, restaurez une "
                             "sauvegarde faite avant ce jour.");

// What stands in the folder before the reset runs: the journal and the state of the files it
// says (or a kill left).
enum class Avant {
    Aucun,        // no journal: the days in DATES.MDB
    AFaire,       // REMISE A FAIRE, the days in DATES.MDB
    JoursGardes,  // JOURS GARDES, the days in DATES.MDB and in DATESVG.SVG
    ViderEnCours, // JOURS GARDES, killed while emptying: DATES.MDB empty, no counter
    DatesVidees,  // DATES VIDEES, the days in DATESVG.SVG alone
    Autre,        // a journal of no known step
};
enum class Prs { Absent, Marque, Fraiche };

class Remise : public DossierSansPresences {
protected:
    QByteArray lit(const QString& nom) const
    {
        return QFileInfo::exists(root_.native(Donnees + nom)) ? root_.readFile(Donnees + nom) : Absent;
    }
    void prepare(Avant avant)
    {
        const QByteArray dates = root_.readFile(Donnees + u("DATES.MDB"));
        const QByteArray vide = root_.readFile(Programme + u("DATES.M~B"));
        switch (avant) {
        case Avant::Aucun:
            break;
        case Avant::AFaire:
            root_.writeFile(Donnees + Journal, "REMISE A FAIRE\r\n");
            break;
        case Avant::JoursGardes:
            root_.writeFile(Donnees + u("DATESVG.SVG"), dates);
            root_.writeFile(Donnees + Journal, "JOURS GARDES\r\n");
            break;
        case Avant::ViderEnCours:
            root_.writeFile(Donnees + u("DATESVG.SVG"), dates);
            root_.writeFile(Donnees + Journal, "JOURS GARDES\r\n");
            root_.writeFile(Donnees + u("DATES.MDB"), vide);
            plat::kill(CheminEssai(Donnees + u("Nombre.jrs")));
            break;
        case Avant::DatesVidees:
        case Avant::Autre:
            root_.writeFile(Donnees + u("DATESVG.SVG"), dates);
            root_.writeFile(Donnees + u("DATES.MDB"), vide);
            root_.writeFile(Donnees + u("Nombre.jrs"), Zero);
            root_.writeFile(Donnees + Journal, avant == Avant::Autre ? "DATES VI" : "DATES VIDEES\r\n");
            break;
        }
    }
};

TEST_F(Remise, EachStateOfTheJournalAloneOrNotWithOrWithoutTheAttendanceFile)
{
    if (!pret())
        return;
    struct Cas {
        Avant avant;
        bool seul;
        bool presences;
        // After: the journal, the days in DATES.MDB and in DATESVG.SVG (-1: the older copy left),
        // the attendance file, the counter, what is said, whether the attendance stays closed.
        QByteArray journal;
        int dates, gardes;
        Prs prs;
        QByteArray nombre;
        QString dit;
        bool fermee;
    };
    const QByteArray AFaire = "REMISE A FAIRE\r\n", Gardes = "JOURS GARDES\r\n", Videes = "DATES VIDEES\r\n";
    const std::vector<Cas> cas = {
        // A start alone: the reset ends, the days in DATESVG.SVG, a fresh attendance file.
        // The older copy of an earlier reset is kept as DATESVG.1.SVG, and the reset said.
        {Avant::Aucun, true, false, Absent, 0, 1, Prs::Fraiche, Zero, DitRemise, false},
        {Avant::Aucun, true, true, Absent, 1, -1, Prs::Marque, UnJour, {}, false},
        {Avant::AFaire, true, false, Absent, 0, 1, Prs::Fraiche, Zero, DitRemise, false},
        {Avant::AFaire, true, true, Absent, 0, 1, Prs::Fraiche, Zero, DitRemise, false},
        {Avant::JoursGardes, true, false, Absent, 0, 1, Prs::Fraiche, Zero, DitReprise, false},
        {Avant::JoursGardes, true, true, Absent, 0, 1, Prs::Fraiche, Zero, DitReprise, false},
        {Avant::ViderEnCours, true, false, Absent, 0, 1, Prs::Fraiche, Zero, DitReprise, false},
        {Avant::DatesVidees, true, false, Absent, 0, 1, Prs::Fraiche, Zero, {}, false},
        {Avant::DatesVidees, true, true, Absent, 0, 1, Prs::Marque, Zero, {}, false},
        {Avant::Autre, true, false, Absent, 0, 1, Prs::Fraiche, Zero, Etranger, false},
        {Avant::Autre, true, true, Absent, 0, 1, Prs::Marque, Zero, Etranger, false},
        // Beside another program: nothing reset, the reset left due to a start alone.
        // The journal the reset writes carries its checksum; one an earlier build wrote is left as it is.
        {Avant::Aucun, false, false, ScelleJournal(AFaire), 1, -1, Prs::Absent, UnJour, Differee, true},
        {Avant::Aucun, false, true, Absent, 1, -1, Prs::Marque, UnJour, {}, false},
        {Avant::AFaire, false, false, AFaire, 1, -1, Prs::Absent, UnJour, Differee, true},
        {Avant::AFaire, false, true, AFaire, 1, -1, Prs::Marque, UnJour, Differee, true},
        {Avant::JoursGardes, false, false, Gardes, 1, 1, Prs::Absent, UnJour, Differee, true},
        {Avant::JoursGardes, false, true, Gardes, 1, 1, Prs::Marque, UnJour, Differee, true},
        {Avant::ViderEnCours, false, false, Gardes, 0, 1, Prs::Absent, Absent, Differee, true},
        {Avant::DatesVidees, false, false, Videes, 0, 1, Prs::Absent, Zero, Differee, false},
        {Avant::DatesVidees, false, true, Videes, 0, 1, Prs::Marque, Zero, {}, false},
    };
    const QString dossier = root_.native(Donnees);
    const QMap<QString, QByteArray> depart = interruption::arbre(dossier);
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::to_string(int(c.avant)) + (c.seul ? " alone" : " not alone")
                     + (c.presences ? ", attendance file there" : ", no attendance file"));
        QDir(dossier).removeRecursively();
        interruption::ecrit(dossier, depart);
        prepare(c.avant);
        QByteArray marque;
        if (c.presences) {
            presencesEntreTemps();
            marque = lit(u("ELEVES2.PRS"));
        }

        BilanVerification bilan;
        // Alone, the start holds the folder whole; beside another program, only shared.
        std::optional<DossierEntier> entier;
        if (c.seul)
            entier.emplace(Donnees);
        RemisePresences(bilan).execute(c.seul);
        entier.reset();

        EXPECT_EQ(bilan.message(), c.dit) << qPrintable(bilan.message());
        EXPECT_EQ(lit(Journal), c.journal);
        EXPECT_EQ(jours(root_, u("DATES.MDB")), c.dates);
        if (c.gardes < 0)
            EXPECT_EQ(lit(u("DATESVG.SVG")), "une copie plus ancienne");
        else
            EXPECT_EQ(jours(root_, u("DATESVG.SVG")), c.gardes);
        const bool ancienneGardee = c.dit == DitRemise;
        EXPECT_EQ(lit(u("DATESVG.1.SVG")), ancienneGardee ? QByteArray("une copie plus ancienne") : Absent);
        EXPECT_EQ(lit(u("ELEVES2.PRS")), c.prs == Prs::Absent ? Absent : c.prs == Prs::Marque ? marque : fraiche_);
        EXPECT_EQ(lit(u("Nombre.jrs")), c.nombre);
        EXPECT_EQ(RemiseAZeroPresencesDue(), c.fermee);
        // Nothing else left behind: no working file, no second copy.
        QStringList restes = QDir(root_.native(Donnees)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        restes.removeAll(u("ELEVES2000.MDB-journal"));
        restes.removeIf(plat::isLockFileName);
        for (const QString& f : {u("ELEVES2.PRS"), u("Nombre.jrs"), Journal})
            if (lit(f) == Absent)
                restes << f;
        restes.removeAll(u("DATESVG.1.SVG"));
        restes.sort(Qt::CaseInsensitive);
        EXPECT_EQ(restes, QStringList({u("DATES.MDB"), u("DATESVG.SVG"), u("ELEVES2.PRS"), u("ELEVES2000.MDB"),
                                       u("Nombre.jrs"), Journal}));
    }
}

// A name of the attendance held by what is no file (a link to a share not mounted, a folder) is
// no missing file: it is named, and nothing is reset or written.
TEST_F(Remise, AnAttendanceNameThatIsNoFileStopsTheReset)
{
    if (!pret())
        return;
    const struct {
        const char* cas;
        QString nom;
        bool lien; // else a folder
        const char* dit;
    } cas[] = {
        {"ELEVES2.PRS a link to nothing", u("ELEVES2.PRS"), true, "est un lien vers"},
        {"ELEVES2.PRS a folder", u("ELEVES2.PRS"), false, "n'est pas un fichier"},
        {"Nombre.jrs a link to nothing", u("Nombre.jrs"), true, "qui n'existe pas"},
    };
    const QString dossier = root_.native(Donnees);
    const QMap<QString, QByteArray> depart = interruption::arbre(dossier);
    for (const auto& c : cas) {
        QDir(dossier).removeRecursively();
        interruption::ecrit(dossier, depart);
        const QString natif = root_.native(Donnees + c.nom);
        QFile::remove(natif);
        if (c.lien)
            ASSERT_TRUE(QFile::link(root_.path() + u("/partage/") + c.nom, natif));
        else
            ASSERT_TRUE(QDir().mkpath(natif));
        const QMap<QString, QByteArray> avant = interruption::arbre(dossier);
        for (const bool seul : {true, false}) {
            BilanVerification bilan;
            RemisePresences(bilan).execute(seul);
            EXPECT_TRUE(bilan.message().contains(Donnees + c.nom)) << c.cas << qPrintable(bilan.message());
            EXPECT_TRUE(bilan.message().contains(QString::fromUtf8(c.dit))) << c.cas << qPrintable(bilan.message());
            EXPECT_EQ(interruption::arbre(dossier), avant) << c.cas;
        }
        QFile::remove(natif);
        QDir(natif).removeRecursively();
    }
}

// A dates database the check found unreadable is kept under a name of its own before the reset
// empties it, and the accounting says so in place of "kept as it is".
TEST_F(Remise, AnUnreadableDatesDatabaseIsKeptAsideThenReplaced)
{
    if (!pret())
        return;
    BilanVerification bilan;
    bilan.illisible(u("DATES.MDB"), 3343);
    {
        const DossierEntier entier(Donnees);
        RemisePresences(bilan).execute(true);
    }
    EXPECT_EQ(bilan.message(),
              u("Le fichier des dates C:\\Perlinor\\datas\\DATES.MDB était illisible (Erreur n° 3343) : il est gardé "
                "tel quel sous DATES.jet, et un fichier des dates vide le remplace pour la "
                "remise à zéro des présences.\n\n")
                  + QString(DitReprise).replace(u("sont gardés dans C:\\Perlinor\\datas\\DATESVG.SVG"),
                                                u("sont gardés dans C:\\Perlinor\\datas\\DATESVG.SVG ; la copie "
                                                  "d'une remise précédente est gardée sous "
                                                  "C:\\Perlinor\\datas\\DATESVG.1.SVG")))
        << qPrintable(bilan.message());
    EXPECT_EQ(lit(u("DATESVG.1.SVG")), "une copie plus ancienne");
    EXPECT_FALSE(bilan.erreur(u("DATES.MDB")));
    EXPECT_EQ(jours(root_, u("DATES.jet")), 1);
    EXPECT_EQ(jours(root_, u("DATESVG.SVG")), 1);
    EXPECT_EQ(jours(root_, u("DATES.MDB")), 0);
    EXPECT_EQ(lit(u("ELEVES2.PRS")), fraiche_);
    EXPECT_EQ(lit(Journal), Absent);
}

// A journal this account cannot read: no step is known, so nothing of the reset is done, alone
// or not; the journal's owner is said, the attendance stays closed.
TEST_F(Remise, AJournalThisAccountCannotReadStopsTheResetInTheOpen)
{
    if (!pret())
        return;
    root_.writeFile(Donnees + Journal, "JOURS GARDES\r\n");
    const QString journal = root_.native(Donnees + Journal);
    const QMap<QString, QByteArray> avant = interruption::arbre(root_.path());
    std::unique_ptr<autreprogramme::SousCompte> compte;
    if (::geteuid() == 0) {
        // Root reads whatever the mode: the reset runs under another account.
        autreprogramme::ouvreAuxComptes(root_.path(), root_.native(Donnees));
        ::chmod(QFile::encodeName(journal).constData(), 0600);
        compte = std::make_unique<autreprogramme::SousCompte>(65534);
        if (!compte->actif())
            SKIP_WITHOUT("another user account");
    } else {
        ::chmod(QFile::encodeName(journal).constData(), 0);
    }
    QString texte;
    ASSERT_EQ(RemisePresences::etape(&texte), Etape::Illisible);
    EXPECT_FALSE(texte.isEmpty());
    struct ::stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(journal).constData(), &st), 0);
    const struct ::passwd* pw = ::getpwuid(st.st_uid);
    ASSERT_TRUE(pw);
    const QString proprietaire = u("« %1 »").arg(QString::fromLocal8Bit(pw->pw_name));
    // Its owner is told to start Perlinor only when that is another account than this one.
    const QString quoiFaire = st.st_uid == ::geteuid()
        ? u("Demandez à l'administrateur de l'ordinateur de rendre ce fichier lisible par votre compte, puis relancez "
            "Perlinor.")
        : u("Lancez Perlinor depuis le compte d'utilisateur ") + proprietaire
            + u(", à qui appartient ce fichier, ou demandez à l'administrateur de l'ordinateur de le rendre lisible "
                "par tous les comptes.");
    for (const bool seul : {true, false}) {
        SCOPED_TRACE(seul);
        BilanVerification bilan;
        RemisePresences(bilan).execute(seul);
        EXPECT_EQ(bilan.message(),
                  u("Le journal de la remise à zéro des présences C:\\Perlinor\\datas\\~RAZDATES.JNL ne peut pas être lu "
                    "par ce compte d'utilisateur (propriétaire : ")
                      + proprietaire + u("). Perlinor n'y touche pas. ") + quoiFaire
                      + u(" Pour ne perdre aucun jour de présence, la remise à zéro des présences attend, et la "
                          "gestion des présences reste fermée."))
            << qPrintable(bilan.message());
        EXPECT_TRUE(RemiseAZeroPresencesDue());
    }
    compte.reset();
    ::chmod(QFile::encodeName(journal).constData(), 0644);
    EXPECT_EQ(interruption::arbre(root_.path()), avant);
    EXPECT_EQ(lit(u("ELEVES2.PRS")), Absent);
}

// What stands at the name of the days' copy or of the empty template and is no file (a folder,
// a FIFO, a link in the folder or out of it) is named with what stands there, never a bare number
// nor "not found", and is left as it is; no day is emptied without its copy.
TEST_F(Remise, TheCopyNamesWhatStandsAtItsNameAndLeavesIt)
{
    if (!pret())
        return;
    const QString dossier = root_.native(Donnees);
    const QMap<QString, QByteArray> depart = interruption::arbre(root_.path());
    const QByteArray jours = root_.readFile(Donnees + u("DATES.MDB"));
    const struct {
        const char* cas;
        QString nom; // the data folder's name, or the program folder's template
        bool modele;
        int quoi; // 0 a folder, 1 a FIFO, 2 a link in its folder, 3 a link out of it
        const char* dit;
    } cas[] = {
        {"DATESVG.SVG a folder", u("DATESVG.SVG"), false, 0, "se trouve un dossier"},
        {"DATESVG.SVG a FIFO", u("DATESVG.SVG"), false, 1, "se trouve un tube"},
        {"DATESVG.SVG a link in the folder", u("DATESVG.SVG"), false, 2, "se trouve un lien vers"},
        {"DATESVG.SVG a link out of it", u("DATESVG.SVG"), false, 3, "se trouve un lien vers"},
        // The template is looked at before any copy, and named as the program folder's.
        {"the template a folder", u("DATES.M~B"), true, 0, "du répertoire du programme n'est pas un fichier"},
        {"the template a FIFO", u("DATES.M~B"), true, 1, "du répertoire du programme n'est pas un fichier"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        QDir(root_.path()).removeRecursively();
        interruption::ecrit(root_.path(), depart);
        const QString natif = root_.native((c.modele ? Programme : Donnees) + c.nom);
        QFile::remove(natif);
        QDir().mkpath(root_.path() + u("/ailleurs"));
        root_.writeFile(Donnees + u("autre.dat"), "autre");
        QFile(root_.path() + u("/ailleurs/loin.dat")).open(QIODevice::WriteOnly);
        switch (c.quoi) {
        case 0:
            ASSERT_TRUE(QDir().mkpath(natif + u("/dedans")));
            break;
        case 1:
            ASSERT_EQ(::mkfifo(QFile::encodeName(natif).constData(), 0666), 0);
            break;
        case 2:
            ASSERT_TRUE(QFile::link(root_.native(Donnees + u("autre.dat")), natif));
            break;
        default:
            ASSERT_TRUE(QFile::link(root_.path() + u("/ailleurs/loin.dat"), natif));
        }
        struct ::stat avant {};
        ::lstat(QFile::encodeName(natif).constData(), &avant);
        BilanVerification bilan;
        {
            const DossierEntier entier(Donnees);
            RemisePresences(bilan).execute(true);
        }
        const QString& dit = bilan.message();
        EXPECT_TRUE(dit.contains((c.modele ? u("Le modèle ") + Programme : u("À la place du fichier ") + Donnees) + c.nom,
                                 Qt::CaseInsensitive))
            << qPrintable(dit);
        EXPECT_TRUE(dit.contains(QString::fromUtf8(c.dit))) << qPrintable(dit);
        EXPECT_FALSE(dit.contains(u("(Erreur n°"))) << qPrintable(dit);
        struct ::stat apres {};
        ASSERT_EQ(::lstat(QFile::encodeName(natif).constData(), &apres), 0);
        EXPECT_EQ(apres.st_ino, avant.st_ino);
        EXPECT_EQ(apres.st_mode, avant.st_mode);
        EXPECT_EQ(root_.readFile(Donnees + u("autre.dat")), "autre");
        // The days stay where they are, or are in their copy before they are emptied.
        EXPECT_TRUE(root_.readFile(Donnees + u("DATES.MDB")) == jours
                    || (QFileInfo(root_.native(Donnees + u("DATESVG.SVG"))).isFile()
                        && root_.readFile(Donnees + u("DATESVG.SVG")).size() > 0));
        QDir(natif).removeRecursively();
        QFile::remove(natif);
    }
}

// The days' copy over an older one that another account owns and this one may not read, so
// not keep: the owner is named, never a bare number; both files stay as they were, nothing beside.
TEST_F(Remise, TheCopyOverAnotherAccountsFileNamesItsOwner)
{
    if (!pret())
        return;
    if (::geteuid() != 0)
        SKIP_WITHOUT("another user account");
    // The school's folder shared by its accounts, the older copy A's; the reset runs as B, with
    // its real ids as well (what the rights are checked against).
    root_.writeFile(Donnees + u("DATESVG.SVG"), "une copie plus ancienne");
    const QByteArray copie = QFile::encodeName(root_.native(Donnees + u("DATESVG.SVG")));
    ASSERT_TRUE(comptesgroupe::partage(root_.path(), root_.native(Donnees), 02770));
    for (const QString& nom : QDir(root_.native(Donnees)).entryList(QDir::Files))
        ::chmod(QFile::encodeName(root_.native(Donnees + nom)).constData(), 0666);
    ASSERT_EQ(::chown(copie.constData(), comptesgroupe::A, comptesgroupe::A), 0);
    ASSERT_EQ(::chmod(copie.constData(), 0600), 0);
    const QByteArray jours = root_.readFile(Donnees + u("DATES.MDB"));
    BilanVerification bilan;
    {
        const comptesgroupe::Compte compte(comptesgroupe::B, 022);
        ASSERT_TRUE(compte.actif());
        const DossierEntier entier(Donnees);
        RemisePresences(bilan).execute(true);
    }
    const QString& dit = bilan.message();
    EXPECT_TRUE(dit.startsWith(u("Les présences n'ont pas été remises à zéro : la copie de ") + Donnees
                               + u("DATES.MDB dans ") + Donnees + u("DATESVG.SVG a échoué : Le fichier ") + Donnees
                               + u("DATESVG.SVG n'est pas accessible à ce compte (propriétaire : ")))
        << qPrintable(dit);
    EXPECT_FALSE(dit.contains(u("Erreur n°"))) << qPrintable(dit);
    EXPECT_EQ(root_.readFile(Donnees + u("DATESVG.SVG")), "une copie plus ancienne");
    EXPECT_EQ(root_.readFile(Donnees + u("DATES.MDB")), jours);
    EXPECT_EQ(lit(u("DATESVG.1.SVG")), Absent);
    EXPECT_EQ(lit(u("~DATESVG.TMP")), Absent);
}

} // namespace
