#include "db/jettext.h"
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

} // namespace
