#pragma once
// The five VAT rates of TVA.ini and the price including VAT, the one rule the
// article card and the purchase orders share.
#include "platform/etatfichier.h"
#include "platform/steplock.h"
#include "platform/vb.h"
#include <QByteArray>
#include <QString>
#include <array>
#include <optional>

// The lock of TVA.ini: its writers hold it from the reading they are based on to their write.
struct GroupeTva {
    static constexpr char step[] = "tva";
    static constexpr char what[] = "les taux de TVA";
    static constexpr const char* files[] = {"TVA.ini"};
};
using VerrouTva = plat::GroupLock<GroupeTva>;

// TVA.ini in the data folder: record n (1 to 5) is the rate of VAT code n, in
// percent, a 4-byte little-endian float (19.6 means 19,6 %). No header.
struct FichierTVA {
    static constexpr int Length = 4;
    static constexpr int NombreTaux = 5;
    static constexpr float TauxParDefaut = 1.0f;

    explicit FichierTVA(const QString& dossierDonnees);
    const QString& chemin() const { return chemin_; }
    // true for a file of whole records this account can read, false for a missing one; raises
    // the error that names anything else at its name (cut, past its bound, closed, a link out
    // of the folder or to nothing, a FIFO), which no reader takes as missing.
    bool existe() const;
    // The writers write the file of the lock's folder.
    // The five default records, written whole through a temporary file, when the file is still
    // missing (another program may have made it meanwhile).
    static void cree(const VerrouTva& verrou);
    // Rate n; nothing when the file is missing or holds no record n (the file is
    // not created). Raises as existe().
    std::optional<float> taux(int n) const;
    // The five rates read at once, as taux(1) to taux(5) give them.
    std::array<std::optional<float>, NombreTaux> tousLesTaux() const;
    // Record n written in place (the file created, a gap before it zero-filled).
    static void ecrit(const VerrouTva& verrou, int n, float taux);
    // Record n as the rate menus read it: the file opened (created when missing),
    // a record past its end reading as 0. Raises as existe().
    float litPourMenu(int n) const;

    static QByteArray enregistrement(float taux);
    static float lit(const QByteArray& rec);

private:
    QString chemin_;
};

// An amount in euros held exactly: unites / 10^echelle. A price times a rate
// needs more than the four decimals of the currency, and the orders add such
// products before writing them.
struct MontantExact {
    __int128 unites = 0;
    int echelle = 4;
    static MontantExact de(vb::Currency c) { return {c.value, 4}; }
};
// Sums and products raise 6 when they leave 128 bits.
MontantExact operator+(MontantExact a, MontantExact b);
MontantExact operator*(MontantExact a, long long n);
// "0.00 €": two decimals, halves away from zero.
QString FormatMontant(const MontantExact& m);

// The rate as the decimal its float shows with seven significant digits (19.6,
// not 19.6000003...): mantisse × 10^exposant.
struct TauxDecimal {
    long long mantisse = 0;
    int exposant = 0;
};
TauxDecimal DecimalDuTaux(float taux);
// ht × (1 + taux / 100), exactly.
MontantExact AvecTVA(const MontantExact& ht, float taux);

// The typed price made a price: "." and "," become ",", any other character
// that is not a digit becomes "0", and the text ends two characters after its
// first separator (the counter of the loop passes over 3 when a second
// separator comes first: "12,3,4" stays).
QString NormalisePrix(const QString& prix);
// A VAT code box left: a code read below 1 or above 5 becomes "1".
QString VerifieCodeTVA(const QString& code);
// The price including VAT the card shows for the (normalised) price box and the
// code box, with the rates of the file: "0,00 €" when the price is empty or
// unreadable, the code not 1 to 5 once rounded (halves to even), or the file
// without its record.
QString TextePrixTTC(const QString& prix, const QString& code, const FichierTVA& tva);
// The zero amount "0,00 €".
QString MontantNul();

// The default answer of a rate menu: the rate with its sign place, " 19.6".
QString ReponseParDefautTaux(float taux);
// The rate a rate menu stores for an answer: an empty answer is the default;
// the answer read as a number (19,6 reads 19); one too large for a float keeps
// the rate read.
float TauxDeLaReponse(const QString& reponse, float tauxLu);
