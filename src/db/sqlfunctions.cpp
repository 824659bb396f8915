// Jet's text comparison, LIKE and the functions of its SQL, registered on every connection.
// The translator calls them by the names given here (jet_year for Year...).
#include "db/connection.h"
#include "db/jeterror.h"
#include "db/jettext.h"
#include "platform/clock.h"
#include "platform/encoding.h"
#include <cmath>
#include <cstring>

namespace db::detail {

namespace {

// The text is asked for before its length: sqlite3_value_text may convert the value, and the byte
// count must be that of the converted text. A number comes out as SQLite writes it.
QString argText(sqlite3_value* v)
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return plat::fromUtf8(QByteArrayView(p, sqlite3_value_bytes(v)));
}

bool anyNull(int argc, sqlite3_value** argv)
{
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return true;
    return false;
}

// SQLITE_TRANSIENT has SQLite copy the bytes at once, as `u` is gone when this returns.
void resultText(sqlite3_context* ctx, const QString& s)
{
    const QByteArray u = s.toUtf8();
    sqlite3_result_text(ctx, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

void resultError(sqlite3_context* ctx, int number, const QString& text = {})
{
    const QByteArray m = functionError(number, text);
    sqlite3_result_error(ctx, m.constData(), int(m.size()));
}

// A date argument: a stored ISO text, a French d/m/y text, or a day number.
QDateTime argDate(sqlite3_value* v, bool* ok)
{
    // The storage class decides, not the look of the value: a number is a count of days, while
    // digits stored as text go to the date parser. Callers must look at `ok` before using the
    // result.
    QDateTime dt;
    const int type = sqlite3_value_type(v);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
        dt = dateTimeFromDays(sqlite3_value_double(v));
    else
        dt = parseFrenchDate(argText(v));
    *ok = dt.isValid();
    return dt;
}

// SQLite gives lengths with the two texts and does not promise a final zero byte, so the lengths
// must go along to the comparison.
int collate(void*, int na, const void* a, int nb, const void* b)
{
    return jetCompareUtf8(static_cast<const char*>(a), na, static_cast<const char*>(b), nb);
}

// The last pattern compiled on one connection. A query usually tests every row against the same
// pattern, which is then compiled once; `compiled` may be used only while `valid` is true.
struct LikeCache {
    QByteArray pattern;
    bool valid = false;
    LikePattern compiled;
};

// x LIKE y calls like(y, x).
void likeFn(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    auto* cache = static_cast<LikeCache*>(sqlite3_user_data(ctx));
    const char* p = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const QByteArrayView pat(p, sqlite3_value_bytes(argv[0]));
    // After a pattern that failed, `valid` is false, so the same text is compiled again and raises
    // its error again instead of matching with a half-built pattern.
    if (!cache->valid || cache->pattern != pat) {
        // A copy, because `pat` only looks at memory SQLite owns for the length of this call.
        cache->pattern = pat.toByteArray();
        cache->valid = cache->compiled.compile(QString::fromUtf8(cache->pattern));
        if (!cache->valid) {
            resultError(ctx, 3075, QStringLiteral("Modèle de recherche incorrect « %1 ».").arg(QString::fromUtf8(cache->pattern)));
            return;
        }
    }
    sqlite3_result_int(ctx, cache->compiled.matches(argText(argv[1])) ? 1 : 0);
}

// 'a' & Null & 'b' gives 'ab'. An empty text is not Null, so '' & Null gives an empty text.
void concatFn(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // Jet's & takes Null as an empty text; Null & Null is Null.
    QByteArray out;
    bool allNull = true;
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            continue;
        allNull = false;
        out.append(reinterpret_cast<const char*>(sqlite3_value_text(argv[i])), sqlite3_value_bytes(argv[i]));
    }
    if (allNull)
        sqlite3_result_null(ctx);
    else
        sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

// Only the date part is written, so any time of day in the argument is dropped.
void dateValueFn(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    bool ok = false;
    const QDateTime dt = argDate(argv[0], &ok);
    if (!ok)
        return resultError(ctx, 3464);
    resultText(ctx, isoText(dt.date()));
}

// `Which` is 0 for the year, 1 for the month, anything else for the day.
template <int Which>
void datePartFn(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    bool ok = false;
    const QDateTime dt = argDate(argv[0], &ok);
    if (!ok)
        return resultError(ctx, 3464);
    const QDate d = dt.date();
    sqlite3_result_int(ctx, Which == 0 ? d.year() : Which == 1 ? d.month() : d.day());
}

void nowFn(sqlite3_context* ctx, int, sqlite3_value**)
{
    resultText(ctx, isoText(QDateTime(plat::Clock::today(), plat::Clock::now())));
}

void dateFn(sqlite3_context* ctx, int, sqlite3_value**)
{
    resultText(ctx, isoText(plat::Clock::today()));
}

void valFn(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // Val(Null) would stop Jet's query; Null keeps a sort on a half-filled field usable.
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    sqlite3_result_double(ctx, vbVal(argText(argv[0])));
}

// QString changes the case of accented letters too, which SQLite's built-in upper() and lower()
// leave alone: "élève" becomes "ÉLÈVE".
template <bool Upper>
void caseFn(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    const QString s = argText(argv[0]);
    resultText(ctx, Upper ? s.toUpper() : s.toLower());
}

// Halves go away from zero, 2.5 giving 3, unlike CInt in numberFn, which gives 2. Used for
// positions and lengths.
qint64 argInt(sqlite3_value* v)
{
    return std::llround(sqlite3_value_double(v));
}

// A count larger than the text gives the whole text: Left('abc', 5) is 'abc'. The count is in
// UTF-16 units.
template <bool Left>
void sideFn(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    const qint64 n = argInt(argv[1]);
    if (n < 0)
        return resultError(ctx, 3075, QStringLiteral("Argument incorrect dans l'appel de la fonction %1.")
                                          .arg(Left ? QStringLiteral("Left") : QStringLiteral("Right")));
    const QString s = argText(argv[0]);
    resultText(ctx, Left ? s.left(n) : s.right(n));
}

void midFn(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const qint64 start = argInt(argv[1]);
    // -1 asks QString::mid for everything to the end, when no length was given. The check below
    // refuses a negative length only when the caller passed one.
    const qint64 len = argc > 2 ? argInt(argv[2]) : -1;
    if (start < 1 || (argc > 2 && len < 0))
        return resultError(ctx, 3075, QStringLiteral("Argument incorrect dans l'appel de la fonction Mid."));
    // SQL positions start at 1, QString's at 0: Mid('abcdef', 2, 3) becomes mid(1, 3) and gives
    // 'bcd'.
    resultText(ctx, argText(argv[0]).mid(start - 1, len));
}

// Counts UTF-16 units by decoding the text; lengthFn gets the same count for valid text straight
// from the bytes.
void lenFn(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    sqlite3_result_int64(ctx, argText(argv[0]).size());
}

// length(): a text's length in UTF-16 units, as Jet, the value check and the boxes count it (a
// character outside the Basic Multilingual Plane is two), read off its UTF-8 bytes: a byte that
// starts a character counts one, one more when it starts a four-byte one. The size check of a
// text column calls length(): replaced on every connection, it counts so in files made before too.
void lengthFn(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // A blob counts its bytes. A number takes the default way and is measured as text, so 120 has
    // length 3.
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL: return sqlite3_result_null(ctx);
    case SQLITE_BLOB: return sqlite3_result_int64(ctx, sqlite3_value_bytes(argv[0]));
    default: break;
    }
    const unsigned char* p = sqlite3_value_text(argv[0]);
    const int n = sqlite3_value_bytes(argv[0]);
    qint64 units = 0;
    int i = 0;
    // Eight ASCII bytes at a time: the CHECK constraints of every text column call it on each
    // row the start's check reads.
    for (; i + 8 <= n; i += 8) {
        quint64 w;
        // memcpy because the text may start at any address, where reading a quint64 directly would
        // need alignment.
        std::memcpy(&w, p + i, 8);
        // The mask keeps the top bit of each of the eight bytes; one set means a character outside
        // ASCII. The block is left uncounted, and the loop below takes everything from `i` on,
        // byte by byte.
        if ((w & 0x8080808080808080ULL) != 0)
            break;
        units += 8;
    }
    // Continuation bytes (10xxxxxx) add nothing. "é", C3 A9, counts 1 + 0; a four-byte character
    // starting with F0 counts 2 + 0 + 0 + 0, its surrogate pair.
    for (; i < n; ++i)
        units += ((p[i] & 0xC0) != 0x80 ? 1 : 0) + (p[i] >= 0xF0 ? 1 : 0);
    sqlite3_result_int64(ctx, units);
}

// Only the plain space is removed; tabs and line ends stay. For a text made of spaces, `b` and `e`
// meet and the loops stop there, giving an empty text.
template <int Side> // 0 both, 1 left, 2 right
void trimFn(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    const QString s = argText(argv[0]);
    qsizetype b = 0, e = s.size();
    if (Side != 2)
        while (b < e && s[b] == QLatin1Char(' '))
            ++b;
    if (Side != 1)
        while (e > b && s[e - 1] == QLatin1Char(' '))
            --e;
    resultText(ctx, s.mid(b, e - b));
}

// A number is taken as it is; anything else must parse as one, or `ok` is false and the callers
// raise error 3464.
double argNumber(sqlite3_value* v, bool* ok)
{
    const int type = sqlite3_value_type(v);
    *ok = true;
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
        return sqlite3_value_double(v);
    double d = 0;
    *ok = parseNumber(argText(v), &d);
    return d;
}

// A whole number as an integer, or, past 64 bits, as the Double it is: converting it would be
// out of range.
void resultWhole(sqlite3_context* ctx, double w)
{
    // The upper bound is excluded because 2^63 is one more than the largest qint64, while -2^63 is
    // exactly the smallest. NaN fails both comparisons and so never reaches the cast.
    if (w >= -9223372036854775808.0 && w < 9223372036854775808.0)
        return sqlite3_result_int64(ctx, qint64(w));
    sqlite3_result_double(ctx, w);
}

// The three roundings part on negatives and halves. For -2.5, Int gives -3 and Fix -2. CInt, in
// the default rounding mode, takes halves to the even number: -2 here, 2 for 2.5 and 4 for 3.5.
template <int Op> // 0 Abs, 1 Int, 2 Fix, 3 CInt/CLng, 4 CDbl, 5 Sgn
void numberFn(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    bool ok = false;
    const double d = argNumber(argv[0], &ok);
    if (!ok)
        return resultError(ctx, 3464);
    switch (Op) {
    case 0: return sqlite3_result_double(ctx, std::fabs(d));
    case 1: return resultWhole(ctx, std::floor(d));
    case 2: return resultWhole(ctx, std::trunc(d));
    case 3: return resultWhole(ctx, std::nearbyint(d));
    case 4: return sqlite3_result_double(ctx, d);
    default: return sqlite3_result_int(ctx, d > 0 ? 1 : d < 0 ? -1 : 0);
    }
}

void cstrFn(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    resultText(ctx, argText(argv[0]));
}

void strFn(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    bool ok = false;
    const double d = argNumber(argv[0], &ok);
    if (!ok)
        return resultError(ctx, 3464);
    // Fifteen significant digits hide the last binary noise of a Double: 0.1 + 0.2 comes out as "
    // 0.3". Zero gets the blank too, while -2 gives "-2".
    const QString s = QString::number(d, 'g', 15);
    resultText(ctx, d >= 0 ? QLatin1Char(' ') + s : s); // the blank kept for the sign
}

// The optional start comes first, so with three arguments the two texts move up by one, which `a`
// accounts for.
void instrFn(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    qint64 start = 1;
    int a = 0;
    if (argc == 3) {
        start = argInt(argv[0]);
        a = 1;
    }
    if (start < 1)
        return resultError(ctx, 3075, QStringLiteral("Argument incorrect dans l'appel de la fonction InStr."));
    const QString s = argText(argv[a]), sub = argText(argv[a + 1]);
    // indexOf gives -1 when nothing is found, which the + 1 turns into 0. The position counts from
    // the beginning of the text, not from `start`: InStr(3, 'banana', 'A') searches from index 2,
    // finds index 3 and gives 4.
    sqlite3_result_int64(ctx, s.indexOf(sub, start - 1, Qt::CaseInsensitive) + 1);
}

void spaceFn(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    const qint64 n = argInt(argv[0]);
    // The upper limit also bounds the memory one call can ask for.
    if (n < 0 || n > 65535)
        return resultError(ctx, 3075, QStringLiteral("Argument incorrect dans l'appel de la fonction Space."));
    resultText(ctx, QString(n, QLatin1Char(' ')));
}

// Both arguments are converted before either is checked, so one that is not a number fails the
// call whichever side it is on.
void powFn(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    bool ok1 = false, ok2 = false;
    const double a = argNumber(argv[0], &ok1), b = argNumber(argv[1], &ok2);
    if (!ok1 || !ok2)
        return resultError(ctx, 3464);
    sqlite3_result_double(ctx, std::pow(a, b));
}

void divFn(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // Jet's "/" always divides as floating values; by zero it fails.
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    bool ok1 = false, ok2 = false;
    // Both sides become doubles first: 7 / 2 gives 3.5, where SQLite's own division of integers
    // gives 3.
    const double a = argNumber(argv[0], &ok1), b = argNumber(argv[1], &ok2);
    if (!ok1 || !ok2)
        return resultError(ctx, 3464);
    // Tested ahead of the division, which in floating point would give an infinity or NaN instead
    // of an error. -0.0 is caught as well.
    if (b == 0)
        return resultError(ctx, 3075, QStringLiteral("Division par zéro."));
    sqlite3_result_double(ctx, a / b);
}

// A deterministic function promises the same result for the same arguments, which lets SQLite
// compute a call on constants once per statement. Pass false for anything that reads the clock.
void create(sqlite3* db, const char* name, int args, void (*fn)(sqlite3_context*, int, sqlite3_value**),
            bool deterministic = true)
{
    const int flags = SQLITE_UTF8 | (deterministic ? SQLITE_DETERMINISTIC : 0);
    sqlite3_create_function_v2(db, name, args, flags, nullptr, fn, nullptr, nullptr, nullptr);
}

} // namespace

// To be called on each connection before it prepares SQL using these names, since SQLite keeps
// functions and collations per connection. "like" and "length" take the place of the built-in ones
// with the same number of arguments; the others have names of their own.
void registerJetFunctions(sqlite3* db)
{
    // An index built with this collation is stored in its order, so a change to what `collate`
    // answers would put existing indexes out of step with it.
    sqlite3_create_collation_v2(db, "jet", SQLITE_UTF8, nullptr, collate, nullptr);
    // Each connection owns its LikeCache. SQLite runs the deleter when the function is replaced or
    // the connection closes, so nothing else may free it.
    sqlite3_create_function_v2(db, "like", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, new LikeCache, likeFn, nullptr,
                               nullptr, [](void* p) { delete static_cast<LikeCache*>(p); });
    // SQLITE_INNOCUOUS lets the schema itself, such as a CHECK constraint, call the function even
    // where SQLite is set not to trust the schema.
    sqlite3_create_function_v2(db, "length", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr, lengthFn,
                               nullptr, nullptr, nullptr);
    create(db, "jet_concat", -1, concatFn);
    create(db, "jet_datevalue", 1, dateValueFn);
    create(db, "jet_year", 1, datePartFn<0>);
    create(db, "jet_month", 1, datePartFn<1>);
    create(db, "jet_day", 1, datePartFn<2>);
    // Not deterministic: the clock moves between calls, so a result must not be reused as a
    // constant.
    create(db, "jet_now", 0, nowFn, false);
    create(db, "jet_date", 0, dateFn, false);
    create(db, "jet_val", 1, valFn);
    create(db, "jet_ucase", 1, caseFn<true>);
    create(db, "jet_lcase", 1, caseFn<false>);
    create(db, "jet_left", 2, sideFn<true>);
    create(db, "jet_right", 2, sideFn<false>);
    // Registered once for each number of arguments; midFn tells the two forms apart by `argc`, as
    // instrFn does below.
    create(db, "jet_mid", 2, midFn);
    create(db, "jet_mid", 3, midFn);
    create(db, "jet_len", 1, lenFn);
    create(db, "jet_trim", 1, trimFn<0>);
    create(db, "jet_ltrim", 1, trimFn<1>);
    create(db, "jet_rtrim", 1, trimFn<2>);
    create(db, "jet_abs", 1, numberFn<0>);
    create(db, "jet_int", 1, numberFn<1>);
    create(db, "jet_fix", 1, numberFn<2>);
    create(db, "jet_cint", 1, numberFn<3>);
    create(db, "jet_cdbl", 1, numberFn<4>);
    create(db, "jet_sgn", 1, numberFn<5>);
    create(db, "jet_cstr", 1, cstrFn);
    create(db, "jet_str", 1, strFn);
    create(db, "jet_instr", 2, instrFn);
    create(db, "jet_instr", 3, instrFn);
    create(db, "jet_space", 1, spaceFn);
    create(db, "jet_pow", 2, powFn);
    create(db, "jet_div", 2, divFn);
}

} // namespace db::detail
