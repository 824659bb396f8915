// Every Jet SQL text the program runs, on a few pupils, supplies, inventory items and notes:
// the rows it gives and their order, or Jet's error number.
#include "support/baseessai.h"
#include "dbfixture.h"
#include <cmath>

using namespace dbtest;

namespace {

// One row of a query table. The text is a borrowed pointer, so whoever builds a Case from
// assembled text must keep those bytes alive until runCases returns.
struct Case {
    const char* sql;
    // Left empty both for a query that must open and give no row and for one that must be refused;
    // error tells the two apart.
    QStringList expected; // the walk's values, in order
    int error = 0;        // or the error raised when the recordset is opened
};

// Opens each text in turn, compares the error number, then compares one column of the rows, in
// order. The checks are EXPECT, so a wrong text is reported and the remaining ones still run. The
// field must name a column whose values tell the rows apart, or a wrong row could pass for the
// right one.
void runCases(db::Database& d, const std::vector<Case>& cases, const QString& field)
{
    for (const Case& c : cases) {
        // Adds the SQL text to any failure raised in this pass; without it, a failure would only
        // point at the shared lines below.
        SCOPED_TRACE(c.sql);
        // Declared outside the lambda because the walk below needs the recordset after errorOf has
        // returned. It stays null when the opening fails before the assignment.
        std::unique_ptr<db::Recordset> rs;
        const int err = errorOf([&] { rs = d.openRecordset(u(c.sql)); });
        EXPECT_EQ(err, c.error);
        // A failed opening leaves nothing to walk. When an error was expected but the text opened,
        // the comparison above has already failed, and the empty expected list would only add a
        // second, misleading failure.
        if (rs && !c.error) {
            EXPECT_EQ(walk(*rs, field), c.expected);
        }
    }
}

// Passes each literal through u, so that expected names, accents included, are built the same way
// as the SQL texts and field names.
QStringList l(std::initializer_list<const char*> names)
{
    QStringList out;
    for (const char* n : names)
        out << u(n);
    return out;
}

} // namespace

// Two kinds of text share one run: clauses put after a common "select * from eleves where ", and
// whole texts taken as they stand. Queries without ORDER BY must give the table's own order, which
// is also how ties come out in a sort.
TEST(JetSql, PupilQueriesGiveJetsRowsInJetsOrder)
{
    // Declared before the database, so it is destroyed after it. Keep this order in the other
    // tests too.
    TestRoot root;
    // Six pupils, in table order Marie, Élodie, Eliott, Emma, jean, Zoé. Emma alone has Sélection
    // 2, which is why she is missing from each result filtered by Sélection<>2.
    auto d = pupilsDatabase();
    // Holds only what follows the word "where". An empty clause, or one starting with ORDER BY,
    // therefore leaves "where" without a condition, and the expected error is 3075 rather than
    // 3138.
    struct Where {
        const char* clause;
        QStringList expected;
        int error = 0;
    };
    // Ties show the table order: sorting by SEXE gives the girls Marie, Élodie, Zoé, then the boys
    // Eliott, jean, each group as stored. Val makes the sort on ORDRE numeric. Text comparison
    // ignores case, so "cp" and "dupont" find their pupils, but accents count in field names:
    // PRENOM is an unknown name, which Jet takes for a parameter without a value, hence 3061.
    const std::vector<Where> where = {
        // Predefined selections, typed queries and sorts appended to "select * from eleves where ".
        {"(eleves.Sélection<>2)", l({"Marie", "Élodie", "Eliott", "jean", "Zoé"})},
        {" ENSEIGNANT = \"MARTIN Paul\" AND Sélection <>2 ", l({"Marie", "Élodie", "jean"})},
        {" CLASSE = \"cp\" AND Sélection <>2 ", l({"Marie", "jean"})},
        {" YEAR(NAISSANCE)=YEAR(DATEVALUE(#01/01/ 1998#)) and Sélection<>2", l({"jean"})},
        {" SEXE=\"M\" and Sélection<>2", l({"Eliott", "jean"})},
        {" SEXE=\"F\" and Sélection<>2", l({"Marie", "Élodie", "Zoé"})},
        {" CANTINE=true and Sélection<>2", l({"Marie", "Eliott", "jean"})},
        {" GARDERIEM=true and Sélection<>2", {}},
        {" Vitesse=\"1 an de retard\" and Sélection<>2", l({"jean"})},
        {" Vitesse=\"ens. spéc.\" and classe <> \"Perf./CLIS\" and Sélection<>2", {}},
        {" Vitesse=\"Standard\" and Sélection<>2", l({"Marie", "Élodie", "Eliott", "Zoé"})},
        {" CANTINE=true and Sélection<>2 ORDER BY ELEVES.CLASSE ,ELEVES.NOM, ELEVES.PRéNOM", l({"Marie", "jean", "Eliott"})},
        {" (eleves.Sélection<>2)  ORDER BY ELEVES.SEXE", l({"Marie", "Élodie", "Zoé", "Eliott", "jean"})},
        {" (eleves.Sélection<>2)  ORDER BY Val(ELEVES.ORDRE)", l({"Zoé", "Élodie", "jean", "Marie", "Eliott"})},
        {" (eleves.Sélection<>2)  ORDER BY ELEVES.NATIONALITé ,ELEVES.NOM, ELEVES.PRéNOM",
         l({"Élodie", "Marie", "jean", "Zoé", "Eliott"})},
        {" (eleves.Sélection<>2)  ORDER BY ELEVES.VILLE ,ELEVES.CODE_POSTAL ,ELEVES.NAISSANCE",
         l({"jean", "Eliott", "Élodie", "Marie", "Zoé"})},
        {" NOM = \"DUPONT\" AND Sélection<>2", l({"Marie", "Élodie"})},
        {" NOM = \"dupont\" AND Sélection<>2", l({"Marie", "Élodie"})},
        {" NAISSANCE> datevalue(\"12/05/2018\") AND Sélection<>2", l({"Marie", "Eliott", "Zoé"})},
        {" INSCRIPT= datevalue(\"01/09/2020\") AND Sélection<>2", {}},
        {" DÉPARTEMENT = 79 AND Sélection<>2", {}},
        {" Sélection<>2", l({"Marie", "Élodie", "Eliott", "jean", "Zoé"})},
        // What the engine refuses.
        {" (eleves.Sélection<>2)  ORDER BY", {}, 3138},
        {" (eleves.Sélection<>2)  ORDER BY ELEVES.SEXE ORDER BY ELEVES.NOM", {}, 3138},
        {"  ORDER BY ELEVES.SEXE", {}, 3075},
        {"", {}, 3075},
        {" NOM = \"DUP\"ONT\" AND Sélection<>2", {}, 3075},
        {" NOM = \"DUPONT AND Sélection<>2", {}, 3075},
        {" NAISSANCE> datevalue(\"\") AND Sélection<>2", {}, 3464},
        {" PRENOM = \"Marie\"", {}, 3061}, // accents count in names
        {" (eleves.Sélection<>2) ORDER BY ELEVES.NOMS", {}, 3061},
        {"nom like 'l'ordi*'", {}, 3075},
        {"nom like '[a-c*'", {}, 3075},
    };
    // Owns the assembled texts, while the cases only point into them. It must outlive the runCases
    // call at the end of the test.
    std::vector<QByteArray> texts;
    // Pointers into earlier elements are already held while later ones are added, so the room is
    // taken at once and push_back never has to move the elements.
    texts.reserve(where.size());
    std::vector<Case> cases;
    for (const Where& c : where) {
        texts.push_back(QByteArray("select * from eleves where ") + c.clause);
        // The pointer is taken from the stored element, not from the temporary built on the line
        // before, which is gone by now.
        cases.push_back({texts.back().constData(), c.expected, c.error});
    }
    // Literals, so nothing has to be kept alive for them. Several have no space between the
    // closing parenthesis and "order by", which must still parse. A bare table name opens the
    // table itself: "eleves" and "Eleves" are the same table, whereas "élèves" is an unknown one
    // and gives 3078.
    const std::vector<Case> whole = {
        {"select * from eleves where (eleves.Sélection<>2) order by eleves.Nom, eleves.Prénom",
         l({"Eliott", "Élodie", "Marie", "jean", "Zoé"})},
        {"select * from eleves where (eleves.Sélection=2) order by eleves.Nom, eleves.Prénom", l({"Emma"})},
        {"select * from eleves where nom like 'dup*'", l({"Marie", "Élodie", "jean"})},
        {"select * from eleves where nom like '*'", l({"Marie", "Élodie", "Eliott", "Emma", "jean", "Zoé"})},
        {"select * from eleves where (eleves.Sélection<>2)order by eleves.classe", l({"Élodie", "Marie", "jean", "Eliott", "Zoé"})},
        {"select * from eleves where (eleves.Sélection<>2)order by eleves.nationalité", l({"Marie", "Élodie", "jean", "Zoé", "Eliott"})},
        {"select * from eleves where (eleves.Sélection<>2)order by eleves.code_postal", l({"Marie", "Élodie", "Zoé", "Eliott", "jean"})},
        {"select * from eleves where (eleves.Sélection<>2)order by eleves.ville", l({"jean", "Eliott", "Marie", "Élodie", "Zoé"})},
        {"select * from eleves where (eleves.Sélection<>2)order by eleves.enseignant", l({"Zoé", "Eliott", "Marie", "Élodie", "jean"})},
        {"select * from eleves where (eleves.Sélection<>2)order by eleves.naissance", l({"jean", "Élodie", "Marie", "Eliott", "Zoé"})},
        {"select * from eleves where (eleves.Sélection<>2) order by eleves.nationalité", l({"Marie", "Élodie", "jean", "Zoé", "Eliott"})},
        {"select * from eleves where (eleves.Sélection<>2) order by eleves.enseignant", l({"Zoé", "Eliott", "Marie", "Élodie", "jean"})},
        {"select * from eleves where (eleves.Sélection<>2)order by eleves.nom,eleves.prénom", l({"Eliott", "Élodie", "Marie", "jean", "Zoé"})},
        {"select * from eleves where (eleves.Sélection=2)order by eleves.nom,eleves.prénom", l({"Emma"})},
        {"select * from eleves where (eleves.Sélection=10) or (eleves.Sélection=11)order by eleves.nom,eleves.prénom", l({"jean", "Zoé"})},
        {"select * from eleves where (eleves.Sélection=0) or (eleves.Sélection=1)order by eleves.nom,eleves.prénom", l({"Eliott", "Élodie", "Marie"})},
        {"select * from eleves where (eleves.Sélection<>2 and eleves.électeur=true)order by eleves.enseignant,eleves.Nom", l({"Marie", "jean"})},
        {"select * from eleves where (eleves.Sélection<>2) and (eleves.électeur=true) order by eleves.Nom", l({"Marie", "jean"})},
        {"select * from eleves order by eleves.Nom, eleves.Prénom", l({"Eliott", "Élodie", "Marie", "jean", "Zoé", "Emma"})},
        {"select * from eleves ", l({"Marie", "Élodie", "Eliott", "Emma", "jean", "Zoé"})},
        {"select * from eleves order by Val(eleves.ordre)", l({"Emma", "Zoé", "Élodie", "jean", "Marie", "Eliott"})},
        {"eleves", l({"Marie", "Élodie", "Eliott", "Emma", "jean", "Zoé"})},
        {"Eleves", l({"Marie", "Élodie", "Eliott", "Emma", "jean", "Zoé"})},
        {"select Prénom from Eleves where Classe in (\"CP\", 'gs') order by prénom desc", l({"Marie", "jean", "Eliott"})},
        {"élèves", {}, 3078},
    };
    // Copies the pointers and expected lists only; the clause cases stay in front, so failures
    // come out in the order of the two tables.
    cases.insert(cases.end(), whole.begin(), whole.end());
    // Rows are told apart by first name because the surname is not enough: Marie and Élodie are
    // both DUPONT.
    runCases(*d, cases, u("Prénom"));
}

// The rest of the predefined selections, the sort keys and typed requests, on pupils whose
// services, progress and parents' codes differ.
TEST(JetSql, MoreSelectionsSortsAndTypedRequests)
{
    TestRoot root;
    auto d = pupilsDatabase();
    // Each update picks one pupil by first name, and the count of 1 is asserted, since a misspelt
    // name would change no row and make the queries below fail for a reason hard to find. jean is
    // not updated, which leaves him as the pupil with Null in NumPere. Apostrophes inside the SQL
    // literals are doubled.
    for (const char* sql : {
             "update eleves set GarderieS = True, Etude = True, Vitesse = '2 ans d''avance', NumPere = '82', "
             "NumMere = '10', cours = '' where Prénom = 'Zoé'",
             "update eleves set Ramassage = True, Vitesse = '1 an d''avance', NumPere = '23', NumMere = '99', "
             "département = 79 where Prénom = 'Eliott'",
             "update eleves set GarderieS = True, Vitesse = '2 ans de retard', Retard_scol = True, NumPere = '10' "
             "where Prénom = 'Élodie'",
             "update eleves set NumPere = '99', NumMere = '10' where Prénom = 'Marie'",
             "update eleves set GarderieS = True, Ramassage = True, Etude = True, Vitesse = '2 ans d''avance' "
             "where Prénom = 'Emma'", // struck off: never selected
         })
        ASSERT_EQ(d->execute(u(sql)), 1) << sql;
    // No error member here: each of these clauses must open. NUMMERE shows Null and ties together:
    // Élodie and jean have none and come first, by name, then Marie and Zoé with 10, also by name,
    // then Eliott with 99. With numpere <> "99", Marie is dropped for her 99 and jean because a
    // comparison with Null is not true.
    const struct {
        const char* clause;
        QStringList expected;
    } where[] = {
        {" GARDERIES=true and Sélection<>2", l({"Élodie", "Zoé"})},
        {" RAMASSAGE=true and Sélection<>2", l({"Eliott"})},
        {" ETUDE=true and Sélection<>2", l({"Zoé"})},
        {" Vitesse=\"2 ans d'avance\" and Sélection<>2", l({"Zoé"})},
        {" Vitesse=\"1 an d'avance\" and Sélection<>2", l({"Eliott"})},
        {" Vitesse=\"2 ans de retard\" and Sélection<>2", l({"Élodie"})},
        {" YEAR(NAISSANCE)=YEAR(DATEVALUE(#01/01/ 2019#)) and Sélection<>2", l({"Marie"})},
        {" ENSEIGNANT = \"martin paul\" AND Sélection <>2 ", l({"Marie", "Élodie", "jean"})},
        // Sort keys: Null sorts first, as Jet sorts it.
        {" (eleves.Sélection<>2)  ORDER BY ELEVES.NUMPERE", l({"jean", "Élodie", "Eliott", "Zoé", "Marie"})},
        {" (eleves.Sélection<>2)  ORDER BY ELEVES.NUMMERE ,ELEVES.NOM, ELEVES.PRéNOM",
         l({"Élodie", "jean", "Marie", "Zoé", "Eliott"})},
        {" (eleves.Sélection<>2)  ORDER BY ELEVES.ENSEIGNANT ,ELEVES.NAISSANCE", l({"Zoé", "Eliott", "jean", "Élodie", "Marie"})},
        {" (eleves.Sélection<>2)  ORDER BY ELEVES.SEXE ,ELEVES.CLASSE ,ELEVES.NOM, ELEVES.PRéNOM ,Val(ELEVES.ORDRE)",
         l({"Élodie", "Marie", "Zoé", "jean", "Eliott"})},
        {" GARDERIES=true and Sélection<>2 ORDER BY ELEVES.NOM, ELEVES.PRéNOM", l({"Élodie", "Zoé"})},
        // Typed requests as "Requête terminée" leaves them: AND binds before OR.
        {"CANTINE = TRUE AND électeur = FALSE AND Sélection<>2", l({"Eliott"})},
        {"NOM = \"DUPONT\" OR NOM = \"ZOLA\" AND Sélection<>2", l({"Marie", "Élodie"})},
        {"RETARD_SCOL = TRUE AND Sélection<>2", l({"Élodie"})},
        {"NAISSANCE< datevalue(\"01/01/2019\") AND Sélection<>2", l({"Élodie", "jean"})},
        {"NAISSANCE= datevalue(\"12/03/2019\") AND Sélection<>2", l({"Marie"})}, // day first
        {"Département = 79 AND Sélection<>2", l({"Eliott"})},
        {"COURS = \"\" AND Sélection<>2", l({"Zoé"})}, // an empty text, not Null
        {"numpere <> \"99\" AND Sélection<>2", l({"Élodie", "Eliott", "Zoé"})}, // Null is neither
    };
    // Filled completely by the first loop before the second takes any pointer, so this vector
    // needs no reserve. Merging the two loops would bring that need back.
    std::vector<QByteArray> texts;
    std::vector<Case> cases;
    for (const auto& c : where)
        texts.push_back(QByteArray("select * from eleves where ") + c.clause);
    // The same index serves both containers, which holds because the texts were added in the order
    // of the clauses.
    for (size_t i = 0; i < texts.size(); ++i)
        cases.push_back({texts[i].constData(), where[i].expected});
    // These two replace the default sort instead of extending a clause, so they are given whole.
    cases.push_back({"select * from eleves where (eleves.Sélection<>2) order by ELEVES.NOM, ELEVES.PRéNOM",
                     l({"Eliott", "Élodie", "Marie", "jean", "Zoé"})});
    cases.push_back({"select * from eleves where (eleves.Sélection<>2) order by Val(ELEVES.ORDRE) ,ELEVES.SEXE",
                     l({"Zoé", "Élodie", "jean", "Marie", "Eliott"})});
    runCases(*d, cases, u("Prénom"));

    // Classification values holding an apostrophe, written twice in the literal; the quantity
    // bounds as the input boxes give them; an empty reference answer made a star.
    auto f = BaseEssai(u("C:\\FOURNIT2.MDB"), db::schema::database(u("fournit2")));
    // The doubled apostrophe stores a single one, and the query below must double it again to find
    // the row.
    f->execute(u("insert into Fournit1 (référence, Classification, fourniture, nombre) values "
                 "('E1', 'Produits d''entretien', 'Éponge', 3)"));
    f->execute(u("insert into Fournit1 (référence, Classification, fourniture, nombre) values "
                 "('C2', 'cahiers', 'Cahier 96 p.', 40)"));
    // Both bounds are inclusive: with quantities 3 and 40, the range 0 to 3 keeps Éponge, and 2.5
    // to 9999 keeps both rows. The criterion 'Cahiers' finds the stored 'cahiers', since equality
    // ignores case.
    runCases(*f,
             {
                 {"select * from fournit1 where classification='Produits d''entretien'", l({"Éponge"})},
                 {"select * from fournit1 where classification='Cahiers'", l({"Cahier 96 p."})},
                 {"select * from fournit1 where référence like  '*' ", l({"Éponge", "Cahier 96 p."})},
                 {"select * from fournit1 where nombre >= 2.5 and nombre <= 9999", l({"Éponge", "Cahier 96 p."})},
                 {"select * from fournit1 where nombre >= 0 and nombre <= 3", l({"Éponge"})},
             },
             u("fourniture"));
    auto inv = BaseEssai(u("C:\\INVENTA2.MDB"), db::schema::database(u("inventa2")));
    // The object name starts with a capital so that the pattern 'glo*' below also checks that like
    // ignores case.
    inv->execute(u("insert into INVENTAI (numinv, Classification, Objet) values (7, 'Matériel d''Enseignement', 'Globe')"));
    runCases(*inv,
             {
                 {"Select * from inventai where classification='Matériel d''Enseignement'", l({"Globe"})},
                 {"select * from inventai where objet like 'glo*'", l({"Globe"})},
                 {"select * from inventai where numinv=7", l({"Globe"})},
             },
             u("Objet"));
}

// Each database lives in its own block, so its recordsets and connection are released before the
// next one is opened. Rows go in through recordsets here, not through insert statements, and are
// then read back by the queries.
TEST(JetSql, SuppliesInventoryAndNotepadQueries)
{
    TestRoot root;
    {
        auto f = BaseEssai(u("C:\\FOURNIT2.MDB"), db::schema::database(u("fournit2")));
        auto rs = f->openRecordset(u("Fournit1"));
        // The values differ from one another in case on purpose: "papeterie" and "Papeterie",
        // "BUREAU+" and "bureau+", "A12" and "a3" must group and sort as if written alike. The
        // order of the rows matters too, as it settles ties.
        const struct {
            const char* ref;
            const char* classe;
            const char* nom;
            int nombre;
            const char* fournisseur;
            const char* refF;
        } rows[] = {
            {"A12", "papeterie", "Cahier", 12, "BUREAU+", "c1"},
            {"B7", "Peinture", "Gouache", 3, "ARTS", "g7"},
            {"a3", "Papeterie", "Agenda", 25, "bureau+", "a9"},
            {"C1", "Matériel", "Compas", 8, "ARTS", "x1"},
        };
        for (const auto& r : rows) {
            // AddNew opens a blank record, the setValue calls fill it, and Update stores it.
            // Without Update the record would not reach the table, and the queries below would not
            // see it.
            rs->AddNew();
            rs->setValue(u("référence"), u(r.ref));
            rs->setValue(u("Classification"), u(r.classe));
            rs->setValue(u("fourniture"), u(r.nom));
            rs->setValue(u("nombre"), r.nombre);
            rs->setValue(u("Fournisseur"), u(r.fournisseur));
            rs->setValue(u("Réf_F"), u(r.refF));
            rs->Update();
        }
        // The three-key sort can be followed by hand: ARTS comes first with Compas (Matériel)
        // before Gouache (Peinture); the two bureau+ rows are equal on supplier and
        // classification, so Réf_F decides, a9 before c1, giving Agenda then Cahier. Sorted by
        // supplier alone, the same pairs keep the order they were added in: Gouache, Compas,
        // Cahier, Agenda.
        runCases(*f,
                 {
                     {"Fournit1", l({"Cahier", "Gouache", "Agenda", "Compas"})},
                     {"select * from fournit1 where classification='Papeterie'", l({"Cahier", "Agenda"})},
                     {"select * from fournit1 where référence like  'a*' ", l({"Cahier", "Agenda"})},
                     {"select * from fournit1 where référence like  'A12' ", l({"Cahier"})},
                     {"select * from fournit1 where fourniture like  ''", {}},
                     {"select * from fournit1 where fournisseur like  'bur*' ", l({"Cahier", "Agenda"})},
                     {"select * from fournit1 where nombre >= 5 and nombre <= 20", l({"Cahier", "Compas"})},
                     {"SELECT * FROM Fournit1 ORDER BY Fourniture ASC,Classification ASC", l({"Agenda", "Cahier", "Compas", "Gouache"})},
                     {"SELECT * FROM Fournit1 ORDER BY Classification ASC,Fourniture ASC", l({"Compas", "Agenda", "Cahier", "Gouache"})},
                     {"SELECT * FROM Fournit1 ORDER BY Référence ASC", l({"Cahier", "Agenda", "Gouache", "Compas"})},
                     {"SELECT * FROM Fournit1 ORDER BY Nombre DESC,Fourniture ASC", l({"Agenda", "Cahier", "Compas", "Gouache"})},
                     {"SELECT * FROM Fournit1 ORDER BY Fournisseur ASC,Classification ASC,Réf_F ASC", l({"Compas", "Gouache", "Agenda", "Cahier"})},
                     {"Select * from fournit1 order by FOURNISSEUR ASC", l({"Gouache", "Compas", "Cahier", "Agenda"})},
                 },
                 u("fourniture"));
    }
    {
        auto inv = BaseEssai(u("C:\\INVENTA2.MDB"), db::schema::database(u("inventa2")));
        auto rs = inv->openRecordset(u("INVENTAI"));
        const struct {
            int num;
            const char* classe;
            const char* objet;
            qint64 valeur; // ten-thousandths
        } rows[] = {
            {3, "Mobilier", "chaise", 250000},
            {1, "Audio - Visuel", "Téléviseur", 3000000},
            {2, "Matériel de Sport", "Ballon", 125000},
        };
        for (const auto& r : rows) {
            rs->AddNew();
            rs->setValue(u("numinv"), r.num);
            rs->setValue(u("Classification"), u(r.classe));
            rs->setValue(u("Objet"), u(r.objet));
            // Written as a scaled whole number, but compared in SQL as the amount: 125000 / 10000
            // = 12.5, which is why the query valeur=12.5 below finds Ballon.
            rs->setValue(u("Valeur"), r.valeur);
            rs->Update();
        }
        // A classification with no item is an empty result, not an error. In like 'l'ordi' the
        // literal ends after the l, and the leftover text is a syntax error, 3075; abc without
        // quotes is read as a name, so it gives 3061 instead.
        runCases(*inv,
                 {
                     {"Inventai", l({"chaise", "Téléviseur", "Ballon"})},
                     {"Select * from inventai order by classification", l({"Téléviseur", "Ballon", "chaise"})},
                     {"Select * from inventai order by objet", l({"Ballon", "chaise", "Téléviseur"})},
                     {"Select * from inventai where classification='Audio - Visuel'", l({"Téléviseur"})},
                     {"Select * from inventai where classification='Matériel de Sport'", l({"Ballon"})},
                     {"Select * from inventai where classification='Informatique'", {}},
                     {"select * from inventai where numinv=2", l({"Ballon"})},
                     {"select * from inventai where objet like 'CHAISE'", l({"chaise"})},
                     {"select * from inventai where valeur=12.5", l({"Ballon"})},
                     {"select * from inventai where numinv=", {}, 3075},
                     {"select * from inventai where objet like 'l'ordi'", {}, 3075},
                     {"select * from inventai where valeur=abc", {}, 3061},
                 },
                 u("Objet"));
    }
    {
        auto b = BaseEssai(u("C:\\BLOCAGEN.MDB"), db::schema::database(u("blocagen")));
        auto notes = b->openRecordset(u("BLOCNOTES"));
        // Stored out of date order, December first, so that a sort that did nothing would show up
        // as conseil, rentrée, photos.
        const struct {
            QDate date;
            const char* nom;
        } rows[] = {{QDate(2026, 12, 20), "conseil"}, {QDate(2026, 9, 1), "rentrée"}, {QDate(2026, 11, 5), "photos"}};
        for (const auto& r : rows) {
            notes->AddNew();
            notes->setValue(u("date"), r.date);
            notes->setValue(u("nom"), u(r.nom));
            notes->Update();
        }
        auto agenda = b->openRecordset(u("Agenda"));
        for (const char* nom : {"Dupont garage", "mairie", "École Jules Ferry", "DUPUIS plombier", "Eric"}) {
            agenda->AddNew();
            agenda->setValue(u("nom"), u(nom));
            agenda->Update();
        }
        // DATE is also a function name in Jet. Here it must mean the field, in either spelling, or
        // the notes would not come out from September to December.
        runCases(*b,
                 {
                     {"Select * from BLOCNOTES order by DATE", l({"rentrée", "photos", "conseil"})},
                     {"Select * from BLOCNOTES order by Date", l({"rentrée", "photos", "conseil"})},
                 },
                 u("nom"));
        // Sorting sets accents and case aside at first: École falls between DUPUIS and Eric, as
        // "ecole" would. The range [d-e] likewise takes É, while mairie stays out.
        runCases(*b,
                 {
                     {"Select * from AGENDA order by nom", l({"Dupont garage", "DUPUIS plombier", "École Jules Ferry", "Eric", "mairie"})},
                     {"Select * from Agenda where nom like '*dup*'", l({"Dupont garage", "DUPUIS plombier"})},
                     {"Select * from Agenda where nom like '*e*'", l({"Dupont garage", "mairie", "École Jules Ferry", "DUPUIS plombier", "Eric"})},
                     {"Select * from Agenda where nom like '[d-e]*'", l({"Dupont garage", "École Jules Ferry", "DUPUIS plombier", "Eric"})},
                 },
                 u("nom"));
    }
}

// Runs each pattern over the same nine names and checks which ones match, in the order they were
// added.
TEST(JetSql, LikePatterns)
{
    TestRoot root;
    auto b = BaseEssai(u("C:\\BLOCAGEN.MDB"), db::schema::database(u("blocagen")));
    // Besides case and accent variants, two names contain the pattern characters themselves, to
    // check that brackets can turn a star or an opening bracket into an ordinary character.
    const QStringList names = {u("Dupont"), u("DUPUIS"), u("dupré"), u("Durand2"), u("École"), u("Ecole"), u("a*b"),
                               u("[x]"), u("Zoé 7")};
    auto agenda = b->openRecordset(u("Agenda"));
    for (const QString& n : names) {
        agenda->AddNew();
        agenda->setValue(u("nom"), n);
        agenda->Update();
    }
    const struct {
        const char* pattern;
        QStringList matches;
    } cases[] = {
        {"dup*", l({"Dupont", "DUPUIS", "dupré"})},  // case apart
        {"dupr?", l({"dupré"})},
        {"dupre", {}},                                // accents count
        {"Du??nd#", l({"Durand2"})},
        {"*#", l({"Durand2", "Zoé 7"})},
        {"[DE]*", l({"Dupont", "DUPUIS", "dupré", "Durand2", "Ecole"})},
        {"[!d]*", l({"École", "Ecole", "a*b", "[x]", "Zoé 7"})},
        {"[a-e]cole", l({"École", "Ecole"})},        // a range takes accented letters
        {"a[*]b", l({"a*b"})},
        {"[[]x]", l({"[x]"})},
        {"*é*", l({"dupré", "École", "Zoé 7"})},
        {"ECOLE", l({"Ecole"})},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        // The pattern is passed as a value, not written into the SQL, so it needs no quoting and
        // has to be interpreted when the query runs.
        auto rs = b->openRecordset(u("select * from Agenda where nom like ?"), {u(c.pattern)});
        EXPECT_EQ(walk(*rs, u("nom")), c.matches);
    }
    // The negated form, this time with the pattern inside the text. The four names containing a u,
    // in either case, drop out: Dupont, DUPUIS, dupré and Durand2.
    EXPECT_EQ(walk(*b->openRecordset(u("select * from Agenda where nom not like '*u*'")), u("nom")),
              l({"École", "Ecole", "a*b", "[x]", "Zoé 7"}));
}

// First compares the SQLite text produced for a few Jet constructs, then evaluates functions and
// operators on a pupil, then checks edits, very large numbers and refusals.
TEST(JetSql, TranslationOfJetConstructs)
{
    TestRoot root;
    auto d = pupilsDatabase();
    // The comparison is exact, so a change of spacing, quoting or parentheses in the translation
    // fails here even if the meaning is the same. Dates between # signs are month first, so
    // #5/12/1986# is 12 May, while the quoted '12/05/1986' is day first and gives the same day.
    // The concatenation gets COLLATE jet because a function's result has no collation of its own
    // in SQLite. 'D*' keeps Jet's star, so LIKE must understand Jet's wildcards.
    const struct {
        const char* jet;
        const char* sqlite;
    } cases[] = {
        {"select Nom from eleves where naissance = #5/12/1986#", "SELECT \"eleves\".\"Nom\" FROM \"eleves\" WHERE (\"eleves\".\"Naissance\" = '1986-05-12')"},
        {"select Nom from eleves where naissance = #13/5/1986#", "SELECT \"eleves\".\"Nom\" FROM \"eleves\" WHERE (\"eleves\".\"Naissance\" = '1986-05-13')"}, // day first when it must be
        {"select Nom from eleves where Nom & ' ' & [Prénom] = \"a\"", "SELECT \"eleves\".\"Nom\" FROM \"eleves\" WHERE (jet_concat(jet_concat(\"eleves\".\"Nom\", ' '), \"eleves\".\"Prénom\") = ('a') COLLATE jet)"},
        {"select Nom from eleves where naissance > '12/05/1986'", "SELECT \"eleves\".\"Nom\" FROM \"eleves\" WHERE (\"eleves\".\"Naissance\" > '1986-05-12')"},
        {"select Nom from eleves where not cantine or Classe is not null", "SELECT \"eleves\".\"Nom\" FROM \"eleves\" WHERE ((NOT \"eleves\".\"Cantine\") OR (\"eleves\".\"Classe\" IS NOT NULL))"},
        {"select Nom from eleves where Sélection between 1 and 10 and ucase(nom) not like 'D*'", "SELECT \"eleves\".\"Nom\" FROM \"eleves\" WHERE ((\"eleves\".\"Sélection\" BETWEEN 1 AND 10) AND (jet_ucase(\"eleves\".\"Nom\") NOT LIKE 'D*'))"},
        {"select IIf(Cantine, 'oui', 'non') from eleves", "SELECT (CASE WHEN \"eleves\".\"Cantine\" THEN 'oui' ELSE 'non' END) FROM \"eleves\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.jet);
        EXPECT_EQ(d->translate(u(c.jet)), u(c.sqlite));
    }
    // Functions and operators evaluated as Jet does.
    auto rs = d->openRecordset(u("select Left(Nom, 3) & \"-\" & Mid(Prénom, 2, 2), Len(Trim('  ab  ')), 7 / 2, 7 \\ 2, "
                                 "7 mod 3, 2 ^ 3, Right(Nom, 2), LCase(Nom), Month(Naissance), Day(Naissance), "
                                 "Val(' 1 2.5abc'), Null & 'x', 'a' + Null from eleves where Prénom = 'Marie'"));
    // Stops the test if Marie is not found, since the values read below would then mean nothing.
    // Their indexes follow the order of the select list.
    ASSERT_FALSE(rs->isEOF());
    // Mid counts from 1: two characters from the second of "Marie" are "ar".
    EXPECT_EQ(rs->value(0).toString(), u("DUP-ar"));
    EXPECT_EQ(rs->value(1).toInt(), 2);
    EXPECT_DOUBLE_EQ(rs->value(2).toDouble(), 3.5);
    EXPECT_EQ(rs->value(3).toInt(), 3);
    EXPECT_EQ(rs->value(4).toInt(), 1);
    EXPECT_DOUBLE_EQ(rs->value(5).toDouble(), 8);
    EXPECT_EQ(rs->value(6).toString(), u("NT"));
    EXPECT_EQ(rs->value(7).toString(), u("dupont"));
    // Month and day differ, 3 and 12, so swapping them when reading the stored date would be
    // caught.
    EXPECT_EQ(rs->value(8).toInt(), 3);
    EXPECT_EQ(rs->value(9).toInt(), 12);
    // Val skips the blanks between digits and stops at the first character that cannot belong to a
    // number: " 1 2.5abc" reads as 12.5.
    EXPECT_DOUBLE_EQ(rs->value(10).toDouble(), 12.5);
    // The two ways of joining texts treat Null differently: & takes it as an empty text, while +
    // makes the whole result Null, seen on the next line as an invalid QVariant.
    EXPECT_EQ(rs->value(11).toString(), u("x"));
    EXPECT_FALSE(rs->value(12).isValid());
    // A column without an alias gets a generated name, numbered from 1000.
    EXPECT_EQ(rs->fieldNames().first(), u("Expr1000"));
    // Puts the record in edit mode first, so that the refusal checked next concerns the field and
    // not a missing Edit.
    rs->Edit();
    EXPECT_EQ(errorOf([&] { rs->setValue(0, u("x")); }), 3164); // a computed field
    // Abandons the edit opened above, so nothing is left pending on the record.
    rs->CancelUpdate();
    EXPECT_FALSE(d->openRecordset(u("select count(*) from eleves"))->updatable());
    // The count takes in Emma, since no condition on Sélection is given.
    EXPECT_EQ(d->openRecordset(u("select count(*) from eleves"))->value(0).toInt(), 6);
    // Whole numbers past 64 bits stay the Double they are.
    auto whole = d->openRecordset(
        u("select Int(1e300), Fix(-1e300), CLng(2 ^ 70), Int(-2.5), Fix(-2.5), CLng(2.5) from eleves where Prénom = 'Marie'"));
    EXPECT_EQ(whole->value(0), QVariant(1e300));
    EXPECT_EQ(whole->value(1), QVariant(-1e300));
    // ldexp gives 2 to the power 70 exactly, beyond the largest signed 64-bit number, just under 2
    // to the power 63.
    EXPECT_EQ(whole->value(2), QVariant(std::ldexp(1.0, 70)));
    // The three conversions part ways on halves: Int goes down, -2.5 to -3; Fix drops the
    // fraction, -2.5 to -2; CLng rounds a half to the even neighbour, 2.5 to 2.
    EXPECT_EQ(whole->value(3).toInt(), -3);
    EXPECT_EQ(whole->value(4).toInt(), -2);
    EXPECT_EQ(whole->value(5).toInt(), 2);
    // Unknown functions and statements.
    EXPECT_EQ(errorOf([&] { d->openRecordset(u("select Format(Nom) from eleves")); }), 3085);
    // The error number depends on where the text breaks off: an unknown first word gives 3129, a
    // missing field list 3141, and a FROM with no table 3131.
    EXPECT_EQ(errorOf([&] { d->openRecordset(u("selec * from eleves")); }), 3129);
    EXPECT_EQ(errorOf([&] { d->openRecordset(u("select from eleves")); }), 3141);
    EXPECT_EQ(errorOf([&] { d->openRecordset(u("select * from")); }), 3131);
}
