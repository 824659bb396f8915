#include "db/connection.h"
#include "db/jettext.h"
#include <sqlite3.h>
#include <gtest/gtest.h>
#include <random>

namespace {

int sign(int x)
{
    return x < 0 ? -1 : x > 0 ? 1 : 0;
}

// The comparison of stored texts (UTF-8, SQLite's indexes) orders as the comparison of texts
// (UTF-16, the forms' sorts) in every case: its quick way past a common part must never differ.
void expectSameOrder(const QString& a, const QString& b)
{
    const QByteArray ua = a.toUtf8(), ub = b.toUtf8();
    EXPECT_EQ(sign(db::detail::jetCompareUtf8(ua.constData(), int(ua.size()), ub.constData(), int(ub.size()))),
              db::detail::jetCompare(a, b))
        << qPrintable(a) << " / " << qPrintable(b);
}

TEST(JetText, StoredTextsOrderAsTextsForEveryPrintablePair)
{
    for (char16_t x = 0x20; x < 0x7F; ++x)
        for (char16_t y = 0x20; y < 0x7F; ++y) {
            expectSameOrder(QString(QChar(x)), QString(QChar(y)));
            expectSameOrder(QStringLiteral("Zoé ") + QChar(x) + u'a', QStringLiteral("Zoé ") + QChar(y));
        }
}

TEST(JetText, StoredTextsOrderAsTextsPastAnyCommonPart)
{
    // Common parts and tails mixing ASCII, accents, a combining accent, ligatures, controls.
    const QString alphabet = QStringLiteral("aAeEzZ09 -'_.^`~éÉèêëœŒßçÇ\u0301\u00A0\tñ");
    std::mt19937 rnd(111);
    const auto text = [&](int max) {
        QString s;
        for (int n = int(rnd() % unsigned(max + 1)); n > 0; --n)
            s += alphabet[int(rnd() % unsigned(alphabet.size()))];
        return s;
    };
    const auto ascii = [&](int max) {
        QString s;
        for (int n = int(rnd() % unsigned(max + 1)); n > 0; --n)
            s += QChar(char16_t(0x20 + rnd() % 95));
        return s;
    };
    for (int i = 0; i < 20000; ++i) {
        const QString common = text(6);
        const bool plain = i % 2 == 0;
        const QString a = common + (plain ? ascii(4) : text(4));
        const QString b = common + (plain ? ascii(4) : text(4));
        expectSameOrder(a, b);
    }
    expectSameOrder(QString(), QStringLiteral("a"));
    expectSameOrder(QStringLiteral("nom é 1234"), QStringLiteral("nom é 1250"));
    expectSameOrder(QStringLiteral("Dupont"), QStringLiteral("dupont"));
    expectSameOrder(QStringLiteral("Dupont"), QStringLiteral("Dupont-Aignan"));
    expectSameOrder(QStringLiteral("cote"), QStringLiteral("côte"));
    expectSameOrder(QStringLiteral("e\u0301a"), QStringLiteral("eb"));
}

// The length the size constraints check counts UTF-16 units, as Jet's sizes do, whatever the
// text's length and where its first character beyond ASCII stands.
TEST(JetText, LengthCountsUtf16UnitsAtEveryPlace)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    db::detail::registerJetFunctions(db);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT length(?)", -1, &st, nullptr), SQLITE_OK);
    for (const QString& autre : {QStringLiteral("é"), QStringLiteral("€"), QStringLiteral("\U0001F600")})
        for (int avant = 0; avant <= 20; ++avant)
            for (int apres = 0; apres <= 9; apres += 9) {
                const QString texte = QString(avant, u'a') + autre + QString(apres, u'b');
                const QByteArray utf8 = texte.toUtf8();
                sqlite3_bind_text(st, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
                ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
                EXPECT_EQ(sqlite3_column_int64(st, 0), texte.size()) << qPrintable(texte);
                sqlite3_reset(st);
            }
    sqlite3_finalize(st);
    sqlite3_close(db);
}

} // namespace
