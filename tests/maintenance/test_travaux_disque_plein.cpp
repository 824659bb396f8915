// Every job that replaces a school file, run on a disk that fills up at each of its writes: each
// file it replaces stands as it was or as the job makes it, never cut, never beside a working
// file left for the next start; the words say a full disk and the file, and nothing is said done
// (nor « rien n'a pu ») that the files do not show, and what stands as it was is said so where the
// job has words for it; run again with room, the job ends as it does on a disk with room from
// the start. A job whose journal a next opening plays is opened again first: its change is then
// there once, where its words said it would be finished (and must not be made again), or not
// at all, where they said to make it again.
#include "../start/datafolder.h"
#include "accounts/creation.h"
#include "accounts/operations.h"
#include "accounts/parametrage.h"
#include "accounts/reparation.h"
#include "kernel/verroudonnees.h"
#include "attendance/entry/majfichierpresences.h"
#include "attendance/entry/registrejours.h"
#include "attendance/entry/saisiejour.h"
#include "db/database.h"
#include "exchange/import/importtexte.h"
#include "kernel/globals.h"
#include "maintenance/restauration.h"
#include "maintenance/sauvegarde.h"
#include "platform/error.h"
#include "support/dossierentier.h"
#include "start/bilanverification.h"
#include "start/depart.h"
#include "start/motdepasse.h"
#include "start/remisepresences.h"
#include "support/fulldisk.h"
#include "ui/dialogs.h"
#include <QApplication>
#include <QDirIterator>
#include <QRadioButton>
#include <functional>
#include <map>
#include <set>
#include <optional>
#include <gtest/gtest.h>

namespace {

// The boxes a job shows, answered as a user would go on: the questions whose text holds one of
// `oui` get Yes, the other questions No, the rest OK; the input boxes take `saisies` in turn.
class Repondeur : public ui::DialogService {
public:
    QStringList oui;
    QStringList saisies;
    QStringList dit;

    int msgBox(const QString& text, int style, const QString& title) override
    {
        dit << title + QStringLiteral(" | ") + text;
        const int boutons = style & 7;
        if (boutons == ui::vbYesNo || boutons == ui::vbYesNoCancel) {
            for (const QString& o : oui)
                if (text.contains(o))
                    return ui::vbYes;
            return ui::vbNo;
        }
        return boutons == ui::vbRetryCancel ? ui::vbCancel : ui::vbOK;
    }
    QString inputBox(const QString& prompt, const QString&, const QString&, const ui::InputRule&) override
    {
        dit << prompt;
        return saisies.isEmpty() ? QString() : saisies.takeFirst();
    }
    QString fileOpen(const ui::FileDialogRequest&) override { return {}; }
    bool font(ui::FontChoice&) override { return false; }
};

const QString Sauvegarde1 = Donnees + u("SVG1\\");
const QString Cle = u("A:\\");

void ensureApp()
{
    if (!QApplication::instance()) {
        static int argc = 1;
        static char name[] = "test_travaux";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
}

void eleves(const QString& base, int premier, int nombre)
{
    const auto b = db::Database::open(base);
    b->BeginTrans();
    for (int i = premier; i < premier + nombre; ++i)
        b->execute(u("INSERT INTO eleves (Nom, Prénom, Classe) VALUES (?, 'Jean', 'CP')"),
                   {u("ELEVE%1").arg(i, 3, 10, QLatin1Char('0'))});
    b->CommitTrans();
    b->close();
}

void ajouteJour(const QString& base, const QDate& jour)
{
    const auto b = db::Database::open(base);
    b->execute(u("INSERT INTO datalpha (JOURS, Numéro) VALUES (?, 1)"), {jour});
    b->close();
}

// A database of the templates under a name of the data folder.
void base(const TestRoot& root, const QString& modele, const QString& nom)
{
    root.writeFile(nom, root.readFile(Programme + modele));
}

// A school with pupils, their attendance file and its days: what most jobs start from.
void ecole(const TestRoot& root)
{
    base(root, u("ELEVES2000.M~B"), Donnees + u("ELEVES2000.MDB"));
    eleves(Donnees + u("ELEVES2000.MDB"), 1, 12);
    base(root, u("DATES.M~B"), Donnees + u("DATES.MDB"));
    ajouteJour(Donnees + u("DATES.MDB"), QDate(2026, 12, 10));
    root.writeFile(Donnees + u("Nombre.jrs"), QByteArray::fromHex("0000803f")); // 1 day
    MajFichierPresences();
}

// A job of the table. Its words: the boxes it shows, then what it raises.
struct Travail {
    const char* cle; // the test's name
    const char* nom;
    QString dossier;                         // where its writes go, the disk full there
    std::function<void(const TestRoot&)> prepare;
    std::function<void(Repondeur&)> lance;   // runs it once, what it raises said in the words
    QStringList noms;                        // one of them in the words of a failure (what is refused)
    QStringList etapes;                      // its journals or marks, which a failure may leave
    QStringList annonces;                    // words said only once all its files are the new ones
    QStringList restes = {};                 // words said when a failure leaves every file as it was
    // What the next opening does before the job is run again (none: nothing).
    std::function<void()> reprise = {};
    // The next opening that plays what the job's journal holds: after a refusal, the files are
    // then as before, or as the job makes them where its words said it will be finished there.
    std::function<void()> ouverture = {};
};

// The accounts' opening: a change its journal holds is finished, or named.
void ouvreComptes()
{
    const FinChangementInterrompu fin = TermineChangementInterrompu(FichiersFinanciers(Donnees));
    if (fin.issue.error)
        throw *fin.issue.error;
}

FicheOperation operationComptes(const char* compte, const char* chapitre, int euros)
{
    FicheOperation op;
    op.compte = NomSur30(u(compte));
    op.classe = NomSur30(u("CP"));
    op.chapitre = NomSur30(u(chapitre));
    op.montant = vb::Currency(qint64(euros) * 10000);
    op.setJour(QDate(2026, 12, 10));
    return op;
}

// Two accounts, two classes, three chapters and a few operations, made by the program itself.
void comptes(const TestRoot&)
{
    const FichiersFinanciers f(Donnees);
    const VerrouComptes verrou(Donnees);
    FicheCompte premier;
    premier.nom = NomSur30(u("Banque"));
    premier.depart = premier.solde = vb::Currency(1000000);
    CreeFichiersManquants(f, verrou, premier);
    AjouteFiche(f, verrou, Fichier::Comptes, u("Caisse"), vb::Currency(200000));
    AjouteFiche(f, verrou, Fichier::Classes, u("CP"), vb::Currency(0));
    AjouteFiche(f, verrou, Fichier::Chapitres, u("Kermesse"), vb::Currency(0));
    AjouteFiche(f, verrou, Fichier::Chapitres, u("Sortie"), vb::Currency(0));
    for (int i = 0; i < 6; ++i) {
        ChoixSaisie choix{{LigneMontree(1 + i % 2), LigneMontree(2), LigneMontree(2)}};
        EnregistreOperation(f, verrou, operationComptes(i % 2 ? "Caisse" : "Banque", "Kermesse", 10 + i), choix);
    }
}

// An accounts change under the group's lock, as its tab makes it.
std::function<void(Repondeur&)> changeComptes(std::function<void(const FichiersFinanciers&, const VerrouComptes&)> change)
{
    return [change](Repondeur&) {
        const FichiersFinanciers f(Donnees);
        const VerrouComptes verrou(Donnees);
        change(f, verrou);
    };
}

const QStringList FichiersComptes = {u("finances.fin"), u("comptes.fin"), u("classes.fin"), u("chapitres.fin"),
                                     u("~COMPTES.JNL")};

// The entry of a day's codes: a day after the one registered, one pupil absent.
void jourNouveau(Repondeur& r)
{
    const auto lignes = LignesSaisie(3);
    std::vector<bool> selection(lignes.size(), false);
    selection[1] = true;
    AnneeScolaire = 2027; // the school year of the day: no day outside it is registered
    const JourEnregistre j = EnregistreNouveauJour(QDate(2026, 12, 11), lignes, selection, [](auto&&...) { return u("3"); });
    if (!j.note.isEmpty())
        r.dit << j.note;
}

const Travail Travaux[] = {
    {"Conversion", "la conversion d'un fichier texte", Donnees,
     [](const TestRoot& root) {
         QByteArray texte;
         for (int i = 0; i < 60; ++i)
             texte += "NOUVEAU;P" + QByteArray::number(i) + ";" + (i % 7 ? "01/01/2001" : "?") + "\r\n";
         root.writeFile(u("C:\\Exports\\liste.txt"), texte);
         // An earlier conversion stands, and its log.
         root.writeFile(Donnees + u("liste.MDB"), root.readFile(Programme + u("ELEVES2000.M~B")));
         root.writeFile(Donnees + u("Importation.txt"), "Modifier la date de naissance de l'élève ANCIEN\r\n");
     },
     [](Repondeur& r) {
         r.oui = QStringList{u("existe déjà")};
         FiltreCourant f;
         f.separateur = u(";");
         f.colonnes[2] = 1;
         f.colonnes[3] = 2;
         f.colonnes[5] = 3;
         ConvertitTexte(u("C:\\Exports\\liste.txt"), f);
     },
     {u("liste.MDB"), u("Importation.txt")}, {}, {u("Les fiches sont converties et sont maintenant")}},

    {"MajFichierPresences", "la mise à jour du fichier des présences", Donnees,
     [](const TestRoot& root) {
         ecole(root);
         // Two pupils leave (their records go to RADIES.PRS), thirty come.
         const auto b = db::Database::open(Donnees + u("ELEVES2000.MDB"));
         b->execute(u("DELETE FROM eleves WHERE Nom IN ('ELEVE003', 'ELEVE007')"));
         b->close();
         eleves(Donnees + u("ELEVES2000.MDB"), 100, 30);
     },
     [](Repondeur&) { fpresences_Click(); }, {u("ELEVES2.PRS"), u("RADIES.PRS"), u("ELEVES2000.MDB")}, {},
     {}},

    {"SaisieJour", "l'entrée d'un jour", Donnees, ecole, jourNouveau,
     {u("ELEVES2.PRS"), u("Nombre.jrs"), u("DATES.MDB")}, {}, {}, {},
     // The attendance's opening sets the count to the register's highest day.
     [] { RepareNombreJours(); }},

    {"RemisePresences", "la remise à zéro des présences", Donnees,
     [](const TestRoot& root) {
         ecole(root);
         root.writeFile(Donnees + u("DATESVG.SVG"), "une copie plus ancienne");
         QFile::remove(root.native(Donnees + u("ELEVES2.PRS")));
     },
     [](Repondeur& r) {
         BilanVerification bilan;
         {
             DossierEntier entier(Donnees);
             RemisePresences(bilan).execute(true);
         }
         if (!bilan.message().isEmpty())
             r.dit << bilan.message();
     },
     {u("ELEVES2.PRS"), u("DATES.MDB"), u("DATESVG.SVG"), u("Nombre.jrs"), u("~RAZDATES.JNL")}, {u("~RAZDATES.JNL")},
     {}},

    {"MotDePasse", "le nouveau code d'accès", Donnees,
     [](const TestRoot&) { ASSERT_TRUE(CreeFicheCode(CheminMotDePasse())); },
     [](Repondeur&) {
         ensureApp();
         Depart depart;
         depart.Command4_Click();
         for (int chiffre : {4, 3, 2, 1})
             depart.Saisie.chiffre(chiffre);
         depart.ValideCode();
     },
     {u("PERLINOR.PWD")}, {}, {u("Votre Code est")}, {u("le code d'accès reste celui d'avant")}},

    {"MotDePasseCree", "le fichier du code fait au départ", Donnees, [](const TestRoot&) {},
     [](Repondeur&) { CreeFicheCode(CheminMotDePasse()); }, {u("PERLINOR.PWD")}, {}, {}},

    {"Protection", "la protection par le code", Donnees,
     [](const TestRoot& root) {
         ASSERT_TRUE(CreeFicheCode(CheminMotDePasse()));
         root.writeFile(Donnees + u(".perlinor-sanscode"), {});
     },
     [](Repondeur& r) {
         ensureApp();
         Depart depart;
         depart.Protectnonact->setChecked(true);
         depart.protectact->click();
         if (depart.protectact->isChecked())
             r.dit << u("Protection active");
     },
     {u("PERLINOR.PWD"), u(".perlinor-sanscode")}, {}, {u("Protection active")}},

    {"Sauvegarde", "la sauvegarde sur un jeu plus ancien", Cle,
     [](const TestRoot& root) {
         ecole(root);
         root.writeFile(u("C:\\KTREP\\PERLIN32.INI"), QByteArray(128 * 4, 'k'));
         root.writeFile(Donnees + u("LISTENS2.INI"), "enseignants");
         // The older set on the key: the same files, older.
         QDirIterator it(root.native(Donnees), QDir::Files);
         while (it.hasNext()) {
             it.next();
             root.writeFile(Cle + it.fileName(), "plus ancien " + it.fileName().toUtf8());
         }
         root.writeFile(Cle + u("PERLIN32.INI"), "config plus ancienne");
     },
     [](Repondeur& r) {
         r.saisies = QStringList{Cle};
         int type = 2;
         Sauvegarde(type);
     },
     {u("A:\\")}, {u("~SAUVEG.INC")}, {}},

    {"Restauration", "la restauration", Donnees,
     [](const TestRoot& root) {
         ecole(root);
         root.writeFile(Donnees + u("LISTENS2.INI"), "enseignants actuels");
         root.writeFile(u("C:\\KTREP\\PERLIN32.INI"), QByteArray(128 * 4, 'c'));
         // The set: the school as it was before twenty more pupils came and a day more was kept.
         QDirIterator it(root.native(Donnees), QDir::Files);
         while (it.hasNext()) {
             it.next();
             root.writeFile(Sauvegarde1 + it.fileName(), root.readFile(Donnees + it.fileName()));
         }
         root.writeFile(Sauvegarde1 + u("LISTENS2.INI"), "enseignants sauvés");
         root.writeFile(Sauvegarde1 + u("PERLIN32.INI"), QByteArray(128 * 4, 's'));
         eleves(Donnees + u("ELEVES2000.MDB"), 200, 20);
         ajouteJour(Donnees + u("DATES.MDB"), QDate(2026, 12, 11));
     },
     [](Repondeur& r) {
         r.saisies = QStringList{Sauvegarde1, u("1")};
         RestaureFichiers();
     },
     {Donnees, u("ELEVES2000.MDB"), u("DATES.MDB"), u("LISTENS2.INI")}, {},
     {u("Restauration effectuée"), u("Restauration terminée")}},

    {"ComptesSaisie", "l'entrée d'une opération des comptes", Donnees, comptes,
     changeComptes([](const FichiersFinanciers& f, const VerrouComptes& verrou) {
         ChoixSaisie choix{{LigneMontree(2), LigneMontree(2), LigneMontree(3)}};
         EnregistreOperation(f, verrou, operationComptes("Caisse", "Sortie", -40), choix);
     }),
     FichiersComptes, {u("~COMPTES.JNL")}, {}, {}, {}, ouvreComptes},

    {"ComptesSuppression", "la suppression d'une opération des comptes", Donnees, comptes,
     changeComptes([](const FichiersFinanciers& f, const VerrouComptes& verrou) {
         const QByteArray rec = f.lit(Fichier::Finances, 2);
         SupprimeOperation(f, verrou, {LigneOperation(f, 2, rec), rec});
     }),
     FichiersComptes, {u("~COMPTES.JNL")}, {}, {}, {}, ouvreComptes},

    {"ComptesModification", "la modification d'un compte", Donnees, comptes,
     changeComptes([](const FichiersFinanciers& f, const VerrouComptes& verrou) {
         ModifieFiche(f, verrou, Fichier::Comptes, LigneMontree(2), u("Caisse"), u("Caisse du bureau"),
                      vb::Currency(300000));
     }),
     FichiersComptes, {u("~COMPTES.JNL")}, {}, {}, {}, ouvreComptes},

    {"ComptesCreation", "la création des comptes", Donnees, [](const TestRoot&) {},
     changeComptes([](const FichiersFinanciers& f, const VerrouComptes& verrou) {
         FicheCompte premier;
         premier.nom = NomSur30(u("Banque"));
         CreeFichiersManquants(f, verrou, premier);
     }),
     FichiersComptes, {u("~COMPTES.JNL")}, {}, {}, {}, ouvreComptes},

    {"ComptesChapitre", "la suppression d'un chapitre", Donnees, comptes,
     changeComptes([](const FichiersFinanciers& f, const VerrouComptes& verrou) {
         SupprimeFiche(f, verrou, Fichier::Chapitres, LigneMontree(3), u("Sortie"));
     }),
     FichiersComptes, {u("~COMPTES.JNL")}, {}, {}, {}, ouvreComptes},

    {"ComptesRecalcul", "la réparation des bases des comptes", Donnees,
     [](const TestRoot& root) {
         comptes(root);
         // A balance that no longer agrees with the operations.
         const FichiersFinanciers f(Donnees);
         QByteArray compte = f.lit(Fichier::Comptes, 2);
         compte[40] = char(compte[40] + 1);
         root.writeFile(f.chemin(Fichier::Comptes), f.lit(Fichier::Comptes, 1) + compte);
     },
     changeComptes([](const FichiersFinanciers& f, const VerrouComptes& verrou) { RecalculeBases(f, verrou); }),
     FichiersComptes, {u("~COMPTES.JNL")}, {}, {}, {}, ouvreComptes},

    {"ComptesRemise", "la remise à 0 des comptes", Donnees, comptes,
     changeComptes([](const FichiersFinanciers& f, const VerrouComptes& verrou) {
         FicheCompte premier;
         premier.nom = NomSur30(u("Banque"));
         RemetAZero(f, verrou, {true, true, true}, premier);
     }),
     {u("finances.fin"), u("comptes.fin"), u("classes.fin"), u("chapitres.fin"), u("~COMPTES.JNL"), u(".f00")},
     {u("~COMPTES.JNL")}, {}, {}, {}, ouvreComptes},
};

using Fichiers = QMap<QString, QByteArray>;

// The whole root as a job finds it: its files and its folders.
struct Etat {
    Fichiers fichiers;
    QStringList dossiers;
};

class TravauxDisquePlein : public DossiersModeles, public ::testing::WithParamInterface<size_t> {
protected:
    const Travail& travail() const { return Travaux[GetParam()]; }

    Etat etat() const
    {
        Etat e{interruption::arbre(root_.path()), {}};
        QDirIterator it(root_.path(), QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            e.dossiers << it.next().mid(root_.path().size());
        return e;
    }
    void remet(const Etat& e) const
    {
        for (const QString& d : QDir(root_.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
            QDir(root_.path() + u'/' + d).removeRecursively();
        for (const QString& d : e.dossiers)
            QDir().mkpath(root_.path() + d);
        interruption::ecrit(root_.path(), e.fichiers);
    }
    // Every file of the root: a job leaves nothing behind elsewhere either.
    Fichiers fichiers() const { return filesUnder(root_.path()); }

    // The job run once; its words.
    QString lance(std::optional<FullDisk> kind = std::nullopt, qint64 octets = 0)
    {
        auto service = std::make_unique<Repondeur>();
        Repondeur& r = *service;
        ui::setDialogService(std::move(service));
        try {
            std::optional<DiskFull> plein;
            if (kind)
                plein.emplace(*kind, travail().dossier, octets);
            travail().lance(r);
        } catch (const plat::Error& e) {
            r.dit << e.description();
        }
        const QString dit = r.dit.join(u'\n');
        ui::setDialogService(nullptr);
        return dit;
    }

    // The next opening, with room; its words.
    static QString ouvre(const std::function<void()>& ouverture)
    {
        try {
            ouverture();
        } catch (const plat::Error& e) {
            return e.description();
        }
        return {};
    }

    // One run from the start on a disk full after `octets`: what it left, checked. Returns a
    // short signature of the outcome (each file as it was, new, or other; the words).
    QString essaie(FullDisk kind, qint64 octets)
    {
        const Travail& t = travail();
        SCOPED_TRACE(std::string(t.nom) + ", " + nameOf(kind) + " " + std::to_string(octets));
        remet(depart_);
        const Fichiers avant = fichiers();
        const QString dit = lance(kind, octets);
        const Fichiers apres = fichiers();
        if (apres == fini_ && dit == finiDit_)
            return u("fini");
        // Each file as it was or as the job makes it; nothing else beside them (no working file).
        QString signature;
        bool commeAvant = true;
        bool neufs = true;
        QSet<QString> noms(avant.keyBegin(), avant.keyEnd());
        for (const QString& n : fini_.keys())
            noms.insert(n);
        for (const QString& n : apres.keys())
            noms.insert(n);
        QStringList tries(noms.begin(), noms.end());
        tries.sort();
        for (const QString& n : tries) {
            const std::optional<QByteArray> a = avant.contains(n) ? std::optional(avant[n]) : std::nullopt;
            const std::optional<QByteArray> f = fini_.contains(n) ? std::optional(fini_[n]) : std::nullopt;
            const std::optional<QByteArray> m = apres.contains(n) ? std::optional(apres[n]) : std::nullopt;
            if (m == a && m == f)
                continue;
            const bool etape = t.etapes.contains(QFileInfo(n).fileName(), Qt::CaseInsensitive);
            commeAvant = commeAvant && m == a;
            neufs = neufs && m == f;
            signature += n + QLatin1Char(m == a ? '=' : m == f ? '+' : '?') + u' ';
            EXPECT_TRUE(m == a || m == f || etape)
                << qPrintable(n) << (m ? " holds " + std::to_string(m->size()) + " bytes" : " has gone") << ", neither as "
                << "before nor as the job makes it\n" << qPrintable(dit);
        }
        // The words: a full disk, the file refused; nothing said done that is not.
        EXPECT_TRUE(dit.contains(u("plein")) || dit.contains(u("n'a pas la place"))) << qPrintable(dit);
        EXPECT_FALSE(dit.contains(u("syntaxe"), Qt::CaseInsensitive)) << qPrintable(dit);
        // The cure of a full disk is room: never a file to remove.
        EXPECT_FALSE(dit.contains(u("Supprimez"))) << qPrintable(dit);
        EXPECT_TRUE(std::any_of(t.noms.begin(), t.noms.end(), [&](const QString& n) {
            return dit.contains(n, Qt::CaseInsensitive);
        })) << qPrintable(dit);
        if (!commeAvant) {
            EXPECT_FALSE(dit.contains(u("rien n'a pu"))) << qPrintable(dit);
        }
        for (const QString& r : t.restes) {
            EXPECT_EQ(dit.contains(r), commeAvant) << qPrintable(dit);
        }
        for (const QString& a : t.annonces) {
            if (!neufs) {
                EXPECT_FALSE(dit.contains(a)) << qPrintable(dit);
            }
        }
        // The next opening: the change there once where the words said it will be finished
        // there (and not to make it again, which would make it twice), else not at all.
        if (t.ouverture) {
            const QString ouvert = ouvre(t.ouverture);
            const bool promis = dit.contains(u("sera terminée à la prochaine ouverture"))
                || dit.contains(u("le rejouera sans rien changer"));
            EXPECT_EQ(promis, dit.contains(u("Ne la refaites pas")) || dit.contains(u("Ne refaites pas")))
                << qPrintable(dit);
            EXPECT_FALSE(promis && dit.contains(u("recommencez"))) << qPrintable(dit);
            const Fichiers ouverts = fichiers();
            const Fichiers& attendus = promis ? fini_ : avant;
            QStringList autres;
            for (auto i = ouverts.begin(); i != ouverts.end(); ++i)
                if (attendus.value(i.key()) != i.value() || !attendus.contains(i.key()))
                    autres << i.key();
            for (auto i = attendus.begin(); i != attendus.end(); ++i)
                if (!ouverts.contains(i.key()))
                    autres << i.key();
            EXPECT_TRUE(autres.isEmpty())
                << (promis ? "said to be finished" : "said to be made again") << ", after the opening "
                << qPrintable(autres.join(u' ')) << " differ:\n" << qPrintable(dit) << "\n" << qPrintable(ouvert);
            if (promis)
                return signature + QString::number(qHash(dit));
        }
        // The next run, with room, ends as the job does on a disk with room from the start.
        if (t.reprise)
            t.reprise();
        const QString ensuite = lance();
        EXPECT_EQ(fichiers(), fini_) << "run again with room:\n" << qPrintable(ensuite);
        return signature + QString::number(qHash(dit));
    }

    // The folder's room measured write by write on a run with room, then the job run again from
    // the start with the room that refuses each write: every one where they are few, else the
    // first, the middle, the last, each file's first and last, and others evenly between.
    int balaieEcritures()
    {
        remet(depart_);
        const std::vector<WriteSeen> ecritures = writesUnder(travail().dossier, [&] { lance(); });
        std::set<size_t> choisies;
        const size_t n = ecritures.size();
        if (n <= Essais) {
            for (size_t i = 0; i < n; ++i)
                choisies.insert(i);
        } else {
            choisies = {0, n / 2, n - 1};
            std::map<QString, size_t> derniere;
            for (size_t i = 0; i < n; ++i) {
                if (!derniere.count(ecritures[i].file))
                    choisies.insert(i);
                derniere[ecritures[i].file] = i;
            }
            for (const auto& [fichier, i] : derniere)
                choisies.insert(i);
            for (size_t i = 0; i < Essais; ++i)
                choisies.insert(i * n / Essais);
        }
        QSet<QString> issues;
        for (const size_t i : choisies) {
            SCOPED_TRACE("write " + std::to_string(i + 1) + " of " + std::to_string(n) + ", to "
                         + ecritures[i].file.toStdString());
            const QString issue = essaie(FullDisk::FolderLimit, ecritures[i].room);
            EXPECT_NE(issue, u("fini")) << "that write refused, the job ends as with room";
            issues.insert(issue);
        }
        RecordProperty("FolderLimit", std::to_string(n) + " writes, " + std::to_string(choisies.size()) + " refused, "
                                          + std::to_string(issues.size()) + " outcomes");
        return int(issues.size());
    }

    // The per-file limit, which stops the databases' writes too: from none to the least that
    // lets the job end (doubled, then halved), every point where the outcome changes found by
    // halving between the points tried.
    int balaieTaille()
    {
        const FullDisk kind = FullDisk::FileSizeLimit;
        std::map<qint64, QString> vus;
        const auto voit = [&](qint64 k) -> const QString& {
            auto i = vus.find(k);
            if (i == vus.end())
                i = vus.emplace(k, essaie(kind, k)).first;
            return i->second;
        };
        qint64 haut = 1;
        while (voit(haut) != u("fini")) {
            if (haut > (qint64(1) << 26)) {
                ADD_FAILURE() << "still refused with " << haut << " bytes a file";
                return 0;
            }
            haut *= 2;
        }
        qint64 bas = haut / 2;
        while (haut - bas > 1) {
            const qint64 m = (bas + haut) / 2;
            (voit(m) == u("fini") ? haut : bas) = m;
        }
        voit(0);
        const qint64 fin = haut;
        for (int i = 1; i < 8; ++i)
            voit(fin * i / 8);
        for (bool encore = true; encore && !HasFailure();) {
            encore = false;
            for (auto i = vus.begin(); std::next(i) != vus.end(); ++i) {
                const auto j = std::next(i);
                if (j->first - i->first > 1 && i->second != j->second && j->first <= fin) {
                    voit((i->first + j->first) / 2);
                    encore = true;
                    break;
                }
            }
        }
        QSet<QString> issues;
        for (const auto& [k, issue] : vus)
            if (issue != u("fini"))
                issues.insert(issue);
        RecordProperty("FileSizeLimit", std::to_string(fin) + " bytes a file, " + std::to_string(vus.size())
                                            + " runs, " + std::to_string(issues.size()) + " outcomes");
        return int(issues.size());
    }

    static constexpr size_t Essais = 40;

    void SetUp() override
    {
        DossiersModeles::SetUp();
        if (!pret())
            return;
        AnneeScolaire = 2026;
        EtatApplication() = u("N");
        root_.addDrive(u'A');
        travail().prepare(root_);
        if (HasFatalFailure())
            return;
        depart_ = etat();
        const QString dit = lance();
        fini_ = fichiers();
        finiDit_ = dit;
        ASSERT_FALSE(dit.contains(u("plein")) || dit.contains(u("Erreur"))) << qPrintable(dit);
        remet(depart_);
        ASSERT_NE(fichiers(), fini_) << "the job changes nothing";
    }

    Etat depart_;
    Fichiers fini_; // the root after a run with room
    QString finiDit_;
};

TEST_P(TravauxDisquePlein, EachFileAsItWasOrNewAndTheWordsSaySo)
{
    if (!pret())
        return;
    // A job no full disk refuses would test nothing.
    EXPECT_GT(balaieEcritures() + balaieTaille(), 0);
}

INSTANTIATE_TEST_SUITE_P(Travaux, TravauxDisquePlein, ::testing::Range(size_t(0), std::size(Travaux)),
                         [](const ::testing::TestParamInfo<size_t>& i) { return std::string(Travaux[i.param].cle); });

} // namespace
