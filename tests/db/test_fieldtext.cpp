// A field read as text the one way the writers of bytes read it: a text's UTF-8 bytes when the
// recordset gives them, else its value and the value's letters.
#include "db/fieldtext.h"
#include "dbfixture.h"

using namespace dbtest;

TEST(FieldText, TextsAsTheirBytesOtherValuesAsTheirLetters)
{
    TestRoot root;
    auto d = pupilsDatabase();
    {
        auto w = d->openRecordset(u("select * from eleves where Nom = 'ABADIE'"));
        w->Edit();
        w->setValue(u("Lieu"), u("  "));
        w->setValue(u("text3"), u(""));
        w->setValue(u("département"), 79);
        w->Update();
    }
    auto rs = d->openRecordset(u("select * from eleves order by Nom, Prénom"));
    const struct {
        const char* field;
        bool byIndex;
        bool utf8;
        const char* letters; // the bytes when utf8
        bool present;
    } cases[] = {
        {"Nom", true, true, "ABADIE", true},
        {"Nom", false, false, "ABADIE", true}, // by name: read as a value
        {"Nationalité", true, true, "Portugaise", true},
        {"Lieu", true, true, "  ", true},      // blanks are present
        {"text3", true, true, "", false},      // the empty text is not
        {"Ordre", true, true, "100", true},
        {"Enseignant", true, true, "DURAND Anne", true},
        {"Naissance", true, false, "2020-01-20", true},
        {"département", true, false, "79", true},
        {"Cantine", true, false, "-1", true},
        {"Adresse", true, false, "", false},   // Null
    };
    db::FieldText lu;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + (c.byIndex ? " by index" : " by name"));
        const int i = c.byIndex ? rs->fieldIndex(u(c.field)) : -1;
        ASSERT_TRUE(!c.byIndex || i >= 0);
        lu.read(*rs, i, u(c.field));
        EXPECT_EQ(lu.isUtf8(), c.utf8);
        if (c.utf8)
            EXPECT_EQ(QString::fromUtf8(lu.bytes().bytes()), u(c.letters));
        else
            EXPECT_EQ(lu.letters().toString(), u(c.letters));
        EXPECT_EQ(lu.present(), c.present);
    }
    EXPECT_EQ(errorOf([&] { lu.read(*rs, -1, u"Inconnu"); }), 3265);
    rs->MoveLast();
    rs->MoveNext();
    EXPECT_EQ(errorOf([&] { lu.read(*rs, rs->fieldIndex(u("Nom")), u"Nom"); }), 3021);
}
