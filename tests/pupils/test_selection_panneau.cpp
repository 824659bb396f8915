// The selection and sort panel on the pupils' form: its controls, its opening, the options'
// criteria and picks, the year of birth, and the launch's choice between a criterion, a sort
// and nothing.
#include "formfixture.h"
#include "platform/files.h"
#include "pupils/record/onglettri.h"
#include "pupils/selection/ficherequete.h"
#include "pupils/selection/selectioncourante.h"
#include "ui/controls.h"
#include "ui/datacontrol.h"
#include "ui/help.h"
#include "ui/twips.h"
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

class PanneauTris : public FormulaireEleves {
protected:
    void SetUp() override
    {
        FormulaireEleves::SetUp();
        ClauseSelection.clear();
        ClausePrecedente.clear();
        const QString ajout = u("INSERT INTO eleves (Nom, Prénom, Classe, Sexe, Cantine, Sélection) "
                                "VALUES (?, ?, ?, ?, ?, ?)");
        for (const auto& [nom, prenom, classe, sexe, cantine, selection] :
             {std::tuple{"MARTIN", "Paul", "CE1", "M", -1, 0}, {"DUPONT", "Marie", "CP", "F", -1, 0},
              {"BERNARD", "Léa", "CP", "F", 0, 0}, {"ZIDANE", "Zoé", "CM1", "F", 0, 2}})
            base_->execute(ajout, {u(nom), u(prenom), u(classe), u(sexe), cantine, selection});
        base_->close();
        base_.reset();
        EnregistreFormulaireEleves();
        f = ui::Forms::load<directio>(QStringLiteral("directio"));
        ASSERT_TRUE(f);
        p = f->OngletTri;
        boites_->clear();
    }

    void choisit(int option) { p->SSOption[size_t(option)]->click(); }
    void cle(int i, const QString& texte)
    {
        QComboBox* t = p->Tri[size_t(i)];
        t->setEditText(texte);
        emit t->activated(t->currentIndex());
    }

    directio* f = nullptr;
    OngletTri* p = nullptr;
};

TEST_F(PanneauTris, ControlsOfThePanel)
{
    ASSERT_EQ(p->OngletTri1->count(), 3);
    EXPECT_EQ(p->OngletTri1->tabText(0), u("Sélections prédéfinies"));
    EXPECT_EQ(p->OngletTri1->tabText(1), u("Requêtes"));
    EXPECT_EQ(p->OngletTri1->tabText(2), u("Tris"));
    EXPECT_EQ(p->Ongletrequete->count(), 2);
    EXPECT_EQ(p->SSFrame1->title(), u("Type de sélection à effectuer"));
    EXPECT_EQ(f->control(u("SSOption14")), nullptr);
    // Two columns of nine, 300 twips apart.
    const int gauche = ui::left(p->SSOption[1]);
    const int droite = ui::left(p->SSOption[10]);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(ui::left(p->SSOption[size_t(i + 1)]), gauche);
        EXPECT_EQ(ui::top(p->SSOption[size_t(i + 1)]), ui::top(p->SSOption[1]) + 300 * i);
    }
    const int colonneDroite[] = {10, 12, 11, 13, 19, 18, 17, 16, 15};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(ui::left(p->SSOption[size_t(colonneDroite[i])]), droite);
        EXPECT_EQ(ui::top(p->SSOption[size_t(colonneDroite[i])]), ui::top(p->SSOption[1]) + 300 * i);
    }
    // Typed text never becomes an entry.
    for (QComboBox* c : {p->sechx, p->Tri[0], p->Tri[3]}) {
        EXPECT_TRUE(c->isEditable());
        EXPECT_EQ(c->insertPolicy(), QComboBox::NoInsert);
    }
    EXPECT_EQ(p->AnnuleTri->toolTip(), u("Annulation de la demande de sélection ou de tri."));
    EXPECT_EQ(p->TrierOui->toolTip(), u("Permet de lancer la sélection ou : et le tri."));
    EXPECT_TRUE(p->SSFrame1->toolTip().isEmpty());
    // The help goes to Pann2, not to the record form's Pann.
    for (QWidget* w : std::initializer_list<QWidget*>{p->SSFrame1, p->sechoix, p->AnnuleTri, p->TrierOui,
                                                      p->PanneauTri}) {
        f->Pann2->setCaption(QString());
        f->mouseMoveOn(w, 300, 200);
        EXPECT_EQ(f->Pann2->caption(), ui::tag(w)) << w->objectName().toStdString();
        EXPECT_FALSE(ui::tag(w).isEmpty());
    }
}

TEST_F(PanneauTris, OpeningResetsKeysClauseAndTabs)
{
    ClauseSelection = u("vieux");
    ClausePrecedente = u("plus vieux");
    p->OngletTri1->setCurrentIndex(2);
    // Each change of the request tab loads the saved requests; there are none.
    boites_->answer(ui::vbOK);
    p->Ongletrequete->setCurrentIndex(1);
    f->OngletUtilise = 3;
    p->Tri[1]->setEnabled(true);
    p->Tri[0]->setEditText(u("Sexe"));
    boites_->answer(ui::vbOK);
    f->Command2->click();
    const QString aucune = u("MSGBOX Enregistrement des requêtes | Aucune requête enregistrée... -> ok");
    EXPECT_EQ(boites_->transcript(), (QStringList{aucune, aucune}));
    EXPECT_TRUE(p->isVisible());
    EXPECT_TRUE(f->RensGen->isHidden());
    EXPECT_EQ(f->OngletUtilise, 0);
    EXPECT_EQ(p->OngletTri1->currentIndex(), 0);
    EXPECT_EQ(p->Ongletrequete->currentIndex(), 0);
    EXPECT_TRUE(ClauseSelection.isEmpty());
    EXPECT_TRUE(ClausePrecedente.isEmpty());
    EXPECT_EQ(p->Tri[0]->currentText(), QString());
    EXPECT_EQ(p->Tri[0]->count(), 11);
    EXPECT_FALSE(p->Tri[1]->isEnabled());
}

TEST_F(PanneauTris, KeysKeptByOptionOneAndResetByTheOthers)
{
    f->req->trigger();
    cle(0, u("Sexe"));
    EXPECT_TRUE(p->Tri[1]->isEnabled());
    choisit(1);
    EXPECT_EQ(f->TypeSelection, 1);
    EXPECT_EQ(ClauseSelection, u("(eleves.Sélection<>2)"));
    EXPECT_EQ(p->Tri[0]->currentText(), u("Sexe"));
    choisit(8);
    EXPECT_EQ(f->TypeSelection, 2);
    EXPECT_EQ(f->OngletUtilise, 1);
    EXPECT_EQ(ClauseSelection, u(" CANTINE=true and Sélection<>2"));
    EXPECT_EQ(p->Tri[0]->currentText(), QString());
    EXPECT_FALSE(p->Tri[1]->isEnabled());
    // A text of blanks counts for enabling the next key; emptying disables nothing.
    cle(0, u("  "));
    EXPECT_TRUE(p->Tri[1]->isEnabled());
    cle(0, QString());
    EXPECT_TRUE(p->Tri[1]->isEnabled());
}

TEST_F(PanneauTris, PickWritesWhatTheListHolds)
{
    f->req->trigger();
    choisit(3);
    EXPECT_EQ(f->TypeSelection, 200);
    EXPECT_TRUE(p->sechoix->isVisible());
    EXPECT_TRUE(p->Averto->isVisible());
    EXPECT_FALSE(p->TrierOui->isEnabled());
    EXPECT_EQ(p->sechx->count(), 0); // no listens2.ini: created empty
    EXPECT_TRUE(plat::fileExists(Donnees + u("listens2.ini")));

    // Levels, then the boys' option clicked: the list stays, and a pick still writes a level.
    choisit(4);
    ASSERT_EQ(p->sechx->count(), 12);
    EXPECT_EQ(p->sechx->currentText(), QString());
    choisit(6);
    EXPECT_EQ(ClauseSelection, u(" SEXE=\"M\" and Sélection<>2"));
    EXPECT_TRUE(p->sechoix->isVisible());
    EXPECT_FALSE(p->TrierOui->isEnabled());
    p->sechx->setCurrentIndex(4);
    emit p->sechx->activated(4);
    EXPECT_EQ(ClauseSelection, u(" CLASSE = \"CP\" AND Sélection <>2 "));
    EXPECT_EQ(f->TypeSelection, 2);
    EXPECT_TRUE(p->sechoix->isHidden());
    EXPECT_TRUE(p->Averto->isHidden());
    EXPECT_TRUE(p->TrierOui->isEnabled());

    // Typed into the pick list: a quote in it is doubled.
    choisit(4);
    p->sechx->setEditText(u("C\"P"));
    emit p->sechx->activated(-1);
    EXPECT_EQ(ClauseSelection, u(" CLASSE = \"C\"\"P\" AND Sélection <>2 "));
    EXPECT_EQ(p->sechx->count(), 12);
}

TEST_F(PanneauTris, YearAskedAgainUntilInRangeOrAbandoned)
{
    f->req->trigger();
    choisit(8);
    cle(0, u("Niveaux"));
    boites_->input(u("1900"));
    boites_->input(u("abc"));
    boites_->input(QString()); // abandoned: nothing changes
    choisit(5);
    EXPECT_EQ(boites_->transcript().size(), 3);
    EXPECT_EQ(boites_->transcript().first(),
              u("INPUTBOX PERLINOR | Entrez l'année recherchée (nombre à 4 chiffres uniquement) |  -> 1900"));
    EXPECT_EQ(ClauseSelection, u(" CANTINE=true and Sélection<>2"));
    EXPECT_EQ(f->TypeSelection, 2);
    EXPECT_EQ(p->Tri[0]->currentText(), u("Niveaux"));

    boites_->input(u("9999"));
    boites_->input(u("2019"));
    choisit(5);
    EXPECT_EQ(ClauseSelection, u(" YEAR(NAISSANCE)=YEAR(DATEVALUE(#01/01/ 2019#)) and Sélection<>2"));
    EXPECT_EQ(p->Tri[0]->currentText(), QString());
}

TEST_F(PanneauTris, LaunchAppliesCriterionSortOrNothing)
{
    // Nothing chosen, no key: the panel closes and nothing is applied.
    f->req->trigger();
    p->TrierOui->click();
    EXPECT_TRUE(p->isHidden());
    EXPECT_TRUE(f->RensGen->isVisible());
    EXPECT_TRUE(boites_->transcript().isEmpty());
    EXPECT_EQ(f->Data1->RecordSource(), SelectionParDefaut());

    // A criterion and a key typed by hand: the criterion alone, every option off after.
    f->req->trigger();
    choisit(8);
    p->OngletTri1->setCurrentIndex(2);
    cle(0, u("par sexe"));
    boites_->answer(ui::vbOK);
    p->TrierOui->click();
    EXPECT_EQ(f->Data1->RecordSource(), u("select * from eleves where  CANTINE=true and Sélection<>2"));
    EXPECT_EQ(f->TypeSelection, 0);
    EXPECT_EQ(f->ListeTri, QString());
    EXPECT_EQ(p->optionCochee(), 0);
    EXPECT_EQ(f->nom->text(), u("MARTIN"));

    // A sort alone: every pupil on the roll, in its order; the keys stay after the launch.
    f->req->trigger();
    cle(0, u("Noms par ordre Alphabétique"));
    boites_->answer(ui::vbOK);
    p->TrierOui->click();
    EXPECT_EQ(f->Data1->RecordSource(),
              u("select * from eleves where  (eleves.Sélection<>2)  ORDER BY ELEVES.NOM, ELEVES.PRéNOM"));
    EXPECT_EQ(f->nom->text(), u("BERNARD"));
    EXPECT_EQ(p->Tri[0]->currentText(), u("Noms par ordre Alphabétique"));

    // The launch after a sort builds its list afresh: a first key now typed by hand gives no
    // stale sort.
    f->req->trigger();
    choisit(7);
    cle(0, u("xyz"));
    boites_->answer(ui::vbOK);
    p->TrierOui->click();
    EXPECT_EQ(f->Data1->RecordSource(), u("select * from eleves where  SEXE=\"F\" and Sélection<>2"));
    EXPECT_EQ(f->ListeTri, QString());

    // While a print is prepared, the frame comes back after the selection.
    f->ModeImpression = 2;
    f->req->trigger();
    choisit(6);
    cle(0, u("Sexe"));
    f->CadreImpression->hide();
    p->TrierOui->click();
    EXPECT_TRUE(f->CadreImpression->isVisible());
    EXPECT_TRUE(f->RensGen->isHidden());
}

TEST_F(PanneauTris, RequestBuiltWithTheBoxesAndItsUndo)
{
    f->req->trigger();
    ASSERT_EQ(p->ChampsRequete->count(), 34);
    EXPECT_EQ(p->ChampsRequete->itemText(30), u("Divers 1")); // parascol.ini names no free field
    EXPECT_EQ(p->ChampsRequete->currentIndex(), -1);
    const auto choisitDans = [](QComboBox* c, const QString& texte) {
        c->setCurrentIndex(c->findText(texte));
        emit c->activated(c->currentIndex());
    };
    choisitDans(p->ChampsRequete, u("Nom de l'enfant"));
    choisitDans(p->OperateursRequete, u("= (égal, identique)"));
    boites_->input(u("D\"UPONT"));
    p->AutreCondition->click();
    EXPECT_EQ(p->AffichageRequete->toPlainText(), u(" NOM = \"D\"\"UPONT\""));
    // The undo twice: back, then forth again.
    p->Annulederope->click();
    EXPECT_EQ(p->AffichageRequete->toPlainText(), u(" NOM ="));
    p->Annulederope->click();
    EXPECT_EQ(p->AffichageRequete->toPlainText(), u(" NOM = \"D\"\"UPONT\""));

    // A date step whose operator is refused leaves both clauses as they were.
    choisitDans(p->OperateursRequete, u("ET"));
    const QString avant = ClauseSelection;
    const QString precedente = ClausePrecedente;
    boites_->input(u("=>"));
    choisitDans(p->ChampsRequete, u("Date de naissance"));
    EXPECT_EQ(ClauseSelection, avant);
    EXPECT_EQ(ClausePrecedente, precedente);
    boites_->input(u(">"));
    boites_->input(u("12/05/2018"));
    choisitDans(p->ChampsRequete, u("Date de naissance"));
    EXPECT_EQ(ClauseSelection, avant + u(" NAISSANCE> datevalue(\"12/05/2018\")"));
    EXPECT_EQ(ClausePrecedente, avant);

    // Département takes a whole number only.
    choisitDans(p->OperateursRequete, u("OU"));
    choisitDans(p->ChampsRequete, u("Département"));
    EXPECT_EQ(f->ChampNumerique, 1);
    choisitDans(p->OperateursRequete, u("<> (différent de)"));
    const QString sansValeur = ClauseSelection;
    boites_->input(u("79 or 1=1"));
    boites_->answer(ui::vbOK);
    p->AutreCondition->click();
    EXPECT_EQ(ClauseSelection, sansValeur);
    EXPECT_EQ(boites_->transcript().last(),
              u("MSGBOX Autre condition | Le département doit être un nombre. -> ok"));
    boites_->input(u("79"));
    p->AutreCondition->click();
    EXPECT_TRUE(ClauseSelection.endsWith(u(" OR Département <> 79")));

    // "Requête terminée" closes it without rewriting the box; "Annuler" drops it.
    p->FinRequete->click();
    EXPECT_EQ(f->OngletUtilise, 2);
    EXPECT_TRUE(ClauseSelection.endsWith(u(" AND Sélection<>2")));
    EXPECT_FALSE(p->AffichageRequete->toPlainText().endsWith(u("Sélection<>2")));
    p->AnnulerRequete->click();
    EXPECT_TRUE(ClauseSelection.isEmpty());
    EXPECT_TRUE(p->isHidden());
    EXPECT_TRUE(f->RensGen->isVisible());
    EXPECT_EQ(f->Data1->RecordSource(), SelectionParDefaut());
}

TEST_F(PanneauTris, TypedRequestLaunchedAndSavedToTheByte)
{
    f->req->trigger();
    p->OngletTri1->setCurrentIndex(1);
    p->AffichageRequete->setPlainText(u(" Classe = \"CP\"  "));
    p->FinRequete->click();
    boites_->answer(ui::vbOK);  // the count
    boites_->answer(ui::vbYes); // saved
    boites_->input(u("Les CP"));
    p->TrierOui->click();
    EXPECT_EQ(boites_->transcript().size(), 3);
    const QByteArray clause = QByteArray(" Classe = \"CP\" AND S\xe9lection<>2");
    EXPECT_EQ(root_.readFile(Donnees + u("requete.ini")),
              QByteArray("\x01\x00", 2) + QByteArray("Les CP") + QByteArray(44, ' ') + clause
                  + QByteArray(200 - clause.size(), ' '));
}

TEST_F(PanneauTris, SavedRequestsLoadedAndDeletedByTheirOwnRecord)
{
    const QString fichier = Donnees + u("requete.ini");
    // A clause too long for its record is refused, nothing written.
    ClauseSelection = QString(201, QLatin1Char('x'));
    boites_->answer(ui::vbOK);
    f->EnregistreRequete();
    EXPECT_EQ(boites_->transcript(), QStringList{u("MSGBOX Enregistrer une requête | Cette requête dépasse 200 caractères : "
                                                   "elle ne peut pas être enregistrée. -> ok")});
    EXPECT_FALSE(plat::fileExists(fichier));

    for (int i = 1; i <= 102; ++i)
        AjouteRequete(VerrouRequetes(DossierDonnees), QStringLiteral("R%1").arg(i), QStringLiteral(" Classe = \"CP\" AND %1=%1").arg(i));
    f->req->trigger();
    p->OngletTri1->setCurrentIndex(1);
    p->Ongletrequete->setCurrentIndex(1);
    ASSERT_EQ(p->titresel->count(), 102);
    EXPECT_EQ(p->titresel->currentIndex(), -1);
    EXPECT_EQ(p->titresel->itemText(100), u(" 101   - R101"));
    EXPECT_FALSE(p->SupprimerSel->isEnabled());

    p->titresel->setCurrentIndex(100);
    emit p->titresel->activated(100);
    EXPECT_EQ(f->OngletUtilise, 3);
    EXPECT_EQ(ClauseSelection, u(" Classe = \"CP\" AND 101=101"));
    EXPECT_EQ(p->affSel->toPlainText(), ClauseSelection);
    ASSERT_TRUE(p->SupprimerSel->isEnabled());

    p->SupprimerSel->click();
    const QList<FicheRequete> restent = LitRequetes(fichier);
    ASSERT_EQ(restent.size(), 101);
    EXPECT_EQ(restent[99].titre, u("R100"));
    EXPECT_EQ(restent[100].titre, u("R102"));
    // The list follows the file at once, nothing chosen, the text emptied.
    EXPECT_EQ(p->titresel->count(), 101);
    EXPECT_EQ(p->titresel->itemText(100), u(" 101   - R102"));
    EXPECT_EQ(p->titresel->currentIndex(), -1);
    EXPECT_TRUE(p->affSel->toPlainText().isEmpty());
    // With no entry chosen, "Supprimer" deletes nothing.
    p->SupprimerSel->click();
    EXPECT_EQ(LitRequetes(fichier).size(), 101);
    EXPECT_EQ(boites_->transcript().size(), 1);
}

} // namespace

namespace {

// The saved requests as another program leaves them: one record a title and its clause.
QByteArray requetes(const QList<std::pair<const char*, const char*>>& liste)
{
    QByteArray b;
    for (qsizetype i = 0; i < liste.size(); ++i) {
        FicheRequete r;
        r.numero = qint16(i + 1);
        r.titre = u(liste[i].first);
        r.clause = u(liste[i].second);
        b += r.write();
    }
    return b;
}

// An entry chosen on titresel, then another program puts an equal request (same title) at the
// number the entry showed: neither the choice nor « Supprimer » lands on the newcomer; each is
// refused and said, the selection and the file as they were.
TEST_F(PanneauTris, ARequestChosenIsNotTakenForATwinComeAtItsNumber)
{
    const QString fichier = Donnees + u("requete.ini");
    const QByteArray avant = requetes({{"Les CP", " Classe = \"CP\""}, {"Les CE1", " Classe = \"CE1\""}});
    // "Les CP" gone, another "Les CE1" added after it: the one at number 2 is the newcomer.
    const QByteArray apres = requetes({{"Les CE1", " Classe = \"CE1\""}, {"Les CE1", " Classe = \"CM2\""}});

    // Chosen after the change.
    root_.writeFile(fichier, avant);
    f->req->trigger();
    p->OngletTri1->setCurrentIndex(1);
    p->Ongletrequete->setCurrentIndex(1);
    ASSERT_EQ(p->titresel->count(), 2);
    root_.writeFile(fichier, apres);
    boites_->clear();
    boites_->answer(ui::vbOK);
    p->titresel->setCurrentIndex(1);
    emit p->titresel->activated(1);
    EXPECT_TRUE(boites_->transcript().join(u("\n")).contains(u("plusieurs fiches identiques"))) << boites_->transcript().join(u("\n")).toStdString();
    EXPECT_NE(ClauseSelection, u(" Classe = \"CM2\""));
    EXPECT_NE(p->affSel->toPlainText(), u(" Classe = \"CM2\""));

    // Chosen before it, deleted after it.
    root_.writeFile(fichier, avant);
    f->req->trigger();
    p->OngletTri1->setCurrentIndex(1);
    p->Ongletrequete->setCurrentIndex(1);
    p->titresel->setCurrentIndex(1);
    emit p->titresel->activated(1);
    ASSERT_EQ(ClauseSelection, u(" Classe = \"CE1\""));
    root_.writeFile(fichier, apres);
    boites_->clear();
    boites_->answer(ui::vbOK);
    p->SupprimerSel->click();
    EXPECT_TRUE(boites_->transcript().join(u("\n")).contains(u("plusieurs fiches identiques"))) << boites_->transcript().join(u("\n")).toStdString();
    EXPECT_EQ(root_.readFile(fichier), apres);
}

} // namespace
