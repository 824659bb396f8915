// The template prints: VariImp.ini byte for byte, the blank form in both forms, and the record
// and list panels' print buttons through a template, the predefined sheet or the list view.
#include "formfixture.h"
#include "impressionfixture.h"
#include "kernel/ficheimpression.h"
#include "kernel/fusion.h"
#include "platform/error.h"
#include "platform/files.h"
#include "pupils/printing/formulairevierge.h"
#include "pupils/printing/publipostage.h"
#include "support/rtfcheck.h"
#include "ui/controls.h"
#include "ui/datacontrol.h"
#include <QFile>
#include <QPushButton>

namespace {

// 90 records: those given, blank-padded; the others zero bytes.
QByteArray fichierVariables(const std::map<int, QString>& records)
{
    // The map's keys are record numbers counted from 1, so record n starts at (n - 1) * Length:
    // record 2 fills bytes 120 to 239. Each replacement puts back as many bytes as it takes out,
    // otherwise all the records after it would shift.
    QByteArray b(FicheVariable::Nombre * FicheVariable::Length, '\0');
    for (const auto& [n, texte] : records)
        b.replace(qsizetype(n - 1) * FicheVariable::Length, FicheVariable::Length, FicheVariable{texte}.write());
    return b;
}

// Builds the variables of one pupil in memory, straight from the test database, so their bytes can
// be compared without going through VariImp.ini.
class Variables : public DossierImpression {
protected:
    QByteArray variablesDe(const char* nom) const
    {
        // LectureRecordset reads through *rs, so the recordset has to outlive the call that builds
        // the bytes. The name is bound as a parameter, which lets the tests pass it without
        // quoting.
        auto rs = base_->openRecordset(u8s("select * from eleves where Nom = ?"), {u8s(nom)});
        return VariablesImpression(LectureFiche(LectureRecordset(*rs)), LibellesFiche::lis());
    }
};

// Compares the whole block, so a record that should stay untouched is checked as strictly as one
// that is filled.
TEST_F(Variables, EveryRecordOfAPupilAndTheSchool)
{
    ecoleComplete();
    ajoutePlein();
    // A record given as QString() and a record left out are different things: the first is
    // expected as blanks, the second as zero bytes. Left out are 32, 36, 57 to 69 and 82 to 89.
    // Record 8 keeps the blank in front of its number, and 41 and 42 keep their braces as typed,
    // because escaping belongs to the merge and not to these bytes.
    std::map<int, QString> attendu = {
        {1, u8s("12")},
        {2, u8s("DUPONT")},
        {3, u8s("Élodie")},
        {4, u8s("F")},
        {5, QString()},
        {6, u8s("12/03/2019")},
        {7, u8s("Nîmes")},
        {8, u8s(" 75")},
        {9, u8s("Française")},
        {10, u8s("CP")},
        {11, u8s("ROUX Anne")},
        {12, u8s("est demi-pensionnaire")},
        {13, u8s("ne prend pas le ramassage scolaire")},
        {14, u8s("ne reste pas à la garderie du soir")},
        {15, u8s("reste à la garderie du matin")},
        {16, u8s("PS\r\nMS")},
        {17, u8s("MAIF")},
        {18, u8s("A\\12")},
        {19, u8s("Mme")},
        {20, u8s("DUPONT Hélène")},
        {21, QString()},
        {22, u8s("est noté comme électeur")},
        {23, u8s("3")},
        {24, u8s("Le Bourg")},
        {25, u8s("rue des Écoles")},
        {26, u8s("75005")},
        {27, u8s("PARIS")},
        {28, u8s("01 23 45 67 89")},
        {29, u8s("Mme MÈRE")},
        {30, u8s("Dr Sérieux")},
        {31, u8s("a un retard scolaire")},
        {33, u8s("CP-A")},
        {34, u8s("1 frère")},
        {35, u8s("12/03/2019")},
        {37, u8s("01 02")},
        {38, u8s("01 03")},
        {39, u8s("Mme Nounou")},
        {40, u8s("grand-mère")},
        {41, u8s("voir {dossier}")},
        {42, u8s("2 rue {B}")},
        {43, u8s("Goûter")},
        {44, QString()},
        {45, u8s("Piscine")},
        {46, QString()},
        {47, u8s("Boulanger")},
        {48, u8s("Infirmière")},
        {49, u8s("21")},
        {50, QString()},
        {51, u8s("reste à l'étude du soir")},
        {52, u8s("Standard")},
        {53, QString()},
        {54, QString()},
        {55, u8s("elodie@ecole.fr")},
        {56, u8s("helene@x.fr")},
        {70, u8s("ÉCOLE PUBLIQUE")},
        {71, u8s("ÉCOLE PUBLIQUE")},
        {72, u8s("Les Tilleuls")},
        {73, u8s("1 place de l'église")},
        {74, QString()},
        {75, u8s("75005 PARIS")},
        {76, u8s("01 00 00 00 00")},
        {77, u8s("ecole@paris.fr")},
        {78, u8s("Collation")},
        {79, QString()},
        {80, QString()},
        {81, u8s("Étude")},
        {90, u8s("Mademoiselle")},
    };
    const QByteArray v = variablesDe("DUPONT");
    // 90 records of 120 bytes. Checked apart from the content, so that a wrong size shows as a
    // number and not as two long byte strings.
    EXPECT_EQ(v.size(), 10800);
    EXPECT_EQ(v, fichierVariables(attendu));
    // The same address as record 77, expected in MailEcole as well once the variables are built.
    EXPECT_EQ(MailEcole, u8s("ecole@paris.fr"));
}

// Each row changes one field, rebuilds the variables and looks at one record. The changes add up
// from row to row, so a row may only check a record that depends on its own field.
TEST_F(Variables, CivilityDatesNumbersAndLongTexts)
{
    ajouteVide();
    // The civility compares the exact letter: "F" gives Mademoiselle, while "f", "M" and no value
    // give Monsieur. A number comes out with a blank in front, 0 included, but a null one gives an
    // empty record. The 130 characters of Observ are cut to the 120 a record holds.
    const struct {
        const char* champ;
        QVariant valeur;
        int record;
        QString attendu;
    } cas[] = {
        {"Sexe", u8s("F"), 90, u8s("Mademoiselle")},
        {"Sexe", u8s("f"), 90, u8s("Monsieur")},
        {"Sexe", u8s("M"), 90, u8s("Monsieur")},
        {"Sexe", QVariant(), 90, u8s("Monsieur")},
        {"Naissance", QVariant(), 6, QString()},
        {"Naissance", QVariant(), 35, QString()},
        {"département", 999, 8, u8s(" 999")},
        {"département", 0, 8, u8s(" 0")},
        {"département", QVariant(), 8, QString()},
        {"Cantine", QVariant(), 12, u8s("n'est pas demi-pensionnaire")},
        {"Observ", QString(130, u'o'), 41, QString(120, u'o')},
    };
    for (const auto& c : cas) {
        // A column name cannot be bound as a parameter, so it goes into the text, in brackets; the
        // value is bound, which also carries the null cases. There is no WHERE clause: the update
        // reaches every pupil in the table.
        base_->execute(u8s("UPDATE eleves SET [%1] = ?").arg(u8s(c.champ)), {c.valeur});
        const QByteArray v = variablesDe("MARTIN");
        // Record 90 starts at 89 * 120 = 10680 and is the last 120 bytes of the block.
        EXPECT_EQ(v.mid((c.record - 1) * 120, 120), FicheVariable{c.attendu}.write()) << c.champ;
    }
}

TEST_F(Variables, WrittenWholeThenMerged)
{
    ecoleComplete();
    ajoutePlein();
    // Longer than the 10800 bytes to come: if the file were written over in place, 9200 old bytes
    // would remain at its end and the size check below would fail.
    root_.writeFile(DossierDonnees + QStringLiteral("VariImp.ini"), QByteArray(20000, 'x'));
    // The first line is the program started, the second the keys sent to it afterwards, as the two
    // recorded process lines below show.
    root_.writeFile(DossierDonnees + QStringLiteral("logicimp.ini"), "C:\\WINDOWS\\WRITE.EXE\r\nP\r\n");
    const QString modele = DossierDonnees + QStringLiteral("Lettre.z01");
    // A bar and three digits stand for the record of that number. Record 41 is used because its
    // text has braces, which would open an RTF group if they were copied as they are.
    root_.writeFile(modele, "{\\rtf1\\ansi |090 |003 |002, |070\\par |041}\r\n");
    auto rs = eleves();
    VariablesPublipostage(u8s("1"), modele, LectureFiche(LectureRecordset(*rs)));
    EXPECT_EQ(lis("VariImp.ini").size(), 10800);
    const QByteArray doc = lis("~texte.rtf");
    // The padding of the records is gone, the braces of record 41 are escaped, and accents are
    // single ANSI bytes. The literal is split after the second \xc9 because a hex escape takes in
    // all the hex digits that follow: the C of COLE would become part of it.
    EXPECT_EQ(doc,
              QByteArray("{\\rtf1\\ansi Mademoiselle \xc9lodie DUPONT, \xc9"
                         "COLE PUBLIQUE\\par voir \\{dossier\\}}\r\n"));
    EXPECT_TRUE(RtfBienForme(doc));
    EXPECT_EQ(root_.processes().lines(),
              (QStringList{u8s("START C:\\WINDOWS\\WRITE.EXE | C:\\datas\\~texte.rtf"), u8s("SENDKEYS P")}));

    // Variables that cannot be written: nothing merged, nothing started.
    root_.processes().clear();
    // The file has to go first, since the next line needs its name for a folder. With a folder
    // called VariImp.ini in place, the variables cannot be written.
    QFile::remove(root_.native(DossierDonnees + QStringLiteral("VariImp.ini")));
    root_.writeFile(DossierDonnees + QStringLiteral("VariImp.ini\\x"), "x");
    // Removes the document of the first merge; its absence after the failure then proves that no
    // merge took place.
    QFile::remove(root_.native(DossierDonnees + QStringLiteral("~texte.rtf")));
    EXPECT_THROW(VariablesPublipostage(u8s("1"), modele, LectureFiche(LectureRecordset(*rs))), plat::Error);
    EXPECT_FALSE(plat::fileExists(DossierDonnees + QStringLiteral("~texte.rtf")));
    EXPECT_TRUE(root_.processes().lines().isEmpty());
}

// The trailing blank is part of the line: the text form is compared byte for byte.
const QString Tirets = QStringLiteral("------------------------------------------- ");

// Fields read by name pupil after pupil, in one order, then another: each read gives what the
// recordset gives for that name, an unknown name failing as the recordset fails.
TEST_F(Variables, FieldsReadByNameInAnyOrder)
{
    ajoutePlein();
    ajouteVide();
    auto rs = eleves();
    // One reader serves for the whole test while the recordset moves beneath it, so whatever it
    // remembers from one read must still hold on another row and in another order.
    const LectureChamp champ = LectureRecordset(*rs);
    // The second order repeats the first. The third changes the case of a name, puts an unknown
    // one in the middle and reads Nom twice running; the fourth is shorter and begins with another
    // field. A reader that trusted the position of the previous read would return the wrong column
    // here.
    const QStringList ordres[] = {
        {u8s("Nom"), u8s("Prénom"), u8s("Ordre"), u8s("Naissance")},
        {u8s("Nom"), u8s("Prénom"), u8s("Ordre"), u8s("Naissance")},
        {u8s("Prénom"), u8s("NOM"), u8s("Inconnu"), u8s("Naissance"), u8s("Nom"), u8s("Nom")},
        {u8s("Naissance"), u8s("Prénom")},
    };
    for (const QStringList& ordre : ordres) {
        // Going back to the first row for each order makes the change of order fall between the
        // last pupil and the first.
        for (rs->MoveFirst(); !rs->isEOF(); rs->MoveNext()) {
            for (const QString& nom : ordre) {
                if (rs->fieldIndex(nom) < 0)
                    EXPECT_THROW(champ(nom), std::exception) << nom.toStdString();
                else
                    EXPECT_EQ(champ(nom), rs->value(nom)) << nom.toStdString();
            }
        }
    }
}

// The text form is compared whole. The RTF form is checked by its beginning, its end, its number
// of lines and one passage from the middle.
TEST_F(Variables, BlankFormInBothForms)
{
    ecoleComplete();
    // The name comes back without its folder; the file itself is in the data folder.
    EXPECT_EQ(EcritFormulaireVierge(FormeImpression::Texte), QStringLiteral("impvierge.txt"));
    EXPECT_EQ(lis("impvierge.txt"),
              lignesAnsi({u8s("ÉCOLE PUBLIQUE Les Tilleuls"),
                          u8s("1 place de l'église"),
                          u8s("75005 PARIS"),
                          u8s("01 00 00 00 00"),
                          u8s("ecole@paris.fr"),
                          u8s(" "),
                          u8s("Nom et Prénom: "),
                          u8s("Numéro d'ordre :(à remplir par l'école) "),
                          u8s("Adresse électronique : "),
                          u8s("Date d'inscription : (à remplir par la Mairie)"),
                          u8s("Sexe :"),
                          u8s("Nationalité :"),
                          u8s("Date de Naissance :"),
                          u8s("Lieu de naissance (+ dépt):"),
                          Tirets,
                          u8s("Responsable :"),
                          u8s("Adresse électronique du responsable: "),
                          u8s("Adresse :"),
                          QString(),
                          QString(),
                          u8s("Téléphone :"),
                          u8s("Nom du Père :"),
                          u8s("Nom de la Mère :"),
                          u8s("Frères et soeurs :"),
                          u8s("Pour contacter le père : "),
                          u8s("Pour contacter la mère : "),
                          Tirets,
                          u8s("Urgences : "),
                          QString(),
                          u8s("Médecin traitant (+tél. et adr.) :"),
                          QString(),
                          Tirets,
                          u8s("Sera demi-pensionnaire :"),
                          u8s("Prendra le Ramassage Scolaire :"),
                          u8s("Restera à la garderie du matin :"),
                          u8s("Restera à la garderie du soir :"),
                          u8s("Restera à l'étude du soir :"),
                          Tirets,
                          u8s("Classe fréquentée : (à remplir par l'école)"),
                          u8s("Enseignant : (à remplir par l'école)"),
                          u8s("Niveau dans la classe : (à remplir par l'école)"),
                          u8s("Cursus scolaire  (à remplir par l'école):"),
                          QString(),
                          Tirets,
                          u8s("Assurance :"),
                          u8s(" - N° de police : "),
                          Tirets,
                          u8s("Nourrice : "),
                          u8s("Accompagnateur : "),
                          u8s("Profession du père : "),
                          u8s("Profession de la mère : "),
                          u8s("Observations : "),
                          u8s(" "),
                          u8s(" ")}));

    EXPECT_EQ(EcritFormulaireVierge(FormeImpression::Rtf), QStringLiteral("impvierge.rtf"));
    const QByteArray rtf = lis("impvierge.rtf");
    // The strings are raw, so each backslash is one byte of the document. Accents are expected in
    // two spellings: \'e9 in the address, the plain ANSI byte in the school's name.
    EXPECT_TRUE(rtf.startsWith(
        lignesAnsi(DocumentRtf::EnteteStandard())
        + lignesAnsi({u8s(R"(\deflang1036\pard\tx1278\tx3834\tx5964\plain\f6\fs20\b\i )"
                          R"(ÉCOLE PUBLIQUE Les Tilleuls\par )"),
                      u8s(R"(1 place de l'\'e9glise\par )"), u8s(R"(75005 PARIS\par )"), u8s(R"(01 00 00 00 00\par )"),
                      u8s(R"(ecole@paris.fr\par)"),
                      u8s(R"(\pard\qc\tx1278\tx3834\tx5964\plain\f5\fs24\b\i\ul Fiche individuelle)")})));
    EXPECT_TRUE(
        rtf.endsWith(lignesAnsi({u8s(R"(\par \plain\f5\fs20\i profession de la mère : \plain\f4\fs20 \tab )"),
                                 u8s(R"(\par \plain\f5\fs20\i Observations diverses: \plain\f4\fs20 \tab \par )"),
                                 DocumentRtf::QueueStandard()})));
    // 98 line ends in all. A line lost or added between the checked beginning and end would show
    // up here.
    EXPECT_EQ(rtf.count("\r\n"), 5 + 5 + 87 + 1);
    EXPECT_TRUE(rtf.contains(lignesAnsi({u8s(R"(\par \tab \plain\f5\fs20\i )"), u8s("Nom du père : "),
                                         u8s(R"(\par \tab \plain\f5\fs20\i )"), u8s("Nom de la mère : ")})));
    EXPECT_TRUE(RtfBienForme(rtf));
    // Each kind replaces only its own file.
    EXPECT_TRUE(plat::fileExists(DossierDonnees + QStringLiteral("impvierge.txt")));
}

// Drives the loaded form through its print buttons, with scripted answers to the dialogs, then
// reads the documents written and the programs started.
class BoutonsImpression : public FormulaireEleves {
protected:
    void SetUp() override
    {
        FormulaireEleves::SetUp();
        // Cleared before the form loads, so that no selection from an earlier test narrows the
        // pupils it shows.
        ClauseSelection.clear();
        ecoleComplete();
        ajoutePlein(*base_, "ALBERT", "Anne");
        ajouteVide(*base_, "BRUN", "Bob");
        // The test lets go of the database before the form opens it. From here on base_ is null,
        // so the tests of this class must go through the form.
        base_->close();
        base_.reset();
        root_.writeFile(Donnees + QStringLiteral("logicimp.ini"), "C:\\WINDOWS\\WRITE.EXE\r\nP\r\n");
        root_.writeFile(QStringLiteral("C:\\Modeles\\Lettre.rtf"), "{\\rtf1 |002 |003}\r\n");
        // The form is loaded once the database and the files are in place. A failed ASSERT in
        // SetUp keeps the test body from running, so the tests may use f without checking it.
        f = charge();
        ASSERT_TRUE(f);
        // Drops what loading the form recorded, leaving each test a transcript of its own dialogs.
        boites_->clear();
    }
    // The two process lines expected of one print: the document opened in the word processor, then
    // the keys sent.
    QStringList lance(const char* document) const
    {
        return {u8s("START C:\\WINDOWS\\WRITE.EXE | C:\\Perlinor\\datas\\") + u8s(document), u8s("SENDKEYS P")};
    }
    QByteArray document(const char* nom) const { return root_.readFile(Donnees + u8s(nom)); }

    directio* f = nullptr;
};

TEST_F(BoutonsImpression, PupilThroughAStoredTemplate)
{
    // Record 1 is the setting read by the record panel's button, record 2 the one read by the
    // list's. The lock is a temporary destroyed at the end of this statement, so it is no longer
    // held when the click prints.
    EcritFicheImpression(VerrouImpression(DossierDonnees), 1, FicheImpression{-1, QStringLiteral("C:\\Modeles\\Lettre.rtf")});
    f->impFormCours->click();
    EXPECT_TRUE(boites_->transcript().isEmpty());
    EXPECT_EQ(document("~texte.rtf"), QByteArray("{\\rtf1 ALBERT Anne}\r\n"));
    EXPECT_EQ(root_.processes().lines(), lance("~texte.rtf"));
    EXPECT_EQ(document("VariImp.ini").size(), 10800);
    // A template with a stored path is merged from where it is; the .z01 copies belong to the case
    // where it is chosen at each print.
    EXPECT_FALSE(plat::fileExists(Donnees + QStringLiteral("Lettre.z01")));
}

TEST_F(BoutonsImpression, PupilThroughATemplateChosenAtEachPrint)
{
    // An empty path means that the template is asked for at each print.
    EcritFicheImpression(VerrouImpression(DossierDonnees), 1, FicheImpression{-1, QString()});
    // Each click uses up one message answer and one file choice, so both are queued again in every
    // round.
    for (int i = 0; i < 3; ++i) {
        boites_->answer(ui::vbOK);
        boites_->file(QStringLiteral("C:\\Modeles\\Lettre.rtf"));
        f->impFormCours->click();
    }
    // A copy already there is kept and the new one takes a longer name: Lettre, then Lettre0, then
    // Lettre01.
    for (const char* copie : {"Lettre.z01", "Lettre0.z01", "Lettre01.z01"})
        EXPECT_TRUE(plat::fileExists(Donnees + u8s(copie))) << copie;
    // Three prints of two process lines each.
    EXPECT_EQ(root_.processes().lines().size(), 6);
    // The dialog closed without a choice: nothing merged or started, no message.
    root_.processes().clear();
    boites_->clear();
    boites_->answer(ui::vbOK);
    boites_->file(QString());
    f->impFormCours->click();
    // The message and the file dialog; a third entry would be an error box.
    EXPECT_EQ(boites_->transcript().size(), 2);
    EXPECT_TRUE(root_.processes().lines().isEmpty());
}

TEST_F(BoutonsImpression, PredefinedSheetInBothFormsAndTheFormRestored)
{
    // With no print setting written, the button falls back on the predefined sheet and asks for
    // its form: No gives text, Yes gives RTF.
    boites_->answer(ui::vbNo);
    f->impFormCours->click();
    EXPECT_EQ(root_.processes().lines(), lance("~liste.txt"));
    EXPECT_TRUE(document("~liste.txt").startsWith(plat::toAnsi(u8s("ÉCOLE PUBLIQUE Les Tilleuls\r\n"))));
    EXPECT_TRUE(document("~liste.txt").contains("Nom : ALBERT"));
    // Printing must leave the panel enabled and under its usual caption, ready for the second
    // click below.
    EXPECT_TRUE(f->RensGen->isEnabled());
    EXPECT_EQ(f->RensGen->caption(), u8s("Renseignements généraux sur les élèves"));
    root_.processes().clear();
    boites_->answer(ui::vbYes);
    f->impFormCours->click();
    EXPECT_EQ(root_.processes().lines(), lance("~liste.rtf"));
    // The RTF sheet removes the text one of the previous print, unlike the blank form, which keeps
    // both of its files.
    EXPECT_FALSE(plat::fileExists(Donnees + QStringLiteral("~liste.txt")));
    EXPECT_TRUE(RtfBienForme(document("~liste.rtf")));
    EXPECT_TRUE(f->RensGen->isEnabled());
}

TEST_F(BoutonsImpression, EmptySelectionAndAMergeWithoutLogicimp)
{
    QFile::remove(root_.native(Donnees + QStringLiteral("logicimp.ini")));
    EcritFicheImpression(VerrouImpression(DossierDonnees), 1, FicheImpression{-1, QStringLiteral("C:\\Modeles\\Lettre.rtf")});
    boites_->answer(ui::vbOK);
    f->impFormCours->click();
    // An ASSERT, because first() must not be called on an empty list.
    ASSERT_EQ(boites_->transcript().size(), 1);
    EXPECT_EQ(boites_->transcript().first(),
              u8s("MSGBOX Perlinor - Impression | Erreur n° 53 (logicimp.ini introuvable : choisissez le logiciel "
                  "d'impression dans les Paramètres) Erreur Imprimante ou d'Impression... -> ok"));
    EXPECT_TRUE(root_.processes().lines().isEmpty());

    boites_->clear();
    // logicimp.ini is still missing at this point, yet the message expected is the one about the
    // empty selection: that check comes before the word processor is looked up.
    f->Data1->setRecordSource(QStringLiteral("select * from eleves where Nom = 'ZZZ'"));
    f->Data1->Refresh();
    boites_->answer(ui::vbOK);
    f->impFormCours->click();
    EXPECT_EQ(boites_->transcript(),
              QStringList{u8s("MSGBOX Perlinor - Impression | Aucune fiche n'est sélectionnée : il n'y a rien à "
                              "imprimer. -> ok")});
}

TEST_F(BoutonsImpression, ListWithAndWithoutATemplate)
{
    f->PasseEnModeListe();
    boites_->clear();
    f->ImpListeAff->click();
    EXPECT_EQ(root_.processes().lines(), lance("~liste.txt"));
    root_.processes().clear();
    // The same button changes course as soon as record 2 names a template.
    EcritFicheImpression(VerrouImpression(DossierDonnees), 2, FicheImpression{-1, QStringLiteral("C:\\Modeles\\Lettre.rtf")});
    f->ImpListeAff->click();
    EXPECT_EQ(root_.processes().lines(), lance("~texte.rtf"));
    // A list has no current pupil, so |002 and |003 merge to nothing. The two blanks left are the
    // one after \rtf1 and the one between the two marks.
    EXPECT_EQ(document("~texte.rtf"), QByteArray("{\\rtf1  }\r\n"));
}

TEST_F(BoutonsImpression, BlankFormInBothForms)
{
    boites_->answer(ui::vbYes);
    f->Impvierge->click();
    EXPECT_EQ(root_.processes().lines(), lance("impvierge.rtf"));
    root_.processes().clear();
    boites_->answer(ui::vbNo);
    f->Impvierge->click();
    EXPECT_EQ(root_.processes().lines(), lance("impvierge.txt"));
    // The text form printed last leaves the RTF form of the first click in place.
    EXPECT_TRUE(plat::fileExists(Donnees + QStringLiteral("impvierge.rtf")));
}

} // namespace
