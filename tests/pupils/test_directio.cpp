// The pupils' form loaded through the registry on a data folder built by the test: its load,
// display modes, grid, hover help, forced update, and enrolpad's profile.
#include "formfixture.h"
#include "attendance/entry/ficheassiduite.h"
#include "db/database.h"
#include "kernel/configuration.h"
#include "kernel/globals.h"
#include "platform/files.h"
#include "pupils/record/directio.h"
#include "pupils/record/onglettri.h"
#include "pupils/selection/listeeleves.h"
#include "settings/ficheenseignant.h"
#include "settings/fichelibelle.h"
#include "support/cheminessai.h"
#include "support/fulldisk.h"
#include "support/testroot.h"
#include "ui/controls.h"
#include "ui/datacontrol.h"
#include "ui/datepicker.h"
#include "ui/dialogs.h"
#include "ui/forms.h"
#include "ui/help.h"
#include "ui/twips.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

// A form standing in for the start module, to see the pupils' form unload it.
class FauxDepart : public ui::Form {
public:
    // Takes the same name the tests register it under, so Forms::load and Forms::isLoaded in the
    // tests speak of this form.
    FauxDepart() : ui::Form(QStringLiteral("Depart")) {}
};

// One row for ajoute(). The names are borrowed UTF-8 pointers, so they have to stay valid until
// the insertion has been made. A pointer into a temporary QByteArray is enough when it is written
// inside the call itself.
struct Eleve {
    const char* nom;
    const char* prenom;
    QDate naissance;
    const char* classe;
    // With 0 the pupil passes the roll's filter, Sélection<>2. ZIDANE is given 2 and so falls
    // outside the default view.
    int selection = 0;
};

// Adds to the base fixture the pupils these tests share and two ways of looking at the result:
// tag() for a control's help text and champ() for what the table holds. The data folder, the base_
// connection, the message boxes' script and charge() are inherited. Pupils and files are to be put
// in place before charge(), because the form reads them as it loads.
class Formulaire : public FormulaireEleves {
protected:
    // These are globals that outlive a test, so they are put back to known values after the base
    // fixture's own set-up. Starting from 0 and 1 also lets a test see them change: the load takes
    // RubriqueAide to 7, and the list mode takes ModeSauvegardeChamps to 1.
    void SetUp() override
    {
        FormulaireEleves::SetUp();
        ModeSauvegardeChamps = 0;
        RubriqueAide = 1;
    }

    // Martin, Dupont and Bernard on the roll (shown by name), Zidane struck off.
    void troisEleves()
    {
        // Inserted out of alphabetical order on purpose: the form has to show BERNARD, DUPONT,
        // MARTIN, which insertion order would not give. The tests count on BERNARD being first,
        // DUPONT second and MARTIN last.
        ajoute({"MARTIN", "Paul", QDate(2019, 6, 1), "CE1"});
        ajoute({"DUPONT", "Marie", QDate(2020, 2, 14), "CP"});
        ajoute({"BERNARD", "Léa", QDate(2022, 9, 30), "MS"});
        ajoute({"ZIDANE", "Zoé", QDate(2018, 1, 1), "CM1", 2});
        // DUPONT alone gets a value in nearly every field, each one recognisable, so that a box
        // bound to the wrong column shows up. Scolarité is passed as a parameter because it holds
        // a line break. Champ3 is left unset to see how a field without a value is shown.
        base_->execute(QStringLiteral(
            "UPDATE eleves SET Lieu = 'Lyon', département = 69, Nationalité = 'Française', Ordre = '12', "
            "Sexe = 'F', Ter_élève = 'e', inscript = #9/1/2025#, text3 = 'marie@ecole.fr', "
            "Type_Responsable = 'Mme', Nom_Responsable = 'DUPONT Anne', Ter_Responsable = 'e', électeur = True, "
            "NP = 'DUPONT', NM = 'MOREAU', Num_rue = '3', adresse = 'rue des Lilas', rue = 'Le Bourg', "
            "Ville = 'LYON', Code_Postal = '69001', Téléphone = '0478000000', fratrie = '2', "
            "Contact_urgence = 'M. MOREAU', Téléphone_urgence = '0600000000', Médecin = 'Dr HOUSE', "
            "AdMéd = '1 place Bellecour', TravPère = '0401', TravMère = '0402', Assurance = 'MAIF', "
            "Contrat = 'A-12', Enseignant = 'MARTIN Paul', cours = 'CP-A', Vitesse = 'Standard', "
            "Scolarité = ?, Cantine = True, Etude = True, "
            "Nourrice = 'Mme NOUNOU', Accompt = 'sa grand-mère', ProfPere = 'Boulanger', NumPere = '21', "
            "ProfMere = 'Infirmière', NumMere = '43', Champ1 = 'Goûter', Champ2 = 'libre 2', "
            "Observ = 'Rien' WHERE Nom = 'DUPONT'"),
                       {QStringLiteral("PS\r\nMS")});
    }
    // Values are bound as parameters, so dates and accented names need no quoting or date format
    // in the SQL.
    void ajoute(const Eleve& e)
    {
        base_->execute(QStringLiteral("INSERT INTO eleves (Nom, Prénom, Naissance, Classe, Sélection) VALUES (?, ?, ?, ?, ?)"),
                       {QString::fromUtf8(e.nom), QString::fromUtf8(e.prenom), e.naissance, QString::fromUtf8(e.classe),
                        e.selection});
    }
    // Looks the control up by its name on the form, which may carry accents the C++ member lacks:
    // "ter_élève" is the member ter_eleve.
    QString tag(directio* f, const char* controle) { return ui::tag(f->control(QString::fromUtf8(controle))); }
    // Opens a new recordset on the test's own connection, so the answer is what has been stored
    // and not what a box of the form is showing. The name has to be that of a stored pupil, as it
    // stands at that moment: after a renaming, ask for the new name.
    QVariant champ(const char* nom, const char* champ)
    {
        auto rs = base_->openRecordset(QStringLiteral("select * from eleves where Nom = ?"), {QString::fromUtf8(nom)});
        return rs->value(QString::fromUtf8(champ));
    }
};

// Sends the event straight to the widget, without a real pointer. The point is in pixels from the
// widget's own corner. A move carries no button, as when hovering, and other event types carry the
// left one. sendEvent returns once the event is handled, so the help caption can be read on the
// next line.
void survol(QWidget* w, const QPoint& p, QEvent::Type type = QEvent::MouseMove)
{
    const Qt::MouseButton bouton = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(p), QPointF(w->mapToGlobal(p)), bouton, bouton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

} // namespace

TEST_F(Formulaire, LoadShowsTheFirstPupilOnEveryTab)
{
    troisEleves();
    // The load reads the data folder again from the configuration file.
    QDir().mkpath(root_.native(QStringLiteral("C:\\ailleurs")));
    // Points the global at a folder that exists but is not the configured one. If the load kept
    // the global instead of reading the configuration, the comparison with Donnees below would
    // fail.
    DossierDonnees = QStringLiteral("C:\\ailleurs\\");
    // The data folder's check has made the teacher list there.
    root_.writeFile(Donnees + QStringLiteral("listens2.ini"), QByteArray());
    // The start module has to be loaded before the pupils' form, otherwise its absence afterwards
    // would prove nothing.
    ui::Forms::registerForm(QStringLiteral("Depart"), [] { return new FauxDepart(); });
    ui::Forms::load(QStringLiteral("Depart"));
    directio* f = charge();
    ASSERT_TRUE(f);
    EXPECT_TRUE(boites_->transcript().isEmpty());
    EXPECT_EQ(DossierDonnees, Donnees);
    EXPECT_EQ(RubriqueAide, 7);
    EXPECT_EQ(ModeAffichage, 1);
    EXPECT_FALSE(ui::Forms::isLoaded(QStringLiteral("Depart")));
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Gestion des Elèves"));
    EXPECT_TRUE(f->RensGen->isVisible());
    EXPECT_TRUE(f->ListeDesEleves2->isHidden());
    EXPECT_TRUE(f->Deradie2->isHidden());
    // The default view leaves out the struck-off pupils by its query, and the ordering by name
    // then first name decides who is first, next and last in the moves below.
    EXPECT_EQ(f->Data1->RecordSource(),
              QStringLiteral("select * from eleves where (eleves.Sélection<>2) order by eleves.Nom, eleves.Prénom"));
    // Zidane is struck off: three on the roll.
    const QString compteur = QStringLiteral("Sélection : \n 3 fiche(s) /  3");
    EXPECT_EQ(f->AfSel1->caption(), compteur);
    EXPECT_EQ(f->AfSel2->caption(), compteur);
    EXPECT_EQ(f->Nomel->caption(), QStringLiteral("BERNARD Léa"));

    f->Data1->navigate(ui::vbDataActionMoveNext); // DUPONT
    EXPECT_EQ(f->Nomel->caption(), QStringLiteral("DUPONT Marie"));
    // ui::caption reads single-line and multi-line boxes alike, so one table serves for both.
    // Scolarité was stored as "PS\r\nMS" and is expected as "PS\nMS", since a plain text edit
    // gives its lines back separated by a single newline. The unset Champ3 is expected empty.
    const std::pair<QWidget*, const char*> textes[] = {
        {f->nom, "DUPONT"}, {f->ordre, "12"}, {f->prenom, "Marie"}, {f->sexe, "F"}, {f->ter_eleve, "e"},
        {f->Lieu, "Lyon"}, {f->departement, "69"}, {f->Nationalite, "Française"}, {f->mail_enf, "marie@ecole.fr"},
        {f->type_responsable, "Mme"}, {f->Nom_Responsable, "DUPONT Anne"}, {f->Ter_responsable, "e"},
        {f->NomPere, "DUPONT"}, {f->NomMere, "MOREAU"}, {f->num_rue, "3"}, {f->adresse, "rue des Lilas"},
        {f->rue, "Le Bourg"}, {f->Ville, "LYON"}, {f->code_postal, "69001"}, {f->telephone, "0478000000"},
        {f->fratrie, "2"}, {f->urgence, "M. MOREAU"}, {f->telephone_urg, "0600000000"}, {f->medecin, "Dr HOUSE"},
        {f->AdrMed, "1 place Bellecour"}, {f->TravPere, "0401"}, {f->TravMere, "0402"}, {f->assurance, "MAIF"},
        {f->contrat, "A-12"}, {f->enseignant, "MARTIN Paul"}, {f->classe, "CP"}, {f->cours, "CP-A"},
        {f->Vitesse, "Standard"}, {f->scolarite, "PS\nMS"}, {f->nourrice, "Mme NOUNOU"}, {f->Accompa, "sa grand-mère"},
        {f->prof_pere, "Boulanger"}, {f->Num_pere, "21"}, {f->Prof_mere, "Infirmière"}, {f->Num_mere, "43"},
        {f->Champ1, "Goûter"}, {f->CHAMP2, "libre 2"}, {f->Champ3, ""}, {f->observ, "Rien"}, {f->Text1, "0"},
    };
    for (const auto& [boite, attendu] : textes)
        EXPECT_EQ(ui::caption(boite), QString::fromUtf8(attendu)) << qPrintable(boite->objectName());
    // The pickers show the day first, whereas the SQL literal has the month first: #9/1/2025# is
    // the first of September and reads 01/09/2025 here.
    EXPECT_EQ(f->naissance->text(), QStringLiteral("14/02/2020"));
    EXPECT_EQ(f->inscript->text(), QStringLiteral("01/09/2025"));
    EXPECT_TRUE(f->electeur->isChecked());
    EXPECT_TRUE(f->cantine->isChecked());
    EXPECT_TRUE(f->Check1->isChecked());
    EXPECT_FALSE(f->garderiem->isChecked());
    EXPECT_FALSE(f->retard_scol->isChecked());
    EXPECT_EQ(f->ongletRens->count(), 6);
    EXPECT_EQ(f->ongletRens->tabText(3), QStringLiteral("Scolarité"));

    // The last record is MARTIN; had the struck-off pupil slipped into the view, ZIDANE would sort
    // after him.
    f->Data1->navigate(ui::vbDataActionMoveLast);
    EXPECT_EQ(f->nom->text(), QStringLiteral("MARTIN"));
    EXPECT_EQ(f->Nomel->caption(), QStringLiteral("MARTIN Paul"));
}

TEST_F(Formulaire, EmptyTableAsksToAdd)
{
    // The box comes up during the load, so its answer has to be queued before charge().
    boites_->answer(ui::vbOK);
    // Starts in list mode to see the empty table bring the mode back to 1. With pupils present the
    // load leaves 2 as it is, as the next test checks.
    ModeAffichage = 2;
    directio* f = charge();
    ASSERT_TRUE(f) << qPrintable(boites_->transcript().join('\n'));
    EXPECT_EQ(boites_->transcript(),
              QStringList{QStringLiteral("MSGBOX PERLINOR | Pour entrer des élèves, cliquez sur la touche AJOUTER -> ok")});
    EXPECT_EQ(ModeAffichage, 1);
    EXPECT_TRUE(f->ongletRens->isHidden());
    EXPECT_TRUE(f->RensGen->isVisible());
    // The caption is name, space, first name: with no pupil both parts are empty and the space
    // alone remains.
    EXPECT_EQ(f->Nomel->caption(), QStringLiteral(" "));
    EXPECT_EQ(f->AfSel1->caption(), QString());
}

TEST_F(Formulaire, ModeTwoAtLoadStillShowsTheRecordPanel)
{
    // The mode and the panel on screen may differ just after a load: ModeAffichage keeps its 2
    // while the record panel is the one shown. Code that deduces the visible panel from the mode
    // has to allow for this.
    troisEleves();
    ModeAffichage = 2;
    directio* f = charge();
    EXPECT_EQ(ModeAffichage, 2);
    EXPECT_TRUE(f->RensGen->isVisible());
    EXPECT_TRUE(f->ListeDesEleves2->isHidden());
}

TEST_F(Formulaire, FreeFieldCaptions)
{
    troisEleves();
    const QString parascol = Donnees + QStringLiteral("parascol.ini");
    // The labels file is a run of records read by position. The four free fields take records 8 to
    // 11, so a file of seven has nothing for them and the defaults "Divers 1" to "Divers 4" stay.
    QByteArray sept;
    for (int i = 1; i <= 7; ++i)
        sept += FicheLibelle{QStringLiteral("En-tête")}.write();
    // No labels file, or an earlier version's of seven records: the default captions.
    for (const bool septLibelles : {false, true}) {
        SCOPED_TRACE(septLibelles);
        if (septLibelles)
            root_.writeFile(parascol, sept);
        directio* f = charge();
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(f->Divers[size_t(i)]->text(), QStringLiteral("Divers %1").arg(i + 1));
        EXPECT_EQ(f->Divers[0]->objectName(), QStringLiteral("Divers1"));
        // The captions are read at load time, so the form is unloaded before the next turn writes
        // the file and loads it again.
        ui::Forms::clear();
    }

    QByteArray treize = sept;
    // Six more records after the seven: "Goûter" is record 8 and goes to Divers[0], the empty one
    // is record 9 for Divers[1], and "Allergies" is record 11 for Divers[3].
    for (const char* l : {"Goûter", "", "Piscine", "Allergies", "", ""})
        treize += FicheLibelle{QString::fromUtf8(l)}.write();
    root_.writeFile(parascol, treize);
    directio* f = charge();
    // Labels keep the padding of their fixed 50-character field. An empty label in a full-length
    // file therefore gives 50 spaces, and does not bring back the default caption.
    EXPECT_EQ(f->Divers[0]->text(), QStringLiteral("Goûter").leftJustified(50));
    EXPECT_EQ(f->Divers[1]->text(), QString(50, QLatin1Char(' ')));
    EXPECT_EQ(f->Divers[3]->text(), QStringLiteral("Allergies").leftJustified(50));
}

TEST_F(Formulaire, TeacherChooserHoldsTheTeachersWithAClass)
{
    // Two teachers, one of them with "Sans classe" in place of a class: the chooser has to drop
    // ZOLA and keep one entry. The record takes the first name first, while the chooser shows the
    // family name first.
    root_.writeFile(Donnees + QStringLiteral("listens2.ini"),
                    FicheEnseignant{QStringLiteral("Paul"), QStringLiteral("MARTIN"), QStringLiteral("CM2"), {}}.write()
                        + FicheEnseignant{QStringLiteral("Anne"), QStringLiteral("ZOLA"), QStringLiteral("Sans classe"), {}}.write());
    troisEleves();
    directio* f = charge();
    ASSERT_EQ(f->classec->count(), 1);
    EXPECT_EQ(f->classec->itemText(0), QStringLiteral("MARTIN Paul"));
    EXPECT_EQ(f->niveau->count(), 0);
    EXPECT_TRUE(f->classec->isHidden());
}

TEST_F(Formulaire, ListModeAndBack)
{
    troisEleves();
    directio* f = charge();
    // Leaves the form on MARTIN before opening the list, so that finding BERNARD after F4 shows a
    // real move to the first record.
    f->Data1->navigate(ui::vbDataActionMoveLast);
    f->listeleve->trigger(); // F3
    EXPECT_EQ(ModeAffichage, 2);
    EXPECT_EQ(ModeSauvegardeChamps, 1);
    EXPECT_TRUE(f->RensGen->isHidden());
    EXPECT_TRUE(f->ListeDesEleves2->isVisible());
    // A first visit without affiche.ini: name and first name, without a question.
    EXPECT_TRUE(plat::fileExists(Donnees + QStringLiteral("affiche.ini")));
    EXPECT_EQ(f->ListeDesEleves->text(0, 0), QStringLiteral("Nom"));
    EXPECT_EQ(f->ListeDesEleves->text(0, 1), QStringLiteral("Prénom"));
    EXPECT_EQ(f->ListeDesEleves->columnCount(), 2); // one column per chosen field

    // F4 comes back on the first pupil, not on the last one looked at.
    f->formeleve->trigger();
    EXPECT_EQ(ModeAffichage, 1);
    EXPECT_TRUE(f->RensGen->isVisible());
    EXPECT_TRUE(f->ListeDesEleves2->isHidden());
    EXPECT_EQ(f->nom->text(), QStringLiteral("BERNARD"));

    // The buttons are the other way in and out. Unlike F4, retform keeps the current record: Data1
    // is moved to MARTIN while the list is open, and MARTIN is what the record panel then shows.
    f->Command1->click();
    EXPECT_TRUE(f->ListeDesEleves2->isVisible());
    f->Data1->navigate(ui::vbDataActionMoveLast);
    f->retform->click();
    EXPECT_TRUE(f->RensGen->isVisible());
    EXPECT_EQ(f->nom->text(), QStringLiteral("MARTIN")) << "the pupil reached stays shown";
    EXPECT_TRUE(boites_->transcript().isEmpty());
}

// A list that cannot be built (its file refused by a full disk) says why and leaves its panel
// hidden.
TEST_F(Formulaire, AFailedListLeavesItsPanelHidden)
{
    troisEleves();
    directio* f = charge();
    // A first visit with room on the disk gets the field choice written, so that the later refusal
    // falls on the list's own file.
    f->PasseEnModeListe(); // affiche.ini written
    f->formeleve->trigger();
    ASSERT_TRUE(f->ListeDesEleves2->isHidden());
    boites_->answer(ui::vbOK);
    {
        // The disk is full for as long as this object lives. The block ends it before the messages
        // are checked and the list is tried again.
        DiskFull plein(FullDisk::FolderLimit, Donnees, 0);
        f->PasseEnModeListe();
    }
    ASSERT_EQ(boites_->transcript().size(), 1);
    // 61 is Visual Basic's error number for a full disk, so the box has to name the real cause and
    // not some later failure.
    EXPECT_TRUE(boites_->transcript().front().contains(QStringLiteral("61")))
        << boites_->transcript().front().toStdString();
    // After the failure the mode already says list, yet neither panel is visible. Asking for the
    // list again has to work from that state.
    EXPECT_EQ(ModeAffichage, 2);
    EXPECT_TRUE(f->RensGen->isHidden());
    EXPECT_TRUE(f->ListeDesEleves2->isHidden());
    // With room again the list shows.
    f->PasseEnModeListe();
    EXPECT_TRUE(f->ListeDesEleves2->isVisible());
}

TEST_F(Formulaire, DoubleClickOpensThePupilOfTheRow)
{
    troisEleves();
    directio* f = charge();
    f->PasseEnModeListe();
    // The rows as the list view lays them: row k is the k-th pupil of the selection.
    ASSERT_EQ(f->ListeDesEleves->rowCount(), 4);
    // The grid has four rows for three pupils because row 0 holds the headings. Row 3 is MARTIN,
    // row 2 DUPONT and row 1 BERNARD; a double-click on the headings is expected to land on the
    // first pupil.
    const struct {
        int rang;
        const char* nom;
    } cas[] = {{3, "MARTIN"}, {2, "DUPONT"}, {1, "BERNARD"}, {0, "BERNARD"}};
    for (const auto& c : cas) {
        // Each double-click ends in record mode, so the list state is put back by hand, without
        // rebuilding the list. Starting from MARTIN means that BERNARD and DUPONT can be reached
        // only by a move.
        f->Data1->navigate(ui::vbDataActionMoveLast);
        f->ListeDesEleves2->show();
        f->RensGen->hide();
        ModeAffichage = 2;
        // Emitting the signal does not select anything, as a real double-click would, so the
        // current cell is set first and its index passed on.
        f->ListeDesEleves->setCurrentCell(c.rang, 0);
        emit f->ListeDesEleves->doubleClicked(f->ListeDesEleves->currentIndex());
        EXPECT_EQ(f->nom->text(), QString::fromUtf8(c.nom)) << c.rang;
        EXPECT_EQ(ModeAffichage, 1);
        EXPECT_TRUE(f->RensGen->isVisible());
        EXPECT_TRUE(f->ListeDesEleves2->isHidden());
    }
    // The record reached is open for editing: what is typed is kept when another is shown.
    f->nom->setText(QStringLiteral("BERNARD-ROUX"));
    // Leaving the record is what saves it. The lookup then uses the new name, and finding Léa
    // under it proves that her own row was changed and no new one made.
    f->Data1->navigate(ui::vbDataActionMoveNext);
    EXPECT_EQ(champ("BERNARD-ROUX", "Prénom").toString(), QStringLiteral("Léa"));
}

// The list shown, then another program adds a pupil sorting first, or deletes the row before:
// a double-click on DUPONT's row opens DUPONT, never the pupil now at that line.
TEST_F(Formulaire, DoubleClickOpensThePupilTheRowShowedWhateverAnotherProgramDid)
{
    // DUPONT is second when the list is built. With ABADIE added he becomes third and position 2
    // is BERNARD; with BERNARD deleted he becomes first and position 2 is MARTIN. Opening by
    // position would therefore show the wrong pupil in both cases.
    const struct {
        const char* nom;
        const char* sql;
    } cas[] = {
        {"a pupil sorting first added",
         "INSERT INTO eleves (Nom, Prénom, Naissance, Classe, Sélection) VALUES ('ABADIE', 'Eliott', #1/1/2020#, "
         "'CP', 0)"},
        {"the row before deleted", "DELETE FROM eleves WHERE Nom = 'BERNARD'"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        // troisEleves() inserts its pupils anew, so the table is emptied first; otherwise the
        // second turn would have each of them twice.
        base_->execute(QStringLiteral("DELETE FROM eleves"));
        troisEleves();
        directio* f = charge();
        f->PasseEnModeListe();
        const QString ligne = f->ListeDesEleves->text(2, 0);
        ASSERT_TRUE(ligne.startsWith(QStringLiteral("DUPONT"))) << ligne.toStdString();
        // Changes the table behind the form's back, after the list has been filled and before the
        // row is clicked. The order of these steps is the whole point of the test.
        base_->execute(QString::fromUtf8(c.sql));
        f->ListeDesEleves->setCurrentCell(2, 0);
        emit f->ListeDesEleves->doubleClicked(f->ListeDesEleves->currentIndex());
        EXPECT_EQ(f->nom->text(), QStringLiteral("DUPONT"));
        // Opening a pupil must not count as an edit, or the next move would write a record nobody
        // touched.
        EXPECT_FALSE(f->Data1->DataChanged());
        ui::Forms::clear();
    }
}

TEST_F(Formulaire, PanelsPlacedOnTheScreen)
{
    troisEleves();
    directio* f = charge();
    const int l = ui::screenWidth();
    const int h = ui::screenHeight();
    // The panels are placed from reference sizes that differ from their own: 9500 by 7000 here
    // against a panel of 9375 by 6015. Changing a panel's size therefore does not by itself change
    // where it is put.
    EXPECT_EQ(ui::left(f->RensGen), (l - 9500) / 2);
    EXPECT_EQ(ui::top(f->RensGen), (h - 7000) / 2);
    EXPECT_EQ(ui::width(f->RensGen), 9375);
    EXPECT_EQ(ui::height(f->RensGen), 6015);
    EXPECT_EQ(ui::left(f->ListeDesEleves2), (l - 9255) / 2);
    EXPECT_EQ(ui::top(f->ListeDesEleves2), (h - 6500) / 2);
    EXPECT_EQ(ui::width(f->CadreImpression), 9255);
    EXPECT_EQ(ui::height(f->CadreImpression), 5415);
    EXPECT_EQ(ui::width(f->OngletTri1), 9000);
    EXPECT_EQ(ui::height(f->OngletTri1), 4515);

    // Hiding and showing act on the panel that ModeAffichage designates, here the record panel of
    // mode 1.
    f->MasquePanneauCourant();
    EXPECT_TRUE(f->RensGen->isHidden());
    f->AffichePanneauCourant();
    EXPECT_TRUE(f->RensGen->isVisible());
    // Mode 0 designates no panel, so the same call has to leave the record panel visible.
    ModeAffichage = 0;
    f->MasquePanneauCourant();
    EXPECT_TRUE(f->RensGen->isVisible());
}

TEST_F(Formulaire, HoverHelp)
{
    troisEleves();
    directio* f = charge();
    const QString aideNom =
        QStringLiteral("Nom de l'élève. Il sera toujours écrit en majuscules, même si vous ne le faites pas.");
    // The full help text goes to the Pann caption, while the tooltip keeps its first sentence with
    // the space that follows it. A control may also have no tooltip at all, as the tab control
    // below.
    EXPECT_EQ(tag(f, "nom"), aideNom);
    EXPECT_EQ(f->nom->toolTip(), QStringLiteral("Nom de l'élève. "));
    EXPECT_EQ(f->ongletRens->toolTip(), QString());
    EXPECT_EQ(f->telephone->toolTip(), QStringLiteral("N° de téléphone"));
    EXPECT_EQ(tag(f, "ter_élève"),
              QStringLiteral("Se remplit normalement automatiquement en fonction du choix précédent.  \"e\" pour une "
                             "fille, rien pour un garçon. Sert lors de publipostage pour les accords."));

    // From the middle of nom towards its left edge.
    const int hNom = ui::height(f->nom);
    // Half the height keeps the pointer away from the top and bottom edges, so the horizontal
    // position alone is tested. The border is 100 wide and includes its limit: 101 still shows the
    // help, 100 clears it.
    f->mouseMoveOn(f->nom, 600, hNom / 2);
    EXPECT_EQ(f->Pann->caption(), aideNom);
    f->mouseMoveOn(f->nom, 101, hNom / 2);
    EXPECT_EQ(f->Pann->caption(), aideNom);
    f->mouseMoveOn(f->nom, 100, hNom / 2);
    EXPECT_EQ(f->Pann->caption(), QString());
    // Data1 has no help text: Pann stays as it was.
    f->mouseMoveOn(f->nom, 600, hNom / 2);
    f->mouseMoveOn(f->Data1, 600, 200);
    EXPECT_EQ(f->Pann->caption(), aideNom);

    // Real pointer moves: the empty area of a tab speaks for the tab control, a multi-line
    // box's viewport for the box, and the move goes no further than the control under it.
    f->ongletRens->setCurrentIndex(2);
    QWidget* pageUrgences = f->ongletRens->widget(2);
    survol(pageUrgences, QPoint(pageUrgences->width() - 20, pageUrgences->height() - 20));
    EXPECT_EQ(f->Pann->caption(), tag(f, "ongletRens"));
    // Qt delivers pointer events over a text edit to its viewport, a child widget, so the help has
    // to be traced from there back to the box.
    survol(f->AdrMed->viewport(), QPoint(f->AdrMed->viewport()->width() / 2, f->AdrMed->viewport()->height() / 2));
    EXPECT_EQ(f->Pann->caption(), QStringLiteral("Adresse, entrée automatiquement si on a choisi dans la base. "));
    // TravMère answers a button press, not a move.
    const QPoint milieu(f->TravMere->width() / 2, f->TravMere->height() / 2);
    survol(f->TravMere, milieu);
    EXPECT_EQ(f->Pann->caption(), QStringLiteral("Adresse, entrée automatiquement si on a choisi dans la base. "));
    survol(f->TravMere, milieu, QEvent::MouseButtonPress);
    EXPECT_EQ(f->Pann->caption(), QStringLiteral("Téléphone au travail de la mère."));
    // Close to the panel's corner the pointer is in the border, which clears the help, just as it
    // does for a box.
    survol(f->RensGen, QPoint(5, f->RensGen->height() - 5));
    EXPECT_EQ(f->Pann->caption(), QString());
    // survol() takes pixels, hence the division: the point is 300 twips down from the top, clear
    // of the border.
    survol(f->RensGen, QPoint(f->RensGen->width() - 30, 300 / ui::TwipsPerPixel));
    EXPECT_EQ(f->Pann->caption(), tag(f, "RensGen"));
    survol(f->Pann, QPoint(f->Pann->width() / 2, f->Pann->height() / 2));
    EXPECT_EQ(f->Pann->caption(), QStringLiteral("La présente aide."));

    // The list panel's button takes the focus when the pointer crosses it.
    f->PasseEnModeListe();
    f->mouseMoveOn(f->retform, 300, 200);
    // focusWidget() gives the child last given the focus within the form, so the check does not
    // depend on the window being the active one.
    EXPECT_EQ(f->focusWidget(), f->retform);
    f->nom->setFocus();
    f->mouseMoveOn(f->ListeDesEleves, 300, 200); // its flag keeps the focus where it is
    EXPECT_EQ(f->focusWidget(), f->nom);
}

TEST_F(Formulaire, ForcedUpdateRecomputesAndRebuildsTheAttendanceFile)
{
    troisEleves();
    ajoute({"NCLEVEL", "Jean", QDate(2015, 1, 1), "n.c."});
    // NCLEVEL starts with values that must survive: with the class "n.c." there is nothing to
    // compute from, so both fields have to come out unchanged.
    base_->execute(QStringLiteral("UPDATE eleves SET Vitesse = 'Standard', Retard_scol = True WHERE Nom = 'NCLEVEL'"));
    // MARTIN and BERNARD start with values that are wrong on purpose, so that correct ones
    // afterwards can come only from the recalculation.
    base_->execute(QStringLiteral("UPDATE eleves SET Vitesse = 'faux', Retard_scol = True"
                                  " WHERE Nom = 'MARTIN' OR Nom = 'BERNARD'"));
    directio* f = charge();
    // NCLEVEL sorts after MARTIN and is now the last of the roll. The update goes through the
    // pupils, and the form has to be found on him again afterwards.
    f->Data1->navigate(ui::vbDataActionMoveLast);
    f->ForMiAJ->trigger();
    EXPECT_TRUE(boites_->transcript().isEmpty()) << qPrintable(boites_->transcript().join('\n'));
    // School year 2026 - 2027: CE1 born 2019 is standard, MS born 2022 is standard.
    EXPECT_EQ(champ("MARTIN", "Vitesse").toString(), QStringLiteral("Standard"));
    EXPECT_EQ(champ("MARTIN", "Retard_scol").toInt(), 0);
    EXPECT_EQ(champ("BERNARD", "Vitesse").toString(), QStringLiteral("Standard"));
    EXPECT_EQ(champ("NCLEVEL", "Vitesse").toString(), QStringLiteral("Standard"));
    // A true Yes/No field reads as -1 in this kind of database, and a false one as 0.
    EXPECT_EQ(champ("NCLEVEL", "Retard_scol").toInt(), -1);
    // The attendance file holds every pupil of the table; the form stays on the pupil it showed.
    EXPECT_EQ(plat::fileLen(Donnees + QStringLiteral("ELEVES2.PRS")) % FicheAssiduite::Length, 0);
    EXPECT_GE(plat::fileLen(Donnees + QStringLiteral("ELEVES2.PRS")) / FicheAssiduite::Length, 4);
    EXPECT_EQ(f->nom->text(), QStringLiteral("NCLEVEL"));
    EXPECT_EQ(f->FicheModifiee, 0);
}

// The forced update on a disk full at points along it: the derived fields of every pupil are
// written or none, the attendance file is missing as before or whole, and the box says a full
// disk, never a syntax error, nor « rien n'a pu » once the pupils' fields are written.
TEST_F(Formulaire, ForcedUpdateOnAFullDiskWritesEveryPupilOrNoneAndSaysSo)
{
    constexpr int Nombre = 60;
    // The number is padded to two digits, giving ELEVE00 to ELEVE59. The pointer from constData()
    // belongs to a temporary that lives until the end of the statement, long enough for ajoute()
    // to copy it.
    for (int i = 0; i < Nombre; ++i)
        ajoute({QStringLiteral("ELEVE%1").arg(i, 2, 10, QLatin1Char('0')).toUtf8().constData(), "Jean",
                QDate(2019, 6, 1), "CE1"});
    // The room left on the disk varies so that the refusal falls at different points of the
    // update, or not at all. The checks below therefore accept several outcomes, but hold each to
    // its own rules.
    const struct {
        FullDisk kind;
        qint64 place;
    } cas[] = {{FullDisk::FileSizeLimit, 0},     {FullDisk::FileSizeLimit, 4096}, {FullDisk::FileSizeLimit, 16384},
               {FullDisk::FileSizeLimit, 40000}, {FullDisk::FolderLimit, 0},      {FullDisk::FolderLimit, 30000},
               {FullDisk::FolderLimit, 60000}};
    const QString prs = Donnees + QStringLiteral("ELEVES2.PRS");
    for (const auto& c : cas) {
        SCOPED_TRACE(std::string(nameOf(c.kind)) + " " + std::to_string(c.place));
        // Marks every pupil, so that the count afterwards tells how far the update went: 0 when
        // all were rewritten, 60 when none was.
        base_->execute(QStringLiteral("UPDATE eleves SET Vitesse = 'faux'"));
        // An earlier turn may have rebuilt the file. It has to be gone for its presence to mean
        // that this turn made it.
        if (plat::fileExists(prs))
            plat::kill(CheminEssai(prs));
        directio* f = charge();
        boites_->answer(ui::vbOK);
        // The transcript grows from turn to turn; remembering its length lets mid() below pick out
        // what this update said.
        const qsizetype vues = boites_->transcript().size();
        {
            // The limit covers the update alone. The form is unloaded and the results are read
            // once there is room again.
            DiskFull plein(c.kind, Donnees, c.place);
            f->ForMiAJ->trigger();
        }
        ui::Forms::clear();
        const int faux = base_->openRecordset(QStringLiteral("SELECT Count(*) FROM eleves WHERE Vitesse = 'faux'"))
                             ->value(0)
                             .toInt();
        // A number in between would mean that the pupils were written one by one and left half
        // done when the disk filled up.
        EXPECT_TRUE(faux == 0 || faux == Nombre) << faux << " pupils left as they were";
        const bool reconstruit = plat::fileExists(prs);
        if (reconstruit) {
            // If the file exists it has to hold all 60 records; a shortened one is not an accepted
            // outcome.
            EXPECT_EQ(plat::fileLen(prs), Nombre * FicheAssiduite::Length);
        }
        const QString dit = boites_->transcript().mid(vues).join(QLatin1Char('\n'));
        // Both parts succeeded, so nothing may have been said and the remaining checks, which
        // concern failures, are skipped.
        if (reconstruit && faux == 0) {
            EXPECT_TRUE(dit.isEmpty()) << qPrintable(dit);
            continue;
        }
        EXPECT_TRUE(dit.contains(QStringLiteral("plein")) || dit.contains(QStringLiteral("n'a pas la place")))
            << qPrintable(dit);
        EXPECT_FALSE(dit.contains(QStringLiteral("syntaxe"), Qt::CaseInsensitive)) << qPrintable(dit);
        // Here the fields were written and the attendance file was not. A message saying that
        // nothing could be done would be untrue, so that wording is reserved for the case where no
        // pupil was changed.
        if (faux == 0) {
            EXPECT_FALSE(dit.contains(QStringLiteral("rien n'a pu"))) << qPrintable(dit);
        }
    }
}

TEST_F(Formulaire, ForcedUpdateOfAnEmptySelectionStillRebuilds)
{
    // This answer is for the box the empty table brings up at load. The transcript still holding
    // one entry at the end shows that the update asked nothing more.
    boites_->answer(ui::vbOK);
    directio* f = charge();
    f->ForMiAJ->trigger();
    EXPECT_TRUE(plat::fileExists(Donnees + QStringLiteral("ELEVES2.PRS")));
    EXPECT_EQ(boites_->transcript().size(), 1);
}

TEST_F(Formulaire, ValidateHidesThePhotoFrame)
{
    troisEleves();
    directio* f = charge();
    f->cadrephoto->show();
    // The move from BERNARD to DUPONT closes the frame, which would otherwise stay open over
    // another pupil's record.
    f->Data1->navigate(ui::vbDataActionMoveNext);
    EXPECT_TRUE(f->cadrephoto->isHidden());
    EXPECT_EQ(f->nom->text(), QStringLiteral("DUPONT"));
}

TEST_F(Formulaire, CancelOutsideAnAdditionDropsWhatWasTyped)
{
    troisEleves();
    directio* f = charge();
    f->Data1->navigate(ui::vbDataActionMoveLast);
    f->prenom->setText(QStringLiteral("Pierre"));
    // Puts the button in a disabled state by hand, so that finding it enabled afterwards shows
    // that the cancel turned it back on.
    f->ajouter->setEnabled(false);
    f->Annulent->click();
    EXPECT_TRUE(boites_->transcript().isEmpty());
    // The cancel goes back to the first pupil. An ordinary move would have saved "Pierre" on
    // leaving MARTIN, so the typed text has to be dropped before the record changes; the stored
    // first name is checked for this.
    EXPECT_EQ(f->nom->text(), QStringLiteral("BERNARD"));
    EXPECT_TRUE(f->ajouter->isEnabled());
    EXPECT_EQ(f->AjoutEnCours, 0);
    EXPECT_EQ(champ("MARTIN", "Prénom").toString(), QStringLiteral("Paul"));

    // Stopped by an empty answer, the addition says so.
    boites_->answer(ui::vbOK);
    // At 0 the cancel counts as not asked for by the user, which is the case that has to be
    // explained in a box; the click above stayed silent.
    f->AnnulationVolontaire = 0;
    f->AnnuleNouvelleFiche();
    EXPECT_EQ(boites_->transcript().value(0),
              QStringLiteral("MSGBOX  Annulation de fiche | Entrée vide,fiche annulée... -> ok"));
}

TEST_F(Formulaire, ReenrolmentPutsThePupilBackOnTheRoll)
{
    troisEleves();
    directio* f = charge();
    // The new source takes effect at Refresh(), which runs the query and lands on ZIDANE, its one
    // pupil.
    f->Data1->setRecordSource(QStringLiteral("select * from eleves where Sélection = 2"));
    f->Data1->Refresh();
    f->Deradie2->show();
    f->Deradie2->click();
    EXPECT_EQ(champ("ZIDANE", "Sélection").toInt(), 0);
    EXPECT_EQ(f->FicheModifiee, 1);
    // ZIDANE no longer matches the query, but the recordset is not run again by the click, so he
    // stays on screen until the next Refresh().
    EXPECT_EQ(f->nom->text(), QStringLiteral("ZIDANE"));

    // An empty struck-off view: nobody to re-enrol, nothing said.
    f->Data1->Refresh();
    ASSERT_TRUE(f->Data1->Recordset()->isEOF());
    // Put back to 0 so that the last check sees the click set it again, even with nobody to
    // re-enrol.
    f->FicheModifiee = 0;
    f->Deradie2->click();
    EXPECT_TRUE(boites_->transcript().isEmpty());
    EXPECT_EQ(f->FicheModifiee, 1);
}

TEST_F(Formulaire, ClearingTheRecordPanel)
{
    troisEleves();
    directio* f = charge();
    f->Data1->navigate(ui::vbDataActionMoveNext); // DUPONT, every box filled
    f->VideFormulaire();
    // These boxes were filled from DUPONT's record, so an empty text shows that the clearing
    // reached them.
    for (QLineEdit* b : {f->nom, f->prenom, f->sexe, f->Lieu, f->departement, f->classe, f->enseignant, f->assurance,
                         f->contrat, f->type_responsable, f->Nom_Responsable, f->Ter_responsable, f->num_rue, f->rue,
                         f->adresse, f->code_postal, f->Ville, f->telephone, f->urgence, f->telephone_urg, f->medecin,
                         f->cours, f->fratrie})
        EXPECT_EQ(b->text(), QString()) << qPrintable(b->objectName());
    // The nationality is the exception: it holds this value after the clearing and not an empty
    // text.
    EXPECT_EQ(f->Nationalite->text(), QStringLiteral("Française"));
    // The other boxes keep their text.
    EXPECT_EQ(f->Vitesse->text(), QStringLiteral("Standard"));
    EXPECT_EQ(f->ordre->text(), QStringLiteral("12"));
    EXPECT_EQ(f->observ->toPlainText(), QStringLiteral("Rien"));
}

TEST_F(Formulaire, UnreadableDatabaseLeavesTheStartModule)
{
    // The connection is closed and released before the file is overwritten, so that no open handle
    // stands in the way and the form meets the new content.
    base_->close();
    base_.reset();
    root_.writeFile(Donnees + QStringLiteral("eleves2000.mdb"), "pas une base");
    ui::Forms::registerForm(QStringLiteral("Depart"), [] { return new FauxDepart(); });
    ui::Forms::load(QStringLiteral("Depart"));
    boites_->answer(ui::vbOK);
    EXPECT_EQ(charge(), nullptr);
    EXPECT_FALSE(ui::Forms::isLoaded(QStringLiteral("directio")));
    // The start module is unloaded once the pupils' form has loaded, not before. After a failed
    // load it is still there, so the user keeps a form to go on from.
    EXPECT_TRUE(ui::Forms::isLoaded(QStringLiteral("Depart")));
    ASSERT_EQ(boites_->transcript().size(), 1);
    // Only the start of the message is compared, which leaves the error number and its wording
    // free.
    EXPECT_TRUE(boites_->transcript()[0].startsWith(QStringLiteral("MSGBOX Perlinor | Erreur n°"))) << qPrintable(boites_->transcript()[0]);
}

TEST_F(Formulaire, EnrolpadProfile)
{
    // The profile makes its database from a template that comes from outside the test tree, so the
    // test is skipped when the folder is not given.
    const QString image = qEnvironmentVariable("PERLINOR_TEMPLATES");
    if (image.isEmpty())
        GTEST_SKIP() << "PERLINOR_TEMPLATES is not set";
    QFile::copy(image + QStringLiteral("/ELEVES2000.M~B"), root_.native(QStringLiteral("C:\\Perlinor\\ELEVES2000.M~B")));
    // Two records: the data folder, then the program folder. The load has to trim the spaces
    // around the first and end both with a backslash, giving "C:\Perlinor\datas\" and
    // "C:\Perlinor\".
    root_.writeFile(QStringLiteral("C:\\ktrep\\perlin32.ini"), FicheConfig{QStringLiteral(" C:\\Perlinor\\datas ")}.write()
                                                                  + FicheConfig{QStringLiteral("C:\\Perlinor")}.write());
    boites_->answer(ui::vbOK); // a new database holds no pupil
    directio* f = charge(ProfilEleves::enrolpad());
    ASSERT_TRUE(f);
    EXPECT_EQ(DossierDonnees, Donnees);
    EXPECT_EQ(DossierProgramme, QStringLiteral("C:\\Perlinor\\"));
    EXPECT_TRUE(plat::fileExists(Donnees + QStringLiteral("diruzo2000.mdb")));
    EXPECT_EQ(boites_->transcript().size(), 1);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Gestion des Elèves préinscrits"));
    EXPECT_EQ(f->Label26->text(), QStringLiteral("Date de préinscription :"));
    EXPECT_EQ(f->Label14->text(), QStringLiteral("Responsable :"));
    // Controls this profile lacks are null pointers, not hidden widgets. Code shared by both
    // profiles has to test them before use.
    EXPECT_EQ(f->Radier, nullptr);
    EXPECT_EQ(f->Deradie2, nullptr);
    EXPECT_EQ(f->mail_enf, nullptr);
    EXPECT_EQ(f->Label48, nullptr);
    EXPECT_EQ(f->control(QStringLiteral("radiés")), nullptr);
    EXPECT_EQ(f->toutsel->text(), QStringLiteral("&Tout sélectionner"));
    ui::Forms::clear();

    // Every pre-enrolled pupil, whatever its standing; no attendance file here.
    auto diruzo = db::Database::open(Donnees + QStringLiteral("diruzo2000.mdb"));
    // With Sélection at 2 ADAM would be left out of the roll, so seeing him proves that this
    // profile's default view has no such filter. He also has no birth date, and the update is
    // still expected to give him "Standard".
    diruzo->execute(QStringLiteral("INSERT INTO eleves (Nom, Prénom, Classe, Sélection) VALUES ('ADAM', 'Eve', 'PS', 2)"));
    diruzo->close();
    f = charge(ProfilEleves::enrolpad());
    EXPECT_EQ(f->nom->text(), QStringLiteral("ADAM"));
    f->ForMiAJ->trigger();
    EXPECT_FALSE(plat::fileExists(Donnees + QStringLiteral("ELEVES2.PRS")));
    diruzo = db::Database::open(Donnees + QStringLiteral("diruzo2000.mdb"));
    auto rs = diruzo->openRecordset(QStringLiteral("eleves"));
    EXPECT_EQ(rs->value(QStringLiteral("Vitesse")).toString(), QStringLiteral("Standard"));

    // "Tous les inscrits" shows the roll, whereas the load showed every record.
    EXPECT_EQ(f->Data1->RecordSource(), QStringLiteral("select * from eleves order by eleves.Nom, eleves.Prénom"));
    // The roll's filter leaves ADAM out, hence the zero counts. The default source has to be
    // restored further down before the list is built, or it would have no pupil.
    f->Command3->click();
    EXPECT_EQ(f->Data1->RecordSource(),
              QStringLiteral("select * from eleves where (eleves.Sélection<>2) order by eleves.Nom, eleves.Prénom"));
    EXPECT_EQ(f->AfSel1->caption(), QStringLiteral("Sélection : \n 0 fiche(s) /  0"));

    // No struck-off option: the option of every pupil stands in its place, under its own
    // caption. No menu opens the field chooser.
    EXPECT_EQ(f->OngletTri->SSOption[2], nullptr);
    EXPECT_EQ(f->OngletTri->SSOption[1]->text(), QStringLiteral("Tous les élèves préinscrits"));
    // Option 3 lies 300 twips below option 1, so option 1 sits in the place just above it that the
    // missing option would take.
    EXPECT_EQ(f->OngletTri->SSOption[1]->y() + ui::twipsToPixels(300), f->OngletTri->SSOption[3]->y());
    EXPECT_EQ(f->control(QStringLiteral("champs")), nullptr);
    EXPECT_EQ(f->chlistepar, nullptr);
    // The list file is the pre-enrolled pupils'.
    f->Data1->setRecordSource(ProfilEleves::enrolpad().sourceParDefaut);
    f->Data1->Refresh();
    f->Command1->click();
    // The file is a title, a blank line, then one line per pupil with a tab after each field, the
    // last one included. Lines end in CR LF and the text is Latin-1.
    EXPECT_EQ(root_.readFile(Donnees + QStringLiteral("~liste.txt")),
              QStringLiteral("Liste des Elèves préinscrits\r\n\r\nADAM\tEve\t\r\n").toLatin1());
    EXPECT_EQ(root_.readFile(Donnees + QStringLiteral("affiche.ini")).size(), 94);

    // The commands that are enrolpad's too; the others perlin2001's alone.
    const std::pair<const char*, bool> objets[] = {
        {"Format1", true},   {"Format298", true}, {"Format2000", true},  {"Word", true},       {"Ftexte", true},
        {"impform", true},   {"Impliste", true},  {"impFormCours", true}, {"ImpListeAff", true}, {"FicPhoto", true},
        {"Photo", true},     {"bcdi", false},     {"bcdi2", false},      {"bcdi3", false},     {"Vcas", false},
        {"ExpJade", false},  {"ConfImp", false},  {"impcolonnes", false}, {"chimpress", false}, {"Impvierge", false},
    };
    for (const auto& [nom, preinscription] : objets)
        EXPECT_EQ(f->findChild<QObject*>(QString::fromUtf8(nom)) != nullptr, preinscription) << nom;
    // The photo dialog offers BMP pictures alone; perlin2001's JPEG ones too.
    const auto filtrePhoto = [this](directio* form) {
        boites_->answer(ui::vbYes);
        boites_->file(QString());
        form->FicPhoto->click();
        return std::pair(boites_->lastFileRequest().filter, boites_->lastFileRequest().fileName);
    };
    EXPECT_EQ(filtrePhoto(f), std::pair(QStringLiteral("*.BMP"), QStringLiteral("*.BMP")));
    // The form is unloaded before the other profile is loaded. The same table of names is then
    // gone through again, and this time each of them has to exist, whatever its flag.
    ui::Forms::clear();
    boites_->answer(ui::vbOK); // no pupil on the roll either
    f = charge();
    for (const auto& [nom, preinscription] : objets)
        EXPECT_NE(f->findChild<QObject*>(QString::fromUtf8(nom)), nullptr) << nom;
    EXPECT_EQ(filtrePhoto(f), std::pair(QStringLiteral("*.BMP;*.JPG"), QStringLiteral("*.BMP;*.JPG")));
}
