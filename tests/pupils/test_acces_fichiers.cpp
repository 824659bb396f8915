// The jobs of the pupils' form over the whole selection look their files up a fixed number of
// times, however many pupils it holds: the list view, the sheets, the printed list, the manual
// choice and the exports. Every file the program opens, tests or lists is found through the
// drive map, whose count of look-ups is compared here for a few pupils and for many.
#include "formfixture.h"
#include "support/baseessai.h"
#include "support/cheminessai.h"
#include "db/dbf.h"
#include "platform/drivemap.h"
#include "platform/recordfile.h"
#include "pupils/record/cadreimpression.h"
#include "pupils/selection/listeeleves.h"
#include "settings/ficheenseignant.h"
#include "settings/fichelibelle.h"
#include "ui/datacontrol.h"
#include <QAction>
#include <QListWidget>
#include <QPushButton>
#include <functional>
#include <map>
#include <vector>

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// Adds to the form's fixture the files the jobs need, a way to add pupils, and the list of jobs
// with their boxes scripted. A test adds its pupils, sets f with charge(), and only then runs the
// jobs.
class AccesFichiers : public FormulaireEleves {
protected:
    void SetUp() override
    {
        // Must come first: it makes the data folder and sets DossierDonnees, which the files below
        // are written under.
        FormulaireEleves::SetUp();
        DossierProgramme = QStringLiteral("C:\\Perlinor\\");
        plat::RecordFile enseignants(CheminEssai(Donnees + QStringLiteral("listens2.ini")), FicheEnseignant::Length);
        // The class here is what the jobs must store for "ROUX Anne", surname first as ajoute
        // writes the teacher. The names in both places have to match.
        enseignants.write(1, FicheEnseignant{u("Anne"), u("ROUX"), u("CP-A"), u("0000100000")}.write());
        enseignants.write(2, FicheEnseignant{u("Paul"), u("MARTIN"), u("CM2"), u("0000000010")}.write());
        plat::RecordFile libelles(CheminEssai(Donnees + QStringLiteral("parascol.ini")), FicheLibelle::Length);
        for (int n = 1; n <= 13; ++n)
            libelles.write(n, FicheLibelle{QStringLiteral("Libellé %1").arg(n)}.write());
        TableChamps tous;
        for (int i = 1; i < TableChamps::Nombre; ++i)
            tous[i] = i == champ::Compte || i == 46 ? 0 : 1;
        // Set last, since the count depends on the entries filled by the loop.
        tous[champ::Compte] = tous.compte();
        // The same wide choice of fields goes to the three files, so the jobs that read them have
        // nearly every field to handle.
        for (const FichierChamps choix :
             {FichierChamps("affiche.ini"), FichierChamps("impress1.ini"), FichierChamps("export.ini")})
            EcritTableChamps(VerrouChamps(DossierDonnees), choix, tous);
        // Empty template bases, closed at once so that no connection stays open on them when a job
        // runs.
        for (const char* modele : {"eleves2000", "eleves_old"})
            BaseEssai(DossierProgramme + db::schema::database(QString::fromLatin1(modele)).templateName,
                                 db::schema::database(QString::fromLatin1(modele)))
                ->close();
        // The folder given as the answer to both exchange exports.
        QDir().mkpath(root_.native(QStringLiteral("C:\\ECHANGE")));
        root_.writeFile(QStringLiteral("C:\\Perlinor\\WBCDI2.D~F"),
                        db::dbf::Table({{"EMPRUNTE_M", 65}, {"CLASSE_M", 20}, {"ADRESSE_M", 65}, {"CODEPOST_M", 6},
                                        {"VILLE_M", 20}, {"TEL_M", 14}, {"IDENTIFI_M", 16}},
                                       0x03, 0x03)
                            .bytes(true));
    }

    // Adds pupils through a connection of its own, in one transaction. Numbering goes on from
    // earlier calls: after ajoute(3), the next pupil is NOM0003. Even numbers go to MARTIN Paul in
    // CM2 and odd ones to ROUX Anne in CP-A, so 40 pupils give 20 in each class.
    void ajoute(int nombre)
    {
        auto base = db::Database::open(Donnees + QStringLiteral("eleves2000.mdb"));
        base->BeginTrans();
        for (int i = 0; i < nombre; ++i) {
            base->execute(u("INSERT INTO eleves (Nom, Prénom, Sélection, Enseignant, cours, Classe, Naissance, "
                            "Téléphone, Ville, Cantine) VALUES (?, ?, 0, ?, ?, 'CP', #3/12/2019#, ?, 'NIORT', True)"),
                          {QStringLiteral("NOM%1").arg(eleves_, 4, 10, QLatin1Char('0')), u("Léa"),
                           eleves_ % 2 ? u("ROUX Anne") : u("MARTIN Paul"), eleves_ % 2 ? u("CP-A") : u("CM2"),
                           QStringLiteral("05 49 %1").arg(eleves_)});
            ++eleves_;
        }
        base->CommitTrans();
        base->close();
    }

    // Every job over the whole selection, the form's boxes answered.
    std::vector<std::pair<const char*, std::function<void()>>> travaux()
    {
        // The lambdas read f when they run, not when the list is built. Names must stay unique, as
        // compte() files its results under them.
        return {
            {"list view", [&] { f->Command1->click(); }},
            {"RTF sheets", [&] { imprime(1, ui::vbYes); }},
            {"text sheets", [&] { imprime(1, ui::vbNo); }},
            {"printed list", [&] { imprime(2, 0); }},
            {"manual choice", [&] { f->CadreImpression->B_Selmanuelle->click(); }},
            {"text export", [&] { exporte(f->Ftexte, true); }},
            {"mail-merge export", [&] { exporte(f->Word, true); }},
            {"dBASE III export", [&] { exporte(f->bcdi, false); }},
            {"dBASE IV export", [&] { exporte(f->bcdi2, false); }},
            {"BCDI 3 export", [&] { exporte(f->bcdi3, false); }},
            {"J'ADE export", [&] { exporte(f->ExpJade, true, QStringLiteral("CP"), 2); }},
            {"CASIMIR export", [&] { exporte(f->Vcas, true, QStringLiteral("1")); }},
            {"exchange export", [&] { exporte(f->Format2000, true, QStringLiteral("C:\\ECHANGE"), 0); }},
            {"exchange export of version 1", [&] { exporte(f->Format1, true, QStringLiteral("C:\\ECHANGE"), 0); }},
        };
    }
    // The look-ups of each job.
    std::map<std::string, quint64> compte()
    {
        std::map<std::string, quint64> n;
        for (const auto& [nom, travail] : travaux()) {
            const quint64 avant = plat::DriveMap::instance().resolutions();
            travail();
            // Taken before the checks below, so that only the job's own look-ups are counted.
            n[nom] = plat::DriveMap::instance().resolutions() - avant;
            // An answer left over means the job stopped before its box, and it would be served to
            // the next job's box instead.
            EXPECT_TRUE(boites_->unused().isEmpty()) << nom << ": " << boites_->unused().join(u("\n")).toStdString();
        }
        EXPECT_TRUE(boites_->errors().isEmpty()) << boites_->errors().join(u("\n")).toStdString();
        // Starts the next count with no boxes or errors from this one.
        boites_->clear();
        return n;
    }
    // Mode 1 writes the sheets and asks one question, Yes for RTF and No for text. Mode 2 prints
    // the list and asks nothing, so its answer is not queued: it would remain unused.
    void imprime(int mode, int reponse)
    {
        f->CadreImpression->impform_Click();
        f->ModeImpression = mode;
        if (mode == 1)
            boites_->answer(reponse);
        f->CadreImpression->LanceImpression();
    }
    // Queues the answers before the menu is triggered, because the boxes open while the export
    // runs. `nom` tells whether it asks for a text, which is a file name, a class or a folder
    // depending on the export; `boites` is the number of message boxes to accept.
    void exporte(QAction* menu, bool nom, const QString& reponse = QStringLiteral("liste"), int boites = 1)
    {
        if (nom)
            boites_->input(reponse);
        for (int i = 0; i < boites; ++i)
            boites_->answer(ui::vbOK);
        menu->trigger();
    }

    // Not deleted here: TearDown clears the forms.
    directio* f = nullptr;
    // Pupils added so far over all calls, and the number in the next one's name.
    int eleves_ = 0;
};

TEST_F(AccesFichiers, NoJobLooksUpFilesPupilByPupil)
{
    base_->close();
    // Lets go of the fixture's connection, so TearDown does not close it again.
    base_.reset();
    // Three are enough to have both teachers: numbers 0 and 2 for one, 1 for the other.
    ajoute(3);
    f = charge();
    ASSERT_TRUE(f);
    compte(); // the files every job makes are there from now on
    const std::map<std::string, quint64> peu = compte();
    ajoute(60);
    // The form was loaded with 3 pupils; without this the jobs could run on the old selection and
    // the counts would agree for nothing.
    f->Data1->Refresh();
    const std::map<std::string, quint64> beaucoup = compte();
    EXPECT_EQ(peu, beaucoup);
    // One heading row and 3 + 60 pupils: proof that the second count did cover the larger
    // selection.
    EXPECT_EQ(f->ListeDesEleves->rowCount(), 1 + 63);
}

// A job shows no pupil as it walks the selection, yet each pupil it reaches gets stored, as
// showing it does, the class its teacher has in listens2.ini: a class renamed, or a teacher
// gone to another, reaches every pupil through any job.
TEST_F(AccesFichiers, EveryJobStoresTheClassOfEachPupilsTeacher)
{
    base_->close();
    base_.reset();
    ajoute(40);
    f = charge();
    ASSERT_TRUE(f);
    for (const auto& [nom, travail] : travaux()) {
        SCOPED_TRACE(nom);
        {
            auto base = db::Database::open(Donnees + QStringLiteral("eleves2000.mdb"));
            // Spoils every class again before each job, so that a job cannot pass thanks to what
            // the one before it stored.
            base->execute(u("UPDATE eleves SET cours = 'VIEUX'"));
            base->close();
        }
        // Makes the form read the spoilt classes before the job starts.
        f->Data1->Refresh();
        travail();
        EXPECT_TRUE(boites_->unused().isEmpty()) << boites_->unused().join(u("\n")).toStdString();
        // Gathers the pupils left with a wrong class, so that one failure names them all.
        QStringList faux;
        auto base = db::Database::open(Donnees + QStringLiteral("eleves2000.mdb"));
        for (auto rs = base->openRecordset(u("select Nom, Enseignant, cours from eleves")); !rs->isEOF();
             rs->MoveNext()) {
            const QString attendue = rs->value(u("Enseignant")).toString() == u("ROUX Anne") ? u("CP-A") : u("CM2");
            if (rs->value(u("cours")).toString() != attendue)
                faux << rs->value(u("Nom")).toString() + u(" ") + rs->value(u("cours")).toString();
        }
        EXPECT_TRUE(faux.isEmpty()) << faux.size() << " " << faux.join(u(", ")).toStdString();
        // Made a std::string because comparing two char pointers would compare addresses.
        if (std::string(nom) == "printed list") {
            const QByteArray liste = root_.readFile(Donnees + QStringLiteral("~Liste.txt"));
            // Half of the 40 pupils, one mention each. The list must print the class just stored
            // and not the one read from the base before it.
            EXPECT_EQ(liste.count("CP-A"), 20);
            EXPECT_FALSE(liste.contains("VIEUX"));
        }
    }
    EXPECT_TRUE(boites_->errors().isEmpty()) << boites_->errors().join(u("\n")).toStdString();
}

} // namespace
