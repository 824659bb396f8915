// The entry, the walks, pointing and deletion of operations, on the files.
#include "accounts/operations.h"
#include "comptesfixture.h"
#include "platform/drivemap.h"
#include "support/interruption.h"
#include <QFileInfo>
#include <QProcess>
#include <iostream>
#include <string>

namespace {

FicheOperation nouvelle(const char* compteNom, const char* classe, const char* chapitre, vb::Currency m)
{
    FicheOperation op;
    op.compte = NomSur30(u(compteNom));
    op.classe = NomSur30(u(classe));
    op.chapitre = NomSur30(u(chapitre));
    op.montant = m;
    op.setJour(QDate(2024, 9, 2));
    return op;
}

} // namespace

TEST_F(Comptes, EntryAddsToTheThreeRecords)
{
    base();
    ecrit(Fichier::Finances, {operation("Banque", "CP", "Kermesse", E(1)), operation("Banque", "CP", "Kermesse", E(2))});
    ChoixSaisie choix{{1, 2, 2}};
    const ResultatSaisie r = EnregistreOperation(fichiers_, VerrouComptes(Donnees), nouvelle("Banque", "CP", "Kermesse", E(-25)), choix);
    ASSERT_TRUE(r.ecrit);
    EXPECT_EQ(r.numOperation, 3);
    EXPECT_EQ(lit(Fichier::Finances).size(), 570);
    EXPECT_EQ(lit(Fichier::Finances).mid(380), operation("Banque", "CP", "Kermesse", E(-25)));
    EXPECT_EQ(lit(Fichier::Comptes).left(54), compte("Banque", E(100), E(75), E(-25)));
    EXPECT_EQ(lit(Fichier::Comptes).mid(54), compte("Caisse", E(20), E(20), E(0)));
    EXPECT_EQ(lit(Fichier::Classes).mid(54), compte("CP", E(300), E(275), E(-25)));
    EXPECT_EQ(lit(Fichier::Chapitres).mid(54), compte("Kermesse", E(0), E(-25), E(-25)));
    EXPECT_EQ(r.fiches[1].solde, E(275));
}

TEST_F(Comptes, EntryFollowsTheNamesNotStaleNumbers)
{
    base();
    // The chosen class's line now holds another name: the one "CP" is found where it stands.
    ecrit(Fichier::Classes, {compte("Sans classe", E(0), E(0), E(0)), compte("CE1", E(0), E(0), E(0)),
                             compte("CP", E(300), E(300), E(0))});
    ChoixSaisie choix{{1, 2, 2}};
    ResultatSaisie r = EnregistreOperation(fichiers_, VerrouComptes(Donnees), nouvelle("Banque", "CP", "Kermesse", E(10)), choix);
    ASSERT_TRUE(r.ecrit);
    EXPECT_EQ(choix.lignes[1].numero, 3);
    EXPECT_EQ(fiche(Fichier::Classes, 2).bilan, E(0));
    EXPECT_EQ(fiche(Fichier::Classes, 3).solde, E(310));
    // Another "CP" where the list showed one: which was chosen cannot be told, and the first of
    // the name is not taken for it; nothing is written.
    ecrit(Fichier::Classes, {compte("Sans classe", E(0), E(0), E(0)), compte("CP", E(9), E(9), E(0)),
                             compte("CE1", E(0), E(0), E(0)), compte("CP", E(310), E(310), E(0))});
    const QByteArray deux = lit(Fichier::Finances) + lit(Fichier::Classes);
    choix = {{1, 3, 2}};
    EXPECT_THROW(EnregistreOperation(fichiers_, VerrouComptes(Donnees), nouvelle("Banque", "CP", "Kermesse", E(10)), choix),
                 plat::Error);
    EXPECT_EQ(lit(Fichier::Finances) + lit(Fichier::Classes), deux);
    ecrit(Fichier::Classes, {compte("Sans classe", E(0), E(0), E(0)), compte("CE1", E(0), E(0), E(0)),
                             compte("CP", E(310), E(310), E(0))});
    // A chapter that no longer exists anywhere: nothing is written at all.
    const QByteArray avant = lit(Fichier::Finances) + lit(Fichier::Comptes) + lit(Fichier::Classes);
    choix = {{1, 3, 2}};
    r = EnregistreOperation(fichiers_, VerrouComptes(Donnees), nouvelle("Banque", "CP", "Disparu", E(10)), choix);
    EXPECT_FALSE(r.ecrit);
    EXPECT_EQ(lit(Fichier::Finances) + lit(Fichier::Comptes) + lit(Fichier::Classes), avant);
    // A number past the end of the file is no record either.
    choix = {{7, 3, 2}};
    r = EnregistreOperation(fichiers_, VerrouComptes(Donnees), nouvelle("Caisse", "CP", "Kermesse", E(1)), choix);
    ASSERT_TRUE(r.ecrit);
    EXPECT_EQ(choix.lignes[0].numero, 2);
}

TEST_F(Comptes, WalksUnderEachOption)
{
    // 1 to 5, the 2nd and 4th pointed.
    QList<QByteArray> ops;
    for (int i = 1; i <= 5; ++i)
        ops << operation("A", "B", "C", E(i), i == 2 || i == 4);
    ecrit(Fichier::Finances, ops);
    const struct {
        OptionAffichage option;
        int debut, pas, attendu;
    } cas[] = {
        {OptionAffichage::Tous, 1, 1, 1},         {OptionAffichage::Tous, 5, 1, 5},
        {OptionAffichage::Tous, 6, 1, 0},         {OptionAffichage::Tous, 0, -1, 0},
        {OptionAffichage::Pointees, 1, 1, 2},     {OptionAffichage::Pointees, 3, 1, 4},
        {OptionAffichage::Pointees, 5, 1, 0},     {OptionAffichage::Pointees, 3, -1, 2},
        {OptionAffichage::Pointees, 1, -1, 0},    {OptionAffichage::NonPointees, 2, 1, 3},
        {OptionAffichage::NonPointees, 4, -1, 3}, {OptionAffichage::NonPointees, 9, -1, 0},
        {OptionAffichage::Aucune, 1, 1, 0},
    };
    for (const auto& c : cas)
        EXPECT_EQ(ChercheOperation(fichiers_, c.option, c.debut, c.pas), c.attendu)
            << int(c.option) << " " << c.debut << " " << c.pas;
    ecrit(Fichier::Finances, {});
    EXPECT_EQ(ChercheOperation(fichiers_, OptionAffichage::Tous, 1, 1), 0);
}

TEST_F(Comptes, PointingTwiceRestoresTheFlag)
{
    base();
    ecrit(Fichier::Finances, {operation("Banque", "CP", "Kermesse", E(5)), operation("Banque", "CP", "Kermesse", E(7))});
    const QByteArray comptes = lit(Fichier::Comptes);
    const OperationAffichee affichee{2, operation("Banque", "CP", "Kermesse", E(7))};
    EXPECT_EQ(PointeOperation(fichiers_, VerrouComptes(Donnees), affichee)->second.pointee, -1);
    EXPECT_EQ(lit(Fichier::Finances).mid(190), operation("Banque", "CP", "Kermesse", E(7), true));
    const OperationAffichee pointee{2, operation("Banque", "CP", "Kermesse", E(7), true)};
    EXPECT_EQ(PointeOperation(fichiers_, VerrouComptes(Donnees), pointee)->second.pointee, 0);
    EXPECT_EQ(lit(Fichier::Finances).mid(190), operation("Banque", "CP", "Kermesse", E(7)));
    EXPECT_EQ(lit(Fichier::Comptes), comptes);
}

TEST_F(Comptes, DeletionTakesTheAmountBack)
{
    ecrit(Fichier::Comptes, {compte("A", E(100), E(75), E(-25))});
    ecrit(Fichier::Classes, {compte("Sans classe", E(0), E(-25), E(-25))});
    ecrit(Fichier::Chapitres, {compte("Sans chapitre", E(0), E(0), E(0)), compte("C", E(50), E(25), E(-25))});
    const QByteArray op1 = operation("A", "Sans classe", "Sans chapitre", E(3));
    const QByteArray op3 = operation("A", "Sans classe", "C", E(4));
    ecrit(Fichier::Finances, {op1, operation("A", "Sans classe", "C", E(-25)), op3});
    EXPECT_TRUE(SupprimeOperation(fichiers_, VerrouComptes(Donnees), {2, operation("A", "Sans classe", "C", E(-25))}));
    EXPECT_EQ(lit(Fichier::Finances), op1 + op3);
    EXPECT_EQ(interruption::fichiers(root_.native(Donnees)).keys(),
              QStringList({u("chapitres.fin"), u("classes.fin"), u("comptes.fin"), u("finances.fin")}));
    EXPECT_EQ(lit(Fichier::Comptes), compte("A", E(100), E(100), E(0)));
    EXPECT_EQ(lit(Fichier::Classes), compte("Sans classe", E(0), E(0), E(0)));
    EXPECT_EQ(lit(Fichier::Chapitres).mid(54), compte("C", E(50), E(50), E(0)));
    // An account renamed since: no account changes, the class still does.
    ecrit(Fichier::Finances, {operation("Ancien", "Sans classe", "C", E(10))});
    EXPECT_TRUE(SupprimeOperation(fichiers_, VerrouComptes(Donnees), {1, operation("Ancien", "Sans classe", "C", E(10))}));
    EXPECT_EQ(lit(Fichier::Finances), QByteArray());
    EXPECT_EQ(lit(Fichier::Comptes), compte("A", E(100), E(100), E(0)));
    EXPECT_EQ(fiche(Fichier::Classes, 1).bilan, E(-10));
}

// Two equal 10 € operations and a 30 €: A shows one, B deletes one of the two; A's deletion or
// pointing of "this operation" is refused and said, nothing written, never applied to the twin
// A never saw; shown the list again, A acts on the one left.
TEST_F(Comptes, ATwinIsNeverTakenForTheOperationShown)
{
    base();
    const QByteArray dix = operation("Banque", "CP", "Kermesse", E(10));
    const QByteArray trente = operation("Banque", "CP", "Kermesse", E(30));
    const struct {
        const char* nom;
        bool supprime; // A deletes, else points
    } actes[] = {{"deletion", true}, {"pointing", false}};
    for (const auto& a : actes) {
        for (const int vue : {1, 2}) {
            SCOPED_TRACE(std::string(a.nom) + ", A shows the 10 € number " + std::to_string(vue));
            ecrit(Fichier::Finances, {dix, dix, trente});
            const OperationAffichee affichee{LigneOperation(fichiers_, vue, dix), dix};
            ASSERT_EQ(affichee.ligne.egaux, 2);
            // B deletes the second 10 €.
            ecrit(Fichier::Finances, {dix, trente});
            const QByteArray avant = lit(Fichier::Finances);
            const QByteArray comptes = lit(Fichier::Comptes);
            const auto agit = [&](const OperationAffichee& o) {
                if (a.supprime)
                    return SupprimeOperation(fichiers_, VerrouComptes(Donnees), o);
                return PointeOperation(fichiers_, VerrouComptes(Donnees), o).has_value();
            };
            // Whether the one left is the one shown or its twin slid to its number, nothing tells.
            try {
                agit(affichee);
                ADD_FAILURE() << "acted on a twin";
            } catch (const plat::Error& e) {
                EXPECT_TRUE(e.description().contains(u("plusieurs fiches identiques"))) << e.description().toStdString();
                EXPECT_TRUE(e.description().contains(u("10,00 €"))) << e.description().toStdString();
            }
            EXPECT_EQ(lit(Fichier::Finances), avant);
            EXPECT_EQ(lit(Fichier::Comptes), comptes);
            // The retry, from the file as it now is.
            EXPECT_TRUE(agit({LigneOperation(fichiers_, 1, dix), dix}));
            if (a.supprime)
                EXPECT_EQ(lit(Fichier::Finances), trente);
            else
                EXPECT_EQ(lit(Fichier::Finances), operation("Banque", "CP", "Kermesse", E(10), true) + trente);
        }
    }
}

namespace {

// What A's act on the operations came to: "1" made, "0" no longer in the file, else the
// refusal's words.
QByteArray agitSurOperation(const FichiersFinanciers& f, bool supprime, const OperationAffichee& o)
{
    try {
        const bool fait = supprime ? SupprimeOperation(f, VerrouComptes(Donnees), o)
                                   : PointeOperation(f, VerrouComptes(Donnees), o).has_value();
        return fait ? "1" : "0";
    } catch (const plat::Error& e) {
        return e.description().toUtf8();
    }
}

} // namespace

// Program A of the accounts: shows operation PERLINOR_VUE, says "lu" and waits; deletes it
// (PERLINOR_SUPPRIME) or points it, says what came of it and waits; on "encore N" shows the list
// again, acts on its operation N, and says it.
ENTREE_ENFANT(OperationMontree)
{
    const QString racine = qEnvironmentVariable(interruption::Racine);
    if (racine.isEmpty())
        return;
    plat::DriveMap::instance().setRoot(racine);
    const FichiersFinanciers f(Donnees);
    const bool supprime = qEnvironmentVariableIsSet("PERLINOR_SUPPRIME");
    const auto montre = [&](int numero) {
        const QByteArray rec = f.lit(Fichier::Finances, numero);
        return OperationAffichee{LigneOperation(f, numero, rec), rec};
    };
    const OperationAffichee affichee = montre(qEnvironmentVariableIntValue("PERLINOR_VUE"));
    interruption::dit("lu");
    std::string ligne;
    std::getline(std::cin, ligne);
    interruption::dit(agitSurOperation(f, supprime, affichee));
    std::getline(std::cin, ligne);
    if (ligne.rfind("encore ", 0) == 0)
        interruption::dit(agitSurOperation(f, supprime, montre(std::stoi(ligne.substr(7)))));
}

// Two 10 € operations and a 30 €, A a program of its own, held between its showing and its act
// while B changes the list: A's deletion or pointing is made where the operation shown is found
// (at its number as read, or as the one record equal to it when it had no twin; among twins only
// while they all stand as they stood), refused and said where a twin gone or come leaves it
// unknown, nothing written; shown the list again, A acts on what it sees.
TEST_F(Comptes, ATwinIsNeverTakenByAnotherProgram)
{
    const QString programme = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    // x a 10 €, p the same pointed, t the 30 €, q the same pointed.
    const auto liste = [](const char* l) {
        QByteArray b;
        for (const char* c = l; *c; ++c)
            b += operation("Banque", "CP", "Kermesse", E(*c == 't' || *c == 'q' ? 30 : 10), *c == 'p' || *c == 'q');
        return b;
    };
    const struct {
        const char* nom;
        bool supprime;      // A deletes, else points
        int vue;            // the operation A shows of "xxt"
        const char* apresB; // the list as B leaves it
        char dit;           // '1' made, '0' no longer there, 'R' refused and said
        const char* apresA;
        int reprise;        // the operation A shows when it tries again (0: none)
        const char* apresReprise;
    } cas[] = {
        {"B deletes the 10 € shown, its twin slides there", true, 1, "xt", 'R', "xt", 1, "t"},
        {"B deletes the other 10 €", true, 2, "xt", 'R', "xt", 1, "t"},
        {"B adds a 10 € before", true, 2, "xxxt", 'R', "xxxt", 2, "xxt"},
        {"B points the 10 € shown", true, 2, "xpt", 'R', "xpt", 2, "xt"},
        {"B deletes a 10 € before the 30 € shown", true, 3, "xt", '1', "x", 0, ""},
        {"B deletes the 30 € shown", true, 3, "xx", '0', "xx", 0, ""},
        {"B deletes the 10 € shown, its twin slides there", false, 1, "xt", 'R', "xt", 1, "pt"},
        {"B deletes the other 10 €", false, 2, "xt", 'R', "xt", 1, "pt"},
        {"B adds a 10 € before", false, 2, "xxxt", 'R', "xxxt", 2, "xpxt"},
        {"B points the 10 € shown", false, 2, "xpt", 'R', "xpt", 2, "xxt"},
        {"B deletes a 10 € before the 30 € shown", false, 3, "xt", '1', "xq", 0, ""},
        {"B deletes the 30 € shown", false, 3, "xx", '0', "xx", 0, ""},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(std::string(c.supprime ? "deletion" : "pointing") + ", A shows number " + std::to_string(c.vue)
                     + ", " + c.nom);
        base();
        root_.writeFile(fichiers_.chemin(Fichier::Finances), liste("xxt"));
        QProcess a;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(interruption::Racine), root_.path());
        env.insert(QStringLiteral("PERLINOR_VUE"), QString::number(c.vue));
        if (c.supprime)
            env.insert(QStringLiteral("PERLINOR_SUPPRIME"), QStringLiteral("1"));
        a.setProcessEnvironment(env);
        a.start(programme, {QStringLiteral("--enfant=OperationMontree")});
        ASSERT_EQ(interruption::ditPar(a), "lu");
        {
            const VerrouComptes b(Donnees);
            root_.writeFile(fichiers_.chemin(Fichier::Finances), liste(c.apresB));
        }
        const QByteArray comptes = lit(Fichier::Comptes);
        a.write("\n");
        const QByteArray premier = interruption::ditPar(a);
        if (c.dit == 'R') {
            EXPECT_TRUE(premier.contains("plusieurs fiches identiques")) << premier.toStdString();
            EXPECT_TRUE(QString::fromUtf8(premier).contains(u("10,00 €"))) << premier.toStdString();
        } else {
            EXPECT_EQ(premier, QByteArray(1, c.dit));
        }
        EXPECT_EQ(lit(Fichier::Finances), liste(c.apresA));
        if (c.dit != '1') {
            EXPECT_EQ(lit(Fichier::Comptes), comptes);
        }
        if (c.reprise) {
            a.write("encore " + QByteArray::number(c.reprise) + "\n");
            EXPECT_EQ(interruption::ditPar(a), "1");
            EXPECT_EQ(lit(Fichier::Finances), liste(c.apresReprise));
        } else {
            a.write("fin\n");
        }
        ASSERT_TRUE(a.waitForFinished(60000));
        EXPECT_EQ(a.exitCode(), 0);
    }
}
