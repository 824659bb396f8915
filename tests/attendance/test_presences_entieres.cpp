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
#include <functional>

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
    std::vector<Lecteur> lecteurs = {
        {QStringLiteral("the rebuild"), [] { MajFichierPresences(); return QString(); }, true},
        {QStringLiteral("the start's menu command"),
         [this] {
             boites->clear();
             boites->answer(ui::vbOK);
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
    } etats[] = {
        {"whole", entier, QString()},
        {"cut at a record", entier.left(10 * FicheAssiduite::Length),
         QStringLiteral(" est endommagé : il ne contient que 10 enregistrements sur les 20 qu'il doit avoir.")},
        {"cut inside a record", entier.left(10 * FicheAssiduite::Length + 700),
         QStringLiteral(" est endommagé : sa longueur (17780 octets) n'est pas un nombre entier d'enregistrements de "
                        "1708 octets.")},
        {"emptied", QByteArray(), QStringLiteral(" est endommagé : il est vide.")},
        {"one byte too long", entier + '\0',
         QStringLiteral(" est endommagé : sa longueur (34161 octets) n'est pas un nombre entier d'enregistrements de "
                        "1708 octets.")},
    };
    for (const auto& etat : etats) {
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

// Pupils marked as in the file without a record there: the file lost them. The menu's rebuild
// names it, asks nothing and writes nothing; pupils brought in since, marked as not yet in it,
// are still given their records once the file is whole again.
TEST_F(PresencesEntieres, AFileShortOfItsPupilsIsNamedAndNeverCompletedWithBlankRecords)
{
    {
        auto base = db::Database::open(Donnees + QStringLiteral("eleves2000.mdb"));
        for (const char* nom : {"PERDU1", "PERDU2"})
            base->execute(QString::fromUtf8("INSERT INTO eleves (Nom, Prénom, Classe, Retard_scol, Sélection) "
                                            "VALUES (?, 'Léo', 'CP', 0, 1)"),
                          {QString::fromUtf8(nom)});
    }
    boites->clear();
    boites->answer(ui::vbOK);
    EXPECT_FALSE(fpresences_Click());
    ASSERT_EQ(boites->transcript().size(), 1);
    EXPECT_TRUE(boites->transcript()[0].contains(
        Prs + QStringLiteral(" est endommagé : il ne contient que 20 enregistrements sur les 22 qu'il doit avoir.")))
        << qPrintable(boites->transcript()[0]);
    EXPECT_EQ(root.readFile(Prs), entier);
    // The day's list and a report say the same, and write nothing either.
    EXPECT_TRUE(dit([] { ListeSaisie(3); return QString(); }).contains(QStringLiteral("sur les 22")));
    EXPECT_TRUE(rapport(10, 3).contains(QStringLiteral("sur les 22")));
    EXPECT_EQ(root.readFile(Prs), entier);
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
// is refused, never taken as 0, and the cut file is not read short.
TEST_F(PresencesEntieres, APupilsFileThatCannotBeReadStopsTheEntryAndTheReports)
{
    root.writeFile(Prs, entier.left(10 * FicheAssiduite::Length));
    const QString eleves = Donnees + QStringLiteral("eleves2000.mdb");
    const QByteArray base = root.readFile(eleves);
    root.writeFile(eleves, QByteArray(4096, 'x'));
    const std::vector<std::pair<const char*, std::function<QString()>>> lecteurs = {
        {"the entry's list", [] { ListeSaisie(3); return QString(); }},
        {"the day's state", [] { LignesEtatDuJour(1); return QString(); }},
        {"the rebuild", [] { MajFichierPresences(); return QString(); }},
        {"a report", [this] { return rapport(10, 3); }},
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
}

} // namespace
