// The data control on a temporary pupils' database: walks, refresh, writes of bound widgets,
// Validate, and the errors it reports.
#include "db/database.h"
#include "db/schema/schema.h"
#include "platform/error.h"
#include "support/baseessai.h"
#include "support/clavier.h"
#include "support/errorof.h"
#include "support/testroot.h"
#include "ui/boundvalue.h"
#include "ui/controls.h"
#include "ui/datacontrol.h"
#include "ui/datepicker.h"
#include "ui/dialogs.h"
#include "uitest.h"
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QMouseEvent>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QToolTip>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <limits>
#include <gtest/gtest.h>
#include <memory>

namespace {

using ui::DataControl;

const QString DbPath = QStringLiteral("C:\\DATA\\eleves2000.mdb");
const QString DefaultSource
    = QStringLiteral("select * from eleves where (eleves.Sélection<>2) order by eleves.Nom, eleves.Prénom");

struct ApplicationFirst {
    ApplicationFirst() { ensureApp(); }
};

class DataControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(root.path() + QStringLiteral("/C/DATA"));
        auto db = BaseEssai(DbPath, db::schema::database(QStringLiteral("eleves2000")));
        const QString insert = QStringLiteral(
            "INSERT INTO eleves (Nom, Prénom, Sexe, Naissance, Cantine, Observ, département, Sélection) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        db->execute(insert, {QStringLiteral("MARTIN"), QStringLiteral("Paul"), QStringLiteral("M"), QVariant(),
                                0, QVariant(), QVariant(), 1});
        db->execute(insert, {QStringLiteral("DUPONT"), QStringLiteral("Marie"), QStringLiteral("F"),
                                QDate(2018, 3, 4), -1, QStringLiteral("ligne 1\r\nligne 2"), 44, 0});
        db->execute(insert, {QStringLiteral("RADIE"), QStringLiteral("Jean"), QStringLiteral("M"), QVariant(), 0,
                                QVariant(), QVariant(), 2});
        db->execute(insert, {QStringLiteral("ZOLA"), QStringLiteral("Émile"), QStringLiteral("M"),
                                QDate(2017, 1, 31), 0, QVariant(), 999, 10});
        db->close();

        dc = std::make_unique<DataControl>();
        dc->setDatabaseName(DbPath);
        dc->setRecordSource(DefaultSource);
        // Field names as the forms write them, in another case.
        dc->bind(&nom, QStringLiteral("nom"));
        dc->bind(&prenom, QStringLiteral("Prénom"));
        dc->bind(&naissance, QStringLiteral("Naissance"));
        dc->bind(&cantine, QStringLiteral("Cantine"));
        dc->bind(&observ, QStringLiteral("Observ"));
        dc->bind(&departement, QStringLiteral("département"));
        dc->bind(&text1, QStringLiteral("sélection"));
        QObject::connect(dc.get(), &DataControl::Validate, [this](int& action, int& save) {
            actions.push_back(action);
            saves.push_back(save);
            if (cancelNext) {
                action = ui::vbDataActionCancel;
                cancelNext = false;
            }
            if (dropNext) {
                save = 0;
                dropNext = false;
            }
        });
        QObject::connect(&nom, &QLineEdit::textChanged, [this] { ++nomChanges; });
        dc->Refresh();
        actions.clear();
        saves.clear();
    }

    // A field of the pupil a condition finds, as stored, read through a connection of its own.
    QVariant storedWhere(const QString& condition, const QString& field)
    {
        auto db = db::Database::open(DbPath);
        auto rs = db->openRecordset(QStringLiteral("select * from eleves where ") + condition);
        return rs->isEOF() ? QVariant(QStringLiteral("<none>")) : rs->value(field);
    }
    QVariant stored(const QString& name, const QString& field)
    {
        return storedWhere(QStringLiteral("Nom = '") + name + QLatin1Char('\''), field);
    }
    int storedCount()
    {
        auto db = db::Database::open(DbPath);
        return db->openRecordset(QStringLiteral("eleves"))->RecordCount();
    }
    QToolButton* button(const char* name) { return dc->findChild<QToolButton*>(QLatin1String(name)); }

    ApplicationFirst app;
    TestRoot root;
    ui::ScopedScriptedDialogs dialogs;
    QLineEdit nom, prenom, departement, text1;
    ui::DatePicker naissance;
    QCheckBox cantine;
    QPlainTextEdit observ;
    std::unique_ptr<DataControl> dc;
    std::vector<int> actions, saves;
    bool cancelNext = false;
    bool dropNext = false;
    int nomChanges = 0;
};

TEST_F(DataControlTest, ShowsRowsAndWalksThemWithButtonsAndCode)
{
    // Values as the widgets show them; Null as empty, unchecked, no date.
    EXPECT_EQ(nom.text(), "DUPONT");
    EXPECT_EQ(naissance.text(), "04/03/2018");
    EXPECT_TRUE(cantine.isChecked());
    EXPECT_EQ(observ.toPlainText(), "ligne 1\nligne 2");
    EXPECT_EQ(departement.text(), "44");
    EXPECT_EQ(text1.text(), "0");

    button("MoveNext")->click();
    EXPECT_EQ(nom.text(), "MARTIN");
    EXPECT_EQ(naissance.text(), "");
    EXPECT_FALSE(naissance.hasDate());
    EXPECT_FALSE(cantine.isChecked());
    EXPECT_EQ(observ.toPlainText(), "");
    EXPECT_EQ(departement.text(), "");

    const int before = nomChanges;
    dc->navigate(ui::vbDataActionMoveNext);
    dc->navigate(ui::vbDataActionMoveNext); // stays on the last row, and shows it again
    EXPECT_EQ(nom.text(), "ZOLA");
    EXPECT_EQ(prenom.text(), "Émile");
    EXPECT_EQ(nomChanges, before + 2) << "each row shown fires the box's change signal";
    dc->navigate(ui::vbDataActionMovePrevious);
    EXPECT_EQ(nom.text(), "MARTIN");
    dc->navigate(ui::vbDataActionMoveFirst);
    EXPECT_EQ(nom.text(), "DUPONT");
    dc->navigate(ui::vbDataActionMovePrevious); // stays on the first row
    EXPECT_EQ(nom.text(), "DUPONT");
    dc->navigate(ui::vbDataActionMoveLast);
    EXPECT_EQ(nom.text(), "ZOLA");
    EXPECT_EQ(actions, (std::vector<int>{3, 3, 3, 2, 1, 2, 4}));
    EXPECT_EQ(saves, std::vector<int>(7, 0));

    // Code walking the recordset: the widgets follow, Validate comes before each move, and
    // past the end no row is shown.
    actions.clear();
    db::Recordset* rs = dc->Recordset();
    ASSERT_NE(rs, nullptr);
    QStringList seen;
    for (rs->MoveFirst(); !rs->isEOF(); rs->MoveNext())
        seen << nom.text();
    EXPECT_EQ(seen, (QStringList{"DUPONT", "MARTIN", "ZOLA"}));
    EXPECT_EQ(actions, (std::vector<int>{1, 3, 3, 3}));
    EXPECT_EQ(nom.text(), "");

    EXPECT_EQ(storedCount(), 4) << "walking writes nothing";

    dc->setEnabled(false);
    EXPECT_FALSE(button("MoveFirst")->isEnabled());
    EXPECT_FALSE(button("MoveLast")->isEnabled());
}

TEST_F(DataControlTest, WalkShowsOnlyTheRowItEndsOn)
{
    int repositions = 0;
    QObject::connect(dc.get(), &DataControl::Reposition, [&] { ++repositions; });
    db::Recordset* rs = dc->Recordset();
    ASSERT_NE(rs, nullptr);

    // The changes of the row being left are written as by any move; the widgets then stay on
    // it until the walk ends on the row reached, which Reposition follows once.
    prenom.setText(QStringLiteral("Marine"));
    const int changes = nomChanges;
    QStringList lus;
    {
        const DataControl::Walk parcours(*dc);
        {
            const DataControl::Walk interieur(*dc); // walks within walks end with the outer one
            for (rs->MoveFirst(); !rs->isEOF(); rs->MoveNext())
                lus << rs->value(QStringLiteral("Nom")).toString() + QLatin1Char(' ') + prenom.text();
        }
        EXPECT_EQ(repositions, 0);
        rs->MoveFirst();
        rs->MoveNext();
    }
    EXPECT_EQ(lus, (QStringList{"DUPONT Marine", "MARTIN Marine", "ZOLA Marine"}));
    EXPECT_EQ(stored("DUPONT", "Prénom").toString(), "Marine");
    EXPECT_EQ(actions, (std::vector<int>{1, 3, 3, 3, 1, 3})) << "Validate still comes before each move";
    EXPECT_EQ(saves, (std::vector<int>{-1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(nom.text(), "MARTIN");
    EXPECT_EQ(nomChanges, changes + 1);
    EXPECT_EQ(repositions, 1);

    // A row shown meanwhile is not shown again at the end.
    {
        const DataControl::Walk parcours(*dc);
        rs->MoveNext();
        dc->Refresh();
    }
    EXPECT_EQ(nom.text(), "DUPONT");
    EXPECT_EQ(repositions, 2);
}

// A Refresh, with or without a new record source, takes the gate of the row shown: what is typed
// there is written on that row first, as a move writes it; a refusal or a handler's cancel keeps
// the row, its typing and the record source it came from. Only a Refresh told to drop drops.
TEST_F(DataControlTest, RefreshWritesWhatIsTypedOnTheRowShownFirst)
{
    dc->navigate(ui::vbDataActionMoveNext);
    prenom.setText(QStringLiteral("Pauline"));
    EXPECT_TRUE(dc->Refresh());
    EXPECT_EQ(nom.text(), "DUPONT") << "the first row is current again";
    EXPECT_EQ(saves.back(), -1);
    EXPECT_EQ(stored("MARTIN", "Prénom").toString(), "Pauline");
    EXPECT_EQ(stored("DUPONT", "Prénom").toString(), "Marie");
    EXPECT_FALSE(dc->DataChanged());

    // Refused: raised, the row kept with what was typed, the selection not changed.
    dc->navigate(ui::vbDataActionMoveNext);
    departement.setText(QStringLiteral("abc"));
    dc->setRecordSource(QStringLiteral("select * from eleves order by Nom desc"));
    EXPECT_THROW(dc->Refresh(), plat::Error);
    EXPECT_EQ(nom.text(), "MARTIN");
    EXPECT_EQ(departement.text(), "abc");
    EXPECT_TRUE(dc->DataChanged());
    EXPECT_EQ(dc->RecordSource(), DefaultSource);

    // Cancelled by the handler: the same, without a word from the control.
    cancelNext = true;
    dc->setRecordSource(QStringLiteral("select * from eleves order by Nom desc"));
    EXPECT_FALSE(dc->Refresh());
    EXPECT_EQ(nom.text(), "MARTIN");
    EXPECT_EQ(dc->RecordSource(), DefaultSource);

    // Told to drop: the typing and a pending new row go.
    EXPECT_TRUE(dc->Refresh(DataControl::Pending::Drop));
    EXPECT_EQ(stored("MARTIN", "département"), QVariant());
    dc->Recordset()->AddNew();
    EXPECT_EQ(nom.text(), "");
    nom.setText(QStringLiteral("NOUVEAU"));
    prenom.setText(QStringLiteral("Léa"));
    EXPECT_TRUE(dc->Refresh(DataControl::Pending::Drop));
    EXPECT_EQ(dc->Recordset()->editMode(), db::EditMode::None);
    EXPECT_EQ(storedCount(), 4);
    EXPECT_EQ(nom.text(), "DUPONT");

    // A pending new row is written by a plain Refresh, as a move writes it.
    dc->Recordset()->AddNew();
    nom.setText(QStringLiteral("NOUVEAU"));
    prenom.setText(QStringLiteral("Léa"));
    EXPECT_TRUE(dc->Refresh());
    EXPECT_EQ(storedCount(), 5);
    EXPECT_EQ(stored("NOUVEAU", "Prénom").toString(), "Léa");
}

// After a Refresh that shows another row, the focus left in a bound box is in the first box of
// that row, at its start, nothing selected: the next key neither replaces its text nor goes on
// from where the user typed on another row. A Refresh that keeps the row shown (a display change,
// a requery whose set still holds it) keeps the focus where it was.
TEST_F(DataControlTest, RefreshTakesTheFocusToTheFirstBoxOfTheRowShown)
{
    QWidget fenetre;
    nom.setParent(&fenetre);
    prenom.setParent(&fenetre);
    // The boxes are the fixture's: given back before the window goes.
    const auto rends = qScopeGuard([this] {
        nom.setParent(nullptr);
        prenom.setParent(nullptr);
    });
    fenetre.show();
    fenetre.activateWindow();
    dc->navigate(ui::vbDataActionMoveNext);
    prenom.setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), &prenom);
    EXPECT_TRUE(dc->Refresh());
    EXPECT_EQ(QApplication::focusWidget(), &nom);
    EXPECT_EQ(nom.text(), "DUPONT");
    EXPECT_EQ(nom.selectedText(), "");
    EXPECT_EQ(nom.cursorPosition(), 0);

    // Kept: MARTIN is still in the set, reordered; the focus stays in his first name.
    dc->navigate(ui::vbDataActionMoveNext);
    prenom.setFocus();
    prenom.end(false);
    prenom.insert(QStringLiteral("o"));
    dc->setRecordSource(QStringLiteral("select * from eleves order by Nom desc"));
    EXPECT_TRUE(dc->Refresh(DataControl::Pending::Settle, DataControl::Shown::Kept));
    EXPECT_EQ(nom.text(), "MARTIN");
    EXPECT_EQ(stored("MARTIN", "Prénom").toString(), "Paulo");
    EXPECT_EQ(QApplication::focusWidget(), &prenom);
    EXPECT_EQ(dc->Recordset()->AbsolutePosition(), 2) << "ZOLA, RADIE, MARTIN, DUPONT";

    // No longer in the set: the first row, from its first box.
    dc->setRecordSource(QStringLiteral("select * from eleves where Nom <> 'MARTIN' order by Nom"));
    EXPECT_TRUE(dc->Refresh(DataControl::Pending::Settle, DataControl::Shown::Kept));
    EXPECT_EQ(nom.text(), "DUPONT");
    EXPECT_EQ(QApplication::focusWidget(), &nom);
    EXPECT_EQ(nom.selectedText(), "");
}

TEST_F(DataControlTest, NavigationWritesTheChangedRow)
{
    prenom.setText(QStringLiteral("Marine"));
    cantine.setChecked(false);
    naissance.setDate(QDate(2018, 5, 6));
    observ.setPlainText(QStringLiteral("a\nb"));
    departement.setText(QStringLiteral("0 "));
    dc->navigate(ui::vbDataActionMoveNext);

    EXPECT_EQ(saves, std::vector<int>{-1});
    EXPECT_EQ(nom.text(), "MARTIN");
    EXPECT_FALSE(dc->DataChanged());
    EXPECT_EQ(stored("DUPONT", "Prénom").toString(), "Marine");
    EXPECT_EQ(stored("DUPONT", "Cantine").toInt(), 0);
    EXPECT_EQ(stored("DUPONT", "Naissance").toDate(), QDate(2018, 5, 6));
    EXPECT_EQ(stored("DUPONT", "Observ").toString(), "a\r\nb");
    EXPECT_EQ(stored("DUPONT", "département").toInt(), 0);
    EXPECT_EQ(stored("DUPONT", "Sexe").toString(), "F") << "an unbound field keeps its value";

    // Back on the row: it shows what was written; an untouched row is not written.
    dc->navigate(ui::vbDataActionMovePrevious);
    EXPECT_EQ(prenom.text(), "Marine");
    EXPECT_FALSE(cantine.isChecked());
}

TEST_F(DataControlTest, EmptiedWidgetsWriteNull)
{
    observ.clear();
    departement.clear();
    naissance.clear();
    cantine.setChecked(false);
    dc->navigate(ui::vbDataActionMoveLast);
    EXPECT_TRUE(stored("DUPONT", "Observ").isNull());
    EXPECT_TRUE(stored("DUPONT", "département").isNull());
    EXPECT_TRUE(stored("DUPONT", "Naissance").isNull());
    EXPECT_EQ(stored("DUPONT", "Cantine").toInt(), 0) << "a check box writes 0, not Null";
}

TEST_F(DataControlTest, DuplicateIsReportedAndTheRowStaysCurrent)
{
    dc->navigate(ui::vbDataActionMoveNext); // MARTIN
    nom.setText(QStringLiteral("dupont"));
    prenom.setText(QStringLiteral("MARIE"));
    dialogs->answer(ui::vbOK);
    dc->navigate(ui::vbDataActionMoveNext);

    ASSERT_EQ(dialogs->transcript().size(), 1);
    EXPECT_TRUE(dialogs->transcript().front().contains("Erreur n° 3022")) << dialogs->transcript().front().toStdString();
    EXPECT_EQ(nom.text(), "dupont") << "the widgets keep what was typed";
    EXPECT_EQ(dc->Recordset()->AbsolutePosition(), 1);
    EXPECT_TRUE(dc->DataChanged());
    EXPECT_EQ(stored("MARTIN", "Prénom").toString(), "Paul");

    // The same write from code raises the error to the caller.
    EXPECT_EQ(errorOf([&] { dc->UpdateRecord(); }), 3022);
    const size_t validations = actions.size();
    prenom.setText(QStringLiteral("Anne"));
    dc->UpdateRecord();
    EXPECT_EQ(storedWhere(QStringLiteral("Prénom = 'Anne'"), QStringLiteral("Nom")).toString(), "dupont");
    EXPECT_EQ(storedWhere(QStringLiteral("Prénom = 'Marie'"), QStringLiteral("Nom")).toString(), "DUPONT");
    EXPECT_EQ(storedCount(), 4);
    EXPECT_EQ(actions.size(), validations) << "UpdateRecord raises no Validate";
}

TEST_F(DataControlTest, ConversionFailureRaises3421AndWritesNothing)
{
    text1.setText(QStringLiteral("abc"));
    prenom.setText(QStringLiteral("Maria"));
    EXPECT_EQ(errorOf([&] { dc->UpdateRecord(); }), 3421);
    EXPECT_EQ(stored("DUPONT", "Prénom").toString(), "Marie");
    EXPECT_EQ(dc->Recordset()->editMode(), db::EditMode::None);
    text1.setText(QStringLiteral("10"));
    dc->UpdateRecord();
    EXPECT_EQ(stored("DUPONT", "Sélection").toInt(), 10);
    EXPECT_EQ(stored("DUPONT", "Prénom").toString(), "Maria");
}

TEST_F(DataControlTest, ValidateCancelsTheMoveOrDropsTheChanges)
{
    prenom.setText(QStringLiteral("Mia"));
    cancelNext = true;
    dc->navigate(ui::vbDataActionMoveNext);
    EXPECT_EQ(nom.text(), "DUPONT");
    EXPECT_EQ(prenom.text(), "Mia");

    dropNext = true;
    dc->navigate(ui::vbDataActionMoveNext);
    EXPECT_EQ(nom.text(), "MARTIN");
    EXPECT_EQ(stored("DUPONT", "Prénom").toString(), "Marie");
}

TEST_F(DataControlTest, CodeAddsAndEditsRowsThroughTheRecordset)
{
    db::Recordset* rs = dc->Recordset();
    rs->AddNew();
    EXPECT_EQ(actions, std::vector<int>{ui::vbDataActionAddNew});
    nom.setText(QStringLiteral("BERNARD"));
    naissance.setText(QStringLiteral("12/02/89"));
    // An empty first name is refused; the new row stays pending with what was typed.
    EXPECT_EQ(errorOf([&] { rs->Update(); }), 3058);
    EXPECT_EQ(rs->editMode(), db::EditMode::AddNew);
    EXPECT_EQ(nom.text(), "BERNARD");
    prenom.setText(QStringLiteral("Luc"));
    rs->Update();
    EXPECT_EQ(stored("BERNARD", "Naissance").toDate(), QDate(1989, 2, 12));
    EXPECT_EQ(rs->RecordCount(), 4);
    EXPECT_EQ(nom.text(), "DUPONT") << "after the addition the row before it is current again";

    // Fields set by code on the current row, as the recomputation of the module's exit does.
    rs->Edit();
    rs->setValue(QStringLiteral("Vitesse"), QStringLiteral("Standard"));
    rs->Update();
    EXPECT_EQ(stored("DUPONT", "Vitesse").toString(), "Standard");

    rs->MoveNext();
    rs->Delete();
    EXPECT_EQ(actions.back(), ui::vbDataActionDelete);
    EXPECT_EQ(stored("MARTIN", "Nom").toString(), "<none>");
}

TEST_F(DataControlTest, RejectedSqlIsRaisedAndAnEmptySetShowsNothing)
{
    dc->setRecordSource(QStringLiteral("select * from eleves where NoSuchField = 1"));
    EXPECT_THROW(dc->Refresh(), plat::Error);
    EXPECT_EQ(nom.text(), "DUPONT");
    EXPECT_EQ(dc->Recordset()->RecordCount(), 3) << "the former set stays";

    dc->setRecordSource(QStringLiteral("select * from eleves where Nom = 'PERSONNE'"));
    dc->Refresh();
    EXPECT_TRUE(dc->Recordset()->isEOF() && dc->Recordset()->isBOF());
    EXPECT_EQ(nom.text(), "");
    EXPECT_FALSE(naissance.hasDate());
    EXPECT_FALSE(cantine.isChecked());
    actions.clear();
    dc->navigate(ui::vbDataActionMoveNext);
    EXPECT_TRUE(actions.empty());
}

TEST_F(DataControlTest, CloseWritesTheChangesAndClosesTheDatabase)
{
    prenom.setText(QStringLiteral("Maud"));
    dc->Close();
    EXPECT_EQ(actions, std::vector<int>{ui::vbDataActionClose});
    EXPECT_EQ(dc->Recordset(), nullptr);
    EXPECT_EQ(dc->Database(), nullptr);
    EXPECT_EQ(stored("DUPONT", "Prénom").toString(), "Maud");
    dc->Refresh(); // opens the database again
    EXPECT_EQ(prenom.text(), "Maud");
}

// A locked box, as the computed fields are: shown like any bound box, filled by code, and
// written with the row. The caption and the buttons belong to the control.
TEST_F(DataControlTest, LockedBoxAndCaption)
{
    QLineEdit vitesse;
    vitesse.setReadOnly(true);
    dc->bind(&vitesse, QStringLiteral("Vitesse"));
    EXPECT_EQ(vitesse.text(), "");
    EXPECT_FALSE(dc->DataChanged());
    vitesse.setText(QStringLiteral("Avance"));
    EXPECT_TRUE(dc->DataChanged(&vitesse));
    dc->navigate(ui::vbDataActionMoveNext);
    EXPECT_EQ(stored("DUPONT", "Vitesse").toString(), "Avance");
    EXPECT_EQ(vitesse.text(), "");

    dc->setCaption(QStringLiteral("Élèves"));
    EXPECT_EQ(dc->scenarioValue(), "Élèves");
    dc->scenarioSet(QStringLiteral("last"));
    EXPECT_EQ(nom.text(), "ZOLA");
    EXPECT_THROW(dc->scenarioSet(QStringLiteral("suivant")), std::invalid_argument);
}

TEST(BoundValue, TextToFieldTable)
{
    using db::schema::FieldType;
    const struct {
        const char* text;
        FieldType type;
        QVariant expected; // invalid: Null
        int error;
    } cases[] = {
        {"", FieldType::Text, QVariant(), 0},
        {"", FieldType::Integer, QVariant(), 0},
        {" ", FieldType::Text, QString(" "), 0},
        {"0 ", FieldType::Integer, 0, 0},
        {" 999", FieldType::Long, 999, 0},
        {"12,5", FieldType::Double, 12.5, 0},
        {"12.5", FieldType::Double, 12.5, 0},
        {"2,5", FieldType::Integer, 2, 0},
        {"12,50", FieldType::Currency, qint64(125000), 0},
        {"-0,00005", FieldType::Currency, qint64(0), 0},
        {"922337203685477,5807", FieldType::Currency, std::numeric_limits<qint64>::max(), 0},
        {"-922337203685477,58085", FieldType::Currency, std::numeric_limits<qint64>::min(), 0},
        {"922337203685477,5808", FieldType::Currency, QVariant(), 3421},
        {"-999999999999999,99995", FieldType::Currency, QVariant(), 3421},
        {"12/02/89", FieldType::DateTime, QDate(1989, 2, 12), 0},
        {"Vrai", FieldType::YesNo, -1, 0},
        {"0", FieldType::YesNo, 0, 0},
        {"abc", FieldType::Integer, QVariant(), 3421},
        {"1.2.3", FieldType::Double, QVariant(), 3421},
        {"40000", FieldType::Integer, QVariant(), 3421},
        {"256", FieldType::Byte, QVariant(), 3421},
        {"31/02/2000", FieldType::DateTime, QVariant(), 3421},
        {"peut-être", FieldType::YesNo, QVariant(), 3421},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QVariant v;
        EXPECT_EQ(errorOf([&] { v = ui::boundFieldValue(QString::fromUtf8(c.text), c.type); }), c.error);
        EXPECT_EQ(v.isValid(), c.expected.isValid());
        if (c.expected.isValid()) {
            EXPECT_EQ(v, c.expected);
        }
    }
    EXPECT_EQ(ui::boundText(QVariant()), "");
    EXPECT_EQ(ui::boundText(QDate(2024, 2, 12)), "12/02/2024");
    EXPECT_EQ(ui::boundText(12), "12");
    // A currency field shows its amount, not its count of ten-thousandths.
    using db::schema::FieldType;
    EXPECT_EQ(ui::boundText(qint64(125000), FieldType::Currency), "12,5");
    EXPECT_EQ(ui::boundText(qint64(-1), FieldType::Currency), "-0,0001");
    EXPECT_EQ(ui::boundText(qint64(30000), FieldType::Currency), "3");
    EXPECT_EQ(ui::boundText(qint64(0), FieldType::Currency), "0");
    EXPECT_EQ(ui::boundText(QVariant(), FieldType::Currency), "");
}

TEST(DatePicker, NoDateStateTextAndSignal)
{
    ensureApp();
    ui::DatePicker p;
    int changes = 0;
    QObject::connect(&p, &ui::DatePicker::valueChanged, [&] { ++changes; });
    EXPECT_FALSE(p.hasDate());
    EXPECT_TRUE(p.value().isNull());
    EXPECT_EQ(p.scenarioValue(), "");

    EXPECT_TRUE(p.setText(QStringLiteral("12/02/89")));
    EXPECT_EQ(p.date(), QDate(1989, 2, 12));
    EXPECT_EQ(p.text(), "12/02/1989");
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(p.setText(QStringLiteral("ab/cd/ef"))) << "a text that is not a date changes nothing";
    EXPECT_EQ(p.date(), QDate(1989, 2, 12));
    p.setDate(QDate(1989, 2, 12));
    EXPECT_EQ(changes, 1) << "the same date is no change";

    p.scenarioSet(QString());
    EXPECT_FALSE(p.hasDate());
    EXPECT_EQ(changes, 2);
    p.scenarioSet(QStringLiteral("01/09/2026"));
    EXPECT_EQ(p.value(), QVariant(QDate(2026, 9, 1)));
    EXPECT_THROW(p.scenarioSet(QStringLiteral("demain")), std::invalid_argument);
}

// A picker with no date, as a new record's after another's, typed into from its first digit or
// ticked first with Space ("_"), each part ended by Tab: the digits fill the day, the month and
// the year in order, never the other record's date; ticked and left, it holds today's.
TEST(DatePicker, NoDateTypedWithTabsFromItsFirstDigit)
{
    ensureApp();
    TestRoot racine{QDate(2026, 12, 12)};
    for (const auto& [frappe, date] : {std::pair{"02|09|2026|", QDate(2026, 9, 2)}, {"16|11|2026|", QDate(2026, 11, 16)},
                                      {"7|3|2026|", QDate(2026, 3, 7)}, {"_16|11|2026|", QDate(2026, 11, 16)},
                                      {"_02|09|2026|", QDate(2026, 9, 2)}, {"_7|3|2026|", QDate(2026, 3, 7)},
                                      {"_|", QDate(2026, 12, 12)}}) {
        QWidget fenetre;
        auto* avant = new QLineEdit(&fenetre);
        auto* p = new ui::DatePicker(&fenetre);
        p->setDate(QDate(2025, 2, 11)); // the record shown before
        p->setDate(QDate());
        auto* apres = new QLineEdit(&fenetre);
        auto* disposition = new QVBoxLayout(&fenetre);
        for (QWidget* w : {static_cast<QWidget*>(avant), static_cast<QWidget*>(p), static_cast<QWidget*>(apres)})
            disposition->addWidget(w);
        clavier::focus(avant);
        clavier::touche(Qt::Key_Tab);
        for (const QChar ch : QString::fromUtf8(frappe)) {
            if (ch == u'|')
                clavier::touche(Qt::Key_Tab);
            else if (ch == u'_')
                clavier::touche(Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
            else
                clavier::tape(QString(ch));
        }
        EXPECT_EQ(p->date().toString(Qt::ISODate), date.toString(Qt::ISODate)) << frappe;
        EXPECT_TRUE(apres->hasFocus()) << frappe;
        EXPECT_TRUE(apres->text().isEmpty()) << frappe;
    }
}

} // namespace

// A Close whose write is refused closes nothing: raised, the row still shown with what was typed,
// the next Close writes it once put right. Refused by another program's change, the row is shown
// as it now is, with the typing.
TEST_F(DataControlTest, ARefusedCloseKeepsTheRowAndItsTyping)
{
    dc->navigate(ui::vbDataActionMoveNext); // MARTIN
    departement.setText(QStringLiteral("abc"));
    prenom.setText(QStringLiteral("Paulo"));
    EXPECT_EQ(errorOf([&] { dc->Close(); }), 3421);
    ASSERT_NE(dc->Recordset(), nullptr);
    ASSERT_NE(dc->Database(), nullptr);
    EXPECT_EQ(nom.text(), "MARTIN");
    EXPECT_EQ(prenom.text(), "Paulo");
    EXPECT_TRUE(dc->DataChanged());
    EXPECT_EQ(dc->refusedBox(), "département");
    EXPECT_EQ(stored("MARTIN", "Prénom").toString(), "Paul");

    departement.setText(QStringLiteral("75"));
    {
        auto autre = db::Database::open(DbPath);
        autre->execute(QStringLiteral("UPDATE eleves SET Sexe = 'F' WHERE Nom = 'MARTIN'"));
    }
    EXPECT_EQ(errorOf([&] { dc->Close(); }), 3197);
    ASSERT_NE(dc->Recordset(), nullptr);
    EXPECT_EQ(nom.text(), "MARTIN");
    EXPECT_EQ(prenom.text(), "Paulo");
    EXPECT_EQ(stored("MARTIN", "Prénom").toString(), "Paul");

    dc->Close();
    EXPECT_EQ(dc->Recordset(), nullptr);
    EXPECT_EQ(stored("MARTIN", "Prénom").toString(), "Paulo");
    EXPECT_EQ(stored("MARTIN", "département").toInt(), 75);
    EXPECT_EQ(stored("MARTIN", "Sexe").toString(), "F");
}

// A click in the date after a year of two digits typed keeps the date typed, and the calendar is
// French, Monday first.
TEST(DatePicker, AClickKeepsTheDateTypedAndTheCalendarIsFrench)
{
    ensureApp();
    TestRoot racine{QDate(2026, 11, 16)};
    QWidget fenetre;
    auto* p = new ui::DatePicker(&fenetre);
    (new QVBoxLayout(&fenetre))->addWidget(p);
    p->setDate(QDate(2026, 11, 16));
    fenetre.show();
    auto* edit = p->findChild<QDateEdit*>();
    ASSERT_TRUE(edit);
    clavier::focus(edit);
    edit->setCurrentSectionIndex(0);
    edit->setSelectedSection(edit->currentSection());
    clavier::tape(QStringLiteral("141125"));
    auto* ligne = edit->findChild<QLineEdit*>();
    ASSERT_TRUE(ligne);
    // A click on the day, as the mouse gives it.
    const QPointF jour(4, ligne->height() / 2.0);
    for (const QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent clic(t, jour, ligne->mapToGlobal(jour), Qt::LeftButton,
                         t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(ligne, &clic);
    }
    EXPECT_EQ(p->date(), QDate(2025, 11, 14));
    clavier::touche(Qt::Key_Tab);
    EXPECT_EQ(p->date(), QDate(2025, 11, 14));

    QCalendarWidget* calendrier = edit->calendarWidget();
    ASSERT_TRUE(calendrier);
    EXPECT_EQ(calendrier->locale().language(), QLocale::French);
    EXPECT_EQ(calendrier->firstDayOfWeek(), Qt::Monday);
    EXPECT_EQ(calendrier->locale().monthName(11), QStringLiteral("novembre"));
}

// A box bound to a text field takes no more than the field holds, counted in UTF-16 units,
// never half a character, a maximum of its own kept when smaller; a row shown shows the
// beginning of its texts; a write refused names the field and brings its box into view.
TEST_F(DataControlTest, BoxesHeldToTheirFieldsShownFromTheirStart)
{
    const int tailleNom = db::schema::findTable(QStringLiteral("eleves"))->field(QStringLiteral("Nom"))->size;
    ASSERT_GT(tailleNom, 2);
    EXPECT_EQ(nom.maxLength(), tailleNom);
    EXPECT_EQ(departement.maxLength(), QLineEdit().maxLength()); // a number: no length of its own
    const struct {
        QString tape;
        QString garde;
    } cas[] = {
        {QString(tailleNom - 1, QLatin1Char('A')) + QStringLiteral("😀B"), QString(tailleNom - 1, QLatin1Char('A'))},
        {QString(tailleNom - 2, QLatin1Char('A')) + QStringLiteral("😀B"), QString(tailleNom - 2, QLatin1Char('A')) + QStringLiteral("😀")},
        {QString(tailleNom + 10, QLatin1Char('A')), QString(tailleNom, QLatin1Char('A'))},
    };
    for (const auto& c : cas) {
        nom.setText(c.tape);
        EXPECT_EQ(nom.text(), c.garde);
        nom.setText(QString());
        nom.insert(c.tape); // typed or pasted
        EXPECT_EQ(nom.text(), c.garde);
    }
    dc->UpdateRecord();
    EXPECT_EQ(storedWhere(QStringLiteral("Prénom = 'Marie'"), QStringLiteral("Nom")).toString(), cas[2].garde);
    EXPECT_EQ(nom.cursorPosition(), 0);

    // A maximum the box had, smaller, stays, across a refresh too.
    prenom.setMaxLength(5);
    dc->Refresh();
    EXPECT_EQ(prenom.maxLength(), 5);

    // A several-line box bound to a text field counts a line break as CR LF.
    EXPECT_EQ(ui::fieldCutLines(QStringLiteral("ab\ncd"), 3), QStringLiteral("ab"));
    EXPECT_EQ(ui::fieldCutLines(QStringLiteral("ab\ncd"), 4), QStringLiteral("ab\n"));
    EXPECT_EQ(ui::fieldCutLines(QStringLiteral("ab\ncd"), 5), QStringLiteral("ab\nc"));
    EXPECT_EQ(ui::fieldCut(QStringLiteral("a😀"), 2), QStringLiteral("a"));

    // A several-line box typed past its text field keeps what the field holds and says so under it,
    // its length given; what fits says nothing.
    {
        const int taillePrenom
            = db::schema::findTable(QStringLiteral("eleves"))->field(QStringLiteral("Prénom"))->size;
        QPlainTextEdit lignes;
        DataControl dc2;
        dc2.setDatabaseName(DbPath);
        dc2.setRecordSource(DefaultSource);
        dc2.bind(&lignes, QStringLiteral("Prénom"));
        dc2.Refresh();
        lignes.show();
        QToolTip::hideText();
        lignes.setPlainText(QString(taillePrenom, QLatin1Char('a')));
        EXPECT_FALSE(QToolTip::isVisible());
        lignes.setPlainText(QString(taillePrenom, QLatin1Char('a')) + QStringLiteral("b"));
        EXPECT_EQ(lignes.toPlainText(), QString(taillePrenom, QLatin1Char('a')));
        EXPECT_TRUE(QToolTip::isVisible());
        EXPECT_EQ(QToolTip::text(), ui::lengthRefusedText(taillePrenom));
    }

    // The refusal names the field, and the box is on the page shown.
    QTabWidget onglets;
    auto* premiere = new QWidget;
    auto* seconde = new QWidget;
    onglets.addTab(premiere, QStringLiteral("Un"));
    onglets.addTab(seconde, QStringLiteral("Deux"));
    text1.setParent(seconde);
    onglets.setCurrentIndex(0);
    text1.setText(QStringLiteral("abc"));
    try {
        dc->UpdateRecord();
        ADD_FAILURE() << "no refusal";
    } catch (const plat::Error& e) {
        EXPECT_EQ(e.number(), 3421);
        EXPECT_TRUE(e.description().contains(QStringLiteral("« sélection »"))) << e.description().toStdString();
    }
    EXPECT_EQ(onglets.currentIndex(), 1);
    text1.setParent(nullptr);
}

// The one gate of a card's doors: "4x" typed in a box on the second page of the card's tabs
// stops the door, the refusal said once, that page brought forward with the focus in the box and
// the typing kept; put right, the door passes and the row holds it.
TEST_F(DataControlTest, TheGateSaysARefusalAtItsBoxAndKeepsTheTyping)
{
    QTabWidget onglets;
    auto* page1 = new QWidget;
    auto* page2 = new QWidget;
    onglets.addTab(page1, QStringLiteral("Identité"));
    onglets.addTab(page2, QStringLiteral("Naissance"));
    prenom.setParent(page1);
    departement.setParent(page2);
    const auto rends = qScopeGuard([this] {
        prenom.setParent(nullptr);
        departement.setParent(nullptr);
    });
    onglets.show();
    ASSERT_EQ(nom.text(), "DUPONT");
    clavier::focus(&prenom);
    clavier::touche(Qt::Key_End);
    clavier::tape(QStringLiteral("-Anne"));
    departement.setText(QStringLiteral("4x"));
    dialogs->answer(ui::vbOK);
    EXPECT_FALSE(dc->passes());
    ASSERT_EQ(dialogs->transcript().size(), 1);
    EXPECT_TRUE(dialogs->transcript()[0].contains(QStringLiteral("« département »")))
        << dialogs->transcript()[0].toStdString();
    EXPECT_EQ(onglets.currentIndex(), 1);
    EXPECT_EQ(QApplication::focusWidget(), &departement);
    EXPECT_EQ(departement.text(), "4x");
    EXPECT_EQ(prenom.text(), "Marie-Anne");
    EXPECT_EQ(stored("DUPONT", "Prénom").toString(), "Marie");

    departement.setText(QStringLiteral("45"));
    EXPECT_TRUE(dc->passes());
    EXPECT_EQ(dialogs->transcript().size(), 1);
    EXPECT_EQ(stored("DUPONT", "Prénom").toString(), "Marie-Anne");
    EXPECT_EQ(stored("DUPONT", "département").toInt(), 45);
    EXPECT_EQ(nom.text(), "DUPONT");
}

// A flag code set in an edit whose write was refused (a strike-off with "4x" typed) goes with the
// refusal: the box put right, the next move writes the typing and nothing of the flag.
TEST_F(DataControlTest, AFlagOfARefusedEditIsNotWrittenByTheNextMove)
{
    ASSERT_EQ(nom.text(), "DUPONT");
    departement.setText(QStringLiteral("4x"));
    db::Recordset* rs = dc->Recordset();
    rs->Edit();
    rs->setValue(QStringLiteral("Sélection"), 2);
    EXPECT_EQ(errorOf([&] { rs->Update(); }), 3421);
    EXPECT_EQ(departement.text(), "4x");
    departement.setText(QStringLiteral("45"));
    dc->navigate(ui::vbDataActionMoveNext);
    EXPECT_EQ(nom.text(), "MARTIN");
    EXPECT_EQ(stored("DUPONT", "département").toInt(), 45);
    EXPECT_EQ(stored("DUPONT", "Sélection").toInt(), 0);
}

// What a refused act put into the boxes - a default into a box left empty, a standing into the
// hidden box, a cleaning of what the user typed - goes at the refusal, with its marks: the boxes
// show the typing and the row again, and the next move writes the typing alone. Accepted, what it
// put in stays.
TEST_F(DataControlTest, ARefusedActLeavesTheTypingAndNothingItPrepared)
{
    ASSERT_EQ(nom.text(), "DUPONT");
    prenom.setText(QStringLiteral(" marie "));
    departement.setText(QStringLiteral("4x"));
    const auto prepare = [this] {
        prenom.setText(QStringLiteral("MARIE"));
        observ.setPlainText(QStringLiteral("n.c."));
        naissance.setDate(QDate(1980, 1, 1));
        cantine.setChecked(false);
        text1.setText(QStringLiteral("2"));
        dc->Recordset()->Edit();
        dc->Recordset()->Update();
    };
    EXPECT_EQ(errorOf([&] { dc->act(prepare); }), 3421);
    EXPECT_EQ(prenom.text(), " marie ");
    EXPECT_EQ(observ.toPlainText(), "ligne 1\nligne 2");
    EXPECT_EQ(naissance.date(), QDate(2018, 3, 4));
    EXPECT_TRUE(cantine.isChecked());
    EXPECT_EQ(text1.text(), "0");
    EXPECT_TRUE(dc->DataChanged(&prenom));
    EXPECT_TRUE(dc->DataChanged(&departement));
    EXPECT_FALSE(dc->DataChanged(&observ));
    EXPECT_FALSE(dc->DataChanged(&naissance));
    EXPECT_FALSE(dc->DataChanged(&cantine));
    EXPECT_FALSE(dc->DataChanged(&text1));
    EXPECT_EQ(dc->Recordset()->editMode(), db::EditMode::None);
    departement.setText(QStringLiteral("45"));
    dc->navigate(ui::vbDataActionMoveNext);
    EXPECT_EQ(nom.text(), "MARTIN");
    EXPECT_EQ(stored("DUPONT", "Prénom").toString(), " marie ");
    EXPECT_EQ(stored("DUPONT", "département").toInt(), 45);
    EXPECT_EQ(stored("DUPONT", "Observ").toString(), "ligne 1\r\nligne 2");
    EXPECT_EQ(stored("DUPONT", "Cantine").toInt(), -1);

    // Accepted, its boxes are written as shown.
    text1.setText(QStringLiteral("11"));
    dc->act([this] {
        observ.setPlainText(QStringLiteral("n.c."));
        dc->Recordset()->Edit();
        dc->Recordset()->Update();
    });
    EXPECT_EQ(observ.toPlainText(), "n.c.");
    EXPECT_FALSE(dc->DataChanged());
    EXPECT_EQ(stored("MARTIN", "Observ").toString(), "n.c.");
    EXPECT_EQ(stored("MARTIN", "Sélection").toInt(), 11);
}
