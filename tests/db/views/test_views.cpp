// The UTF-8 views a recordset hands out, checked as debug and sanitizer builds check them: each
// end of their life the recordset's header states ends them, a read after it stops the program.
#include "db/dbfixture.h"
#include "db/fieldtext.h"
#include <functional>
#include <type_traits>

using namespace dbtest;

// Bytes come out of a view only through its checked calls, never by a silent conversion that
// would carry them past its life unchecked.
static_assert(!std::is_convertible_v<db::Utf8View, QByteArrayView>);

namespace {

#ifndef PERLINOR_VIEWS_CHECKED
#error "this test needs the views checked"
#endif

const QString Roll = QStringLiteral("select * from eleves order by Nom, Prénom");

// A view of the second pupil's name, with the recordset it came from.
struct Held {
    std::unique_ptr<db::Recordset> rs;
    db::Utf8View nom;
};

Held held(db::Database& d)
{
    Held h{d.openRecordset(Roll), {}};
    h.rs->MoveNext();
    if (!h.rs->textUtf8(h.rs->fieldIndex(u("Nom")), h.nom))
        ADD_FAILURE() << "no bytes given";
    return h;
}

} // namespace

TEST(Utf8View, EndsWhereTheRecordsetSaysAndIsStoppedWhenReadPastIt)
{
    TestRoot root;
    auto d = pupilsDatabase();
    const struct {
        const char* what;
        std::function<void(Held&)> act;
    } endings[] = {
        {"MoveNext", [](Held& h) { h.rs->MoveNext(); }},
        {"MovePrevious", [](Held& h) { h.rs->MovePrevious(); }},
        {"MoveFirst", [](Held& h) { h.rs->MoveFirst(); }},
        {"MoveLast", [](Held& h) { h.rs->MoveLast(); }},
        {"AbsolutePosition", [](Held& h) { h.rs->setAbsolutePosition(1); }},
        {"bookmark", [](Held& h) { h.rs->setBookmark(h.rs->bookmark()); }},
        {"value", [](Held& h) { h.rs->value(u("Ville")); }},
        {"value of the same field", [](Held& h) { h.rs->value(u("Nom")); }},
        {"textValue", [](Held& h) {
             QString t;
             h.rs->textValue(h.rs->fieldIndex(u("Ville")), t);
         }},
        {"Edit", [](Held& h) { h.rs->Edit(); }},
        {"CancelUpdate", [](Held& h) {
             h.rs->Edit();
             h.rs->CancelUpdate();
         }},
        {"AddNew", [](Held& h) { h.rs->AddNew(); }},
        {"Close", [](Held& h) { h.rs->Close(); }},
        {"end of the recordset", [](Held& h) { h.rs.reset(); }},
    };
    for (const auto& e : endings) {
        SCOPED_TRACE(e.what);
        Held h = held(*d);
        ASSERT_TRUE(h.nom.alive());
        EXPECT_EQ(h.nom.bytes(), QByteArrayView("DUPONT"));
        e.act(h);
        EXPECT_FALSE(h.nom.alive());
        EXPECT_DEATH((void)h.nom.size(), "after its next move, edit, value read or close");
    }
}

TEST(Utf8View, StandsThroughOtherBytesOfTheSameRowAndIsNotTakenForALaterRecordsetsView)
{
    TestRoot root;
    auto d = pupilsDatabase();
    Held h = held(*d);
    db::Utf8View ville;
    ASSERT_TRUE(h.rs->textUtf8(h.rs->fieldIndex(u("Ville")), ville));
    h.rs->fieldIndex(u("Classe"));
    EXPECT_TRUE(h.nom.alive());
    EXPECT_EQ(h.nom.bytes(), QByteArrayView("DUPONT"));
    EXPECT_EQ(ville.bytes(), QByteArrayView("NIORT"));
    // A recordset opened after the first one ended may take its place: the old view stays dead.
    h.rs.reset();
    Held again = held(*d);
    EXPECT_TRUE(again.nom.alive());
    EXPECT_FALSE(h.nom.alive());
    EXPECT_FALSE(ville.alive());
    EXPECT_TRUE(db::Utf8View().alive());
}

TEST(FieldText, BytesHeldAcrossAMoveAreStopped)
{
    TestRoot root;
    auto d = pupilsDatabase();
    auto rs = d->openRecordset(Roll);
    db::FieldText nom;
    nom.read(*rs, rs->fieldIndex(u("Nom")), u"Nom");
    ASSERT_TRUE(nom.isUtf8());
    EXPECT_EQ(nom.bytes().bytes(), QByteArrayView("ABADIE"));
    rs->MoveNext();
    EXPECT_DEATH((void)nom.bytes(), "after its next move");
}

// Whatever a reader keeps of a field's bytes (a copy of the view, a trimmed part of it) is
// checked at every read, not only where it was handed out.
TEST(FieldText, EveryViewOfItsBytesIsStoppedPastItsLife)
{
    TestRoot root;
    auto d = pupilsDatabase();
    const struct {
        const char* what;
        std::function<void(const db::Utf8View&)> read;
    } reads[] = {
        {"size", [](const db::Utf8View& v) { (void)v.size(); }},
        {"data", [](const db::Utf8View& v) { (void)v.data(); }},
        {"empty", [](const db::Utf8View& v) { (void)v.isEmpty(); }},
        {"bytes", [](const db::Utf8View& v) { (void)v.bytes(); }},
    };
    for (const auto& r : reads) {
        SCOPED_TRACE(r.what);
        auto rs = d->openRecordset(Roll);
        db::FieldText nom;
        nom.read(*rs, rs->fieldIndex(u("Nom")), u"Nom");
        ASSERT_TRUE(nom.isUtf8());
        const db::Utf8View copy = nom.bytes();
        const db::Utf8View part = copy.part(copy.bytes().first(3));
        EXPECT_EQ(part.bytes(), QByteArrayView("ABA"));
        r.read(copy);
        r.read(part);
        rs->MoveNext();
        EXPECT_DEATH(r.read(copy), "after its next move");
        EXPECT_DEATH(r.read(part), "after its next move");
    }
}
