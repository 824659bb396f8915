// The notepad and the phone book: every menu item and button of the tools' window, its close box
// and Esc, pressed with a change typed on the second note or entry, as read or changed meanwhile by
// another program, which refuses the write. Afterwards the file holds the change on it, or a
// question was asked and answered, or (refused) the card is still there on it with the typing;
// never on another, and the card never shows another under the typing.
#include "db/database.h"
#include "db/schema/schema.h"
#include "kernel/globals.h"
#include "platform/process.h"
#include "support/baseessai.h"
#include "db/recordset.h"
#include "platform/error.h"
#include "support/clavier.h"
#include "support/portefiche.h"
#include "support/testroot.h"
#include "tools/formulaires.h"
#include "tools/outils.h"
#include "ui/datacontrol.h"
#include "ui/forms.h"
#include "ui/uitest.h"
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>
#include <functional>

namespace {

const QString Donnees = QStringLiteral("C:\\Perlinor\\datas\\");
const QString Base = QStringLiteral("C:\\Perlinor\\datas\\BLOCAGEN.MDB");

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// A card of the tools' window: how it opens, its data control, the box typed in, and each record
// read from the file as key -> the field typed in.
struct Carte {
    const char* nom;
    std::function<void(outils&)> ouvre;
    std::function<ui::DataControl*(outils&)> donnees;
    std::function<QWidget*(outils&)> boite;
    std::function<QString(outils&)> texte;
    const char* lecture; // key, then the field typed in
    QString deuxieme;    // the key of the second record shown
    QString tape;        // typed at the end of its box
    const char* ailleurs; // another program's change of another field of the second record
};

const Carte Cartes[] = {
    {"notepad", [](outils& o) { o.OuvreBlocNotes(); }, [](outils& o) { return o.Data3; },
     [](outils& o) -> QWidget* { return o.B_Nom; }, [](outils& o) { return o.B_Nom->toPlainText(); },
     "select date as cle, nom from BLOCNOTES", u("2027-02-10"), u("-bis"),
     "UPDATE BLOCNOTES SET alarme = -1 WHERE nom = 'Sortie'"},
    {"phonebook", [](outils& o) { o.OuvreAgenda(); }, [](outils& o) { return o.Data2; },
     [](outils& o) -> QWidget* { return o.NomTelep; }, [](outils& o) { return o.NomTelep->text(); },
     "select téléphone as cle, nom from AGENDA", u("0549000002"), u("-BIS"),
     "UPDATE AGENDA SET adresse = 'AILLEURS' WHERE nom = 'BRAVO'"},
};

class PorteOutils : public ::testing::TestWithParam<std::tuple<int, bool>> {
protected:
    void SetUp() override
    {
        ensureApp();
        DossierDonnees = Donnees;
        DossierProgramme = QStringLiteral("C:\\Perlinor\\");
        AnneeScolaire = 2027;
        QDir().mkpath(root_.native(Donnees));
        EnregistreFormulairesOutils();
    }
    void TearDown() override { ui::Forms::clear(); }

    void remet()
    {
        auto base = BaseEssai(Base, db::schema::database(QStringLiteral("blocagen")));
        for (const char* n : {"2027-01-10|Réunion", "2027-02-10|Sortie", "2027-03-10|Conseil"}) {
            const QStringList p = u(n).split(u'|');
            base->execute(u("INSERT INTO BLOCNOTES (date, nom, alarme) VALUES (?, ?, 0)"),
                          {QDate::fromString(p[0], Qt::ISODate), p[1]});
        }
        for (const char* n : {"ALPHA|0549000001", "BRAVO|0549000002", "CHARLIE|0549000003"}) {
            const QStringList p = u(n).split(u'|');
            base->execute(u("INSERT INTO AGENDA (nom, téléphone, adresse) VALUES (?, ?, 'RUE')"), {p[0], p[1]});
        }
        base->close();
    }

    QMap<QString, QString> lus(const Carte& c)
    {
        QMap<QString, QString> m;
        auto base = db::Database::open(Base);
        for (auto rs = base->openRecordset(u(c.lecture)); !rs->isEOF(); rs->MoveNext()) {
            const QVariant cle = rs->value(u("cle"));
            m[cle.metaType().id() == QMetaType::QDate || cle.metaType().id() == QMetaType::QDateTime
                  ? cle.toDate().toString(Qt::ISODate)
                  : cle.toString()] = rs->value(u("nom")).toString();
        }
        return m;
    }

    TestRoot root_{QDate(2027, 3, 12)};
};

} // namespace

TEST_P(PorteOutils, NoActionOfTheWindowDropsOrMovesWhatIsTyped)
{
    const auto [carte, refusee] = GetParam();
    const Carte& c = Cartes[carte];
    remet();
    QList<portefiche::Action> actions;
    {
        outils* o = ui::Forms::load<outils>(QStringLiteral("outils"));
        ASSERT_TRUE(o);
        o->show();
        c.ouvre(*o);
        actions = portefiche::actionsDe(o);
        ui::Forms::clear();
    }
    ASSERT_GT(actions.size(), 10);
    int pressees = 0;
    for (const portefiche::Action& a : actions) {
        SCOPED_TRACE(a.nom.toStdString());
        QFile::remove(root_.native(Base));
        remet();
        const QMap<QString, QString> avant = lus(c);
        QPointer<outils> o = ui::Forms::load<outils>(QStringLiteral("outils"));
        ASSERT_TRUE(o);
        o->show();
        c.ouvre(*o);
        c.donnees(*o)->navigate(ui::vbDataActionMoveNext);
        const QString montre = c.texte(*o);
        ASSERT_EQ(montre, avant.value(c.deuxieme));
        clavier::focus(c.boite(*o));
        clavier::touche(Qt::Key_End, Qt::ControlModifier);
        clavier::tape(c.tape);
        ASSERT_EQ(c.texte(*o), montre + c.tape);
        if (refusee) {
            auto base = db::Database::open(Base);
            base->execute(u(c.ailleurs));
            base->close();
        }

        portefiche::Portier portier;
        bool pressee = true;
        try {
            pressee = portefiche::presse(o, a);
        } catch (const plat::ProgramEnded&) {
        }
        if (!pressee) {
            ui::Forms::clear();
            continue;
        }
        ++pressees;
        // Not written yet, what was typed is still on the record it was typed on, and stays its own.
        if (o && lus(c).value(c.deuxieme) != montre + c.tape && c.donnees(*o)->DataChanged()) {
            EXPECT_EQ(c.texte(*o), montre + c.tape);
            if (c.texte(*o) == montre + c.tape) {
                // Changed meanwhile and not yet said, the first write says so; the next is written.
                try {
                    c.donnees(*o)->settleShown(ui::vbDataActionMoveFirst);
                } catch (const plat::Error& e) {
                    EXPECT_TRUE(refusee && db::rowRefusal(e) == db::RowRefusal::Changed) << e.description().toStdString();
                    EXPECT_NO_THROW(c.donnees(*o)->settleShown(ui::vbDataActionMoveFirst));
                }
            }
        }
        QMap<QString, QString> attendu = avant;
        const QMap<QString, QString> apres = lus(c);
        if (refusee && !portier.reponses().questionPosee && apres.value(c.deuxieme) == montre) {
            // Refused: the user is still on the card, with his typing.
            EXPECT_TRUE(o && o->isVisible() && c.donnees(*o)->Recordset())
                << portier.reponses().transcript.join(u("\n")).toStdString();
            EXPECT_TRUE(!o || c.texte(*o) == montre + c.tape);
            ui::Forms::clear();
            continue;
        }
        if (!portier.reponses().questionPosee || apres.value(c.deuxieme) != montre)
            attendu[c.deuxieme] = montre + c.tape;
        // A deletion asked and agreed to takes the record away; any other stays as it was.
        if (!apres.contains(c.deuxieme) && portier.reponses().questionPosee)
            attendu.remove(c.deuxieme);
        EXPECT_EQ(apres, attendu) << portier.reponses().transcript.join(u("\n")).toStdString();
        ui::Forms::clear();
    }
    EXPECT_GT(pressees, 5);
}

INSTANTIATE_TEST_SUITE_P(Cartes, PorteOutils,
                         ::testing::Combine(::testing::Range(0, int(std::size(Cartes))), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<int, bool>>& i) {
                             return std::string(Cartes[std::get<0>(i.param)].nom)
                                 + (std::get<1>(i.param) ? "_refusee" : "_acceptee");
                         });

// "Valider" is lit by any change of the note shown, typed or ticked, and stores it there; a note
// only looked at leaves it grey.
TEST_F(PorteOutils, NotepadValiderLitByAChangeOfTheNoteShown)
{
    remet();
    outils* o = ui::Forms::load<outils>(QStringLiteral("outils"));
    ASSERT_TRUE(o);
    o->show();
    o->OuvreBlocNotes();
    o->Data3->navigate(ui::vbDataActionMoveNext);
    EXPECT_FALSE(o->B_Valider->isEnabled());
    clavier::focus(o->B_Nom);
    clavier::touche(Qt::Key_End, Qt::ControlModifier);
    clavier::tape(u("-bis"));
    EXPECT_TRUE(o->B_Valider->isEnabled());
    o->B_Valider->click();
    EXPECT_EQ(lus(Cartes[0]).value(u("2027-02-10")), u("Sortie-bis"));
    EXPECT_FALSE(o->B_Valider->isEnabled());

    o->Data3->navigate(ui::vbDataActionMoveLast);
    EXPECT_FALSE(o->B_Valider->isEnabled());
    o->B_Alarme->click();
    EXPECT_TRUE(o->B_Valider->isEnabled());
    o->Data3->navigate(ui::vbDataActionMoveFirst);
    EXPECT_FALSE(o->B_Valider->isEnabled()) << "the change was written by the move";
}
