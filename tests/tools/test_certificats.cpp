// The pupil-choice list's lines, the certificates, the moves between the parents' association
// lists, the communicable list and the electors list, without a window.
#include "db/database.h"
#include "db/recordset.h"
#include "db/schema/schema.h"
#include "support/baseessai.h"
#include "support/testroot.h"
#include "tools/certificats.h"
#include "tools/electeurs.h"
#include <gtest/gtest.h>

// Lets gtest show a QString as readable text when a comparison fails. It has to stay in the global
// namespace, QString's own, where gtest's call finds it by its argument.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// A null pointer gives a null variant, a field with no value; "" or blanks give a real string, so
// the two cases can be tested apart.
QVariant v(const char* s)
{
    return s ? QVariant(u(s)) : QVariant();
}

// Fields left out stay null. ter is the feminine ending: "e" turns né into née, while a blank or
// null one leaves the masculine.
EleveOutil eleve(const char* nom, const char* prenom, const QVariant& naissance = {}, const char* ter = nullptr,
                 const char* classe = nullptr)
{
    EleveOutil e;
    e.nom = v(nom);
    e.prenom = v(prenom);
    e.naissance = naissance;
    e.terEleve = v(ter);
    e.classe = v(classe);
    return e;
}

// Gives one of the two renderings of the same lines: with fichier the file text of every line,
// without it the list text, from which lines marked fichierSeul are dropped. The two results can
// therefore differ in length.
QStringList textes(const LignesStat& l, bool fichier)
{
    QStringList r;
    for (const LigneStat& x : l)
        if (fichier)
            r << x.ligneFichier();
        else if (!x.fichierSeul)
            r << x.elementListe();
    return r;
}

const QString Neuf = QString(9, u' ');
const QString Dix = QString(10, u' ');

// The certificate modes give surname, first name and birth date; the address modes give first name
// then surname, with no date even when one is known. Names are trimmed, a missing first name
// leaves no trailing space, and the commas appear only with a birth date.
TEST(Certificats, ListLines)
{
    const QDate ne(2019, 3, 12);
    const struct {
        EleveOutil e;
        int mode;
        const char* ligne;
    } cas[] = {
        {eleve(" DUPONT ", " Marie", ne, "e"), CertificatScolarite, "DUPONT Marie, née le 12/03/2019, "},
        {eleve("MARTIN", "Paul", ne, " "), CertificatRadiation, "MARTIN Paul, né le 12/03/2019, "},
        {eleve("MARTIN", "Paul", ne), CertificatScolarite, "MARTIN Paul, né le 12/03/2019, "},
        {eleve("MARTIN", "Paul"), CertificatScolarite, "MARTIN Paul"},
        {eleve("MARTIN", nullptr), CertificatScolarite, "MARTIN"},
        {eleve(" MARTIN ", " Paul ", ne, "e"), AdressesCommunicables, "Paul MARTIN"},
        {eleve("MARTIN", "Paul"), AdressesNonCommunicables, "Paul MARTIN"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(LigneChoix(c.e, c.mode), u(c.ligne));
}

// Spacing is part of the expected text, such as the two spaces after the birth date, or "inscrit
// dans" against "inscrite dans"; tidying these strings would break the comparison.
TEST(Certificats, Sentences)
{
    QStringList parascol(13, QString(50, u' '));
    parascol[6] = u(" Le directeur de l'école soussigné ");
    const EnteteEcole entete = LitEnteteEcole(parascol);
    // An empty list is accepted too: the opening is then empty and the sentence begins with the
    // space before "certifie".
    const EnteteEcole sansOuverture = LitEnteteEcole({});
    const QDate ne(2019, 3, 12);
    const QDate aujourdhui(2026, 3, 9);
    const struct {
        EnteteEcole entete;
        EleveOutil e;
        int mode;
        const char* date;
        const char* phrase;
    } cas[] = {
        {entete, eleve("DUPONT", "Marie", ne, "e", " CE1 "), CertificatScolarite, "",
         "Le directeur de l'école soussigné certifie que l'enfant Marie DUPONT, née le 12/03/2019,  est inscrite dans "
         "son école en classe de CE1."},
        {entete, eleve("MARTIN", "Paul", ne, " ", "CP"), CertificatScolarite, "",
         "Le directeur de l'école soussigné certifie que l'enfant Paul MARTIN, né le 12/03/2019,  est inscrit  dans "
         "son école en classe de CP."},
        {entete, eleve("MARTIN", "Paul", {}, " ", "CP"), CertificatRadiation, "30/01/2026",
         "Le directeur de l'école soussigné certifie que l'enfant Paul MARTIN a été radié  à la date du 30/01/2026 de "
         "son école (classe de CP)."},
        {sansOuverture, eleve("DUPONT", "Marie", {}, "e", "GS"), CertificatScolarite, "",
         " certifie que l'enfant Marie DUPONT est inscrite dans son école en classe de GS."},
        {entete, eleve("DUPONT", "Marie", ne, "e", "CM2"), CertificatRadiation, "",
         "Le directeur de l'école soussigné certifie que l'enfant Marie DUPONT, née le 12/03/2019,  a été radiée à la "
         "date du  de son école (classe de CM2)."},
    };
    for (const auto& c : cas) {
        const QStringList l = Certificat(c.entete, c.e, c.mode, aujourdhui, u(c.date));
        // With no heading lines, 2 blank, the title, 2 blank, the sentence, 1 blank, the dated
        // line and 6 blank make 14, which puts the sentence at index 5. The size is asserted first
        // so that l[5] is not read from a shorter list.
        ASSERT_EQ(l.size(), 2 + 1 + 2 + 1 + 1 + 1 + 6);
        EXPECT_EQ(l[5], Neuf + u(c.phrase));
    }
}

TEST(Certificats, Layout)
{
    // Two heading lines are filled here, so the rest moves down by two: the title is at index 4,
    // the sentence at 7, and the list has 16 lines.
    QStringList parascol(13, QString(50, u' '));
    parascol[0] = u("ECOLE PRIMAIRE ");
    parascol[2] = u(" 1 rue de l'Ecole");
    parascol[11] = u("ecole@lyon.fr"); // never printed
    const QStringList l =
        Certificat(LitEnteteEcole(parascol), eleve("DUPONT", "Marie", {}, "e", "CP"), CertificatScolarite,
                   QDate(2026, 3, 9));
    const QString vingt(20, u' ');
    EXPECT_EQ(l, (QStringList{u("ECOLE PRIMAIRE"), u("1 rue de l'Ecole"), "", "", vingt + u("CERTIFICAT DE SCOLARITE"),
                              "", "",
                              Neuf + u(" certifie que l'enfant Marie DUPONT est inscrite dans son école en classe de CP."),
                              "", vingt + u("Fait le 09/03/2026"), "", "", "", "", "", ""}));
    EXPECT_EQ(Certificat(LitEnteteEcole(parascol), eleve("A", "B"), CertificatRadiation, QDate(2026, 3, 9))[4],
              vingt + u("CERTIFICAT DE RADIATION"));
}

// Leaving the communicable list takes ten off (11 becomes 1), leaving the other adds ten (1
// becomes 11). There is no result for a pupil outside the mode's list, struck off (2) or with a
// null selection, nor in a certificate mode.
TEST(Certificats, SelectionMoves)
{
    const struct {
        QVariant avant;
        int mode;
        std::optional<int> apres;
    } cas[] = {
        {10, AdressesCommunicables, 0},     {11, AdressesCommunicables, 1},
        {0, AdressesNonCommunicables, 10},  {1, AdressesNonCommunicables, 11},
        {2, AdressesCommunicables, {}},     {2, AdressesNonCommunicables, {}},
        {0, AdressesCommunicables, {}},     {10, AdressesNonCommunicables, {}},
        {QVariant(), AdressesNonCommunicables, {}}, {1, CertificatScolarite, {}},
    };
    for (const auto& c : cas)
        EXPECT_EQ(SelectionDeplacee(c.avant, c.mode), c.apres) << c.avant.toString().toStdString() << " " << c.mode;
}

// A pupils' database of a few families, read back through the tools' queries.
class BaseOutils : public ::testing::Test {
protected:
    void SetUp() override
    {
        base_ = BaseEssai(u("C:\\eleves2000.mdb"), db::schema::database(u("eleves2000")));
        auto rs = base_->openRecordset(u("eleves"));
        // The selections cover 0, 1, 2, 10 and 11. Two pupils share the surname DUPONT, so sorting
        // and keys have to use the first name as well.
        const struct {
            const char* nom;
            const char* prenom;
            int selection;
            bool electeur;
            const char* enseignant;
        } p[] = {
            {"MARTIN", "Paul", 0, true, "ROUX Anne"}, {"DUPONT", "Marie", 10, true, "LEROY Marc"},
            {"BERNARD", "Léa", 11, false, "ROUX Anne"}, {"ZOLA", "Emma", 2, true, "ROUX Anne"},
            {"DUPONT", "Eric", 1, true, nullptr},      {"PETIT", "Jean", 2, false, nullptr},
        };
        for (const auto& e : p) {
            rs->AddNew();
            rs->setValue(u("Nom"), u(e.nom));
            rs->setValue(u("Prénom"), u(e.prenom));
            rs->setValue(u("Sélection"), e.selection);
            rs->setValue(u("électeur"), e.electeur);
            if (e.enseignant)
                rs->setValue(u("Enseignant"), u(e.enseignant));
            rs->Update();
        }
        rs->Close();
    }

    // Shows each pupil as "Paul MARTIN:0" in the order the query gives, so one comparison checks
    // who was chosen, their order and their selection.
    QStringList noms(const QString& requete)
    {
        QStringList r;
        for (const EleveOutil& e : LitElevesOutil(*base_, requete))
            r << e.prenom.toString() + u' ' + e.nom.toString() + u':' + e.selection.toString();
        return r;
    }

    TestRoot root_;
    std::shared_ptr<db::Database> base_;
};

TEST_F(BaseOutils, QueriesOfTheModes)
{
    // School certificates take everyone but selection 2, by surname then first name. The address
    // modes share out those same pupils: 10 and 11 in one, 0 and 1 in the other.
    EXPECT_EQ(noms(RequeteChoix(CertificatScolarite)),
              (QStringList{u("Léa BERNARD:11"), u("Eric DUPONT:1"), u("Marie DUPONT:10"), u("Paul MARTIN:0")}));
    EXPECT_EQ(noms(RequeteChoix(CertificatRadiation)), (QStringList{u("Jean PETIT:2"), u("Emma ZOLA:2")}));
    EXPECT_EQ(noms(RequeteChoix(AdressesCommunicables)), (QStringList{u("Léa BERNARD:11"), u("Marie DUPONT:10")}));
    EXPECT_EQ(noms(RequeteChoix(AdressesNonCommunicables)), (QStringList{u("Eric DUPONT:1"), u("Paul MARTIN:0")}));
    // An elector needs the électeur mark and a selection other than 2: Emma ZOLA is marked but
    // struck off, Léa BERNARD is on the roll but not marked.
    EXPECT_EQ(noms(RequeteElecteurs(true)),
              (QStringList{u("Eric DUPONT:1"), u("Marie DUPONT:10"), u("Paul MARTIN:0")}));
    EXPECT_EQ(noms(RequeteElecteurs(false)).size(), 3);
}

// Only the pupils of the keys move, each by ten, and only out of the list of the mode.
TEST_F(BaseOutils, MovesByKey)
{
    const QList<CleEleve> cles{{u("DUPONT"), u("Marie")}, {u("BERNARD"), u("Léa")}, {u("ZOLA"), u("Emma")},
                               {u("MARTIN"), u("Paul")}};
    // Four keys, two moves: Marie goes from 10 to 0 and Léa from 11 to 1, while Emma (2) and Paul
    // (0) are not in the communicable list.
    EXPECT_EQ(DeplaceEleves(*base_, AdressesCommunicables, cles), 2);
    EXPECT_EQ(noms(RequeteChoix(AdressesNonCommunicables)),
              (QStringList{u("Léa BERNARD:1"), u("Eric DUPONT:1"), u("Marie DUPONT:0"), u("Paul MARTIN:0")}));
    // The same keys again: nobody is left in that list, nothing changes.
    EXPECT_EQ(DeplaceEleves(*base_, AdressesCommunicables, cles), 0);
    // Eric goes from 1 to 11; Emma, at 2, does not count. Marie and Léa left the communicable list
    // above, so Eric is then alone in it.
    EXPECT_EQ(DeplaceEleves(*base_, AdressesNonCommunicables, {{u("DUPONT"), u("Eric")}, {u("ZOLA"), u("Emma")}}), 1);
    EXPECT_EQ(noms(RequeteChoix(AdressesCommunicables)), QStringList{u("Eric DUPONT:11")});
    EXPECT_EQ(noms(RequeteChoix(CertificatRadiation)), (QStringList{u("Jean PETIT:2"), u("Emma ZOLA:2")}));
}

TEST(Certificats, ParentsAssociationList)
{
    QStringList parascol(13, QString(50, u' '));
    parascol[0] = u("ECOLE PRIMAIRE");
    parascol[11] = u(" ecole@lyon.fr ");
    // With no number or street, that line is left out and the postcode and town follow the name
    // directly.
    EleveOutil sansRue = eleve("DUPONT", "Marie");
    sansRue.typeResponsable = v("Mme");
    sansRue.nomResponsable = v("DUPONT Claire");
    sansRue.codePostal = v("69001");
    sansRue.ville = v("LYON");
    // Number and adresse make one line; rue joins the postcode and town on the next, "Les Granges
    // 69002 LYON".
    EleveOutil lieuDit = eleve(" MARTIN ", "Paul");
    lieuDit.typeResponsable = v("M. ");
    lieuDit.nomResponsable = v("MARTIN");
    lieuDit.numRue = v("12");
    lieuDit.adresse = v("rue des Ecoles ");
    lieuDit.rue = v(" Les Granges");
    lieuDit.codePostal = v("69002");
    lieuDit.ville = v("LYON");
    // No responsible person and a town of blanks: both lines stay, as the indent and one more
    // space, instead of disappearing.
    EleveOutil villeBlanche = eleve("PETIT", "Jean");
    villeBlanche.adresse = v("chemin vert");
    villeBlanche.ville = v("   ");
    const QStringList l = ListeAdressesAPE(LitEnteteEcole(parascol), {sansRue, lieuDit, villeBlanche});
    EXPECT_EQ(l, (QStringList{u("ECOLE PRIMAIRE"), u("ecole@lyon.fr"), "",
                              u("     LISTE DES ADRESSES POUVANT ETRE DIVULGUEES AUPRES DES A.P.E."), "", "",
                              u("Enfant Marie DUPONT"), Dix + u("Mme DUPONT Claire"), Dix + u("69001 LYON"), "", "",
                              u("Enfant Paul MARTIN"), Dix + u("M. MARTIN"), Dix + u("12 rue des Ecoles"),
                              Dix + u("Les Granges 69002 LYON"), "", "",
                              u("Enfant Jean PETIT"), Dix + u(" "), Dix + u("chemin vert"), Dix + u(" "), "", ""}));
}

// The first two values win when present: trimmed, with 31 spaces after the first even when there
// is no second. The responsible person's title and name serve when both are null or blank.
TEST(Electeurs, ElectorLine)
{
    const auto electeur = [](const char* np, const char* nm, const char* type, const char* responsable) {
        EleveOutil e;
        e.np = v(np);
        e.nm = v(nm);
        e.typeResponsable = v(type);
        e.nomResponsable = v(responsable);
        return LigneElecteur(e);
    };
    const QString trenteEtUn(31, u' ');
    EXPECT_EQ(electeur(" DUPONT ", "MARTIN ", "M.", "DURAND"), u("DUPONT") + trenteEtUn + u("MARTIN"));
    EXPECT_EQ(electeur("DUPONT", nullptr, "M.", "DURAND"), u("DUPONT") + trenteEtUn);
    EXPECT_EQ(electeur(nullptr, " MARTIN", "M.", "DURAND"), u("MARTIN"));
    EXPECT_EQ(electeur(nullptr, nullptr, " M. ", " DURAND "), u("M. DURAND"));
    EXPECT_EQ(electeur(nullptr, nullptr, nullptr, "DURAND"), u("DURAND"));
    EXPECT_EQ(electeur("  ", nullptr, "Mme", "DURAND"), u("Mme DURAND"));
    EXPECT_EQ(electeur(nullptr, nullptr, nullptr, nullptr), QString());
}

TEST(Electeurs, HeadingAndBodies)
{
    QStringList parascol(13, QString(50, u' '));
    parascol[0] = u(" ECOLE PRIMAIRE ");
    parascol[11] = u("ecole@lyon.fr");
    // The line from index 11 goes to the file alone, and an empty file line shows as one space in
    // the list.
    const LignesStat entete = EnteteListeElecteurs(parascol, QDate(2026, 3, 9));
    EXPECT_EQ(textes(entete, true), (QStringList{u("ECOLE PRIMAIRE"), u("ecole@lyon.fr"), "",
                                                 u("Liste des électeurs à la date du 09/03/2026"), ""}));
    EXPECT_EQ(textes(entete, false), (QStringList{u("ECOLE PRIMAIRE"), u(" "),
                                                  u("Liste des électeurs à la date du 09/03/2026"), u(" ")}));

    EleveOutil lea = eleve("DUPONT", "Léa");
    lea.np = v("DUPONT");
    lea.nm = v("MARTIN");
    lea.enseignant = v("ROUX Anne");
    lea.numRue = v("12");
    lea.adresse = v("rue des Écoles");
    lea.codePostal = v("33000");
    lea.ville = v("BORDEAUX");
    // With no teacher he belongs to no class, and drops out of a list by class.
    EleveOutil sansClasse = eleve("AUBERT", "Jean");
    EleveOutil paul = eleve("MARTIN", "Paul");
    paul.nomResponsable = v("MARTIN");
    // The blanks around the teacher's name must not open a second class: one heading covers Léa
    // and Paul.
    paul.enseignant = v(" ROUX Anne ");
    const QString deux = u("DUPONT") + QString(31, u' ') + u("MARTIN");
    const QString soixanteDix(70, u'_');

    OptionsElecteurs parClasse{true, true, true, true, true};
    // By class, each elector fills the same number of lines before the rule of 70 underscores:
    // Paul's five are blank where Léa's hold street and town. The list rendering keeps just the
    // class and the electors' names.
    const LignesStat c = CorpsElecteurs({sansClasse, lea, paul}, parClasse);
    EXPECT_EQ(textes(c, true),
              (QStringList{"", QString(22, u' ') + u("Classe de ROUX Anne"), "", soixanteDix, "", deux,
                           u("( Elève : DUPONT Léa) "), u("12 rue des Écoles"), "", u("33000 BORDEAUX"), "", "",
                           soixanteDix, "", u("MARTIN"), u("( Elève : MARTIN Paul) "), "", "", "", "", "", soixanteDix,
                           "", "", ""}));
    EXPECT_EQ(textes(c, false),
              (QStringList{u(" "), QString(22, u' ') + u("Classe de ROUX Anne"), deux, u("MARTIN"), u(" "), u(" ")}));

    // With emargement alone there is no class heading or address, the rule is 75 underscores, and
    // the pupil's line starts "(Elève :" without the spaces used by class.
    OptionsElecteurs alphabetique;
    alphabetique.emargement = true;
    const LignesStat a = CorpsElecteurs({lea, paul}, alphabetique);
    EXPECT_EQ(textes(a, true), (QStringList{"", "", "", soixanteDix, "", deux, u("(Elève :DUPONT Léa) "), "", "", "",
                                            QString(75, u'_'), "", u("MARTIN"), u("(Elève :MARTIN Paul) "), "", "", "",
                                            QString(75, u'_'), "", ""}));
    EXPECT_EQ(textes(a, false), (QStringList{u(" "), u(" "), deux, u("MARTIN"), u(" ")}));

    // A simple list without address lines; no elector, or none with a class in a list by class:
    // the list says so.
    const LignesStat simple = CorpsElecteurs({paul}, OptionsElecteurs{});
    EXPECT_EQ(textes(simple, true), (QStringList{"", "", u("MARTIN"), u("(Elève :MARTIN Paul) "), ""}));
    const QStringList aucun{"", u("Aucun électeur : aucun élève inscrit n'est noté électeur."), ""};
    EXPECT_EQ(textes(CorpsElecteurs({}, parClasse), true), aucun);
    EXPECT_EQ(textes(CorpsElecteurs({}, alphabetique), true), aucun);
    // A pupil is given, but without a class, so this list by class is as empty as one with no
    // pupil.
    EXPECT_EQ(textes(CorpsElecteurs({sansClasse}, parClasse), true), aucun);
}

} // namespace
