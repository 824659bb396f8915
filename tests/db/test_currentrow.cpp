// Where the fields of a recordset's current row are, and the row kept when its holder changes.
#include "db/currentrow.h"
#include "dbfixture.h"

using namespace dbtest;

// A row pointed at in another part's rows, kept in room of its own before those rows change.
TEST(CurrentRow, AKeptRowOutlivesTheRowsItPointedInto)
{
    using db::detail::StoredValue;
    db::detail::CurrentRow row;
    row.setColumns(3);
    EXPECT_EQ(row.values(), nullptr);
    db::detail::ByteArena bytes;
    std::vector<StoredValue> held(3);
    held[0].type = SQLITE_INTEGER;
    held[0].i = 42;
    held[1].type = SQLITE_NULL;
    held[1].size = 0;
    held[2].type = SQLITE_TEXT;
    held[2].size = 5;
    held[2].offset = bytes.append("xxNIORT", 7) + 2;
    bytes.appendZeros(db::detail::SpareBytes);
    const int places[] = {2, 0, 1}; // field 0 is the text
    row.pointAt(7, held.data(), places, bytes.data());
    row.keep();
    // The holder fills its rows again.
    bytes.clear();
    bytes.append("zzzzzzzzzzzz", 12);
    for (StoredValue& v : held) {
        v.type = SQLITE_BLOB;
        v.size = 12;
        v.offset = 0;
    }
    const StoredValue* text = row.stored(0);
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(text->type, SQLITE_TEXT);
    EXPECT_EQ(QByteArrayView(row.bytes() + text->offset, text->size), QByteArrayView("NIORT"));
    EXPECT_EQ(row.bytes()[text->offset + text->size], '\0');
    EXPECT_EQ(row.stored(1)->i, 42);
    EXPECT_EQ(row.stored(2)->type, SQLITE_NULL);
    EXPECT_EQ(row.id(), 7);
    const char* keptAt = row.bytes();
    row.keep(); // kept already: stays where it is
    EXPECT_EQ(row.bytes(), keptAt);
    // A row read whole, then none.
    std::vector<QVariant>& values = row.readInto(8);
    values[0] = u("CHAURAY");
    EXPECT_EQ(row.stored(0), nullptr);
    EXPECT_EQ(row.values()[0], QVariant(u("CHAURAY")));
    row.keep();
    EXPECT_EQ(row.values()[0], QVariant(u("CHAURAY")));
    row.clear();
    EXPECT_EQ(row.values(), nullptr);
    EXPECT_EQ(row.stored(0), nullptr);
}
