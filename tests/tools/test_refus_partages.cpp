// The notepad and the phone book after a refusal, beside another program writing the same
// records: the other program runs, as a process of its own, between the user's typing and the
// write, or while the deletion's question is on screen. The record the other program added
// after deleting the one shown, or the one it changed, is changed or deleted only by an act of
// the user that names it (the record shown again as it now is, the question naming it); every
// refusal is said in words.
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
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

const QString Donnees = QStringLiteral("C:\\Perlinor\\datas\\");
const QString Base = QStringLiteral("C:\\Perlinor\\datas\\BLOCAGEN.MDB");

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

QStringList liste(std::initializer_list<const char*> l)
{
    QStringList r;
    for (const char* s : l)
        r << u(s);
    return r;
}

// One of the two forms, as the test drives it. The record shown is the last of the list, which
// holds the highest id: the one SQLite gives again once it is deleted.
struct Formulaire {
    const char* nom;
    QStringList lignes; // inserted in this order
    QString lecture;    // its rows, one text each
    std::function<void(outils&)> ouvre;
    std::function<void(outils&)> tape;          // the user's change of the record shown
    std::function<void(outils&)> enregistre;    // the write of that change
    std::function<QPushButton*(outils&)> supprime;
    std::function<QString(outils&)> boiteTapee; // the box the user typed in
    // The other program's acts on the record shown: its id given to a record it adds, another
    // field changed, the field the user typed in changed.
    QStringList remplace, change, memeChamp;
};

const Formulaire& blocNotes()
{
    static const Formulaire f{
        "notepad",
        liste({"INSERT INTO BLOCNOTES (date, nom, alarme) VALUES (#1/10/2027#, 'Réunion', 0)",
               "INSERT INTO BLOCNOTES (date, nom, alarme) VALUES (#2/10/2027#, 'Sortie', 0)",
               "INSERT INTO BLOCNOTES (date, nom, alarme) VALUES (#3/10/2027#, 'Conseil', 0)"}),
        u("SELECT date, nom FROM BLOCNOTES ORDER BY date"),
        [](outils& f) {
            f.OuvreBlocNotes();
            f.Data3->navigate(ui::vbDataActionMoveLast);
        },
        [](outils& f) { f.B_Nom->setPlainText(u("Conseil par A")); },
        [](outils& f) { f.Data3->navigate(ui::vbDataActionMovePrevious); },
        [](outils& f) { return f.B_Supprimer; },
        [](outils& f) { return f.B_Nom->toPlainText(); },
        liste({"DELETE FROM BLOCNOTES WHERE nom = 'Conseil'",
               "INSERT INTO BLOCNOTES (date, nom, alarme) VALUES (#4/1/2027#, 'Note de B', 0)"}),
        liste({"UPDATE BLOCNOTES SET date = #3/11/2027# WHERE nom = 'Conseil'"}),
        liste({"UPDATE BLOCNOTES SET nom = 'Conseil par B' WHERE nom = 'Conseil'"}),
    };
    return f;
}

const Formulaire& agenda()
{
    static const Formulaire f{
        "phone book",
        liste({"INSERT INTO Agenda (nom, téléphone, adresse) VALUES ('ALBERT', '0101', 'RUE A')",
               "INSERT INTO Agenda (nom, téléphone, adresse) VALUES ('BERNARD', '0202', 'RUE B')",
               "INSERT INTO Agenda (nom, téléphone, adresse) VALUES ('CLEMENT', '0303', 'RUE C')"}),
        u("SELECT nom, téléphone, adresse FROM Agenda ORDER BY nom"),
        [](outils& f) {
            f.OuvreAgenda();
            f.Data2->navigate(ui::vbDataActionMoveLast);
        },
        [](outils& f) {
            f.ChampTelep_GotFocus();
            f.NumTelep->setText(u("0999"));
        },
        [](outils& f) { f.modif->click(); },
        [](outils& f) { return f.T_Supprimer; },
        [](outils& f) { return f.NumTelep->text(); },
        liste({"DELETE FROM Agenda WHERE nom = 'CLEMENT'",
               "INSERT INTO Agenda (nom, téléphone, adresse) VALUES ('DUBOIS', '0404', 'RUE D')"}),
        liste({"UPDATE Agenda SET adresse = 'RUE DE B' WHERE nom = 'CLEMENT'"}),
        liste({"UPDATE Agenda SET téléphone = '0505' WHERE nom = 'CLEMENT'"}),
    };
    return f;
}

class RefusPartages : public ::testing::Test {
public:
    void SetUp() override
    {
        ensureApp();
        DossierDonnees = Donnees;
        DossierProgramme = QStringLiteral("C:\\Perlinor\\");
        AnneeScolaire = 2027;
        QDir().mkpath(root_.native(Donnees));
    }
    void TearDown() override { ui::Forms::clear(); }

    outils* ouvre(const Formulaire& f)
    {
        ui::Forms::clear();
        auto base = BaseEssai(Base, db::schema::database(QStringLiteral("blocagen")));
        for (const QString& l : f.lignes)
            base->execute(l);
        base->close();
        EnregistreFormulairesOutils();
        outils* o = ui::Forms::load<outils>(QStringLiteral("outils"));
        if (o)
            f.ouvre(*o);
        return o;
    }

    QStringList lignes(const Formulaire& f)
    {
        QStringList l;
        auto base = db::Database::open(Base);
        for (auto rs = base->openRecordset(f.lecture); !rs->isEOF(); rs->MoveNext()) {
            QStringList champs;
            for (int i = 0; i < rs->fieldNames().size(); ++i) {
                const QVariant v = rs->value(i);
                champs << (v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate) : v.toString());
            }
            l << champs.join(u'|');
        }
        return l;
    }

    TestRoot root_{QDate(2027, 3, 12)};
    ui::ScopedScriptedDialogs boites_;
};

} // namespace

// Each form × the other program's act × the user's act done twice, the other program acting
// before the first: what is stored at the end, what the box the user typed in shows after the
// refusal, what the refusal says and what the second question names.
TEST_F(RefusPartages, TheOtherProgramsRecordIsChangedOnlyByAnActNamingIt)
{
    enum class Autre { Remplace, Change, MemeChamp };
    enum class Acte { Enregistre, Supprime };
    const struct {
        const Formulaire& form;
        Autre autre;
        Acte acte;
        const char* dit;        // in the refusal
        const char* affiche;    // the box the user typed in, after a refused write
        const char* question;   // named by the second question; nullptr: none asked
        QStringList fin;
    } cas[] = {
        {blocNotes(), Autre::Remplace, Acte::Enregistre, "supprimé", "Conseil par A", nullptr,
         liste({"2027-01-10|Réunion", "2027-02-10|Sortie", "2027-04-01|Note de B"})},
        {blocNotes(), Autre::Change, Acte::Enregistre, "modifié par un autre programme", "Conseil par A", nullptr,
         liste({"2027-01-10|Réunion", "2027-02-10|Sortie", "2027-03-11|Conseil par A"})},
        {blocNotes(), Autre::MemeChamp, Acte::Enregistre, "« MESSAGE A ENTRER » avait aussi été modifié", "Conseil par B", nullptr,
         liste({"2027-01-10|Réunion", "2027-02-10|Sortie", "2027-03-10|Conseil par B"})},
        {blocNotes(), Autre::Remplace, Acte::Supprime, "supprimé", nullptr, nullptr,
         liste({"2027-01-10|Réunion", "2027-02-10|Sortie", "2027-04-01|Note de B"})},
        {blocNotes(), Autre::Change, Acte::Supprime, "modifié par un autre programme", nullptr, "11/03/2027",
         liste({"2027-01-10|Réunion", "2027-02-10|Sortie"})},
        {blocNotes(), Autre::MemeChamp, Acte::Supprime, "modifié par un autre programme", nullptr, "Conseil par B",
         liste({"2027-01-10|Réunion", "2027-02-10|Sortie"})},
        {agenda(), Autre::Remplace, Acte::Enregistre, "supprimé", "0999", nullptr,
         liste({"ALBERT|0101|RUE A", "BERNARD|0202|RUE B", "DUBOIS|0404|RUE D"})},
        {agenda(), Autre::Change, Acte::Enregistre, "modifié par un autre programme", "0999", nullptr,
         liste({"ALBERT|0101|RUE A", "BERNARD|0202|RUE B", "CLEMENT|0999|RUE DE B"})},
        {agenda(), Autre::MemeChamp, Acte::Enregistre, "« TEL » avait aussi été modifié", "0505", nullptr,
         liste({"ALBERT|0101|RUE A", "BERNARD|0202|RUE B", "CLEMENT|0505|RUE C"})},
        {agenda(), Autre::Remplace, Acte::Supprime, "supprimé", nullptr, nullptr,
         liste({"ALBERT|0101|RUE A", "BERNARD|0202|RUE B", "DUBOIS|0404|RUE D"})},
        {agenda(), Autre::Change, Acte::Supprime, "modifié par un autre programme", nullptr, "CLEMENT",
         liste({"ALBERT|0101|RUE A", "BERNARD|0202|RUE B"})},
        {agenda(), Autre::MemeChamp, Acte::Supprime, "modifié par un autre programme", nullptr, "0505",
         liste({"ALBERT|0101|RUE A", "BERNARD|0202|RUE B"})},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(::testing::Message() << c.form.nom << ", other act " << int(c.autre) << ", user's act "
                                          << int(c.acte));
        outils* f = ouvre(c.form);
        ASSERT_TRUE(f);
        boites_->clear();
        const QStringList autre = c.autre == Autre::Remplace ? c.form.remplace
            : c.autre == Autre::Change                       ? c.form.change
                                                             : c.form.memeChamp;
        if (c.acte == Acte::Enregistre) {
            c.form.tape(*f);
            ASSERT_TRUE(autreecriture::execute(root_.path(), Base, autre));
            boites_->answer(ui::vbOK);
            c.form.enregistre(*f);
            EXPECT_EQ(c.form.boiteTapee(*f), u(c.affiche));
            c.form.enregistre(*f);
        } else {
            boites_->setLineSink([&](const QString& l) {
                if (l.contains(u("effacer cette fiche"))) {
                    EXPECT_TRUE(autreecriture::execute(root_.path(), Base, autre));
                }
            });
            boites_->answer(ui::vbYes);
            boites_->answer(ui::vbOK);
            c.form.supprime(*f)->click();
            boites_->setLineSink({});
            if (c.question)
                boites_->answer(ui::vbYes);
            c.form.supprime(*f)->click();
        }
        const QStringList dit = boites_->transcript();
        EXPECT_TRUE(boites_->errors().isEmpty()) << boites_->errors().join(u'\n').toStdString();
        EXPECT_TRUE(boites_->unused().isEmpty()) << boites_->unused().join(u'\n').toStdString();
        const auto refus = std::find_if(dit.begin(), dit.end(), [](const QString& l) { return l.contains(u("rien n'a été")); });
        ASSERT_NE(refus, dit.end()) << dit.join(u'\n').toStdString();
        EXPECT_TRUE(refus->contains(u(c.dit))) << refus->toStdString();
        const auto questions = dit.filter(u("effacer cette fiche"));
        if (c.acte == Acte::Supprime) {
            ASSERT_EQ(questions.size(), c.question ? 2 : 1) << dit.join(u'\n').toStdString();
            if (c.question) {
                EXPECT_TRUE(questions[1].contains(u(c.question))) << questions[1].toStdString();
            }
        }
        EXPECT_EQ(lignes(c.form), c.fin);
    }
}
