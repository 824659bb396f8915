// The card's doors that hand the pupil shown to a file - « Imprimer la fiche » and the exchange
// export « Format Perlinor » - in both programs: they take what is typed on the card once it is
// written; refused, they say so with the card's words and leave everything as it was.
#include "formfixture.h"
#include "db/recordset.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/process.h"
#include "support/clavier.h"
#include "ui/datacontrol.h"
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// How the typing fares at the door: written, refused as another program changed the pupil
// meanwhile (his sex), refused for a département that is no number.
enum class Issue { Ecrite, Ailleurs, Valeur };

class FicheTapee : public FormulaireEleves, public ::testing::WithParamInterface<std::tuple<bool, Issue>> {
protected:
    void SetUp() override
    {
        FormulaireEleves::SetUp();
        enrolpad_ = std::get<0>(GetParam());
        issue_ = std::get<1>(GetParam());
        prendBaseDe(enrolpad_);
        DossierProgramme = QStringLiteral("C:\\Perlinor\\");
        root_.writeFile(Donnees + QStringLiteral("logicimp.ini"), "C:\\WINDOWS\\WRITE.EXE\r\nP\r\n");
        for (const auto& [nom, prenom] : {std::pair{"BERNARD", "Léa"}, {"DUPONT", "Marie"}})
            base_->execute(u("INSERT INTO eleves (Nom, Prénom, Sélection, Classe, Lieu, Sexe) "
                             "VALUES (?, ?, 0, 'CP', 'Lyon', 'M')"),
                           {u(nom), u(prenom)});
        f_ = charge(enrolpad_ ? ProfilEleves::enrolpad() : ProfilEleves::perlin2001());
        ASSERT_TRUE(f_);
        f_->show();
        boites_->clear();
    }

    // "BREST" typed over the place of birth of the pupil shown (BERNARD), then what the case
    // wants: the other program's change, or "2A" in the département.
    void tape()
    {
        for (int i = 0; i < f_->ongletRens->count(); ++i)
            if (f_->ongletRens->widget(i)->isAncestorOf(f_->Lieu))
                f_->ongletRens->setCurrentIndex(i);
        clavier::focus(f_->Lieu);
        f_->Lieu->selectAll();
        clavier::tape(u("BREST"));
        if (issue_ == Issue::Valeur) {
            clavier::focus(f_->departement);
            f_->departement->selectAll();
            clavier::tape(u("2A"));
        }
        if (issue_ == Issue::Ailleurs)
            base_->execute(u("UPDATE eleves SET Sexe = 'F' WHERE Nom = 'BERNARD'"));
    }

    QString stocke(const char* champ)
    {
        auto rs = base_->openRecordset(u("select * from eleves where Nom = 'BERNARD'"));
        return rs->value(u(champ)).toString();
    }

    // The refusal said once, with the card's words and what the door did not do; the card still on
    // the pupil with the typing.
    void refusDit(const QString& suite)
    {
        ASSERT_EQ(boites_->transcript().size(), 1) << boites_->transcript().join(u("\n")).toStdString();
        const QString dit = boites_->transcript().first();
        EXPECT_TRUE(dit.contains(issue_ == Issue::Ailleurs ? u("affiché tel qu'il est") : u("3421")))
            << dit.toStdString();
        EXPECT_TRUE(dit.contains(suite)) << dit.toStdString();
        EXPECT_EQ(f_->nom->text(), u("BERNARD"));
        EXPECT_EQ(f_->Lieu->text(), u("BREST"));
        EXPECT_TRUE(f_->Data1->DataChanged());
        EXPECT_EQ(stocke("Lieu"), u("Lyon"));
    }

    bool enrolpad_ = false;
    Issue issue_ = Issue::Ecrite;
    directio* f_ = nullptr;
};

} // namespace

// The sheet is the card shown: the place of birth typed is on it, written first; refused, nothing
// is printed, and once the refusal is answered (the card shown again as the other program left it,
// or the box mended) the next print gives the card as shown.
TEST_P(FicheTapee, ImprimerLaFichePrintsTheCardAsShown)
{
    tape();
    if (issue_ != Issue::Ecrite) {
        boites_->answer(ui::vbOK);
        f_->impFormCours->click();
        refusDit(u("La fiche n'a pas été imprimée."));
        EXPECT_TRUE(root_.processes().lines().isEmpty()) << root_.processes().lines().join(u("\n")).toStdString();
        EXPECT_FALSE(plat::fileExists(Donnees + QStringLiteral("~liste.txt")));
        if (issue_ == Issue::Valeur) {
            clavier::focus(f_->departement);
            f_->departement->selectAll();
            clavier::tape(u("29"));
        }
        boites_->clear();
    }
    boites_->answer(ui::vbNo); // the sheet in text
    f_->impFormCours->click();
    EXPECT_TRUE(boites_->unused().isEmpty() && boites_->errors().isEmpty())
        << boites_->transcript().join(u("\n")).toStdString();
    EXPECT_EQ(root_.processes().lines().value(0), u("START C:\\WINDOWS\\WRITE.EXE | C:\\Perlinor\\datas\\~liste.txt"));
    const QString feuille = plat::fromAnsi(root_.readFile(Donnees + QStringLiteral("~liste.txt")));
    EXPECT_TRUE(feuille.contains(u("BREST"))) << feuille.toStdString();
    EXPECT_FALSE(feuille.contains(u("Lyon"))) << feuille.toStdString();
    EXPECT_EQ(stocke("Lieu"), u("BREST"));
    if (issue_ == Issue::Ailleurs) {
        EXPECT_EQ(stocke("Sexe"), u("F")) << "the other program's change kept";
    }
    EXPECT_EQ(f_->nom->text(), u("BERNARD"));
}

// « Format Perlinor » over an exchange file already on the disk: with the typing refused, nothing is
// asked or written and the earlier file stays byte for byte; with the typing written, the new file
// takes its place whole, the typing in it, and nothing is left beside it.
TEST_P(FicheTapee, AnExportOverAnEarlierFileThroughTheCardsGate)
{
    BaseEssai(DossierProgramme + db::schema::database("eleves_old").templateName, db::schema::database("eleves_old"))
        ->close();
    const QString cible = QStringLiteral("C:\\ECHANGE\\xchelev.MDB");
    boites_->input(QStringLiteral("C:\\ECHANGE"));
    boites_->answer(ui::vbOK); // the folder made
    f_->Format1->trigger();
    ASSERT_TRUE(boites_->unused().isEmpty() && boites_->errors().isEmpty())
        << boites_->transcript().join(u("\n")).toStdString();
    const QByteArray avant = root_.readFile(cible);
    ASSERT_FALSE(avant.isEmpty());
    const QStringList dossier = QDir(root_.native(QStringLiteral("C:\\ECHANGE")))
                                    .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    boites_->clear();

    tape();
    if (issue_ != Issue::Ecrite) {
        boites_->answer(ui::vbOK);
        f_->Format1->trigger();
        refusDit(u("Rien n'a été exporté"));
        EXPECT_EQ(root_.readFile(cible), avant);
        if (issue_ == Issue::Valeur) {
            clavier::focus(f_->departement);
            f_->departement->selectAll();
            clavier::tape(u("29"));
        }
        boites_->clear();
    }
    boites_->input(QStringLiteral("C:\\ECHANGE"));
    f_->Format1->trigger();
    EXPECT_TRUE(boites_->unused().isEmpty() && boites_->errors().isEmpty())
        << boites_->transcript().join(u("\n")).toStdString();
    EXPECT_EQ(stocke("Lieu"), u("BREST"));
    auto echange = db::Database::open(cible);
    auto rs = echange->openRecordset(u("select * from Eleves order by Nom"));
    ASSERT_FALSE(rs->isEOF());
    EXPECT_EQ(rs->value(u("Nom")).toString(), u("BERNARD"));
    EXPECT_EQ(rs->value(u("Lieu")).toString(), u("BREST"));
    EXPECT_EQ(rs->RecordCount(), 2);
    rs.reset();
    echange->close();
    EXPECT_EQ(QDir(root_.native(QStringLiteral("C:\\ECHANGE"))).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
              dossier);
}

INSTANTIATE_TEST_SUITE_P(LesDeuxProgrammes, FicheTapee,
                         ::testing::Combine(::testing::Bool(),
                                            ::testing::Values(Issue::Ecrite, Issue::Ailleurs, Issue::Valeur)),
                         [](const ::testing::TestParamInfo<std::tuple<bool, Issue>>& i) {
                             const Issue issue = std::get<1>(i.param);
                             return std::string(std::get<0>(i.param) ? "enrolpad" : "perlin2001")
                                 + (issue == Issue::Ecrite       ? "_ecrite"
                                        : issue == Issue::Ailleurs ? "_changee_ailleurs"
                                                                   : "_valeur_refusee");
                         });
