// The pupils' form on a data folder built by the test: validation and its failures, strike-off,
// deletion, the record panel's box rules, and leaving the module.
#include "formfixture.h"
#include "attendance/entry/ficheassiduite.h"
#include "db/database.h"
#include "kernel/configuration.h"
#include "kernel/globals.h"
#include "platform/files.h"
#include "pupils/record/directio.h"
#include "support/baseessai.h"
#include "support/clavier.h"
#include "support/fulldisk.h"
#include "support/testroot.h"
#include "ui/controls.h"
#include "ui/datacontrol.h"
#include "ui/datepicker.h"
#include "ui/dialogs.h"
#include "ui/help.h"
#include "ui/forms.h"
#include "ui/uitest.h"
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// The box loses the focus to another control, as a tab or a click elsewhere takes it.
void perdFocus(QWidget* boite)
{
    QFocusEvent e(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(boite, &e);
}

void tape(QWidget* boite, const QString& texte)
{
    if (auto* l = qobject_cast<QLineEdit*>(boite))
        l->setText(texte);
    else
        static_cast<QPlainTextEdit*>(boite)->setPlainText(texte);
    perdFocus(boite);
}

QString texte(QWidget* boite)
{
    if (auto* l = qobject_cast<QLineEdit*>(boite))
        return l->text();
    return static_cast<QPlainTextEdit*>(boite)->toPlainText();
}

class FicheValidation : public FormulaireEleves {
protected:
    void SetUp() override
    {
        FormulaireEleves::SetUp();
        CodeModule = 2;
        // On the roll by name: BERNARD, DUPONT, MARTIN; ZIDANE struck off.
        ajoute("MARTIN", "Paul", QDate(2019, 6, 1), "CE1", 1, "faux");
        ajoute("DUPONT", "Marie", QDate(2020, 2, 14), "CP", 11, "Standard");
        ajoute("BERNARD", "Léa", QDate(2022, 9, 30), "MS", 1, "faux");
        ajoute("ZIDANE", "Zoé", QDate(2018, 1, 1), "CM1", 2, "faux");
        ui::Forms::registerForm(QStringLiteral("Depart"), [] { return new DepartFictif(); });
    }

    void ajoute(const char* nom, const char* prenom, const QVariant& naissance, const char* classe, int selection,
                const char* vitesse)
    {
        base_->execute(QStringLiteral("INSERT INTO eleves (Nom, Prénom, Naissance, Classe, Sélection, Vitesse) "
                                      "VALUES (?, ?, ?, ?, ?, ?)"),
                       {u(nom), u(prenom), naissance, u(classe), selection, u(vitesse)});
    }
    QVariant champ(const char* nom, const char* prenom, const char* champ)
    {
        auto rs = base_->openRecordset(QStringLiteral("select * from eleves where Nom = ? and Prénom = ?"),
                                       {u(nom), u(prenom)});
        if (rs->isEOF())
            return QStringLiteral("<absent>");
        return rs->value(u(champ));
    }
    int nombre(const QString& condition = QStringLiteral("1=1"))
    {
        return base_->openRecordset(QStringLiteral("select * from eleves where ") + condition)->RecordCount();
    }
    // The transcript of the boxes so far, emptied.
    QStringList boites()
    {
        const QStringList t = boites_->transcript();
        boites_->clear();
        return t;
    }
};

} // namespace

TEST_F(FicheValidation, EditedPupilGetsItsDefaultsStandingAndCategory)
{
    directio* f = charge();
    ASSERT_EQ(f->nom->text(), u("BERNARD"));
    f->ongletRens->setCurrentIndex(3);
    f->contrat->setText(u(" ")); // a single blank is not empty
    f->NomPere->setText(u("  bernard "));
    f->mail_enf->setText(u("  Lea@Ecole.fr "));
    f->Num_mere->setText(u("43"));
    f->Confirmer->click();
    EXPECT_TRUE(boites().isEmpty());

    const struct {
        const char* champ;
        QVariant attendu;
    } cas[] = {
        {"Sexe", u("n.c.")},           {"Lieu", u("n.c.")},           {"département", 0},
        {"Nationalité", u("Française")}, {"Classe", u("MS")},          {"Enseignant", u("n.c.")},
        {"cours", u("n.c")},           {"Assurance", u("n.c.")},      {"Contrat", u(" ")},
        {"Type_Responsable", u(" ")},  {"Nom_Responsable", u("n.c.")}, {"Ter_Responsable", u(" ")},
        {"Code_Postal", u("n.c.")},    {"Ville", u("n.c.")},          {"Téléphone", u("n.c.")},
        {"Contact_urgence", u("n.c.")}, {"Téléphone_urgence", u("n.c.")}, {"Médecin", u("n.c.")},
        {"AdMéd", u("n.c.")},          {"TravPère", u("n.c.")},       {"TravMère", u("n.c.")},
        {"ProfPere", u("n.c.")},       {"ProfMere", u("n.c.")},       {"Nourrice", u(" ")},
        {"Champ1", u(" ")},            {"Champ4", u(" ")},            {"Accompt", u(" ")},
        {"NumPere", u("99")},          {"NumMere", u("43")},          {"NP", u("BERNARD")},
        {"NM", QVariant()},            {"text3", u("Lea@Ecole.fr")},  {"text4", QVariant()},
        {"Naissance", QDate(2022, 9, 30)}, {"Vitesse", u("Standard")}, {"Sélection", 0},
        {"Num_rue", QVariant()},       {"fratrie", QVariant()},       {"Ordre", QVariant()},
    };
    for (const auto& c : cas)
        EXPECT_EQ(champ("BERNARD", "Léa", c.champ), c.attendu) << c.champ;
    EXPECT_EQ(f->FicheModifiee, 1);
    EXPECT_EQ(f->AjoutEnCours, 0);
    // Back on the first pupil of the selection, on the child's tab.
    EXPECT_EQ(f->nom->text(), u("BERNARD"));
    EXPECT_EQ(f->ongletRens->currentIndex(), 0);
    EXPECT_TRUE(f->niveau->isHidden());
}

TEST_F(FicheValidation, StandingBirthDateAndUnknownLevel)
{
    // DUPONT keeps 11; a pupil without a birth date is born on 1 January 1980; at "n.c." the
    // category stays as it was.
    ajoute("ABEL", "Jean", QVariant(), "n.c.", 1, "ancien");
    directio* f = charge();
    ASSERT_EQ(f->nom->text(), u("ABEL"));
    EXPECT_FALSE(f->naissance->hasDate());
    f->Confirmer->click();
    EXPECT_EQ(champ("ABEL", "Jean", "Naissance"), QDate(1980, 1, 1));
    EXPECT_EQ(champ("ABEL", "Jean", "Vitesse"), u("ancien"));
    EXPECT_EQ(champ("ABEL", "Jean", "Sélection"), 0);

    f->Data1->navigate(ui::vbDataActionMoveNext);
    f->Data1->navigate(ui::vbDataActionMoveNext);
    ASSERT_EQ(f->nom->text(), u("DUPONT"));
    f->Confirmer->click();
    EXPECT_EQ(champ("DUPONT", "Marie", "Sélection"), 11);

    // A struck-off pupil validated from a view of the struck-off pupils is back on the roll.
    f->Data1->setRecordSource(QStringLiteral("select * from eleves where Sélection = 2"));
    f->Data1->Refresh();
    f->Confirmer->click();
    EXPECT_EQ(champ("ZIDANE", "Zoé", "Sélection"), 0);
    EXPECT_TRUE(boites().isEmpty());
}

TEST_F(FicheValidation, EmptyFirstNameAsksWhatToDo)
{
    directio* f = charge();
    // No: back on the first pupil, the change lost.
    f->prenom->setText(QString());
    f->Lieu->setText(u("Nice"));
    boites_->answer(ui::vbNo);
    f->Confirmer->click();
    EXPECT_EQ(boites(), QStringList{u("MSGBOX Perlinor | Erreur n°  3058 -> no")});
    EXPECT_EQ(f->prenom->text(), u("Léa"));
    EXPECT_EQ(champ("BERNARD", "Léa", "Lieu"), QVariant());

    // Yes: the record stays on the screen as typed, unwritten.
    f->prenom->setText(QString());
    boites_->answer(ui::vbYes);
    f->Confirmer->click();
    EXPECT_EQ(boites().size(), 1);
    EXPECT_EQ(f->prenom->text(), QString());
    EXPECT_EQ(f->nom->text(), u("BERNARD"));
    EXPECT_EQ(champ("BERNARD", "Léa", "Sélection"), 1);
    // Corrected, it is written.
    f->prenom->setText(u("Léane"));
    f->Confirmer->click();
    EXPECT_TRUE(boites().isEmpty());
    EXPECT_EQ(champ("BERNARD", "Léane", "Lieu"), u("n.c."));
    EXPECT_EQ(nombre(), 4);
}

TEST_F(FicheValidation, DuplicateAndOtherWriteFailuresAreReported)
{
    directio* f = charge();
    // BERNARD Léa renamed as MARTIN Paul, who exists: said once, asking nothing, and kept on
    // screen to be mended.
    f->nom->setText(u("MARTIN"));
    f->prenom->setText(u("Paul"));
    boites_->answer(ui::vbOK);
    f->Confirmer->click();
    EXPECT_EQ(boites(), QStringList{u("MSGBOX Perlinor | Un élève de même nom et prénom existe déjà. -> ok")});
    EXPECT_EQ(f->nom->text(), u("MARTIN"));
    EXPECT_EQ(champ("BERNARD", "Léa", "Classe"), u("MS"));
    EXPECT_EQ(champ("MARTIN", "Paul", "Classe"), u("CE1"));
    f->prenom->setText(u("Paula"));
    f->Confirmer->click();
    EXPECT_TRUE(boites().isEmpty());
    EXPECT_EQ(champ("MARTIN", "Paula", "Classe"), u("MS"));
    EXPECT_EQ(champ("MARTIN", "Paul", "Classe"), u("CE1"));
    EXPECT_EQ(nombre(), 4);

    // A département that is not a number: its number and text, the change kept on screen;
    // "Annuler" drops it.
    ASSERT_EQ(f->nom->text(), u("DUPONT"));
    f->departement->setText(u("douze"));
    boites_->answer(ui::vbOK);
    f->Confirmer->click();
    const QStringList t = boites();
    ASSERT_EQ(t.size(), 1);
    EXPECT_TRUE(t[0].startsWith(u("MSGBOX Perlinor | Erreur n° 3421 ("))) << qPrintable(t[0]);
    EXPECT_TRUE(t[0].endsWith(u(") -> ok"))) << qPrintable(t[0]);
    EXPECT_EQ(f->departement->text(), u("douze"));
    f->Annulent->click();
    EXPECT_TRUE(boites().isEmpty());
    EXPECT_EQ(f->departement->text(), u("0"));
    EXPECT_EQ(champ("DUPONT", "Marie", "Sélection"), 11);
}

TEST_F(FicheValidation, NewPupilStaysAnAdditionUntilWrittenOrDropped)
{
    directio* f = charge();
    // The addition as its procedure leaves it: a pending new row, the commands disabled.
    const auto commenceAjout = [f] {
        f->AjoutEnCours = 1;
        f->ActiveCommandesFiche(false);
        f->Data1->Recordset()->AddNew();
    };
    commenceAjout();
    f->nom->setText(u("MARTIN"));
    f->prenom->setText(u("Paul"));
    f->sexe->setText(u("M"));
    boites_->answer(ui::vbOK);
    f->Confirmer->click();
    EXPECT_EQ(boites(), QStringList{u("MSGBOX Perlinor | Un élève de même nom et prénom existe déjà. -> ok")});
    EXPECT_EQ(f->AjoutEnCours, 1);
    for (QWidget* w : std::initializer_list<QWidget*>{f->ajouter, f->Radier, f->supprimer, f->Data1, f->Command1,
                                                      f->jumelles})
        EXPECT_FALSE(w->isEnabled()) << qPrintable(w->objectName());
    EXPECT_TRUE(f->Photo->isHidden());

    // Then an empty first name, kept again.
    f->prenom->setText(QString());
    boites_->answer(ui::vbYes);
    f->Confirmer->click();
    EXPECT_EQ(boites(), QStringList{u("MSGBOX Perlinor | Erreur n°  3058 -> yes")});
    EXPECT_EQ(f->AjoutEnCours, 1);

    // Corrected: a new row, never written over MARTIN Paul.
    f->prenom->setText(u("Pierre"));
    f->Confirmer->click();
    EXPECT_TRUE(boites().isEmpty());
    EXPECT_EQ(f->AjoutEnCours, 0);
    EXPECT_EQ(nombre(), 5);
    EXPECT_EQ(champ("MARTIN", "Paul", "Classe"), u("CE1"));
    EXPECT_EQ(champ("MARTIN", "Pierre", "Sexe"), u("M"));
    EXPECT_EQ(champ("MARTIN", "Pierre", "Classe"), u("n.c."));
    EXPECT_EQ(champ("MARTIN", "Pierre", "Vitesse"), QVariant());
    EXPECT_EQ(champ("MARTIN", "Pierre", "Sélection"), 0);
    EXPECT_EQ(champ("MARTIN", "Pierre", "Naissance"), QDate(1980, 1, 1));
    for (QWidget* w : std::initializer_list<QWidget*>{f->ajouter, f->Radier, f->supprimer, f->Data1, f->Command1,
                                                      f->jumelles, f->Photo, f->FicPhoto})
        EXPECT_TRUE(w->isEnabled() && !w->isHidden()) << qPrintable(w->objectName());

    // No drops the new pupil and ends the addition.
    commenceAjout();
    f->nom->setText(u("DUPONT"));
    f->prenom->setText(QString());
    boites_->answer(ui::vbNo);
    f->Confirmer->click();
    EXPECT_EQ(boites().size(), 1);
    EXPECT_EQ(f->AjoutEnCours, 0);
    EXPECT_TRUE(f->Data1->isEnabled());
    EXPECT_EQ(f->nom->text(), u("BERNARD"));
    EXPECT_EQ(nombre(), 5);
    EXPECT_EQ(champ("DUPONT", "Marie", "Classe"), u("CP"));

    // A refused addition kept on screen is dropped by "Annuler".
    commenceAjout();
    f->nom->setText(u("DUPONT"));
    f->prenom->setText(u("Marie"));
    boites_->answer(ui::vbOK);
    f->Confirmer->click();
    EXPECT_EQ(boites().size(), 1);
    EXPECT_EQ(f->AjoutEnCours, 1);
    f->Annulent->click();
    EXPECT_TRUE(boites().isEmpty());
    EXPECT_EQ(f->AjoutEnCours, 0);
    EXPECT_TRUE(f->ajouter->isEnabled());
    EXPECT_EQ(nombre(), 5);
}

TEST_F(FicheValidation, StrikeOffAndDeletion)
{
    directio* f = charge();
    f->Radier->click();
    EXPECT_TRUE(boites().isEmpty()); // never asked
    EXPECT_EQ(champ("BERNARD", "Léa", "Sélection"), 2);
    EXPECT_EQ(f->FicheModifiee, 1);
    EXPECT_EQ(f->nom->text(), u("DUPONT"));

    // Deletion asks, No by default.
    boites_->answer(ui::vbNo);
    f->supprimer->click();
    // The question names the pupil shown.
    EXPECT_EQ(boites(), QStringList{u("MSGBOX Supprimer une fiche | Voulez-vous vraiment supprimer cette fiche ?\\n\\n"
                                      "DUPONT Marie -> no")});
    EXPECT_EQ(nombre(), 4);
    EXPECT_EQ(ui::defaultAnswerOf(ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2), ui::vbNo);
    // Yes: the next pupil is shown; at the end the new last one.
    boites_->answer(ui::vbYes);
    f->supprimer->click();
    EXPECT_EQ(champ("DUPONT", "Marie", "Nom"), u("<absent>"));
    EXPECT_EQ(f->nom->text(), u("MARTIN"));
    ajoute("ABEL", "Jean", QDate(2020, 1, 1), "CP", 0, "");
    f->Data1->Refresh();
    f->Data1->navigate(ui::vbDataActionMoveLast);
    boites_->answer(ui::vbYes);
    f->supprimer->click();
    EXPECT_EQ(f->nom->text(), u("ABEL"));
    // The only pupil left: nothing to show afterwards, and nothing said.
    boites_->answer(ui::vbYes);
    f->supprimer->click();
    EXPECT_EQ(f->nom->text(), QString());
    EXPECT_EQ(boites().size(), 3);
    EXPECT_EQ(nombre(), 2); // BERNARD and ZIDANE, both struck off

    // An empty selection: nobody to strike off, nothing said.
    f->Radier->click();
    EXPECT_TRUE(boites().isEmpty());

    // From the struck-off view the pupil stays struck off and stays shown.
    f->Data1->setRecordSource(QStringLiteral("select * from eleves where Sélection = 2 order by Nom"));
    f->Data1->Refresh();
    f->Radier->click();
    EXPECT_EQ(champ("BERNARD", "Léa", "Sélection"), 2);
    EXPECT_EQ(f->nom->text(), u("BERNARD"));
}

// A strike-off refused as another program changed the pupil meanwhile: said, the card still on
// that pupil, as he now is, with what was typed; the next "Radier" strikes him off, never the
// first pupil of the selection.
TEST_F(FicheValidation, ARefusedStrikeOffKeepsThePupilShown)
{
    directio* f = charge();
    f->Data1->navigate(ui::vbDataActionMoveNext); // DUPONT
    f->telephone->setText(u("0102030405"));
    base_->execute(u("UPDATE eleves SET Lieu = 'Lyon' WHERE Nom = 'DUPONT'"));
    boites_->answer(ui::vbOK);
    f->Radier->click();
    const QStringList t = boites();
    ASSERT_EQ(t.size(), 1);
    EXPECT_TRUE(t[0].contains(u("affiché tel qu'il est"))) << qPrintable(t[0]);
    EXPECT_EQ(f->nom->text(), u("DUPONT"));
    EXPECT_EQ(f->Lieu->text(), u("Lyon"));
    EXPECT_EQ(f->telephone->text(), u("0102030405"));
    EXPECT_EQ(champ("DUPONT", "Marie", "Sélection"), 11);
    EXPECT_EQ(champ("BERNARD", "Léa", "Sélection"), 1);

    f->Radier->click();
    EXPECT_TRUE(boites().isEmpty());
    EXPECT_EQ(champ("DUPONT", "Marie", "Sélection"), 2);
    EXPECT_EQ(champ("DUPONT", "Marie", "Téléphone"), u("0102030405"));
    EXPECT_EQ(champ("DUPONT", "Marie", "Lieu"), u("Lyon"));
    EXPECT_EQ(champ("BERNARD", "Léa", "Sélection"), 1);
}

TEST_F(FicheValidation, LengthRules)
{
    directio* f = charge();
    const struct {
        QWidget* boite;
        int n;
    } cas[] = {{f->fratrie, 100}, {f->assurance, 120}, {f->contrat, 120}, {f->Accompa, 120},
               {f->Champ1, 50},   {f->CHAMP2, 50},     {f->Champ3, 50},   {f->Champ4, 50}};
    for (const auto& c : cas) {
        const QString nom = c.boite->objectName();
        const QString plein = QString(c.n - 1, QLatin1Char('a')) + QLatin1Char('z');
        tape(c.boite, plein);
        EXPECT_TRUE(boites().isEmpty()) << qPrintable(nom);
        EXPECT_EQ(texte(c.boite), plein);
        boites_->answer(ui::vbOK);
        tape(c.boite, plein + u("Y"));
        EXPECT_EQ(boites(), QStringList{QStringLiteral("MSGBOX Champ n'acceptant que %1 caractères | Les %1 premiers "
                                                       "caractères seront conservés -> ok")
                                            .arg(c.n)})
            << qPrintable(nom);
        EXPECT_EQ(texte(c.boite), plein) << qPrintable(nom);
    }
    // A line break of a several-line box counts as the CR LF its field stores: 120 characters
    // typed are 121 in the field, so the rule cuts them and the row can be written.
    boites_->answer(ui::vbOK);
    tape(f->Accompa, QString(118, QLatin1Char('a')) + u("\nb"));
    EXPECT_EQ(boites().size(), 1);
    EXPECT_EQ(f->Accompa->toPlainText(), QString(118, QLatin1Char('a')) + u("\n"));
    f->Confirmer->click();
    EXPECT_TRUE(boites().isEmpty());
    EXPECT_EQ(champ("BERNARD", "Léa", "Accompt"), QString(118, QLatin1Char('a')) + u("\r\n"));
}

// Every text box of the record filled past its field, with a character of two units across
// the field's end: each keeps what its field holds, never half a character, and the whole edit
// is written at once - no refusal, nothing else of it lost.
TEST_F(FicheValidation, EveryBoxFilledPastItsFieldKeepsWhatItsFieldHolds)
{
    {
        directio* f = charge();
        const struct {
            QWidget* boite;
            const char* champ;
            bool telQuel; // no rule of the form rewrites it
        } cas[] = {
            {f->nom, "Nom", false},           {f->prenom, "Prénom", true},        {f->Lieu, "Lieu", true},
            {f->Nationalite, "Nationalité", true}, {f->mail_enf, "text3", false}, {f->mail_resp, "text4", false},
            {f->type_responsable, "Type_Responsable", true}, {f->Nom_Responsable, "Nom_Responsable", true},
            {f->NomPere, "NP", false},        {f->NomMere, "NM", false},          {f->num_rue, "Num_rue", true},
            {f->adresse, "adresse", true},    {f->rue, "rue", true},              {f->Ville, "Ville", true},
            {f->code_postal, "Code_Postal", true}, {f->telephone, "Téléphone", true}, {f->fratrie, "fratrie", true},
            {f->urgence, "Contact_urgence", true}, {f->telephone_urg, "Téléphone_urgence", true},
            {f->medecin, "Médecin", true},    {f->AdrMed, "AdMéd", true},         {f->TravPere, "TravPère", true},
            {f->TravMere, "TravMère", true},  {f->assurance, "Assurance", true},  {f->contrat, "Contrat", true},
            {f->nourrice, "Nourrice", true},  {f->Accompa, "Accompt", true},      {f->prof_pere, "ProfPere", true},
            {f->Prof_mere, "ProfMere", true}, {f->Champ1, "Champ1", true},        {f->CHAMP2, "Champ2", true},
            {f->Champ3, "Champ3", true},      {f->Champ4, "Champ4", true},
        };
        const db::schema::Table* table = db::schema::findTable(QStringLiteral("eleves"));
        ASSERT_TRUE(table);
        ASSERT_TRUE(f->Data1->Recordset() && !f->Data1->Recordset()->isEOF());
        std::vector<QString> gardes;
        for (const auto& c : cas) {
            if (!c.boite) {
                gardes.emplace_back();
                continue;
            }
            const db::schema::Field* champ = table->field(u(c.champ));
            ASSERT_TRUE(champ && champ->type == db::schema::FieldType::Text && champ->size > 0) << c.champ;
            // n-1 letters, then 𝄞 across the field's end, then more.
            const QString tape = QString(champ->size - 1, QLatin1Char('B')) + u("𝄞xyz");
            if (c.boite == f->telephone) {
                // The telephone takes it all, and its own clean-up makes it fit as it is
                // validated: its last 25 characters, of which the first would be half of 𝄞.
                const QString tel = u("𝄞") + QString(champ->size - 1, QLatin1Char('B'));
                f->telephone->setText(tel);
                EXPECT_EQ(f->telephone->text(), tel);
                gardes.push_back(QString(champ->size - 1, QLatin1Char('B')));
                continue;
            }
            // A box of the length rule takes it all, and the rule cuts it as the box is left,
            // saying so.
            const int regle = ui::lengthRuleOf(c.boite);
            if (regle >= 0)
                boites_->answer(ui::vbOK);
            if (auto* l = qobject_cast<QLineEdit*>(c.boite))
                l->setText(tape);
            else
                static_cast<QPlainTextEdit*>(c.boite)->setPlainText(tape);
            if (regle >= 0) {
                perdFocus(c.boite);
                EXPECT_EQ(boites().size(), 1) << c.champ;
            }
            const QString garde = texte(c.boite);
            // A rule shorter than its field keeps its own count of letters.
            const int lettres = regle >= 0 && regle < champ->size ? regle : champ->size - 1;
            EXPECT_EQ(garde, QString(lettres, QLatin1Char('B'))) << c.champ;
            gardes.push_back(garde);
        }
        f->Confirmer->click();
        EXPECT_TRUE(boites().isEmpty());
        // The row was written whole: every box's field holds what the box kept.
        auto rs = base_->openRecordset(QStringLiteral("select * from eleves order by Nom"));
        int trouves = 0;
        for (; !rs->isEOF(); rs->MoveNext()) {
            if (rs->value(QStringLiteral("Ville")).toString() != gardes[13])
                continue;
            ++trouves;
            for (size_t i = 0; i < std::size(cas); ++i) {
                if (!cas[i].boite)
                    continue;
                const QString v = rs->value(u(cas[i].champ)).toString();
                EXPECT_LE(v.size(), table->field(u(cas[i].champ))->size) << cas[i].champ;
                EXPECT_FALSE(v.isEmpty()) << cas[i].champ;
                if (cas[i].telQuel) {
                    EXPECT_EQ(v, gardes[i]) << cas[i].champ;
                }
            }
        }
        EXPECT_EQ(trouves, 1);
    }
}

// A box and its field count a text's length alike, in UTF-16 units as the Windows versions did:
// a text that fills each box, of characters outside the Basic Multilingual Plane (two units each)
// and of accented letters, passes its length rule silently and is saved as it is.
TEST_F(FicheValidation, TextsOfAnyCharactersAtEachBoxsFullLengthAreSaved)
{
    directio* f = charge();
    const struct {
        QWidget* boite;
        const char* champ;
        int n;
    } cas[] = {
        {f->Lieu, "Lieu", 30},           {f->Nationalite, "Nationalité", 30}, {f->num_rue, "Num_rue", 10},
        {f->adresse, "adresse", 50},     {f->rue, "rue", 50},                 {f->medecin, "Médecin", 30},
        {f->AdrMed, "AdMéd", 60},        {f->Nom_Responsable, "Nom_Responsable", 50},
        {f->urgence, "Contact_urgence", 50}, {f->telephone_urg, "Téléphone_urgence", 20},
        {f->TravPere, "TravPère", 30},   {f->TravMere, "TravMère", 30},       {f->nourrice, "Nourrice", 120},
        {f->fratrie, "fratrie", 100},    {f->assurance, "Assurance", 120},    {f->contrat, "Contrat", 120},
        {f->Accompa, "Accompt", 120},    {f->Champ1, "Champ1", 50},           {f->CHAMP2, "Champ2", 50},
        {f->Champ3, "Champ3", 50},       {f->Champ4, "Champ4", 50},           {f->type_responsable, "Type_Responsable", 10},
        {f->Ter_responsable, "Ter_Responsable", 2}, {f->Ville, "Ville", 30},
        {f->telephone, "Téléphone", 25},
    };
    // 👍🏽 is four units, 𝄞 two, é one; an é stands where a pair would not fit.
    const QString motif = u("👍🏽𝄞é𝄞👍🏽");
    const auto remplit = [&](int n) {
        QString t;
        for (qsizetype i = 0; t.size() < n;) {
            const qsizetype unites = motif[i].isHighSurrogate() ? 2 : 1;
            t += t.size() + unites <= n ? motif.mid(i, unites) : u("é");
            i = (i + unites) % motif.size();
        }
        return t;
    };
    std::vector<QString> pleins;
    for (const auto& c : cas) {
        const QString plein = remplit(c.n);
        ASSERT_EQ(plein.size(), c.n);
        tape(c.boite, plein);
        EXPECT_TRUE(boites().isEmpty()) << c.champ;
        EXPECT_EQ(texte(c.boite), plein) << c.champ;
        pleins.push_back(plein);
    }
    f->Confirmer->click();
    EXPECT_TRUE(boites().isEmpty());
    for (size_t i = 0; i < std::size(cas); ++i)
        EXPECT_EQ(champ("BERNARD", "Léa", cas[i].champ), pleins[i]) << cas[i].champ;
}

TEST_F(FicheValidation, SexSetsTheEndingAndDepartementDefaultsToZero)
{
    directio* f = charge();
    const struct {
        const char* tape;
        int reponse; // 0: no question
        const char* sexe;
        const char* terminaison;
    } cas[] = {
        {"fille", ui::vbNo, "F", "e"}, {"garçon", ui::vbYes, "M", " "}, {"f", 0, "F", "e"},
        {"m", 0, "M", " "},            {"x", 0, "X", "avant"},          {"", 0, "", "avant"},
    };
    for (const auto& c : cas) {
        f->ter_eleve->setText(u("avant"));
        if (c.reponse)
            boites_->answer(c.reponse);
        tape(f->sexe, u(c.tape));
        const QStringList t = boites();
        EXPECT_EQ(t.size(), c.reponse ? 1 : 0) << c.tape;
        if (c.reponse) {
            EXPECT_EQ(t.value(0), QStringLiteral("MSGBOX Erreur de Frappe | Faute de frappe. L'élève est-il du sexe "
                                                 "MASCULIN ? -> %1")
                                      .arg(ui::answerName(c.reponse)));
        }
        EXPECT_EQ(f->sexe->text(), u(c.sexe)) << c.tape;
        EXPECT_EQ(f->ter_eleve->text(), u(c.terminaison)) << c.tape;
    }

    const struct {
        const char* avant;
        const char* apres;
    } departements[] = {{"", "0"}, {"   ", "0"}, {"999", "999"}, {" 12", " 12"}};
    for (const auto& d : departements) {
        tape(f->departement, u(d.avant));
        EXPECT_EQ(f->departement->text(), u(d.apres)) << d.avant;
        f->departement->setText(u(d.avant));
        QMouseEvent clic(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(f->departement, &clic);
        EXPECT_EQ(f->departement->text(), u(d.apres)) << d.avant;
    }

    // The name panel follows the name boxes.
    f->nom->setText(u("d'almeida"));
    f->prenom->setText(u("Inès-Marie"));
    EXPECT_EQ(f->Nomel->caption(), u("D'ALMEIDA Inès-Marie"));
}

TEST_F(FicheValidation, LeavingAfterAChangeRecomputesAndRebuilds)
{
    ajoute("ABEL", "Jean", QDate(2015, 1, 1), "n.c.", 0, "ancien");
    directio* f = charge();
    f->Data1->navigate(ui::vbDataActionMoveNext); // BERNARD
    f->Radier->click();
    f->quitte->trigger();
    EXPECT_TRUE(boites().isEmpty());
    EXPECT_EQ(CodeModule, 1);
    EXPECT_TRUE(ui::Forms::isLoaded(QStringLiteral("Depart")));
    EXPECT_FALSE(ui::Forms::isLoaded(QStringLiteral("directio")));
    // The pupils of the selection, ABEL at "n.c." aside; BERNARD was struck off before.
    EXPECT_EQ(champ("MARTIN", "Paul", "Vitesse"), u("Standard"));
    EXPECT_EQ(champ("ABEL", "Jean", "Vitesse"), u("ancien"));
    EXPECT_EQ(champ("BERNARD", "Léa", "Vitesse"), u("faux"));
    EXPECT_EQ(champ("ZIDANE", "Zoé", "Vitesse"), u("faux"));
    // The attendance file is rebuilt from the table, whose pupils are marked as carried into it.
    const QString prs = Donnees + QStringLiteral("ELEVES2.PRS");
    ASSERT_TRUE(plat::fileExists(prs));
    EXPECT_GE(plat::fileLen(prs), 3 * FicheAssiduite::Length);
    EXPECT_EQ(champ("ABEL", "Jean", "Sélection"), 1);
}

TEST_F(FicheValidation, LeavingWithoutAChangeTouchesNothing)
{
    directio* f = charge();
    f->Command3D1->click(); // the list panel's exit
    EXPECT_EQ(CodeModule, 1);
    EXPECT_TRUE(ui::Forms::isLoaded(QStringLiteral("Depart")));
    EXPECT_FALSE(plat::fileExists(Donnees + QStringLiteral("ELEVES2.PRS")));
    EXPECT_EQ(champ("MARTIN", "Paul", "Vitesse"), u("faux"));
    EXPECT_EQ(champ("MARTIN", "Paul", "Sélection"), 1);
    EXPECT_TRUE(boites().isEmpty());
    // The database is closed: another connection may replace the file.
    base_->close();
    base_.reset();
    EXPECT_TRUE(QFile::remove(root_.native(Donnees + QStringLiteral("eleves2000.mdb"))));
}

TEST_F(FicheValidation, FailedRebuildIsSaidOnceAndTheModuleStillReturns)
{
    directio* f = charge();
    // The rebuild cannot write its new file.
    QDir().mkpath(root_.native(Donnees + QStringLiteral("ELEVES2.PRS")));
    f->Radier->click();
    boites_->answer(ui::vbOK);
    f->close(); // the close box leaves as the exit button does
    const QStringList t = boites();
    ASSERT_EQ(t.size(), 1);
    EXPECT_TRUE(t[0].startsWith(u("MSGBOX Perlinor | Erreur n°"))) << qPrintable(t[0]);
    EXPECT_EQ(CodeModule, 1);
    EXPECT_TRUE(ui::Forms::isLoaded(QStringLiteral("Depart")));
    EXPECT_FALSE(ui::Forms::isLoaded(QStringLiteral("directio")));
    // The derived fields were recomputed all the same.
    EXPECT_EQ(champ("MARTIN", "Paul", "Vitesse"), u("Standard"));
}

TEST_F(FicheValidation, EnrolpadLeavesByEndingAndKeepsTheParentsNames)
{
    root_.writeFile(QStringLiteral("C:\\ktrep\\perlin32.ini"), FicheConfig{QStringLiteral("C:\\Perlinor\\datas")}.write()
                                                                  + FicheConfig{QStringLiteral("C:\\Perlinor")}.write());
    auto diruzo = BaseEssai(Donnees + QStringLiteral("diruzo2000.mdb"), db::schema::database("eleves2000"));
    diruzo->execute(QStringLiteral("INSERT INTO eleves (Nom, Prénom, Classe, Naissance) VALUES ('ADAM', 'Eve', 'CP', #1/1/2020#)"));
    diruzo->close();
    directio* f = charge(ProfilEleves::enrolpad());
    ASSERT_TRUE(f);
    f->NomPere->setText(u(" adam "));
    f->Confirmer->click();
    EXPECT_THROW(f->Sortie_module->click(), plat::ProgramEnded);
    EXPECT_TRUE(boites().isEmpty());
    EXPECT_FALSE(plat::fileExists(Donnees + QStringLiteral("ELEVES2.PRS")));
    EXPECT_EQ(root_.processes().lines(), QStringList{u("END")});
    EXPECT_EQ(CodeModule, 2);
    diruzo = db::Database::open(Donnees + QStringLiteral("diruzo2000.mdb"));
    auto rs = diruzo->openRecordset(QStringLiteral("eleves"));
    EXPECT_EQ(rs->value(QStringLiteral("NP")).toString(), u(" adam "));
    EXPECT_EQ(rs->value(QStringLiteral("Vitesse")).toString(), u("Standard"));
}

TEST_F(FicheValidation, EnrolpadTakesItsSchoolYearFromRecordFour)
{
    const QByteArray config = FicheConfig{QStringLiteral("C:\\Perlinor\\datas")}.write()
        + FicheConfig{QStringLiteral("C:\\Perlinor")}.write() + FicheConfig{QStringLiteral("Z")}.write()
        + FicheConfig{QStringLiteral("2028")}.write();
    root_.writeFile(QStringLiteral("C:\\ktrep\\perlin32.ini"), config);
    auto diruzo = BaseEssai(Donnees + QStringLiteral("diruzo2000.mdb"), db::schema::database("eleves2000"));
    diruzo->execute(QStringLiteral("INSERT INTO eleves (Nom, Prénom, Classe, Naissance) VALUES ('ADAM', 'Eve', 'CP', #1/1/2020#)"));
    diruzo->close();
    directio* f = charge(ProfilEleves::enrolpad());
    ASSERT_TRUE(f);
    EXPECT_EQ(AnneeScolaire, 2028);
    f->Confirmer->click();
    EXPECT_THROW(f->Sortie_module->click(), plat::ProgramEnded);
    diruzo = db::Database::open(Donnees + QStringLiteral("diruzo2000.mdb"));
    auto rs = diruzo->openRecordset(QStringLiteral("eleves"));
    EXPECT_EQ(rs->value(QStringLiteral("Vitesse")).toString(), u("1 an de retard"));
    EXPECT_NE(rs->value(QStringLiteral("Retard_scol")).toInt(), 0);
    EXPECT_EQ(root_.readFile(QStringLiteral("C:\\ktrep\\perlin32.ini")), config);
}

// On a file system that is really full (small_fs.sh gives the tests one of their own).
class SmallFilesystem : public FicheValidation {};

TEST_F(SmallFilesystem, AnAdditionRefusedOnAFullDiskIsSaidOnceAndKept)
{
    if (qEnvironmentVariableIsEmpty("PERLINOR_SMALL_FS"))
        GTEST_SKIP() << "no small file system of its own here";
    directio* f = charge();
    Remplissage remplissage(root_.native(QStringLiteral("C:\\remplissage")));
    ASSERT_TRUE(remplissage.plein());
    for (const char* r : {"12", "DURAND", "Jules", "03/05/19", "M"})
        boites_->input(u(r));
    f->ajouter->click();
    EXPECT_EQ(boites().size(), 5); // the five questions, nothing else
    boites_->answer(ui::vbOK);
    f->Confirmer->click();
    EXPECT_EQ(boites(), QStringList{u("MSGBOX Perlinor | Erreur n° 3026 : Le fichier C:\\Perlinor\\datas\\eleves2000.mdb n'a pas "
                                      "pu être écrit : le disque qui le contient est plein. Faites de la place sur ce "
                                      "disque (ou demandez à l'administrateur de l'ordinateur d'agrandir la place "
                                      "accordée à ce compte), puis recommencez. -> ok")});
    EXPECT_EQ(f->AjoutEnCours, 1);
    EXPECT_EQ(f->nom->text(), u("DURAND"));

    // Room made, the same record is written as typed.
    remplissage.libere();
    f->Confirmer->click();
    EXPECT_TRUE(boites().isEmpty());
    EXPECT_EQ(f->AjoutEnCours, 0);
    EXPECT_EQ(champ("DURAND", "Jules", "Sexe"), u("M"));
    EXPECT_EQ(nombre(), 5);
}

// The form opens on "Nom", and Tab goes from there through the record's boxes, row by row, in
// perlin2001 and enrolpad alike.
TEST_F(FicheValidation, TabGoesFromNomThroughTheRecord)
{
    root_.writeFile(QStringLiteral("C:\\ktrep\\perlin32.ini"), FicheConfig{QStringLiteral("C:\\Perlinor\\datas")}.write()
                                                                  + FicheConfig{QStringLiteral("C:\\Perlinor")}.write());
    auto diruzo = BaseEssai(Donnees + QStringLiteral("diruzo2000.mdb"), db::schema::database("eleves2000"));
    diruzo->execute(
        QStringLiteral("INSERT INTO eleves (Nom, Prénom, Classe, Naissance) VALUES ('ADAM', 'Eve', 'CP', #1/1/2020#)"));
    diruzo->close();
    for (const ProfilEleves& profil : {ProfilEleves::perlin2001(), ProfilEleves::enrolpad()}) {
        directio* f = charge(profil);
        EXPECT_EQ(f->focusWidget(), f->nom);
        QStringList ordre;
        for (QWidget* w = f->nom; ordre.size() < 8; w = w->nextInFocusChain())
            if ((w->focusPolicy() & Qt::TabFocus) && !w->focusProxy())
                ordre << w->objectName();
        // The birth date's picker: its tick box, on the Tab key's way so that the date can be taken
        // off by Space, then its date.
        EXPECT_EQ(ordre, (QStringList{u("nom"), u("ordre"), u("prénom"), u("sexe"), u("ter_élève"), u("check"),
                                      u("date"), u("Lieu")}));
        ui::Forms::clear();
    }
}

// A new pupil's name and first name longer than 30 are cut to 30 with the message, never in
// the middle of a character: a pair of surrogates across the 30th unit goes whole.
TEST_F(FicheValidation, NewPupilsNameCutToThirtyKeepsWholeCharacters)
{
    directio* f = charge();
    const QString nomLong = QString(29, QLatin1Char('D')) + u("😀E");
    const QString prenomLong = QString(28, QLatin1Char('j')) + u("😀e");
    for (const QString& r : {u("12"), nomLong, prenomLong, u("03/05/19"), u("M")})
        boites_->input(r);
    boites_->answer(ui::vbOK);
    boites_->answer(ui::vbOK);
    f->ajouter->click();
    const QStringList t = boites();
    EXPECT_EQ(t.filter(u("Les 30 premiers caractères seront conservés")).size(), 2) << t.join('\n').toStdString();
    f->Confirmer->click();
    EXPECT_TRUE(boites().isEmpty());
    const QString nomGarde = QString(29, QLatin1Char('D'));
    const QString prenomGarde = QString(28, QLatin1Char('j')) + u("😀");
    EXPECT_EQ(champ(nomGarde.toUtf8().constData(), prenomGarde.toUtf8().constData(), "Sexe"), u("M"));
}

// "2A" typed in DUPONT's département, « Radier » refused and said; the box put right, Ctrl+PgDn
// writes what was typed on DUPONT and nothing of the refused strike-off: he stays on the roll.
TEST_F(FicheValidation, ARefusedStrikeOffIsNotDoneByALaterMove)
{
    base_->execute(u("UPDATE eleves SET département = 75 WHERE Nom = 'DUPONT'"));
    directio* f = charge();
    f->Data1->navigate(ui::vbDataActionMoveNext);
    ASSERT_EQ(f->nom->text(), u("DUPONT"));
    f->ongletRens->setCurrentIndex(0);
    clavier::focus(f->departement);
    f->departement->selectAll();
    clavier::tape(u("2A"));
    boites_->answer(ui::vbOK);
    f->Radier->click();
    ASSERT_EQ(boites().size(), 1);
    EXPECT_EQ(champ("DUPONT", "Marie", "Sélection"), 11);
    EXPECT_EQ(f->nom->text(), u("DUPONT"));
    EXPECT_EQ(f->departement->text(), u("2A"));

    clavier::focus(f->departement);
    f->departement->selectAll();
    clavier::tape(u("21"));
    clavier::touche(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_TRUE(boites().isEmpty());
    EXPECT_EQ(f->nom->text(), u("MARTIN"));
    EXPECT_EQ(champ("DUPONT", "Marie", "département").toInt(), 21);
    EXPECT_EQ(champ("DUPONT", "Marie", "Sélection"), 11) << "struck off by the move";
    EXPECT_EQ(nombre(u("Sélection = 2")), 1);
}
