// The pupils' form on a real screen (Xvfb), keys typed by xdotool: the town list's arrows move its
// highlight and choose nothing, Enter chooses and only then is the postal code asked, what is
// typed next goes where the user means; "Autre" reached by the arrows asks for the new town only
// on Enter; a birth date typed with Tab after each part, its year of two digits, stays in its
// picker. The pupil stored afterwards holds what was typed, each in its own field.
#include "db/database.h"
#include "db/recordset.h"
#include "db/schema/schema.h"
#include "kernel/configuration.h"
#include "kernel/globals.h"
#include "pupils/record/directio.h"
#include "support/baseessai.h"
#include "support/ecranreel.h"
#include "support/interruption.h"
#include "support/machineneeds.h"
#include "support/testroot.h"
#include "ui/forms.h"
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTabWidget>
#include <gtest/gtest.h>
#include <initializer_list>

namespace {

const QString Donnees = QStringLiteral("C:\\Perlinor\\datas\\");

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// The data folder of the children, its pupils inserted, and the pupils' form loaded on it.
directio* chargeFormulaire(TestRoot& root, std::initializer_list<const char*> eleves)
{
    QDir().mkpath(root.native(Donnees));
    root.writeFile(u("C:\\KTREP\\PERLIN32.INI"), FicheConfig{u("C:\\Perlinor\\datas")}.write());
    DossierConfig = u("C:\\KTREP");
    DossierDonnees = Donnees;
    AnneeScolaire = 2027;
    ModeAffichage = 0;
    ModeSauvegardeChamps = 0;
    SelectionManuelle = 0;
    root.writeFile(Donnees + u("VILLE.INI"), QByteArray("LYON").leftJustified(30, ' ')
                                                 + QByteArray("MOUGON").leftJustified(30, ' ')
                                                 + QByteArray("NIORT").leftJustified(30, ' '));
    root.writeFile(Donnees + u("CodeVill.INI"), QByteArray("LYON").leftJustified(30, ' ') + "69001");
    {
        auto base = BaseEssai(Donnees + u("eleves2000.mdb"), db::schema::database("eleves2000"));
        for (const char* eleve : eleves)
            base->execute(u("INSERT INTO eleves ") + u(eleve));
        base->close();
    }
    EnregistreFormulaireEleves(ProfilEleves::perlin2001());
    return ui::Forms::load<directio>(u("directio"));
}

// The pupils as stored, these fields of each, in the order of their names.
QByteArray elevesStockes(const char* champs)
{
    auto base = db::Database::open(Donnees + u("eleves2000.mdb"));
    auto rs = base->openRecordset(u("select %1 from eleves order by Nom").arg(u(champs)));
    QStringList eleves;
    for (; !rs->isEOF(); rs->MoveNext()) {
        QStringList valeurs;
        for (const QString& nom : rs->fieldNames())
            valeurs << rs->value(nom).toString();
        eleves << valeurs.join(u("|"));
    }
    return ecranreel::uneLigne(eleves.join(u(" / ")));
}

// The pupils' form of a child on an X display of its own, and what the test asks of it.
struct Ecran {
    ecranreel::Xvfb x;
    QProcess enfant;
    const QString fenetre = u("Gestion des Elèves");

    void lance(const char* entree)
    {
        ASSERT_TRUE(x.demarre(u("800x600x24"))) << "Xvfb did not start";
        ASSERT_TRUE(ecranreel::lanceEnfant(enfant, x, u(entree), fenetre));
    }
    QString dit(const char* touche) { return ecranreel::demande(x, enfant, u(touche)); }
    QString tabJusqua(const char* nom, const char* touche = "Tab")
    {
        return ecranreel::toucheJusqua(x, enfant, u(nom), u(touche));
    }
    // Each box's title as it is said, its keys typed in it, then back to the form.
    void repond(const char* titre, const char* texte)
    {
        ASSERT_EQ(QString::fromUtf8(interruption::ditPar(enfant)), u("question ") + u(titre));
        ASSERT_TRUE(ecranreel::focus(x, u(titre)));
        ASSERT_TRUE(ecranreel::tape(x, u(texte)));
        ASSERT_TRUE(ecranreel::touches(x, {u("Return")}));
        ASSERT_TRUE(ecranreel::focus(x, fenetre));
    }
};

} // namespace

ENTREE_ENFANT(EleveEcran)
{
    ecranreel::prepareApplication();
    TestRoot root(QDate(2026, 12, 12));
    auto* f = chargeFormulaire(root, {"(Nom, Prénom, Ville, Code_Postal) VALUES ('DUPONT', 'Marie', 'LYON', '69001')"});
    ASSERT_TRUE(f);
    f->ongletRens->setCurrentIndex(1);
    // F11: the town, its postal code, the telephone, the list open or not and its line
    // highlighted; F12: the pupil as stored.
    ecranreel::Temoin temoin(
        [f] {
            const QListWidgetItem* ligne = f->DVille->currentItem();
            return ecranreel::uneLigne(QStringList{f->Ville->text().trimmed(), f->code_postal->text(), f->telephone->text(),
                                                   f->DVille->isVisible() ? u("ouverte") : u("fermee"),
                                                   ligne ? ligne->text().trimmed() : QString()}
                                           .join(u("|")));
        },
        [] { return elevesStockes("Nom, Ville, Code_Postal, Téléphone, Naissance, inscript, Lieu, département"); });
    ecranreel::Temoin::attend(f, f->num_rue);
    qApp->exec();
    ui::Forms::clear();
}

TEST(EleveEcranReel, TownListMovesWithArrowsChoosesOnEnterAndDatesAndWhatIsTypedNextLandWhereMeant)
{
    if (const QString manque = ecranreel::manqueClavier(); !manque.isEmpty())
        SKIP_WITHOUT(manque.toStdString());
    Ecran e;
    ASSERT_NO_FATAL_FAILURE(e.lance("EleveEcran"));
    auto& x = e.x;
    auto& enfant = e.enfant;
    const auto dit = [&](const char* touche) { return e.dit(touche); };
    const auto tabJusqua = [&](const char* nom, const char* touche = "Tab") { return e.tabJusqua(nom, touche); };
    const auto repond = [&](const char* titre, const char* texte) { e.repond(titre, texte); };

    // Into the town list: Down, Down, Up only move; nothing is asked, the town is as it was.
    ASSERT_EQ(tabJusqua("DVille"), u("DVille"));
    ASSERT_TRUE(ecranreel::touches(x, {u("Down"), u("Down"), u("Up")}));
    ASSERT_EQ(dit("F11"), u("LYON|69001||ouverte|MOUGON"));
    // Enter chooses: the unknown postal code is asked, typed there; then the telephone.
    ASSERT_TRUE(ecranreel::touches(x, {u("Return")}));
    repond("Code postal inconnu", "79370");
    ASSERT_EQ(dit("F10"), u("telephone"));
    ASSERT_TRUE(ecranreel::tape(x, u("0549112233")));
    ASSERT_EQ(dit("F11"), u("MOUGON|79370|0549112233|fermee|MOUGON"));

    // Back to the list, up onto "Autre": nothing asked until Enter.
    ASSERT_EQ(tabJusqua("DVille", "shift+Tab"), u("DVille"));
    ASSERT_TRUE(ecranreel::touches(x, {u("Up"), u("Up")}));
    ASSERT_EQ(dit("F11"), u("MOUGON|79370|0549112233|ouverte|Autre"));
    ASSERT_TRUE(ecranreel::touches(x, {u("Return")}));
    repond("Perlinor - Villes", "Chauray");
    repond("Code postal", "79180");
    ASSERT_EQ(dit("F11"), u("CHAURAY|79180|0549112233|fermee|CHAURAY"));

    // Tab on to "Valider", Enter: the pupil stored as typed.
    ASSERT_EQ(tabJusqua("Confirmer"), u("Confirmer"));
    ASSERT_TRUE(ecranreel::touches(x, {u("Return")}));

    // A date typed as on Windows into its picker, each part ended by Tab, then the next box;
    // "Valider" reached by Tab, Enter.
    const auto date = [&](const char* picker, std::initializer_list<const char*> parties, const char* suivante,
                          const char* texte) {
        ASSERT_EQ(tabJusqua(picker), u(picker));
        for (const char* partie : parties) {
            ASSERT_TRUE(ecranreel::tape(x, u(partie)));
            ASSERT_TRUE(ecranreel::touches(x, {u("Tab")}));
        }
        ASSERT_EQ(dit("F10"), u(suivante));
        ASSERT_TRUE(ecranreel::tape(x, u(texte)));
        ASSERT_EQ(tabJusqua("Confirmer"), u("Confirmer"));
        ASSERT_TRUE(ecranreel::touches(x, {u("Return")}));
    };
    // The birth date, its year of two digits read as Windows reads it, then the place of birth.
    date("naissance", {"16", "11", "19"}, "Lieu", "NIORT");

    // A new pupil: "Ajouter", its answers, then its enrolment date typed with Tab after each part
    // and its département after it.
    ASSERT_EQ(tabJusqua("ajouter"), u("ajouter"));
    ASSERT_TRUE(ecranreel::touches(x, {u("Return")}));
    for (const char* reponse : {"2", "MARTIN", "Paul", "03/04/20", "M"})
        repond("Perlinor", reponse);
    ASSERT_EQ(dit("F10"), u("nom"));
    date("inscript", {"02", "09", "2026"}, "département", "79");

    // The département left empty is stored as the form stores an empty one: no year spilt there.
    EXPECT_EQ(dit("F12"), u("DUPONT|CHAURAY|79180|0549112233|2019-11-16||NIORT|0 / "
                            "MARTIN|n.c.|n.c.|n.c.|2020-04-03|2026-09-02|n.c.|79"));
    EXPECT_TRUE(enfant.waitForFinished(30000)) << enfant.readAllStandardError().toStdString();
    EXPECT_EQ(enfant.exitCode(), 0);
}

ENTREE_ENFANT(EleveEcranSaisie)
{
    ecranreel::prepareApplication();
    TestRoot root(QDate(2026, 12, 12));
    auto* f = chargeFormulaire(root, {"(Nom, Prénom, Observ) VALUES ('BERNARD', 'Léa', 'Allergie')",
                                      "(Nom, Prénom) VALUES ('DUPONT', 'Marie')",
                                      "(Nom, Prénom, Observ) VALUES ('ŒILLET', 'Manon', 'Lunettes')"});
    ASSERT_TRUE(f);
    f->ongletRens->setCurrentIndex(f->ongletRens->indexOf(f->observ->parentWidget()));
    // F11: the pupil shown and its observations; F12: the pupils as stored.
    ecranreel::Temoin temoin([f] { return ecranreel::uneLigne(f->nom->text() + u("|") + f->observ->toPlainText()); },
                             [] { return elevesStockes("Nom, Observ, inscript"); });
    ecranreel::Temoin::attend(f, f->observ);
    qApp->exec();
    ui::Forms::clear();
}

// Ctrl+End in the observations goes to the end of their text, as in every Windows box: what is
// typed next is stored on the pupil shown, never on the last one. A new pupil's empty enrolment
// date ticked by Space takes "16" Tab "11" Tab "2026" as 16/11/2026. F4 with a name changed on the
// second pupil writes it on him.
TEST(EleveEcranReel, CtrlEndInTheObservationsAndAnEnrolmentDateTickedBySpaceStoreWhatWasTyped)
{
    if (const QString manque = ecranreel::manqueClavier(); !manque.isEmpty())
        SKIP_WITHOUT(manque.toStdString());
    Ecran e;
    ASSERT_NO_FATAL_FAILURE(e.lance("EleveEcranSaisie"));
    ASSERT_TRUE(ecranreel::touches(e.x, {u("ctrl+Home"), u("ctrl+End")}));
    ASSERT_TRUE(ecranreel::tape(e.x, u(" asthme")));
    ASSERT_EQ(e.dit("F11"), u("BERNARD|Allergie asthme"));
    ASSERT_EQ(e.tabJusqua("Confirmer"), u("Confirmer"));
    ASSERT_TRUE(ecranreel::touches(e.x, {u("Return")}));

    ASSERT_EQ(e.tabJusqua("ajouter"), u("ajouter"));
    ASSERT_TRUE(ecranreel::touches(e.x, {u("Return")}));
    for (const char* reponse : {"2", "MARTIN", "Paul", "03/04/20", "M"})
        ASSERT_NO_FATAL_FAILURE(e.repond("Perlinor", reponse));
    ASSERT_EQ(e.dit("F10"), u("nom"));
    ASSERT_EQ(e.tabJusqua("inscript"), u("inscript"));
    ASSERT_TRUE(ecranreel::touches(e.x, {u("space")}));
    for (const char* partie : {"16", "11", "2026"}) {
        ASSERT_TRUE(ecranreel::tape(e.x, u(partie)));
        ASSERT_TRUE(ecranreel::touches(e.x, {u("Tab")}));
    }
    ASSERT_EQ(e.dit("F10"), u("département"));
    ASSERT_EQ(e.tabJusqua("Confirmer"), u("Confirmer"));
    ASSERT_TRUE(ecranreel::touches(e.x, {u("Return")}));

    // Ctrl+PgDn to the second pupil, a letter typed at the end of his name, F4: written on him,
    // who stays shown with the focus in his name.
    ASSERT_EQ(e.dit("F10"), u("nom"));
    ASSERT_TRUE(ecranreel::touches(e.x, {u("ctrl+Next"), u("End")}));
    ASSERT_TRUE(ecranreel::tape(e.x, u("X")));
    ASSERT_EQ(e.dit("F11"), u("DUPONTX|"));
    ASSERT_TRUE(ecranreel::touches(e.x, {u("F4")}));
    EXPECT_EQ(e.dit("F11"), u("DUPONTX|"));
    EXPECT_EQ(e.dit("F10"), u("nom"));

    EXPECT_EQ(e.dit("F12"), u("BERNARD|Allergie asthme| / DUPONTX|| / MARTIN||2026-11-16 / ŒILLET|Lunettes|"));
    EXPECT_TRUE(e.enfant.waitForFinished(30000)) << e.enfant.readAllStandardError().toStdString();
    EXPECT_EQ(e.enfant.exitCode(), 0);
}
