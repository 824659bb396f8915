// The notepad beside another program writing the same notes: the other program runs, as a
// process of its own, while this one holds its question or between its reading and its write.
// A note is deleted or changed only while it is the one shown: the note the other program added
// under the id of the one it deleted is left whole, the user told and shown the note as it is.
#include "db/database.h"
#include "db/schema/schema.h"
#include "kernel/globals.h"
#include "support/autreecriture.h"
#include "support/baseessai.h"
#include "support/testroot.h"
#include "tools/formulaires.h"
#include "tools/outils.h"
#include "ui/datacontrol.h"
#include "ui/dialogs.h"
#include "ui/forms.h"
#include "ui/uitest.h"
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

const QString Donnees = QStringLiteral("C:\\Perlinor\\datas\\");
const QString Notes = QStringLiteral("C:\\Perlinor\\datas\\BLOCAGEN.MDB");

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

class BlocNotesPartage : public ::testing::Test {
public:
    void SetUp() override
    {
        ensureApp();
        DossierDonnees = Donnees;
        DossierProgramme = QStringLiteral("C:\\Perlinor\\");
        AnneeScolaire = 2027;
        QDir().mkpath(root_.native(Donnees));
        // In date order, so that the last note shown holds the highest id.
        auto base = BaseEssai(Notes, db::schema::database(QStringLiteral("blocagen")));
        for (const char* n : {"2027-01-10|Réunion", "2027-02-10|Sortie", "2027-03-10|Conseil"}) {
            const QStringList p = u(n).split(u'|');
            base->execute(u("INSERT INTO BLOCNOTES (date, nom, alarme) VALUES (?, ?, 0)"),
                          {QDate::fromString(p[0], Qt::ISODate), p[1]});
        }
        base->close();
        EnregistreFormulairesOutils();
        f_ = ui::Forms::load<outils>(QStringLiteral("outils"));
        ASSERT_TRUE(f_);
        f_->OuvreBlocNotes();
        f_->Data3->navigate(ui::vbDataActionMoveLast);
        ASSERT_EQ(f_->B_Nom->toPlainText(), u("Conseil"));
    }
    void TearDown() override { ui::Forms::clear(); }

    QStringList notes()
    {
        QStringList l;
        auto base = db::Database::open(Notes);
        for (auto rs = base->openRecordset(SourceNotes); !rs->isEOF(); rs->MoveNext())
            l << rs->value(u("nom")).toString();
        return l;
    }
    static inline const QString SourceNotes = QStringLiteral("select * from BLOCNOTES order by date");

    TestRoot root_{QDate(2027, 3, 12)};
    ui::ScopedScriptedDialogs boites_;
    outils* f_ = nullptr;
};

const QStringList EfficeEtAjoute = {u("DELETE FROM BLOCNOTES WHERE nom = 'Conseil'"),
                                     u("INSERT INTO BLOCNOTES (date, nom, alarme) VALUES (#4/1/2027#, 'Note de B', 0)")};

} // namespace

// The last note, deleted by the other program, which adds a note that takes its id, while the
// question of the deletion is on screen, or before a change of the note is written: the note of
// the other program stays as it wrote it; the user is told that nothing was written.
TEST_F(BlocNotesPartage, TheNoteWhoseIdWasTakenAgainIsLeftWhole)
{
    const struct {
        const char* action;
        std::function<void(BlocNotesPartage&)> fait;
    } cas[] = {
        {"deletion",
         [](BlocNotesPartage& t) {
             t.boites_->setLineSink([&t](const QString& l) {
                 if (l.contains(u("effacer cette fiche"))) {
                     EXPECT_TRUE(autreecriture::execute(t.root_.path(), Notes, EfficeEtAjoute));
                 }
             });
             t.boites_->answer(ui::vbYes);
             t.boites_->answer(ui::vbOK);
             t.f_->B_Supprimer->click();
             t.boites_->setLineSink({});
         }},
        {"change",
         [](BlocNotesPartage& t) {
             t.f_->B_Nom->setPlainText(u("Conseil modifié par A"));
             EXPECT_TRUE(autreecriture::execute(t.root_.path(), Notes, EfficeEtAjoute));
             t.boites_->answer(ui::vbOK);
             t.f_->Data3->navigate(ui::vbDataActionMovePrevious);
         }},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.action);
        c.fait(*this);
        EXPECT_EQ(notes(), (QStringList{u("Réunion"), u("Sortie"), u("Note de B")}));
        const QStringList dit = boites_->transcript();
        boites_->clear();
        ASSERT_FALSE(dit.isEmpty());
        EXPECT_TRUE(dit.last().contains(u("rien n'a été écrit"))) << dit.last().toStdString();
        // Again, from a note of A's own that B deletes and replaces.
        auto base = db::Database::open(Notes);
        base->execute(u("DELETE FROM BLOCNOTES WHERE nom = 'Note de B'"));
        base->execute(u("INSERT INTO BLOCNOTES (date, nom, alarme) VALUES (#3/10/2027#, 'Conseil', 0)"));
        base->close();
        f_->Data3->Refresh();
        f_->Data3->navigate(ui::vbDataActionMoveLast);
        ASSERT_EQ(f_->B_Nom->toPlainText(), u("Conseil"));
    }
}
