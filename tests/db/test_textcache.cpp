// The texts of a column decoded once when they come again.
#include "db/storedrow.h"
#include "db/textcache.h"
#include "platform/encoding.h"
#include <QList>
#include <functional>
#include <gtest/gtest.h>

// Every text decodes as it would alone, whatever the cache met before; a column whose texts
// rarely repeat stops being looked at, one whose texts repeat goes on.
TEST(TextCache, GivesEveryTextAsDecodedAloneAndStopsWhereTextsRarelyRepeat)
{
    const auto padded = [](QByteArray b) { return b + QByteArray(db::detail::SpareBytes, '\0'); };
    // Texts alike but for their length, a zero byte, their last byte, a leading U+FEFF.
    const QList<QByteArray> near = {"", "ab", QByteArray("ab\0", 3), "123456789012345678901234",
        "123456789012345678901235", "1234567890123456789012345", "\xef\xbb\xbfx", "x", "\xc3\xa9", " "};
    const auto decodesAlike = [&](db::detail::TextCache& cache, const QByteArray& t) {
        const QByteArray b = padded(t);
        EXPECT_EQ(cache.text(b.constData(), int(t.size())), plat::fromUtf8(t)) << t.toHex().constData();
    };
    {
        db::detail::TextCache cache;
        for (int round = 0; round < 3; ++round)
            for (const QByteArray& t : near)
                decodesAlike(cache, t);
        EXPECT_TRUE(cache.enabled());
    }
    struct Case {
        const char* what;
        std::function<QByteArray(int)> text;
        bool enabled;
    };
    const Case cases[] = {
        {"levels repeating", [](int k) { return QByteArray("CE") + QByteArray::number(k % 5); }, true},
        {"names met once", [](int k) { return "NOM" + QByteArray::number(k); }, false},
        {"one in eight met again", [](int k) { return "NOM" + QByteArray::number(k % 8 ? k : k - 1); }, false},
        {"longer than the key, never looked up", [](int) { return QByteArray(40, 'a'); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db::detail::TextCache cache;
        for (int k = 0; k < db::detail::TextCache::Lookups; ++k)
            decodesAlike(cache, c.text(k));
        EXPECT_EQ(cache.enabled(), c.enabled);
        // Switched off for good: texts that repeat from now on pass through, decoded alike.
        for (int k = 0; k < 2 * db::detail::TextCache::Lookups; ++k)
            decodesAlike(cache, near[k % near.size()]);
        EXPECT_EQ(cache.enabled(), c.enabled);
    }
}
