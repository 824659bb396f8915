/*
 * Turns catalogue values into padded grid cells, tab-separated text lines and query text on the
 * table fournit1. CellulesArticle and LigneArticle share FormateNombre, so a count reads the same
 * in both. SourceQuantite puts its bounds into the query unquoted and expects them in the form
 * BorneQuantite returns.
 */
#include "supplies/articles.h"
#include "platform/error.h"
#include "platform/vb.h"

namespace {

QString texteDe(const QVariant& v)
{
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

// The first n characters, then blanks up to n counted on their trimmed length.
QString cellule(const QVariant& v, int n, int apres)
{
    const QString t = texteDe(v);
    // A missing or empty value gives n blanks alone, without the apres ones.
    if (t.isEmpty())
        return QString(n, QLatin1Char(' '));
    const QString debut = vb::Left(t, n);
    // Outer blanks kept in debut are not counted: "AB " with n = 10 receives 8 blanks and ends 11
    // wide.
    return debut + QString(std::max<qsizetype>(0, n - vb::Trim(debut).size()) + apres, QLatin1Char(' '));
}

} // namespace

long long ValeurNombre(const QVariant& nombre)
{
    return nombre.isValid() && !nombre.isNull() ? nombre.toLongLong() : 0;
}

QString FormateNombre(const QVariant& nombre)
{
    const QString texte = vb::Str(ValeurNombre(nombre));
    // The sign place counts in the size: 42 gives " 42", three characters, hence two zeros and
    // "0042". For 12345 the result is -1, which the next line holds at 0.
    const qsizetype zeros = 5 - texte.size();
    return QString(std::max<qsizetype>(0, zeros), QLatin1Char('0')) + vb::Trim(texte);
}

QStringList CellulesArticle(const QVariant& reference, const QVariant& fourniture, const QVariant& classification,
                            const QVariant& nombre)
{
    return {cellule(reference, 10, 0), cellule(fourniture, 40, 0), cellule(classification, 25, 2),
            FormateNombre(nombre) + QString(4, QLatin1Char(' '))};
}

QString LigneArticle(const QVariant& reference, const QVariant& fourniture, const QVariant& classification,
                     const QVariant& nombre)
{
    const QChar tab = QLatin1Char('\t');
    return vb::Left(texteDe(reference), 10) + tab + vb::Left(texteDe(fourniture), 40) + tab
        + vb::Left(texteDe(classification), 25) + tab + FormateNombre(nombre);
}

QString EnteteListeArticles()
{
    return QStringLiteral("Référence") + QString(13, QLatin1Char(' ')) + QStringLiteral("Fourniture")
        + QString(39, QLatin1Char(' ')) + QStringLiteral("Classification") + QString(20, QLatin1Char(' '))
        + QStringLiteral("Nombre en réserve");
}

QString SourceClasse(const QString& valeur)
{
    QString v = valeur;
    // Without the doubling an apostrophe would end the literal early; l'eau becomes 'l''eau'.
    v.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QStringLiteral("select * from fournit1 where classification='") + v + QLatin1Char('\'');
}

QString SourceQuantite(const QString& minimum, const QString& maximum)
{
    return QStringLiteral("select * from fournit1 where nombre >=") + minimum + QStringLiteral(" and nombre <=")
        + maximum;
}

std::optional<QString> BorneQuantite(const QString& reponse)
{
    double v = 0;
    try {
        v = vb::Val(reponse);
    } catch (const plat::Error&) {
        // Not a number: the caller refuses the quantity, naming it.
        return std::nullopt;
    }
    // Both limits are themselves accepted, 0 as well as 9999.
    if (v < 0 || v > 9999)
        return std::nullopt;
    return vb::Str(v);
}
