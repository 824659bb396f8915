// Every reader of the attendance file over a file cut at a record, cut inside one, emptied or
// one byte too long: each names the file and why, in the same words, and leaves it as it was.
// The rebuild above all: the marks of the pupils it could not read are not rewritten as new.
#include "attendance/entry/ecranrapport.h"
#include "attendance/entry/fichierpresences.h"
#include "attendance/entry/majfichierpresences.h"
#include "attendance/entry/saisiejour.h"
#include "platform/error.h"
#include "rapportsfixture.h"
#include "support/baseessai.h"
#include "support/cheminessai.h"
#include <QFile>
#include <QDeadlineTimer>
#include <QThread>
#include <atomic>
#include <fcntl.h>
#include <functional>
#include <thread>
#include <unistd.h>

namespace {

constexpr int Eleves = 20;
const QString Prs = Donnees + QStringLiteral("ELEVES2.PRS");
const QString Radies = Donnees + QStringLiteral("RADIES.PRS");

QString nomEleve(int i)
{
    return QStringLiteral("ELEVE%1 Léa").arg(i, 2, 10, QLatin1Char('0'));
}

class PresencesEntieres : public Rapports {
protected:
    void SetUp() override
    {
        Rapports::SetUp();
        // Twenty pupils the rebuild wrote in the file, each with day 1 entered in every service.
        auto base = BaseEssai(Donnees + QStringLiteral("eleves2000.mdb"),
                                         db::schema::database(QStringLiteral("eleves2000")));
        for (int i = 0; i < Eleves; ++i)
            base->execute(QString::fromUtf8("INSERT INTO eleves (Nom, Prénom, Classe, Cantine, GarderieM, GarderieS, "
                                            "Etude, Retard_scol, Sélection) VALUES (?, 'Léa', 'CP', -1, -1, -1, -1, 0, 1)"),
                          {QStringLiteral("ELEVE%1").arg(i, 2, 10, QLatin1Char('0'))});
        base->close();
        plat::RecordFile f(CheminEssai(Prs), FicheAssiduite::Length);
        for (int i = 0; i < Eleves; ++i) {
            FicheAssiduite fiche;
            fiche.NomPrenom = nomEleve(i);
            fiche.NomCours = QStringLiteral("CP");
            fiche.EtatRadie = 1;
            fiche.InscritCantine = fiche.InscritGarderieM = fiche.InscritGarderieS = fiche.InscritEtude = -1;
            fiche.JoursClasse[1] = i == 0 ? 3 : 4;
            fiche.JoursCantine[1] = fiche.JoursGarderieM[1] = fiche.JoursGarderieS[1] = fiche.JoursEtude[1] = 2;
            f.append(fiche.write());
        }
        f.close();
        root.writeFile(Donnees + QStringLiteral("Nombre.jrs"), QByteArray::fromHex("00004040")); // 3 days
        entier = root.readFile(Prs);
    }

    // A report of a kind and a service played as the user would, line by line, until it shows
    // its report or a message: what the boxes said.
    QString rapport(int genre, int service)
    {
        static const std::map<int, QStringList> pas = {
            {10, {"10/12/2026"}},
            {20, {"10/12/2026", "CP"}},
            {30, {"10/12/2026", "08/12/2026"}},
            {40, {"09/12/2026", "09/12/2026", "CP"}},
            {50, {"08/12/2026", "10/12/2026", "ELEVE19 Léa"}},
        };
        boites->clear();
        boites->answer(ui::vbOK);
        demarre(genre, service);
        for (const QString& ligne : pas.at(genre)) {
            if (!boites->transcript().isEmpty() || !ecran.listRec.contains(ligne))
                break;
            choisit(ligne);
        }
        return boites->transcript().join(u'\n');
    }

    QByteArray entier;
};

// Runs a reader: what it said, raised or shown; empty when it read the file in silence.
QString dit(const std::function<QString()>& lecteur)
{
    try {
        return lecteur();
    } catch (const plat::Error& e) {
        return e.description();
    }
}

TEST_F(PresencesEntieres, EveryReaderNamesACutFileAndLeavesItAsItWas)
{
    struct Lecteur {
        QString nom;
        std::function<QString()> lit;
        bool ecrit = false; // over a whole file, it writes it
    };
    int reponseMenu = ui::vbOK;
    std::vector<Lecteur> lecteurs = {
        {QStringLiteral("the rebuild"), [] { MajFichierPresences(); return QString(); }, true},
        {QStringLiteral("the start's menu command"),
         [this, &reponseMenu] {
             boites->clear();
             boites->answer(reponseMenu);
             const bool refait = fpresences_Click();
             EXPECT_EQ(refait, boites->transcript().isEmpty());
             return boites->transcript().join(u'\n');
         },
         true},
        {QStringLiteral("the entry's list"), [] { ListeSaisie(3); return QString(); }},
        {QStringLiteral("the entry's store"),
         [] {
             EnregistreJourService(3, 2, {}, [](const QString&, const QString&, const QString&) {
                 return QStringLiteral("1");
             });
             return QString();
         },
         true},
        {QStringLiteral("the day's state"), [] { LignesEtatDuJour(1); return QString(); }},
    };
    for (int genre : {10, 20, 30, 40, 50})
        for (int service = 3; service <= 7; ++service)
            lecteurs.push_back({QStringLiteral("report %1, service %2").arg(genre).arg(service),
                                [this, genre, service] { return rapport(genre, service); }});

    const struct {
        const char* quoi;
        QByteArray octets;
        QString mots; // empty: read in silence
        bool question = false; // the menu command asks whether to give the pupils left new records
    } etats[] = {
        {"whole", entier, QString()},
        {"cut at a record", entier.left(10 * FicheAssiduite::Length),
         QStringLiteral(" est endommagé : il ne contient que 10 enregistrements sur les 20 qu'il doit avoir."), true},
        {"cut inside a record", entier.left(10 * FicheAssiduite::Length + 700),
         QStringLiteral(" est endommagé : sa longueur (17780 octets) n'est pas un nombre entier d'enregistrements de "
                        "1708 octets.")},
        {"emptied", QByteArray(), QStringLiteral(" est endommagé : il est vide.")},
        {"one byte too long", entier + '\0',
         QStringLiteral(" est endommagé : sa longueur (34161 octets) n'est pas un nombre entier d'enregistrements de "
                        "1708 octets.")},
    };
    for (const auto& etat : etats) {
        reponseMenu = etat.question ? ui::vbNo : ui::vbOK;
        for (const Lecteur& l : lecteurs) {
            SCOPED_TRACE(etat.quoi + std::string(", ") + l.nom.toStdString());
            root.writeFile(Prs, etat.octets);
            QFile::remove(root.native(Radies));
            ecran.affpres.clear();
            const QString texte = dit(l.lit);
            if (etat.mots.isEmpty()) {
                EXPECT_TRUE(texte.isEmpty()) << qPrintable(texte);
                if (!l.ecrit) {
                    EXPECT_EQ(root.readFile(Prs), etat.octets);
                }
                continue;
            }
            EXPECT_TRUE(texte.contains(Prs + etat.mots)) << qPrintable(texte);
            EXPECT_FALSE(texte.contains(QStringLiteral("Retournez à Write"))) << qPrintable(texte);
            EXPECT_EQ(root.readFile(Prs), etat.octets);
            EXPECT_TRUE(ecran.affpres.isEmpty()) << qPrintable(ecran.affpres.join(u'\n'));
            EXPECT_FALSE(QFile::exists(root.native(Radies)));
        }
    }
}

// The day entered, the file cut to half the school, the rebuild refused; the file put back, the
// rebuild keeps every pupil's mark of that day.
TEST_F(PresencesEntieres, TheRebuildNeverRewritesMarksItCouldNotRead)
{
    root.writeFile(Prs, entier.left(10 * FicheAssiduite::Length));
    // Damage, not pupils to add: no way offered that would give them blank records.
    const QString refus = dit([] { MajFichierPresences(); return QString(); });
    EXPECT_TRUE(refus.contains(QStringLiteral(" est endommagé : il ne contient que 10 enregistrements sur les 20")))
        << qPrintable(refus);
    EXPECT_FALSE(refus.contains(QStringLiteral("Mise à jour du Fichier des Présences"))) << qPrintable(refus);
    EXPECT_EQ(root.readFile(Prs), entier.left(10 * FicheAssiduite::Length));
    root.writeFile(Prs, entier);
    MajFichierPresences();
    const QByteArray apres = root.readFile(Prs);
    ASSERT_EQ(apres.size(), entier.size());
    for (int i = 0; i < Eleves; ++i) {
        const FicheAssiduite f = FicheAssiduite::read(apres.mid(i * FicheAssiduite::Length, FicheAssiduite::Length));
        EXPECT_EQ(f.NomPrenom.trimmed(), nomEleve(i));
        EXPECT_EQ(f.JoursClasse[1], i == 0 ? 3 : 4) << i;
        EXPECT_EQ(f.JoursEtude[1], 2) << i;
    }
}

// A cut archive of leavers is named too: its last record would be written over.
TEST_F(PresencesEntieres, TheRebuildNamesACutArchive)
{
    const QByteArray coupee = entier.left(FicheAssiduite::Length + 5);
    root.writeFile(Radies, coupee);
    {
        // A pupil gone from the table: the rebuild has a record to archive.
        auto base = db::Database::open(Donnees + QStringLiteral("eleves2000.mdb"));
        base->execute(QStringLiteral("DELETE FROM eleves WHERE Nom = 'ELEVE05'"));
    }
    try {
        MajFichierPresences();
        ADD_FAILURE() << "no error";
    } catch (const plat::Error& e) {
        EXPECT_TRUE(e.description().contains(Radies + QStringLiteral(" est endommagé : sa longueur (1713 octets)")))
            << qPrintable(e.description());
    }
    EXPECT_EQ(root.readFile(Radies), coupee);
    EXPECT_EQ(root.readFile(Prs), entier);
}

// Pupils marked as in the file without a record there: an earlier version's import left them so,
// and a file cut at a record looks the same. The menu's rebuild names the damage and those pupils
// and asks, « Non » by default; only « Oui » gives them new records, after the records read, each
// kept as read. Any other damage is named, and nothing asked. The day's list and a report name
// the menu's command besides the restore when the file still holds a record.
TEST_F(PresencesEntieres, AFileShortOfItsPupilsAtItsEndIsCompletedOnlyOnTheUsersWord)
{
    const int L = FicheAssiduite::Length;
    QStringList quinze;
    for (int i = 5; i < 15; ++i)
        quinze << nomEleve(i);
    const struct {
        const char* quoi;
        QByteArray octets;
        QStringList importes;  // added to the table, marked as in the file
        QString mots;          // the damage
        QStringList sans;      // named in the question (in order); empty: no question
        QString autres;        // what follows the names
        int ajoutes;           // records « Oui » adds
    } cas[] = {
        {"earlier version's import", entier, {QStringLiteral("PERDU1"), QStringLiteral("PERDU2")},
         QStringLiteral(" est endommagé : il ne contient que 20 enregistrements sur les 22 qu'il doit avoir."),
         {QStringLiteral("PERDU1 Léo"), QStringLiteral("PERDU2 Léo")}, QStringLiteral("."), 2},
        {"cut at a record", entier.left(5 * L), {},
         QStringLiteral(" est endommagé : il ne contient que 5 enregistrements sur les 20 qu'il doit avoir."), quinze,
         QStringLiteral(" et 5 autres."), 15},
        {"emptied", QByteArray(), {}, QStringLiteral(" est endommagé : il est vide."), {}, {}, 0},
        {"a record lost in the middle", entier.left(2 * L) + entier.mid(3 * L), {},
         QStringLiteral(" est endommagé : il ne contient que 19 enregistrements sur les 20 qu'il doit avoir."), {}, {},
         0},
    };
    const QByteArray base = root.readFile(Donnees + QStringLiteral("eleves2000.mdb"));
    for (const auto& c : cas) {
        for (const bool oui : {false, true}) {
            SCOPED_TRACE(std::string(c.quoi) + (oui ? ", Oui" : ", Non"));
            root.writeFile(Donnees + QStringLiteral("eleves2000.mdb"), base);
            {
                auto b = db::Database::open(Donnees + QStringLiteral("eleves2000.mdb"));
                // The table no longer says what a record read says: completing still keeps it as read.
                b->execute(QStringLiteral("UPDATE eleves SET Cantine = 0 WHERE Nom = 'ELEVE00'"));
                for (const QString& nom : c.importes)
                    b->execute(QString::fromUtf8("INSERT INTO eleves (Nom, Prénom, Classe, Retard_scol, Sélection) "
                                                 "VALUES (?, 'Léo', 'CP', 0, 1)"),
                               {nom});
            }
            root.writeFile(Prs, c.octets);
            QFile::remove(root.native(Radies));
            const bool question = !c.sans.isEmpty();
            if (!oui) {
                // Before anything is written, the readers name the damage, and the command when a
                // record is left.
                for (const QString& texte : {dit([] { ListeSaisie(3); return QString(); }), rapport(10, 3)}) {
                    EXPECT_TRUE(texte.contains(Prs + c.mots)) << qPrintable(texte);
                    EXPECT_EQ(texte.contains(QStringLiteral("« Mise à jour du Fichier des Présences » (module de "
                                                            "départ, menu Fichiers, Sauvegarder / Mise à Jour)")),
                              !c.octets.isEmpty())
                        << qPrintable(texte);
                }
            }
            boites->clear();
            boites->answer(question ? (oui ? ui::vbYes : ui::vbNo) : ui::vbOK);

            EXPECT_EQ(fpresences_Click(), question && oui);

            ASSERT_EQ(boites->transcript().size(), 1);
            EXPECT_TRUE(boites->errors().isEmpty()) << qPrintable(boites->errors().join(u'\n'));
            const QString box = boites->transcript()[0];
            EXPECT_TRUE(box.contains(Prs + c.mots)) << qPrintable(box);
            if (question) {
                EXPECT_EQ(ui::defaultAnswerOf(boites->lastStyle()), ui::vbNo);
                EXPECT_TRUE(box.contains(QStringLiteral(" n'y ont pas de fiche : ") + c.sans.join(QStringLiteral(", "))
                                         + c.autres))
                    << qPrintable(box);
                EXPECT_TRUE(box.contains(QStringLiteral("restent perdues"))) << qPrintable(box);
            } else {
                EXPECT_TRUE(box.startsWith(QStringLiteral("MSGBOX Perlinor | Erreur n° "))) << qPrintable(box);
            }
            const QByteArray apres = root.readFile(Prs);
            EXPECT_TRUE(root.readFile(Radies).isEmpty());
            if (!(question && oui)) {
                EXPECT_EQ(apres, c.octets);
                continue;
            }
            ASSERT_EQ(apres.size(), c.octets.size() + c.ajoutes * L);
            EXPECT_TRUE(apres.left(c.octets.size()) == c.octets);
            // The pupils of the question, in their order, not in the file on the days gone by.
            const int lus = int(c.octets.size() / L);
            QStringList nouveaux;
            for (int k = 0; k < c.ajoutes; ++k) {
                const FicheAssiduite f = FicheAssiduite::read(apres.mid(qsizetype(lus + k) * L, L));
                nouveaux << f.NomPrenom.trimmed();
                EXPECT_EQ(f.JoursClasse[3], FicheAssiduite::PasEncoreDansLeFichier);
                EXPECT_EQ(f.JoursClasse[4], 0);
            }
            QStringList attendus = c.sans;
            for (int k = int(attendus.size()); k < c.ajoutes; ++k)
                attendus << nomEleve(5 + k);
            EXPECT_EQ(nouveaux, attendus);
            // Whole again: an ordinary rebuild goes through and keeps it.
            EXPECT_NO_THROW(MajFichierPresences());
            EXPECT_EQ(root.readFile(Prs).size(), apres.size());
        }
    }
}

// A file the rebuild wrote says in each record how many it holds. Cut at its end after the cut
// pupils' cards were validated (their mark back to 0, as if new): the marks alone would take it
// for whole and give those pupils blank records. It is named by every reader; « Oui » gives just
// them new records after the records read, which stay byte for byte.
TEST_F(PresencesEntieres, AFileCutAtItsEndIsKnownByTheCountItSaysNotByThePupilsMarks)
{
    const int L = FicheAssiduite::Length;
    MajFichierPresences();
    const QByteArray ecrit = root.readFile(Prs);
    ASSERT_EQ(ecrit.size(), Eleves * L);
    EXPECT_EQ(FicheAssiduite::read(ecrit.right(L)).Fiches, Eleves);
    {
        auto b = db::Database::open(Donnees + QStringLiteral("eleves2000.mdb"));
        b->execute(QString::fromUtf8("UPDATE eleves SET Sélection = 0 WHERE Nom >= 'ELEVE15'"));
    }
    const QByteArray coupe = ecrit.left(15 * L);
    root.writeFile(Prs, coupe);
    const QString mots = Prs + QStringLiteral(" est endommagé : il ne contient que 15 enregistrements sur les 20 "
                                              "qu'il doit avoir.");
    for (const QString& texte : {dit([] { MajFichierPresences(); return QString(); }),
                                 dit([] { ListeSaisie(3); return QString(); }), rapport(10, 3), rapport(50, 3)}) {
        EXPECT_TRUE(texte.contains(mots)) << qPrintable(texte);
        EXPECT_EQ(root.readFile(Prs), coupe);
    }
    boites->clear();
    boites->answer(ui::vbYes);
    EXPECT_TRUE(fpresences_Click());
    ASSERT_EQ(boites->transcript().size(), 1);
    EXPECT_TRUE(boites->transcript()[0].contains(
        QStringLiteral(" n'y ont pas de fiche : ELEVE15 Léa, ELEVE16 Léa, ELEVE17 Léa, ELEVE18 Léa, ELEVE19 Léa.")))
        << qPrintable(boites->transcript()[0]);
    const QByteArray apres = root.readFile(Prs);
    ASSERT_EQ(apres.size(), Eleves * L);
    EXPECT_TRUE(apres.left(15 * L) == coupe);
    for (int i = 15; i < Eleves; ++i) {
        const FicheAssiduite f = FicheAssiduite::read(apres.mid(qsizetype(i) * L, L));
        EXPECT_EQ(f.NomPrenom.trimmed(), nomEleve(i));
        EXPECT_EQ(f.JoursClasse[1], FicheAssiduite::PasEncoreDansLeFichier) << i;
        EXPECT_EQ(f.Fiches, Eleves) << i;
    }
    EXPECT_NO_THROW(MajFichierPresences());
}

// The same file with a record lost in the middle and every card validated since: plain damage,
// named, no question, nothing written; the pupil whose record is lost is not given a blank one.
TEST_F(PresencesEntieres, ARecordLostInTheMiddleOfValidatedPupilsIsNamedAndNothingAsked)
{
    const int L = FicheAssiduite::Length;
    MajFichierPresences();
    const QByteArray ecrit = root.readFile(Prs);
    {
        auto b = db::Database::open(Donnees + QStringLiteral("eleves2000.mdb"));
        b->execute(QString::fromUtf8("UPDATE eleves SET Sélection = 0"));
    }
    const QByteArray troue = ecrit.left(7 * L) + ecrit.mid(8 * L);
    root.writeFile(Prs, troue);
    boites->clear();
    boites->answer(ui::vbOK);
    EXPECT_FALSE(fpresences_Click());
    ASSERT_EQ(boites->transcript().size(), 1);
    EXPECT_TRUE(boites->transcript()[0].contains(
        Prs + QStringLiteral(" est endommagé : il ne contient que 19 enregistrements sur les 20 qu'il doit avoir.")))
        << qPrintable(boites->transcript()[0]);
    EXPECT_FALSE(boites->transcript()[0].contains(QStringLiteral("n'y ont pas de fiche")));
    EXPECT_EQ(root.readFile(Prs), troue);
}

// Whether the thread waits for a file's lock now: its system call, as the kernel shows it, is
// fcntl's wait (F_OFD_SETLKW, 38, its second argument).
bool attendUnVerrou(pid_t tid)
{
    QFile f(QStringLiteral("/proc/self/task/%1/syscall").arg(tid));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> champs = f.readAll().split(' ');
    return champs.size() > 2 && champs[2] == "0x26";
}

// Another program appends its pupils' records: its write holds the file's own lock, half a
// record on disk. A reader opening the file then waits for the write, and reads the whole file:
// never "cut" for a write under way.
TEST_F(PresencesEntieres, AReaderWaitsForAnAppendUnderWayAndNeverCallsItCut)
{
    const int L = FicheAssiduite::Length;
    const struct {
        const char* lecteur;
        std::function<qsizetype()> lit; // the records it read
    } lecteurs[] = {
        {"the reports' and the day's state's reading", [] { return qsizetype(OuvrePresences(false)->count()); }},
        {"the entry's list", [] { return ListeSaisie(3).size(); }},
    };
    for (const auto& l : lecteurs) {
        SCOPED_TRACE(l.lecteur);
        root.writeFile(Prs, entier.left(19 * L + L / 2));
        const int fd = ::open(QFile::encodeName(root.native(Prs)).constData(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        struct ::flock verrou {};
        verrou.l_type = F_WRLCK;
        verrou.l_whence = SEEK_SET;
        ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &verrou), 0);
        std::atomic<pid_t> tid{0};
        std::atomic<bool> fini{false};
        QString refus;
        qsizetype lus = -1;
        std::thread lecteur([&] {
            tid = ::gettid();
            try {
                lus = l.lit();
            } catch (const plat::Error& e) {
                refus = e.description();
            }
            fini = true;
        });
        const QDeadlineTimer fin(60000);
        while (!fini && !(tid && attendUnVerrou(tid)) && !fin.hasExpired())
            QThread::yieldCurrentThread();
        EXPECT_FALSE(fini || fin.hasExpired()) << "the reader did not wait for the write";
        const QByteArray reste = entier.mid(19 * L + L / 2);
        EXPECT_EQ(::pwrite(fd, reste.constData(), size_t(reste.size()), 19 * L + L / 2), reste.size());
        ::close(fd);
        lecteur.join();
        EXPECT_TRUE(refus.isEmpty()) << qPrintable(refus);
        EXPECT_EQ(lus, Eleves);
    }
}

// While the question is on the screen another program writes: the file put back from a backup, or
// one more pupil marked as in it. « Oui » then gives nobody a record: what the user agreed to is
// no longer what would be written, and the words say so.
TEST_F(PresencesEntieres, AnAnswerGivenAfterTheFileOrTheRollChangedWritesNothing)
{
    // A record for the pupil without one, as a backup would hold it.
    FicheAssiduite perdu;
    perdu.NomPrenom = QStringLiteral("PERDU1 Léo");
    perdu.NomCours = QStringLiteral("CP");
    perdu.EtatRadie = 1;
    perdu.JoursClasse[1] = 4;
    const QByteArray sauvegarde = entier + perdu.write();
    const struct {
        const char* quoi;
        QString sql;      // written meanwhile in the pupils' table
        QByteArray prs;   // written meanwhile in place of the attendance file; empty: none
    } cas[] = {
        {"the file put back", QString(), sauvegarde},
        {"one more pupil marked in it",
         QString::fromUtf8("INSERT INTO eleves (Nom, Prénom, Classe, Retard_scol, Sélection) "
                           "VALUES ('PERDU2', 'Léo', 'CP', 0, 1)"),
         QByteArray()},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.quoi);
        root.writeFile(Prs, entier);
        {
            auto b = db::Database::open(Donnees + QStringLiteral("eleves2000.mdb"));
            b->execute(QStringLiteral("DELETE FROM eleves WHERE Nom IN ('PERDU1', 'PERDU2')"));
            b->execute(QString::fromUtf8("INSERT INTO eleves (Nom, Prénom, Classe, Retard_scol, Sélection) "
                                         "VALUES ('PERDU1', 'Léo', 'CP', 0, 1)"));
        }
        boites->clear();
        boites->answer(ui::vbYes);
        boites->answer(ui::vbOK);
        boites->setLineSink([&](const QString& l) {
            if (!l.contains(QStringLiteral("Donner une fiche neuve")))
                return;
            if (!c.sql.isEmpty())
                db::Database::open(Donnees + QStringLiteral("eleves2000.mdb"))->execute(c.sql);
            if (!c.prs.isEmpty())
                root.writeFile(Prs, c.prs);
        });
        EXPECT_FALSE(fpresences_Click());
        boites->setLineSink({});
        ASSERT_EQ(boites->transcript().size(), 2) << qPrintable(boites->transcript().join(u'\n'));
        EXPECT_TRUE(boites->transcript()[1].contains(QStringLiteral("a changé depuis la question (un autre programme "
                                                                    "y a écrit) : rien n'a été écrit")))
            << qPrintable(boites->transcript()[1]);
        EXPECT_EQ(root.readFile(Prs), c.prs.isEmpty() ? entier : c.prs);
        EXPECT_TRUE(root.readFile(Radies).isEmpty());
    }
}

// A pupil on the roll without a record, and a rebuild that cannot add him (the archive cut): the
// day's list and a report say exactly that, with the command that adds him, and write nothing.
TEST_F(PresencesEntieres, APupilTheRebuildCannotAddIsNamedWithTheCommandThatAddsHim)
{
    {
        auto base = db::Database::open(Donnees + QStringLiteral("eleves2000.mdb"));
        base->execute(QString::fromUtf8("INSERT INTO eleves (Nom, Prénom, Classe, Retard_scol, Sélection) "
                                        "VALUES ('NOUVEAU', 'Léo', 'CP', 0, 0)"));
    }
    const QByteArray coupee = entier.left(FicheAssiduite::Length + 5);
    root.writeFile(Radies, coupee);
    for (const auto& [nom, lit] : std::vector<std::pair<const char*, std::function<QString()>>>{
             {"the entry's list", [] { ListeSaisie(3); return QString(); }},
             {"a report", [this] { return rapport(10, 3); }}}) {
        SCOPED_TRACE(nom);
        ecran.affpres.clear();
        const QString texte = dit(lit);
        EXPECT_TRUE(texte.contains(QStringLiteral("Un élève inscrit au fichier des élèves n'a pas encore de fiche "
                                                  "dans le fichier des présences")))
            << qPrintable(texte);
        EXPECT_TRUE(texte.contains(Radies + QStringLiteral(" est endommagé"))) << qPrintable(texte);
        EXPECT_TRUE(texte.contains(QStringLiteral("« Mise à jour du Fichier des Présences »"))) << qPrintable(texte);
        EXPECT_TRUE(ecran.affpres.isEmpty());
        EXPECT_EQ(root.readFile(Prs), entier);
        EXPECT_EQ(root.readFile(Radies), coupee);
    }
}

// The pupils' file unreadable while the attendance file is cut: the count of the pupils in it
// is refused, never taken as 0, and the cut file is not read short. A list read before the cut
// is stored for no day: neither the day shown nor a new one is registered for half the school.
TEST_F(PresencesEntieres, APupilsFileThatCannotBeReadStopsTheEntryAndTheReports)
{
    const std::vector<LigneSaisie> lues = LignesSaisie(3);
    ASSERT_EQ(lues.size(), size_t(Eleves));
    const QByteArray compte = root.readFile(Donnees + QStringLiteral("Nombre.jrs"));
    root.writeFile(Prs, entier.left(10 * FicheAssiduite::Length));
    const QString eleves = Donnees + QStringLiteral("eleves2000.mdb");
    const QByteArray base = root.readFile(eleves);
    root.writeFile(eleves, QByteArray(4096, 'x'));
    const auto absent = [](const QString&, const QString&, const QString&) { return QStringLiteral("3"); };
    std::vector<bool> premier(lues.size());
    premier[0] = true;
    const std::vector<std::pair<const char*, std::function<QString()>>> lecteurs = {
        {"the entry's list", [] { ListeSaisie(3); return QString(); }},
        {"the day's state", [] { LignesEtatDuJour(1); return QString(); }},
        {"the rebuild", [] { MajFichierPresences(); return QString(); }},
        {"a report", [this] { return rapport(10, 3); }},
        {"the store of a day shown",
         [&] { EnregistreJourService(3, 2, lues, premier, absent); return QString(); }},
        {"the store of a new day",
         [&] { EnregistreNouveauJour(QDate(2026, 12, 11), lues, premier, absent); return QString(); }},
    };
    for (const auto& [nom, lit] : lecteurs) {
        SCOPED_TRACE(nom);
        ecran.affpres.clear();
        const QString texte = dit(lit);
        EXPECT_TRUE(texte.contains(QStringLiteral("eleves2000.mdb"), Qt::CaseInsensitive)) << qPrintable(texte);
        EXPECT_TRUE(ecran.affpres.isEmpty()) << qPrintable(ecran.affpres.join(u'\n'));
    }
    root.writeFile(eleves, base);
    EXPECT_EQ(root.readFile(Prs), entier.left(10 * FicheAssiduite::Length));
    EXPECT_EQ(ChercheJour(QDate(2026, 12, 11)), std::nullopt);
    EXPECT_EQ(JoursParDate().size(), 3u);
    EXPECT_EQ(root.readFile(Donnees + QStringLiteral("Nombre.jrs")), compte);
}

} // namespace
