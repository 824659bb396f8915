/*
 * Small text and date helpers: they place a pupil's birth year against the usual year of a level,
 * escape accented letters for RTF, clean typed amounts, and cut up separated lines and file paths.
 * They keep nothing between calls; CalculVitesse alone depends on outside state, the global
 * AnneeScolaire. AccentsRtf goes through AccentRtf and CodeAccentRtf, which must agree on the
 * letters covered. The line helpers do not split alike: TrouveSeparateur and NombreChamps accept
 * three separators, ExtraitChamp the one it is handed.
 */
#include "kernel/procgen2.h"
#include <algorithm>
#include "kernel/globals.h"
#include "platform/error.h"
#include "platform/vb.h"
#include <QDate>
#include <QDateTime>
#include <limits>
#include <optional>

namespace {

// Birth year of a variant birth date; nullopt for a null date.
std::optional<int> anneeNaissance(const QVariant& naissance)
{
    if (!naissance.isValid() || naissance.isNull())
        return std::nullopt;
    // Unreadable text and types not listed leave the switch and raise error 13, whereas an invalid
    // QDate or QDateTime counts as no date at all.
    switch (naissance.typeId()) {
    case QMetaType::QDate: {
        const QDate d = naissance.toDate();
        return d.isValid() ? std::optional<int>(d.year()) : std::nullopt;
    }
    case QMetaType::QDateTime: {
        const QDateTime dt = naissance.toDateTime();
        return dt.isValid() ? std::optional<int>(dt.date().year()) : std::nullopt;
    }
    case QMetaType::QString:
        if (const auto d = vb::parseDate(naissance.toString()))
            return d->year();
        break;
    default:
        break;
    }
    throw plat::Error(13, QStringLiteral("Type incompatible"));
}

struct Niveau {
    const char* nom;
    int ecart; // standard birth year = school year - ecart
};

constexpr Niveau NiveauxAges[] = {
    {"MS", 5}, {"GS", 6}, {"CP", 7}, {"CE1", 8}, {"CE2", 9}, {"CM1", 10}, {"CM2", 11},
};

bool estSeparateur(QChar c)
{
    return c == u';' || c == u',' || c == u'\t';
}

} // namespace

QString CalculVitesse(const QVariant& naissance, const QString& niveau)
{
    // The year is read first, so an unreadable date fails whatever the level.
    const std::optional<int> b = anneeNaissance(naissance);

    // These levels are answered without the birth year, so a pupil with no birth date still gets a
    // category here.
    if (niveau == u"TPS" || niveau == u"PS")
        return QStringLiteral("Standard");
    if (niveau == u"Adapt." || niveau == u"Perf./CLIS")
        return QStringLiteral("ens. spéc.");

    for (const Niveau& n : NiveauxAges) {
        if (niveau != QLatin1StringView(n.nom))
            continue;
        // For a level with a standard year, a missing birth date gives an empty category rather
        // than an error.
        if (!b)
            return QString();
        // With AnneeScolaire 2000, CE1 expects 1992: a pupil born in 1993 gives 1, a year ahead,
        // and one born in 1991 gives -1, a year behind.
        const int standard = AnneeScolaire - n.ecart;
        switch (*b - standard) {
        case 2: return QStringLiteral("2 ans d'avance");
        case 1: return QStringLiteral("1 an d'avance");
        case 0: return QStringLiteral("Standard");
        case -1: return QStringLiteral("1 an de retard");
        case -2: return QStringLiteral("2 ans de retard");
        default:
            // Three or more years behind falls into special teaching; three or more ahead has no
            // category and gives an empty text.
            return *b < standard ? QStringLiteral("ens. spéc.") : QString();
        }
    }
    return QString();
}

// The fifteen letters all lie between U+00E0 and U+00FC, and have the same code in
// Windows-1252 as in Latin-1.
bool AccentRtf(QChar c)
{
    switch (c.unicode()) {
    case 0xE9: case 0xE8: case 0xE7: case 0xE0: case 0xF9: case 0xEA: case 0xE2: case 0xF4:
    case 0xFB: case 0xEE: case 0xE4: case 0xEB: case 0xEF: case 0xFC: case 0xF6:
        return true;
    default:
        return false;
    }
}

std::array<char, 4> CodeAccentRtf(QChar c)
{
    static const char chiffres[] = "0123456789abcdef";
    // é is 0xE9: the high half, 14, picks "e" and the low half, 9, picks "9". The table has
    // sixteen digits, so c must not exceed 0xFF, which holds for the letters AccentRtf accepts.
    return {'\\', '\'', chiffres[c.unicode() >> 4], chiffres[c.unicode() & 0xF]};
}

QString AccentsRtf(const QString& texte)
{
    if (std::none_of(texte.begin(), texte.end(), AccentRtf))
        return texte; // most values: no copy
    QString r;
    r.reserve(texte.size() + 16);
    for (const QChar c : texte) {
        if (AccentRtf(c)) {
            for (const char o : CodeAccentRtf(c))
                r += QLatin1Char(o);
        } else {
            r += c;
        }
    }
    return r;
}

QString NettoieSomme(const QString& valeur)
{
    QString r;
    r.reserve(valeur.size());
    for (const QChar c : valeur) {
        // "1 234.50" becomes "1234,50". Signs and commas are kept wherever they stand, so "12-3.4"
        // gives "12-3,4".
        if ((c >= u'0' && c <= u'9') || c == u'-' || c == u',')
            r += c;
        else if (c == u'.')
            r += u',';
    }
    return r;
}

QString NettoieSomme(double valeur)
{
    // Turned into text under the French settings first, as a typed amount would be.
    return NettoieSomme(vb::CStr(valeur));
}

QString TrouveSeparateur(const QString& ligne)
{
    QString r;
    for (const QChar c : ligne) {
        if (estSeparateur(c))
            r = c;
    }
    return r;
}

qint16 NombreChamps(const QString& ligne)
{
    // Counted in 64 bits so that the range test below sees the true number; an empty line counts
    // as one field.
    qint64 n = 1;
    for (const QChar c : ligne) {
        if (estSeparateur(c))
            ++n;
    }
    // A 16-bit count must not wrap round into a wrong, small or negative number.
    if (n > std::numeric_limits<qint16>::max())
        throw plat::Error(6, QStringLiteral("Dépassement de capacité"));
    return static_cast<qint16>(n);
}

QString ExtraitChamp(const QString& separateur, const int& n, const QString& ligne)
{
    int courant = 1;
    QString r;
    for (const QChar c : ligne) {
        // A separator that is not exactly one character, such as the empty one TrouveSeparateur
        // gives for a line without any, matches nothing: field 1 is then the whole line and the
        // others are missing.
        const bool sep = separateur.size() == 1 && c == separateur.at(0);
        if (courant != n) {
            if (sep)
                ++courant;
        } else if (sep) {
            break;
        } else if (c != u'"') {
            // Quotes are dropped but do not shield a separator: with ";", the line "a;b" in quotes
            // still gives a and b as two fields.
            r += c;
        }
    }
    return r.isEmpty() ? QStringLiteral(" ") : r;
}

QString BaseDuFichier(const QString& chemin)
{
    QString base;
    for (const QChar c : chemin) {
        if (c == u'.')
            break;
        if (c == u'\\' || c == u':')
            base.clear();
        else
            base += c;
    }
    return base;
}
