/*
 * Keeps the VAT rates as fixed-size float records and works out prices with VAT in whole 128-bit
 * decimal units, so that nothing is rounded before the amount is written out. TextePrixTTC runs
 * the whole path: the code becomes a record number, the file gives its rate, AvecTVA multiplies
 * and FormatMontant rounds to cents. Each reading opens the file anew, with no rate cached.
 * Writers must hold the VerrouTva, whose path they write to.
 */
#include "supplies/tva.h"
#include "platform/error.h"
#include "platform/etatfichier.h"
#include "platform/files.h"
#include "platform/recordfile.h"
#include "platform/textfile.h"
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int Depassement = 6;

// Signed overflow is undefined in C++, so the builtin tests the product and the error is raised
// before a wrapped value can be used.
__int128 multiplie(__int128 a, __int128 b)
{
    __int128 r;
    if (__builtin_mul_overflow(a, b, &r))
        throw plat::Error(Depassement);
    return r;
}

// Up to n = 38 the power fits in 128 signed bits; 39 raises the overflow. Zero or a negative n
// gives 1.
__int128 puissanceDeDix(int n)
{
    __int128 p = 1;
    for (int i = 0; i < n; ++i)
        p = multiplie(p, 10);
    return p;
}

// echelle must be at least m.echelle, as only multiplying loses no digit; operator+ ensures it by
// passing the larger scale.
MontantExact aLEchelle(const MontantExact& m, int echelle)
{
    return {multiplie(m.unites, puissanceDeDix(echelle - m.echelle)), echelle};
}

} // namespace

FichierTVA::FichierTVA(const QString& dossierDonnees)
    : chemin_(dossierDonnees + QStringLiteral("TVA.ini"))
{
}

bool FichierTVA::existe() const
{
    return plat::toRead(chemin_, {Length, 0, 0, 0}).readable();
}

QByteArray FichierTVA::enregistrement(float taux)
{
    return plat::FieldWriter().float32(taux).data();
}

float FichierTVA::lit(const QByteArray& rec)
{
    return plat::FieldReader(rec).float32();
}

void FichierTVA::cree(const VerrouTva& verrou)
{
    const plat::WritePath chemin = verrou.file();
    // Only where nothing stands: what another program made meanwhile is kept, and a FIFO or a
    // link at its name is named, never replaced.
    if (plat::readableFile(chemin, {Length, 0, 0, 0}))
        return;
    QByteArray tout;
    for (int n = 1; n <= NombreTaux; ++n)
        tout += enregistrement(TauxParDefaut);
    plat::writeFileAtomically(chemin, tout);
}

std::optional<float> FichierTVA::taux(int n) const
{
    // Refused before the file is looked at, so a number below 1 gives nothing even where the file
    // would raise an error.
    if (n < 1)
        return std::nullopt;
    const plat::ReadPath lu = plat::toRead(chemin_, {Length, 0, 0, 0});
    if (!lu.readable())
        return std::nullopt;
    plat::RecordReader f(lu, Length);
    if (f.count() < n)
        return std::nullopt;
    return lit(f.read(n));
}

std::array<std::optional<float>, FichierTVA::NombreTaux> FichierTVA::tousLesTaux() const
{
    std::array<std::optional<float>, NombreTaux> t;
    const plat::ReadPath lu = plat::toRead(chemin_, {Length, 0, 0, 0});
    if (!lu.readable())
        return t;
    plat::RecordReader f(lu, Length);
    // A file of three records fills t[0] to t[2] and leaves the last two empty; records past the
    // fifth are ignored.
    const int n = std::min(f.count(), NombreTaux);
    for (int i = 1; i <= n; ++i)
        t[size_t(i - 1)] = lit(f.read(i));
    return t;
}

void FichierTVA::ecrit(const VerrouTva& verrou, int n, float taux)
{
    plat::RecordFile f(verrou.file(), Length);
    f.write(n, enregistrement(taux));
    f.close();
}

float FichierTVA::litPourMenu(int n) const
{
    const plat::ReadPath lu = plat::toRead(chemin_, {Length, 0, 0, 0});
    // Called for the errors it raises; its false for a missing file is passed over, where taux()
    // would return nothing.
    lu.readable();
    plat::RecordReader f(lu, Length);
    return lit(f.read(n));
}

MontantExact operator+(MontantExact a, MontantExact b)
{
    const int echelle = std::max(a.echelle, b.echelle);
    a = aLEchelle(a, echelle);
    b = aLEchelle(b, echelle);
    __int128 r;
    if (__builtin_add_overflow(a.unites, b.unites, &r))
        throw plat::Error(Depassement);
    return {r, echelle};
}

MontantExact operator*(MontantExact a, long long n)
{
    return {multiplie(a.unites, n), a.echelle};
}

QString FormatMontant(const MontantExact& m)
{
    // Cents, halves away from zero, then the currency's own format.
    __int128 centimes = m.unites;
    if (m.echelle > 2) {
        const __int128 diviseur = puissanceDeDix(m.echelle - 2);
        // Division truncates toward zero, so the sign is set aside to round both signs alike:
        // 123450 at scale 4 leaves 1234 and remainder 50 of 100, hence 12.35, and -123450 gives
        // -12.35.
        const bool negatif = m.unites < 0;
        const __int128 grandeur = negatif ? -m.unites : m.unites;
        __int128 q = grandeur / diviseur;
        if (2 * (grandeur % diviseur) >= diviseur)
            ++q;
        centimes = negatif ? -q : q;
    } else {
        centimes = multiplie(m.unites, puissanceDeDix(2 - m.echelle));
    }
    const __int128 dixMilliemes = multiplie(centimes, 100);
    if (dixMilliemes <= std::numeric_limits<int64_t>::max() && dixMilliemes >= std::numeric_limits<int64_t>::min())
        return vb::Format(vb::Currency(static_cast<int64_t>(dixMilliemes)), QStringLiteral("0.00 €"));
    // Past the currency's range (the price with VAT of the highest price): the same
    // writing, digit by digit.
    unsigned __int128 reste = centimes < 0 ? -static_cast<unsigned __int128>(centimes) : centimes;
    QString chiffres;
    // Digits come out from the right, the comma going in front of the first two; the bound of 3
    // ensures a digit before it.
    for (int rang = 0; reste > 0 || rang < 3; ++rang, reste /= 10) {
        if (rang == 2)
            chiffres.prepend(u',');
        chiffres.prepend(QChar(u'0' + int(reste % 10)));
    }
    return (centimes < 0 ? QStringLiteral("-") : QString()) + chiffres + QStringLiteral(" €");
}

TauxDecimal DecimalDuTaux(float taux)
{
    // Str writes " 19.6", "-5", " .5", " 1.5E-05", " 1E+20".
    const QString s = vb::Str(taux).trimmed();
    TauxDecimal d;
    bool negatif = false;
    int decimales = 0;
    bool apresPoint = false;
    qsizetype i = 0;
    if (i < s.size() && (s.at(i) == u'-' || s.at(i) == u'+'))
        negatif = s.at(i++) == u'-';
    for (; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c == u'.') {
            apresPoint = true;
        } else if (c >= u'0' && c <= u'9') {
            d.mantisse = d.mantisse * 10 + (c.unicode() - u'0');
            if (apresPoint)
                ++decimales;
        } else {
            break;
        }
    }
    int exposant = 0;
    if (i < s.size() && (s.at(i) == u'E' || s.at(i) == u'e'))
        exposant = s.mid(i + 1).toInt();
    // "19.6" gives 196 and -1; "1.5E-05" gives 15 and -5 - 1 = -6.
    d.exposant = exposant - decimales;
    if (negatif)
        d.mantisse = -d.mantisse;
    return d;
}

MontantExact AvecTVA(const MontantExact& ht, float taux)
{
    // ht × (100 + taux) / 100, with taux = mantisse × 10^exposant brought to a
    // whole number.
    const TauxDecimal t = DecimalDuTaux(taux);
    // At 19.6, k is 1 and the factor 100 × 10 + 196 = 1196; 10 € (100000 at scale 4) becomes
    // 119600000 at scale 7, or 11.96 €.
    const int k = std::max(0, -t.exposant);
    const __int128 tauxEntier = multiplie(t.mantisse, puissanceDeDix(std::max(0, t.exposant)));
    __int128 facteur;
    if (__builtin_add_overflow(multiplie(100, puissanceDeDix(k)), tauxEntier, &facteur))
        throw plat::Error(Depassement);
    return {multiplie(ht.unites, facteur), ht.echelle + 2 + k};
}

QString NormalisePrix(const QString& prix)
{
    QString t;
    int k = 0;
    for (QChar c : prix) {
        if (c == u'.')
            c = u',';
        else if (!(c >= u'0' && c <= u'9') && c != u',')
            c = u'0';
        t += c;
        // k stays 0 up to the first separator, which makes it 1, and each later character adds
        // one: "12.345" stops at "12,34". A later separator counts twice, so "12,,5" stops at
        // "12,,".
        if (k > 0)
            ++k;
        if (c == u',')
            ++k;
        if (k == 3)
            break;
    }
    return t;
}

QString VerifieCodeTVA(const QString& code)
{
    double c = 0;
    try {
        c = vb::Val(code);
    } catch (const plat::Error&) {
        // A code no number takes is the first rate, as the Windows version took it.
        return QStringLiteral("1");
    }
    // A code in range is returned as typed, not rounded: "2.6" stays, and TextePrixTTC reads
    // record 3 for it.
    return c > 5 || c < 1 ? QStringLiteral("1") : code;
}

QString MontantNul()
{
    return vb::Format(vb::Currency(0), QStringLiteral("0.00 €"));
}

QString TextePrixTTC(const QString& prix, const QString& code, const FichierTVA& tva)
{
    if (prix.isEmpty())
        return MontantNul();
    try {
        const double c = vb::Val(code);
        if (!(c > 0 && c < 6))
            return MontantNul();
        // Between 0 and 0,5 or from 5,5 the record would be 0 or 6: no rate of its
        // own.
        const int n = vb::CInt(c);
        if (n < 1 || n > FichierTVA::NombreTaux)
            return MontantNul();
        const std::optional<float> r = tva.taux(n);
        if (!r)
            return MontantNul();
        const vb::Currency p(vb::CCur(prix));
        return FormatMontant(AvecTVA(MontantExact::de(p), *r));
    } catch (const plat::Error&) {
        // An unreadable price or code, an unreadable file: the card shows no stale
        // amount.
        return MontantNul();
    }
}

QString ReponseParDefautTaux(float taux)
{
    // Str writes a point, which Val reads back, so the default accepted unchanged keeps its
    // decimals.
    return vb::Str(taux);
}

float TauxDeLaReponse(const QString& reponse, float tauxLu)
{
    if (reponse.isEmpty())
        return tauxLu;
    try {
        const double v = vb::Val(reponse);
        // Converting a double beyond the float range is undefined, so the size is tested before
        // the cast.
        if (std::fabs(v) > double(std::numeric_limits<float>::max()))
            return tauxLu;
        return static_cast<float>(v);
    } catch (const plat::Error&) {
        // Not a number: the rate stays as read.
        return tauxLu;
    }
}
