// A row's fields as SQLite gave them: the arena their texts are copied into.
#include "db/storedrow.h"
#include <QByteArray>
#include <gtest/gtest.h>

// Texts appended whatever their length and source, the arena's own bytes as it grows included,
// and its room kept when cleared.
TEST(ByteArena, AppendsFromAnySourceAndKeepsItsRoom)
{
    db::detail::ByteArena a;
    EXPECT_EQ(a.append("", 0), size_t(0));
    EXPECT_EQ(a.append("abc", 3), size_t(0));
    for (int k = 0; k < 12; ++k) // its own bytes, each append past its room
        a.append(a.data(), a.size());
    ASSERT_EQ(a.size(), size_t(3) << 12);
    for (size_t k = 0; k < a.size(); k += 3)
        ASSERT_EQ(QByteArray(a.data() + k, 3), "abc") << k;
    a.appendZeros(db::detail::SpareBytes);
    EXPECT_EQ(QByteArray(a.data() + a.size() - db::detail::SpareBytes, db::detail::SpareBytes),
              QByteArray(db::detail::SpareBytes, '\0'));
    const size_t room = a.capacity();
    a.clear();
    EXPECT_TRUE(a.empty());
    EXPECT_EQ(a.capacity(), room);
    EXPECT_EQ(a.append("xy", 2), size_t(0));
    db::detail::ByteArena b = std::move(a);
    EXPECT_EQ(QByteArray(b.data(), int(b.size())), "xy");
    EXPECT_EQ(a.capacity(), size_t(0)); // NOLINT(bugprone-use-after-move): moved-from is empty
}
