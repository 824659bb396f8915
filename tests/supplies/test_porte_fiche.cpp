// The supplies' article card, the supplier card and the inventory's card: every menu item and
// button of their window, the keys of the items and the record keys pressed on the keyboard, its
// close box and Esc, pressed with a change typed on the second record,
// the record as read, changed meanwhile by another program, or with a quantity the write refuses
// ("8x"). Afterwards the file holds the change on it, or a question was asked and answered, or the
// card is still shown on that record with the typing, the box at fault within reach; never on
// another record, never hidden with no way back.
#include "db/database.h"
#include "db/schema/schema.h"
#include "kernel/apropos.h"
#include "kernel/globals.h"
#include "platform/process.h"
#include "supplies/formulaires.h"
#include "supplies/fournit.h"
#include "supplies/inventai.h"
#include "support/baseessai.h"
#include "db/recordset.h"
#include "platform/error.h"
#include "support/clavier.h"
#include "support/portefiche.h"
#include "support/testroot.h"
#include "ui/datacontrol.h"
#include "ui/form.h"
#include "ui/forms.h"
#include "ui/uitest.h"
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

const QString Donnees = QStringLiteral("C:\\Perlinor\\datas\\");

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// A card open on the first of X1, X2, X3: its window, its data control, the box the user types in.
struct Ouverte {
    QWidget* fenetre;
    ui::DataControl* donnees;
    QLineEdit* tapee;
};

struct Carte {
    const char* nom;
    const char* base;
    const char* table;
    const char* champNom;
    const char* champTape;
    const char* insertion; // a row named %1, its typed field 'T0', its other field champAutre 'A0'
    const char* champAutre;
    std::function<Ouverte(std::unique_ptr<QWidget>&)> ouvre;
    // The card's quantity box, where "8x" is refused (none on the supplier card).
    std::function<QLineEdit*(QWidget*)> quantite = {};
};

const Carte Cartes[] = {
    {"article", "FOURNIT2.MDB", "Fournit1", "fourniture", "Réf_F",
     "INSERT INTO Fournit1 (référence, fourniture, Réf_F, Code_F, nombre) VALUES ('R%1', '%1', 'T0', 'A0', 1)", "Code_F",
     [](std::unique_ptr<QWidget>&) {
         auto* f = ui::Forms::load<Fournit>(QStringLiteral("Fournit"));
         return Ouverte{f, f->Data1, f->Ref_F};
     },
     [](QWidget* w) { return static_cast<Fournit*>(w)->nombre; }},
    {"supplier", "FOURNIT2.MDB", "Fournisseur", "Fournisseur", "téléphone",
     "INSERT INTO Fournisseur (Fournisseur, Code_F, téléphone, Fax) VALUES ('%1', 'C%1', 'T0', 'A0')", "Fax",
     [](std::unique_ptr<QWidget>&) {
         auto* f = ui::Forms::load<Fournit>(QStringLiteral("Fournit"));
         f->OuvreFicheFournisseur();
         return Ouverte{f, f->Data2, f->TelephoneF};
     }},
    {"inventory", "inventa2.mdb", "INVENTAI", "Objet", "Classification",
     "INSERT INTO INVENTAI (numinv, Objet, Classification, Description) VALUES (%2, '%1', 'T0', 'A0')", "Description",
     [](std::unique_ptr<QWidget>& garde) {
         auto* f = new inventai();
         garde.reset(f);
         f->Form_Load();
         return Ouverte{f, f->Data1, f->classification};
     },
     [](QWidget* w) { return static_cast<inventai*>(w)->nbr; }},
};

// How the write of the typing fares: written, refused as another program changed the record
// meanwhile, or refused for a quantity that is no number.
enum class Issue { Acceptee, ChangeeAilleurs, ValeurRefusee };

// The start module the doors that leave go back to.
class DepartFictif : public ui::Form {
public:
    DepartFictif() : ui::Form(QStringLiteral("Depart")) {}
};

class PorteFournitures : public ::testing::TestWithParam<std::tuple<int, Issue>> {
protected:
    void SetUp() override
    {
        ensureApp();
        DossierDonnees = Donnees;
        QDir().mkpath(root_.native(Donnees));
        root_.writeFile(Donnees + QStringLiteral("TVA.ini"), QByteArray::fromHex("0000A0410000B0400000803F0000000000000000"));
        BaseEssai(Donnees + u("FOURNIT2.MDB"), db::schema::database(QStringLiteral("fournit2")))->close();
        BaseEssai(Donnees + u("inventa2.mdb"), db::schema::database(QStringLiteral("inventa2")))->close();
    }
    void TearDown() override
    {
        garde_.reset();
        ui::Forms::clear();
    }

    Ouverte ouvre(const Carte& c)
    {
        garde_.reset();
        ui::Forms::clear();
        EnregistreFormulairesFournitures();
        // Every form a door loads is there, as in the program.
        ui::Forms::registerForm(QStringLiteral("Depart"), [] { return new DepartFictif(); });
        ui::Forms::registerForm(QStringLiteral("APROPOSDE"), [] { return new APROPOSDE(); });
        auto base = db::Database::open(Donnees + u(c.base));
        base->execute(u("DELETE FROM ") + u(c.table));
        for (int i = 1; i <= 3; ++i)
            base->execute(u(c.insertion).arg(u("X") + QString::number(i), QString::number(i)));
        base->close();
        Ouverte o = c.ouvre(garde_);
        o.fenetre->show();
        return o;
    }
    // Another program changes the other field of X2, under the typing.
    void changeAilleurs(const Carte& c)
    {
        auto base = db::Database::open(Donnees + u(c.base));
        base->execute(u("UPDATE %1 SET %2 = 'B0' WHERE %3 = 'X2'").arg(u(c.table), u(c.champAutre), u(c.champNom)));
        base->close();
    }
    QMap<QString, QString> lus(const Carte& c)
    {
        QMap<QString, QString> m;
        auto base = db::Database::open(Donnees + u(c.base));
        for (auto rs = base->openRecordset(u("select * from ") + u(c.table)); !rs->isEOF(); rs->MoveNext())
            m[rs->value(u(c.champNom)).toString()] = rs->value(u(c.champTape)).toString();
        return m;
    }

    TestRoot root_{QDate(2026, 12, 12)};
    std::unique_ptr<QWidget> garde_;
};

} // namespace

TEST_P(PorteFournitures, NoActionOfTheWindowDropsOrMovesWhatIsTyped)
{
    const auto [carte, issue] = GetParam();
    const Carte& c = Cartes[carte];
    if (issue == Issue::ValeurRefusee && !c.quantite)
        GTEST_SKIP() << "no box of this card refuses a value typed";
    const QList<portefiche::Action> actions = portefiche::actionsDe(ouvre(c).fenetre);
    ASSERT_GT(actions.size(), 10);
    const QMap<QString, QString> avant{{u("X1"), u("T0")}, {u("X2"), u("T0")}, {u("X3"), u("T0")}};
    int pressees = 0;
    for (const portefiche::Action& a : actions) {
        SCOPED_TRACE(a.nom.toStdString());
        const Ouverte o = ouvre(c);
        QPointer<QWidget> fenetre = o.fenetre;
        QPointer<ui::DataControl> donnees = o.donnees;
        QPointer<QLineEdit> tapee = o.tapee;
        QPointer<QLineEdit> fautive = issue == Issue::ValeurRefusee ? c.quantite(o.fenetre) : nullptr;
        ASSERT_EQ(lus(c), avant);
        donnees->navigate(ui::vbDataActionMoveNext);
        ASSERT_EQ(o.tapee->text(), u("T0"));
        clavier::focus(o.tapee);
        clavier::touche(Qt::Key_End);
        clavier::tape(u("Z"));
        ASSERT_EQ(o.tapee->text(), u("T0Z"));
        if (fautive) {
            clavier::focus(fautive);
            fautive->selectAll();
            clavier::tape(u("8x"));
        }
        if (issue == Issue::ChangeeAilleurs)
            changeAilleurs(c);

        portefiche::Portier portier;
        bool pressee = true;
        try {
            pressee = portefiche::presse(o.fenetre, a);
        } catch (const plat::ProgramEnded&) {
        }
        if (!pressee)
            continue;
        ++pressees;
        const std::string transcript = portier.reponses().transcript.join(u("\n")).toStdString();
        // Every form a door loads is there, as in the program.
        EXPECT_EQ(transcript.find("pas encore disponible"), std::string::npos) << transcript;
        const QMap<QString, QString> apres = lus(c);
        if (issue != Issue::Acceptee && apres.value(u("X2")) == u("T0")) {
            // Not written: the card is still shown on that record, with the typing, unless the user
            // agreed to drop it.
            if (portier.reponses().questionPosee && !(fenetre && fenetre->isVisible()))
                continue;
            EXPECT_EQ(apres, avant) << transcript;
            ASSERT_TRUE(fenetre && fenetre->isVisible() && donnees && donnees->Recordset()) << transcript;
            EXPECT_TRUE(o.tapee->isVisible()) << "the card shown: " << transcript;
            if (!portier.reponses().questionPosee) {
                EXPECT_EQ(donnees->Recordset()->value(u(c.champNom)).toString(), u("X2")) << transcript;
                EXPECT_EQ(tapee->text(), u("T0Z")) << transcript;
                if (fautive) {
                    EXPECT_EQ(fautive->text(), u("8x")) << transcript;
                    EXPECT_TRUE(portefiche::atteignable(fautive)) << transcript;
                }
            }
            continue;
        }
        EXPECT_NE(issue, Issue::ValeurRefusee) << "a quantity of 8x written: " << transcript;
        // Not written yet, the typing is still on its record, the card shown: a door that leaves
        // nothing.
        if (apres.value(u("X2")) == u("T0") && !portier.reponses().questionPosee) {
            ASSERT_TRUE(fenetre && fenetre->isVisible() && donnees && donnees->Recordset()) << transcript;
            EXPECT_TRUE(donnees->DataChanged()) << transcript;
            EXPECT_EQ(donnees->Recordset()->value(u(c.champNom)).toString(), u("X2")) << transcript;
            EXPECT_EQ(tapee->text(), u("T0Z")) << transcript;
            continue;
        }
        QMap<QString, QString> attendu = avant;
        if (!portier.reponses().questionPosee || apres.value(u("X2")) != u("T0"))
            attendu[u("X2")] = u("T0Z");
        // A deletion asked and agreed to takes the record away; any other stays as it was.
        if (!apres.contains(u("X2")) && portier.reponses().questionPosee)
            attendu.remove(u("X2"));
        // A new record a button added and the move wrote is no record of the user's typing.
        for (auto i = apres.cbegin(); i != apres.cend(); ++i)
            if (!attendu.contains(i.key()) && !i.value().contains(u("Z")))
                attendu.insert(i.key(), i.value());
        EXPECT_EQ(apres, attendu) << transcript;
    }
    EXPECT_GT(pressees, 5);
}

INSTANTIATE_TEST_SUITE_P(Cartes, PorteFournitures,
                         ::testing::Combine(::testing::Range(0, int(std::size(Cartes))),
                                            ::testing::Values(Issue::Acceptee, Issue::ChangeeAilleurs,
                                                              Issue::ValeurRefusee)),
                         [](const ::testing::TestParamInfo<std::tuple<int, Issue>>& i) {
                             const Issue issue = std::get<1>(i.param);
                             return std::string(Cartes[std::get<0>(i.param)].nom)
                                 + (issue == Issue::Acceptee          ? "_acceptee"
                                        : issue == Issue::ChangeeAilleurs ? "_refusee"
                                                                          : "_valeur_refusee");
                         });

namespace {

// A card's quantity box and its "Valider", on the window the fixture opened.
struct Quantite {
    int carte;          // in Cartes
    const char* nomCase; // as a refusal names it
    std::function<QLineEdit*(QWidget*)> boite;
    std::function<QPushButton*(QWidget*)> valider;
};

} // namespace

// "12a" or "15 boîtes" typed in the quantity of the second record beside another change:
// "Valider" is refused naming the box, the card stays on that record with both changes typed,
// nothing stored; the number put right, both are stored on that record.
TEST_F(PorteFournitures, AQuantityRefusedKeepsTheRecordAndEveryChange)
{
    const Quantite cas[] = {
        {0, "Nombre en réserve", [](QWidget* w) { return static_cast<Fournit*>(w)->nombre; },
         [](QWidget* w) { return static_cast<Fournit*>(w)->C_valider; }},
        {2, "Nombre", [](QWidget* w) { return static_cast<inventai*>(w)->nbr; },
         [](QWidget* w) { return static_cast<inventai*>(w)->Valider; }},
    };
    for (const Quantite& q : cas)
        for (const char* mauvais : {"12a", "15 boîtes"}) {
            const Carte& c = Cartes[q.carte];
            SCOPED_TRACE(std::string(c.nom) + ", " + mauvais);
            const Ouverte o = ouvre(c);
            const QMap<QString, QString> avant = lus(c);
            o.donnees->navigate(ui::vbDataActionMoveNext);
            clavier::focus(o.tapee);
            clavier::touche(Qt::Key_End);
            clavier::tape(u("Z"));
            QLineEdit* quantite = q.boite(o.fenetre);
            clavier::focus(quantite);
            quantite->selectAll();
            clavier::tape(u(mauvais));
            {
                portefiche::Portier portier;
                clavier::focus(q.valider(o.fenetre));
                clavier::touche(Qt::Key_Return);
                const QStringList dit = portier.reponses().transcript;
                ASSERT_EQ(dit.size(), 1) << dit.join(u("\n")).toStdString();
                EXPECT_TRUE(dit[0].contains(u("« ") + u(q.nomCase) + u(" »"))) << dit[0].toStdString();
            }
            EXPECT_EQ(lus(c), avant) << "nothing stored";
            ASSERT_TRUE(o.donnees->Recordset());
            EXPECT_EQ(o.donnees->Recordset()->value(u(c.champNom)).toString(), u("X2"));
            EXPECT_EQ(o.tapee->text(), u("T0Z"));
            EXPECT_EQ(quantite->text(), u(mauvais));

            clavier::focus(quantite);
            quantite->selectAll();
            clavier::tape(u("15"));
            {
                portefiche::Portier portier;
                clavier::focus(q.valider(o.fenetre));
                clavier::touche(Qt::Key_Return);
                EXPECT_TRUE(portier.reponses().transcript.isEmpty())
                    << portier.reponses().transcript.join(u("\n")).toStdString();
            }
            QMap<QString, QString> attendu = avant;
            attendu[u("X2")] = u("T0Z");
            EXPECT_EQ(lus(c), attendu);
        }
}

// A new item typed on the inventory's card, then the module left by each of its ways out: the
// item is stored, or a question asked with "Non" keeps the user on it; never dropped in silence.
TEST_F(PorteFournitures, ANewItemIsNeverDroppedByLeavingTheInventory)
{
    const Carte& c = Cartes[2];
    const struct {
        const char* nom;
        std::function<void(inventai&)> quitte;
    } portes[] = {
        {"Quitter", [](inventai& f) { f.Quitter->click(); }},
        {"Quitter le module", [](inventai& f) { f.A_Quitter->trigger(); }},
    };
    for (const auto& p : portes) {
        SCOPED_TRACE(p.nom);
        const Ouverte o = ouvre(c);
        QPointer<inventai> f = static_cast<inventai*>(o.fenetre);
        f->Nouveau->click();
        clavier::focus(f->numinv);
        clavier::tape(u("9"));
        clavier::focus(f->Objet);
        clavier::tape(u("Globe"));
        portefiche::Portier portier;
        try {
            p.quitte(*f);
        } catch (const plat::ProgramEnded&) {
        }
        const std::string dit = portier.reponses().transcript.join(u("\n")).toStdString();
        if (!lus(c).contains(u("Globe"))) {
            EXPECT_TRUE(portier.reponses().questionPosee) << dit;
            ASSERT_TRUE(f && f->isVisible()) << dit;
            EXPECT_EQ(f->Objet->text(), u("Globe")) << dit;
        }
    }
}

// The article and inventory cards left by "Quitter" or "Quitter le module" while another program
// changed the record typed on: the refusal is said in words (never a bare number), and the user
// stays on that record with his typing.
TEST_F(PorteFournitures, LeavingARecordChangedElsewhereSaysSoAndKeepsTheTyping)
{
    const struct {
        int carte;
        const char* porte;
        std::function<void(QWidget*)> quitte;
    } cas[] = {
        {0, "Quitter", [](QWidget* w) { static_cast<Fournit*>(w)->Quitter->click(); }},
        {0, "Quitter le module", [](QWidget* w) { static_cast<Fournit*>(w)->c_quitter->trigger(); }},
        {2, "Quitter", [](QWidget* w) { static_cast<inventai*>(w)->Quitter->click(); }},
        {2, "Quitter le module", [](QWidget* w) { static_cast<inventai*>(w)->A_Quitter->trigger(); }},
    };
    for (const auto& k : cas) {
        const Carte& c = Cartes[k.carte];
        SCOPED_TRACE(std::string(c.nom) + ", " + k.porte);
        const Ouverte o = ouvre(c);
        QPointer<QWidget> fenetre = o.fenetre;
        o.donnees->navigate(ui::vbDataActionMoveNext);
        clavier::focus(o.tapee);
        clavier::touche(Qt::Key_End);
        clavier::tape(u("Z"));
        changeAilleurs(c);
        portefiche::Portier portier;
        try {
            k.quitte(o.fenetre);
        } catch (const plat::ProgramEnded&) {
        }
        const QStringList dit = portier.reponses().transcript;
        ASSERT_EQ(dit.size(), 1) << dit.join(u("\n")).toStdString();
        EXPECT_TRUE(dit[0].contains(u("modifié par un autre programme"))) << dit[0].toStdString();
        ASSERT_TRUE(fenetre && fenetre->isVisible());
        ASSERT_TRUE(o.donnees->Recordset());
        EXPECT_EQ(o.donnees->Recordset()->value(u(c.champNom)).toString(), u("X2"));
        EXPECT_EQ(o.tapee->text(), u("T0Z"));
        EXPECT_EQ(lus(c).value(u("X2")), u("T0"));
    }
}

// "8x" typed in the stock of the second article, then « Ajouter »: refused and said, the card stays
// on that article in edit with what was typed; « Valider » at once stores nothing (no stock of 0),
// and the stock put right is stored on that article, no new one made.
TEST_F(PorteFournitures, AnAdditionAfterARefusedStockKeepsTheArticleAndItsTyping)
{
    const Carte& c = Cartes[0];
    const Ouverte o = ouvre(c);
    auto* f = static_cast<Fournit*>(o.fenetre);
    const auto stocks = [] {
        QMap<QString, QString> m;
        auto base = db::Database::open(Donnees + u("FOURNIT2.MDB"));
        for (auto rs = base->openRecordset(u("select * from Fournit1")); !rs->isEOF(); rs->MoveNext())
            m[rs->value(u("fourniture")).toString()] = rs->value(u("nombre")).toString();
        return m;
    };
    const QMap<QString, QString> avant = stocks();
    o.donnees->navigate(ui::vbDataActionMoveNext);
    clavier::focus(f->nombre);
    f->nombre->selectAll();
    clavier::tape(u("8x"));
    {
        portefiche::Portier portier;
        f->C_nouveau->click();
        EXPECT_EQ(portier.reponses().transcript.size(), 1) << portier.reponses().transcript.join(u("\n")).toStdString();
    }
    EXPECT_EQ(f->Fourniture->text(), u("X2"));
    EXPECT_EQ(f->nombre->text(), u("8x"));
    EXPECT_EQ(QApplication::focusWidget(), f->nombre);
    EXPECT_TRUE(f->C_nouveau->isEnabled()) << "no new article begun";
    {
        portefiche::Portier portier;
        f->C_valider->click();
        EXPECT_EQ(portier.reponses().transcript.size(), 1) << portier.reponses().transcript.join(u("\n")).toStdString();
    }
    EXPECT_EQ(stocks(), avant);
    f->nombre->selectAll();
    clavier::focus(f->nombre);
    f->nombre->selectAll();
    clavier::tape(u("8"));
    {
        portefiche::Portier portier;
        f->C_valider->click();
        EXPECT_TRUE(portier.reponses().transcript.isEmpty()) << portier.reponses().transcript.join(u("\n")).toStdString();
    }
    QMap<QString, QString> attendu = avant;
    attendu[u("X2")] = u("8");
    EXPECT_EQ(stocks(), attendu);
}
