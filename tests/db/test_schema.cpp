// The declared tables, and the templates the build makes from them.
#include "db/database.h"
#include "db/schema/schema.h"
#include "platform/error.h"
#include "support/errorof.h"
#include "support/testroot.h"
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace db::schema;

namespace {

// Checks the declared schema from two sides. The Schema tests read the declarations in memory
// through database() and findTable() and compare them with expected values written out by hand.
// The Templates tests copy the built template files into a TestRoot, then open, fill and read them
// through the engine, so a declaration and the file made from it must agree. They need the folder
// named by PERLINOR_TEMPLATES, the Schema tests do not. pupils() throws when a database has no
// pupils' table, which spares its callers a null check.
const Table& pupils(const char* key)
{
    const Table* t = database(QString::fromUtf8(key)).table(QStringLiteral("eleves"));
    if (!t)
        throw std::logic_error(std::string("no pupils' table in ") + key);
    return *t;
}

// Decodes a literal as UTF-8, so that accented names such as Prénom compare by character with the
// declared ones.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

} // namespace

TEST(Schema, PupilFieldSetsAreNestedPrefixesOfTheCurrentOne)
{
    const QStringList all = pupils("eleves2000").fieldNames();
    // An ASSERT, because the positions read below would lie outside a shorter list.
    ASSERT_EQ(all.size(), 63);
    EXPECT_EQ(all.first(), u("Nom"));
    // Positions 46 and 51 close the two older sets: 47 fields run from 0 to 46 and end at Champ4,
    // 52 end at Etude. A field inserted before either one shifts them and breaks the prefixes.
    EXPECT_EQ(all.at(46), u("Champ4"));
    EXPECT_EQ(all.at(51), u("Etude"));
    EXPECT_EQ(all.last(), u("date02"));
    const struct {
        const char* key;
        int count;
    } sets[] = {{"eleves_old", 47}, {"eleves298", 52}, {"eleves2000", 63}};
    // Only names and their order are compared here. Widths may differ between the sets: Assurance
    // is 30 wide in eleves_old and 120 in eleves298, as FieldTypesAndSizes checks.
    for (const auto& s : sets)
        EXPECT_EQ(pupils(s.key).fieldNames(), all.mid(0, s.count)) << s.key;
}

// The pupils' table field by field: name, kind (t text, m long text, d date, b yes/no, i 16-bit
// integer, r real) and width, the larger where two descriptions differ, 255 where none gives one.
TEST(Schema, PupilsTableFieldByField)
{
    const struct {
        const char* name;
        char kind;
        int size;
    } fields[] = {
        {"Nom", 't', 30}, {"Prénom", 't', 30}, {"Sexe", 't', 255}, {"Ter_élève", 't', 255}, {"Naissance", 'd', 0},
        {"Lieu", 't', 30}, {"département", 'i', 0}, {"Nationalité", 't', 30}, {"Classe", 't', 20},
        {"Enseignant", 't', 50}, {"Cantine", 'b', 0}, {"Ramassage", 'b', 0}, {"GarderieS", 'b', 0},
        {"GarderieM", 'b', 0}, {"Scolarité", 'm', 0}, {"Assurance", 't', 120}, {"Contrat", 't', 120},
        {"Type_Responsable", 't', 10}, {"Nom_Responsable", 't', 50}, {"Ter_Responsable", 't', 2},
        {"électeur", 'b', 0}, {"Num_rue", 't', 10}, {"rue", 't', 50}, {"adresse", 't', 50}, {"Code_Postal", 't', 5},
        {"Ville", 't', 30}, {"Téléphone", 't', 25}, {"Contact_urgence", 't', 50}, {"Téléphone_urgence", 't', 20},
        {"Médecin", 't', 30}, {"Retard_scol", 'b', 0}, {"Sélection", 'i', 0}, {"cours", 't', 16},
        {"fratrie", 't', 100}, {"inscript", 'd', 0}, {"photo", 't', 255}, {"TravPère", 't', 30},
        {"TravMère", 't', 30}, {"Nourrice", 't', 120}, {"Observ", 'm', 0}, {"AdMéd", 't', 120},
        {"Accompt", 't', 120}, {"Ordre", 't', 10}, {"Champ1", 't', 50}, {"Champ2", 't', 50}, {"Champ3", 't', 50},
        {"Champ4", 't', 50}, {"ProfPere", 't', 50}, {"ProfMere", 't', 50}, {"NumPere", 't', 255},
        {"NumMere", 't', 255}, {"Etude", 'b', 0}, {"Vitesse", 't', 255}, {"text1", 't', 255}, {"text2", 't', 255},
        {"text3", 't', 50}, {"text4", 't', 255}, {"reel1", 'r', 0}, {"reel2", 'r', 0}, {"NP", 't', 50},
        {"NM", 't', 50}, {"date01", 'd', 0}, {"date02", 'd', 0},
    };
    // QHash::value() gives a default FieldType for a letter it does not hold, with no error, so a
    // new kind letter in the list above needs its entry here.
    const QHash<char, FieldType> kinds = {{'t', FieldType::Text},    {'m', FieldType::Memo},
                                          {'d', FieldType::DateTime}, {'b', FieldType::YesNo},
                                          {'i', FieldType::Integer}, {'r', FieldType::Double}};
    const Table& t = pupils("eleves2000");
    // Equal sizes are required before the loop, which uses one index for both lists. The order
    // counts too: a field that is declared correctly but in another place fails.
    ASSERT_EQ(t.fields.size(), std::size(fields));
    for (size_t i = 0; i < t.fields.size(); ++i) {
        SCOPED_TRACE(fields[i].name);
        EXPECT_EQ(t.fields[i].name, u(fields[i].name));
        EXPECT_EQ(t.fields[i].type, kinds.value(fields[i].kind));
        EXPECT_EQ(t.fields[i].size, fields[i].size);
    }
}

TEST(Schema, FieldTypesAndSizes)
{
    // A sample across several databases, with the older widths beside the current ones. A size of
    // 0 goes with each type other than Text, the rule EveryDeclarationIsConsistent applies to all
    // declarations.
    const struct {
        const char* key;
        const char* table;
        const char* field;
        FieldType type;
        int size;
    } cases[] = {
        {"eleves2000", "eleves", "Nom", FieldType::Text, 30},
        {"eleves2000", "eleves", "Prénom", FieldType::Text, 30},
        {"eleves2000", "eleves", "Sexe", FieldType::Text, 255},
        {"eleves2000", "eleves", "Ter_Responsable", FieldType::Text, 2},
        {"eleves2000", "eleves", "Téléphone_urgence", FieldType::Text, 20},
        {"eleves2000", "eleves", "Nourrice", FieldType::Text, 120},
        {"eleves2000", "eleves", "Accompt", FieldType::Text, 120},
        {"eleves2000", "eleves", "Champ3", FieldType::Text, 50},
        {"eleves2000", "eleves", "NumPere", FieldType::Text, 255},
        {"eleves2000", "eleves", "Code_Postal", FieldType::Text, 5},
        {"eleves2000", "eleves", "text3", FieldType::Text, 50},
        {"eleves2000", "eleves", "Scolarité", FieldType::Memo, 0},
        {"eleves2000", "eleves", "Observ", FieldType::Memo, 0},
        {"eleves2000", "eleves", "Sélection", FieldType::Integer, 0},
        {"eleves2000", "eleves", "département", FieldType::Integer, 0},
        {"eleves2000", "eleves", "reel2", FieldType::Double, 0},
        {"eleves2000", "eleves", "inscript", FieldType::DateTime, 0},
        {"eleves2000", "eleves", "électeur", FieldType::YesNo, 0},
        {"eleves_old", "eleves", "Assurance", FieldType::Text, 30},
        {"eleves_old", "eleves", "Contrat", FieldType::Text, 30},
        {"eleves_old", "eleves", "Nourrice", FieldType::Text, 60},
        {"eleves_old", "eleves", "AdMéd", FieldType::Text, 60},
        {"eleves_old", "eleves", "Accompt", FieldType::Text, 60},
        {"eleves298", "eleves", "Assurance", FieldType::Text, 120},
        {"eleves298", "eleves", "AdMéd", FieldType::Text, 120},
        {"dates", "datalpha", "JOURS", FieldType::DateTime, 0},
        {"dates", "datalpha", "Numéro", FieldType::Single, 0},
        {"fournit2", "Fournisseur", "Fournisseur", FieldType::Text, 40},
        {"fournit2", "Fournisseur", "Code_F", FieldType::Text, 10},
        {"fournit2", "Fournisseur", "Code_P", FieldType::Text, 5},
        {"fournit2", "Fournisseur", "E_Mail", FieldType::Text, 30},
        {"fournit2", "Fournit1", "prix_ht", FieldType::Currency, 0},
        {"fournit2", "Fournit1", "Code_TVA", FieldType::Integer, 0},
        {"fournit2", "Fournit1", "nb_commande", FieldType::Long, 0},
        {"inventa2", "INVENTAI", "Description", FieldType::Memo, 0},
        {"inventa2", "INVENTAI", "Rebut", FieldType::YesNo, 0},
        {"blocagen", "BLOCNOTES", "alarme", FieldType::YesNo, 0},
        {"blocagen", "Agenda", "adresse", FieldType::Memo, 0},
    };
    for (const auto& c : cases) {
        const Table* t = database(u(c.key)).table(u(c.table));
        // A missing table or field ends the whole test, since the pointer is used just after. A
        // wrong type or size is only recorded, and the remaining cases still run.
        ASSERT_NE(t, nullptr) << c.key << " " << c.table;
        const Field* f = t->field(u(c.field));
        ASSERT_NE(f, nullptr) << c.key << " " << c.field;
        EXPECT_EQ(f->type, c.type) << c.key << " " << c.field;
        EXPECT_EQ(f->size, c.size) << c.key << " " << c.field;
    }
}

TEST(Schema, TablesAndFieldsFoundWithoutCaseButWithAccents)
{
    const Table& t = pupils("eleves2000");
    // Letter case is ignored but an accent makes another name: PRéNOM finds Prénom, while Prenom
    // finds nothing. The field found carries its declared spelling, not the one asked for.
    const struct {
        const char* asked;
        const char* found; // nullptr: no such field
    } cases[] = {
        {"PRéNOM", "Prénom"}, {"prénom", "Prénom"}, {"sélection", "Sélection"},
        {"LIEU", "Lieu"},     {"Numpere", "NumPere"}, {"Prenom", nullptr},
        {"selection", nullptr},
    };
    for (const auto& c : cases) {
        const Field* f = t.field(u(c.asked));
        if (c.found) {
            ASSERT_NE(f, nullptr) << c.asked;
            EXPECT_EQ(f->name, u(c.found));
        } else {
            EXPECT_EQ(f, nullptr) << c.asked;
        }
    }

    // The current form of a table comes before its older one.
    ASSERT_NE(findTable(u("inventai")), nullptr);
    // findTable() takes no database key, so the number of fields tells which form it chose: 9 for
    // the current inventory table, against 7 for the one reached below through inventai_old.
    EXPECT_EQ(findTable(u("inventai"))->fields.size(), 9u);
    ASSERT_NE(findTable(u("FOURNIT1")), nullptr);
    EXPECT_EQ(findTable(u("FOURNIT1"))->fields.size(), 12u);
    ASSERT_NE(findTable(u("Eleves")), nullptr);
    EXPECT_EQ(findTable(u("Eleves"))->fields.size(), 63u);
    ASSERT_NE(findTable(u("blocnotes")), nullptr);
    EXPECT_EQ(findTable(u("nothing")), nullptr);
    EXPECT_EQ(database(u("inventai_old")).table(u("Inventai"))->fields.size(), 7u);
    EXPECT_EQ(database(u("fournit_old")).table(u("fournit1"))->fields.size(), 6u);
    // An unknown database key throws, whereas an unknown table or field name gives a null pointer
    // that the caller has to test.
    EXPECT_THROW(database(u("eleves3000")), std::out_of_range);
}

TEST(Schema, KeysAndIndexes)
{
    const Index* pk = pupils("eleves2000").index(u("primarykey"));
    ASSERT_NE(pk, nullptr);
    EXPECT_TRUE(pk->unique && pk->primary);
    // The lists are compared in order, so Nom must lead the key and Prénom follow.
    EXPECT_EQ(pk->fields, QStringList({u("Nom"), u("Prénom")}));
    // Both parts of the primary key must be required. PupilsTemplateKeepsItsKeyWidthsAndDefaults
    // shows the engine refusing a row whose Prénom is null.
    EXPECT_TRUE(pupils("eleves2000").field(u("Nom"))->required);
    EXPECT_TRUE(pupils("eleves2000").field(u("Prénom"))->required);

    const Index* jours = database(u("dates")).table(u("datalpha"))->index(u("jours"));
    ASSERT_NE(jours, nullptr);
    EXPECT_EQ(jours->fields, QStringList(u("JOURS")));
    EXPECT_TRUE(jours->unique);

    const Index* ref = database(u("fournit2")).table(u("Fournit1"))->index(u("référence"));
    ASSERT_NE(ref, nullptr);
    EXPECT_TRUE(ref->unique);
}

// Every declaration holds together: what the engine is given can be created as it is.
TEST(Schema, EveryDeclarationIsConsistent)
{
    QSet<QString> templates;
    for (const QString& key : databaseKeys()) {
        const DatabaseSchema& d = database(key);
        EXPECT_EQ(d.key, key);
        // A database may be declared without a template. Its empty name is left out, or two such
        // databases would count as a clash.
        if (!d.templateName.isEmpty()) {
            // Names are compared in capitals, so two templates that differ only in letter case
            // count as the same one.
            EXPECT_FALSE(templates.contains(d.templateName.toUpper())) << qPrintable(d.templateName);
            templates.insert(d.templateName.toUpper());
        }
        for (const Table& t : d.tables) {
            const QString where = key + QLatin1Char('.') + t.name;
            // The addresses are compared, not the names: if two tables answered to one name, the
            // lookup could return only one of them and the other would fail here. The fields below
            // are checked the same way.
            EXPECT_EQ(d.table(t.name), &t) << qPrintable(where) << ": table named twice";
            for (const Field& f : t.fields) {
                EXPECT_EQ(t.field(f.name), &f) << qPrintable(where + QLatin1Char('.') + f.name) << ": named twice";
                if (f.type == FieldType::Text) {
                    EXPECT_TRUE(f.size >= 1 && f.size <= 255) << qPrintable(f.name);
                } else {
                    EXPECT_EQ(f.size, 0) << qPrintable(f.name);
                }
                if (f.type == FieldType::YesNo || isNumeric(f.type)) {
                    // Numbers and yes/no fields start at 0, while the other types have no default
                    // and so stay null in a new row until they are set.
                    EXPECT_EQ(f.defaultValue, QVariant(0)) << qPrintable(f.name);
                } else {
                    EXPECT_FALSE(f.defaultValue.isValid()) << qPrintable(f.name);
                }
            }
            int primaries = 0;
            for (const Index& ix : t.indexes) {
                primaries += ix.primary ? 1 : 0;
                EXPECT_FALSE(ix.fields.isEmpty()) << qPrintable(where + QLatin1Char('.') + ix.name);
                for (const QString& name : ix.fields) {
                    const Field* f = t.field(name);
                    ASSERT_NE(f, nullptr) << qPrintable(where + QLatin1Char('.') + ix.name + QLatin1Char('.') + name);
                    if (ix.primary) {
                        EXPECT_TRUE(f->required) << qPrintable(name);
                    }
                }
            }
            EXPECT_LE(primaries, 1) << qPrintable(where);
        }
    }
    // The set holds names in capitals, so this list must be in capitals as well. It is a minimum:
    // a further declared template does not fail the test.
    for (const char* name : {"ELEVES2000.M~B", "ELEVES.M~B", "ELEVES2.M~B", "DATES.M~B", "FOURNIT.M~B",
                             "INVENTAI.M~B", "BLOCAGEN.M~B", "STATS.M~B"})
        EXPECT_TRUE(templates.contains(u(name))) << name;
}

// The templates the build wrote into the program-folder image.
class Templates : public ::testing::Test {
protected:
    void SetUp() override
    {
        image_ = qEnvironmentVariable("PERLINOR_TEMPLATES");
        // A skip raised in SetUp also keeps the test body from running, so without the variable
        // these tests are reported as skipped, not failed.
        if (image_.isEmpty())
            GTEST_SKIP() << "PERLINOR_TEMPLATES is not set";
    }

    QByteArray templateBytes(const QString& name) const
    {
        QFile f(image_ + QLatin1Char('/') + name);
        // An EXPECT, because gtest's ASSERT macros cannot be used in a function that returns a
        // value. After a failed open the caller goes on with empty bytes.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(f.fileName());
        return f.readAll();
    }

    // A data file made from its template, as the data-folder check makes it.
    QString install(const QString& templateName, const QString& dataName)
    {
        const QString winPath = QStringLiteral("C:\\Perlinor\\datas\\") + dataName;
        root_.writeFile(winPath, templateBytes(templateName));
        return winPath;
    }

    QString image_;
    // gtest builds a new fixture object for each test, so each test installs its data files under
    // a TestRoot of its own.
    TestRoot root_;
};

TEST_F(Templates, EveryDatabaseOpensWithItsEmptyTables)
{
    for (const QString& key : databaseKeys()) {
        const DatabaseSchema& d = database(key);
        if (d.templateName.isEmpty())
            continue;
        SCOPED_TRACE(qPrintable(d.templateName));
        auto db = db::Database::open(install(d.templateName, key + QStringLiteral(".mdb")), true);
        const QStringList names = db->tableNames();
        // Together with the search for each declared name below, the equal count also rules out a
        // table in the file that no declaration mentions.
        EXPECT_EQ(names.size(), qsizetype(d.tables.size())) << qPrintable(names.join(QLatin1Char(',')));
        for (const Table& t : d.tables) {
            EXPECT_TRUE(names.contains(t.name, Qt::CaseInsensitive)) << qPrintable(t.name);
            auto rs = db->openRecordset(t.name);
            EXPECT_TRUE(rs->isEOF()) << qPrintable(t.name);
            // The order of the fields is compared as well as their names.
            EXPECT_EQ(rs->fieldNames(), t.fieldNames());
            rs->Close();
        }
        db->close();
    }
}

TEST_F(Templates, PupilsTemplateKeepsItsKeyWidthsAndDefaults)
{
    auto db = db::Database::open(install(u("ELEVES2000.M~B"), u("ELEVES2000.MDB")));
    auto rs = db->openRecordset(u("eleves"));
    // When one of these calls raises, the row begun by AddNew is left pending. That is why each
    // refused add below is followed by CancelUpdate before the next one starts.
    auto add = [&](const QString& nom, const QVariant& prenom) {
        rs->AddNew();
        rs->setValue(u("Nom"), nom);
        rs->setValue(u("Prénom"), prenom);
        rs->Update();
    };
    add(u("DUPONT"), u("Marie"));
    // The key ignores letter case: DUPONT Marie and DUPONT MARIE are duplicates.
    EXPECT_EQ(errorOf([&] { add(u("DUPONT"), u("MARIE")); }), 3022);
    rs->CancelUpdate();
    // One letter over the declared width of 30 is refused. The add of exactly 30 further down must
    // pass, which fixes the limit from both sides.
    EXPECT_EQ(errorOf([&] { add(QString(31, QLatin1Char('A')), u("Paul")); }), 3163);
    rs->CancelUpdate();
    EXPECT_EQ(errorOf([&] { add(u("MARTIN"), QVariant()); }), 3058);
    rs->CancelUpdate();
    add(QString(30, QLatin1Char('A')), u("Paul"));
    rs->Close();

    auto row = db->openRecordset(u("select * from eleves where Nom = 'dupont'"));
    ASSERT_FALSE(row->isEOF());
    // The add set only Nom and Prénom, so these zeros come from the defaults stored in the
    // template. Naissance and Sexe have none and read back as null.
    EXPECT_EQ(row->value(u("département")).toInt(), 0);
    EXPECT_EQ(row->value(u("Sélection")).toInt(), 0);
    EXPECT_EQ(row->value(u("Cantine")).toInt(), 0);
    EXPECT_FALSE(row->value(u("Naissance")).isValid());
    EXPECT_FALSE(row->value(u("Sexe")).isValid());
}

TEST_F(Templates, DayRegisterWalksItsIndexJours)
{
    auto db = db::Database::open(install(u("DATES.M~B"), u("DATES.MDB")));
    auto add = db->openRecordset(u("datalpha"));
    // The days are entered out of order on purpose, so that walking the index differs from walking
    // the rows as they were added.
    const QDate days[] = {QDate(2026, 9, 3), QDate(2026, 9, 1), QDate(2026, 9, 2)};
    for (int i = 0; i < 3; ++i) {
        add->AddNew();
        add->setValue(u("JOURS"), days[i]);
        add->setValue(u("Numéro"), float(i + 1));
        add->Update();
    }
    add->Close();

    auto t = db->openTable(u("datalpha"), u("jours"));
    t->Seek(u("="), {QDate(2026, 9, 2)});
    ASSERT_FALSE(t->NoMatch());
    // The 2nd was entered last and so bears number 3. In order of entry nothing would follow it,
    // but in the index the 3rd comes next, though it was entered first.
    EXPECT_EQ(t->value(u("Numéro")).toFloat(), 3.0f);
    t->MoveNext();
    ASSERT_FALSE(t->isEOF());
    EXPECT_EQ(t->value(u("JOURS")).toDate(), QDate(2026, 9, 3));
}

TEST_F(Templates, OtherProgramFolderTemplates)
{
    EXPECT_TRUE(QFile::exists(image_ + QStringLiteral("/REQUETE.I~I")));
    EXPECT_TRUE(templateBytes(u("REQUETE.I~I")).isEmpty());

    // An empty dBASE IV table of seven character fields.
    const QByteArray dbf = templateBytes(u("WBCDI2.D~F"));
    const struct {
        const char* name;
        int width;
    } fields[] = {{"EMPRUNTE_M", 65}, {"CLASSE_M", 20}, {"ADRESSE_M", 65}, {"CODEPOST_M", 6},
                  {"VILLE_M", 20},    {"TEL_M", 14},    {"IDENTIFI_M", 16}};
    // A 32-byte file header, a 32-byte descriptor for each of the seven fields and one closing
    // byte: 32 + 224 + 1 = 257. With no records, only the end-of-file mark follows, which makes
    // 258 bytes.
    const int headerLength = 32 + 32 * 7 + 1;
    // The fixed offsets read below rely on this exact size, hence the ASSERT.
    ASSERT_EQ(dbf.size(), headerLength + 1);
    EXPECT_EQ(quint8(dbf[0]), 0x03);
    EXPECT_EQ(qFromLittleEndian<quint32>(dbf.constData() + 4), 0u);
    EXPECT_EQ(qFromLittleEndian<quint16>(dbf.constData() + 8), headerLength);
    // A record starts with one byte for its deletion mark, then come the field widths, which add
    // up to 206: 207 in all.
    EXPECT_EQ(qFromLittleEndian<quint16>(dbf.constData() + 10), 1 + 65 + 20 + 65 + 6 + 20 + 14 + 16);
    for (int i = 0; i < 7; ++i) {
        // Descriptor i starts at 32 + 32 * i, so the last one, at 224, ends just before the
        // closing byte at 256. Within it the name takes up to 11 zero-padded bytes, the type is at
        // 11 and the width at 16.
        const char* d = dbf.constData() + 32 + 32 * i;
        EXPECT_EQ(QByteArray(d, int(qstrnlen(d, 11))), QByteArray(fields[i].name));
        EXPECT_EQ(d[11], 'C');
        EXPECT_EQ(quint8(d[16]), fields[i].width) << fields[i].name;
    }
    EXPECT_EQ(dbf.at(headerLength - 1), '\x0D');
    EXPECT_EQ(dbf.at(headerLength), '\x1A');
}
