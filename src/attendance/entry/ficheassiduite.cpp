/*
 * Converts an attendance record between its 1708 stored bytes and its fields, and answers from
 * those fields whether a pupil was present or struck off on a day. Fields are read and written
 * strictly in sequence, so read() and write() must keep the same order. Element 0 of each day
 * array carries another value on disk: read() moves it to its own field and clears the element,
 * and write() puts it back. The day questions use the arrival and striking-off dates first, then
 * the current state or the order of the codes.
 */
#include "attendance/entry/ficheassiduite.h"
#include "platform/recordfile.h"
#include "platform/vb.h"
#include <QtEndian>
#include <algorithm>

namespace {

constexpr int LongueurNom = 60;
constexpr int LongueurCours = 20;

// The stored text with its padding dropped, leading blanks kept, so that a record read and
// written again gives back the same bytes.
QString texte(plat::FieldReader& r, int len)
{
    return vb::RTrim(r.text(len, false));
}

// The day arrays in one piece each: they are most of the record.
constexpr int LongueurJours = int(sizeof(FicheAssiduite::Jours));
// 161 elements of 2 bytes. A change here would shift every field stored after the first array.
static_assert(LongueurJours == 322);

void litJours(plat::FieldReader& r, FicheAssiduite::Jours& jours)
{
    const QByteArray b = r.bytes(LongueurJours);
    qFromLittleEndian<qint16>(b.constData(), qsizetype(jours.size()), jours.data());
}

void ecritJours(plat::FieldWriter& w, const FicheAssiduite::Jours& jours)
{
    QByteArray b(LongueurJours, Qt::Uninitialized);
    qToLittleEndian<qint16>(jours.data(), qsizetype(jours.size()), b.data());
    w.bytes(b);
}

} // namespace

FicheAssiduite FicheAssiduite::read(const QByteArray& rec)
{
    FicheAssiduite f;
    plat::FieldReader r(rec);
    f.NomPrenom = texte(r, LongueurNom);
    f.DateNaissance = r.float64();
    f.NomCours = texte(r, LongueurCours);
    litJours(r, f.JoursClasse);
    f.Fiches = f.JoursClasse[0];
    f.JoursClasse[0] = 0;
    litJours(r, f.JoursCantine);
    f.InscritCantine = r.int16();
    litJours(r, f.JoursGarderieM);
    f.InscritGarderieM = r.int16();
    // Row 70000 is stored as 4464 and 1: 1 x 65536 + 4464. The casts through quint16 stop a low
    // word above 32767, negative as qint16, from spreading its sign over the high bits.
    f.Ligne = quint32(quint16(f.JoursCantine[0])) | (quint32(quint16(f.JoursGarderieM[0])) << 16);
    f.JoursCantine[0] = 0;
    f.JoursGarderieM[0] = 0;
    litJours(r, f.JoursGarderieS);
    f.InscritGarderieS = r.int16();
    litJours(r, f.JoursEtude);
    f.InscritEtude = r.int16();
    f.Arrivee = quint16(f.JoursGarderieS[0]);
    f.Radiation = quint16(f.JoursEtude[0]);
    f.JoursGarderieS[0] = 0;
    f.JoursEtude[0] = 0;
    f.EtatRadie = r.int16();
    return f;
}

QByteArray FicheAssiduite::write() const
{
    plat::FieldWriter w;
    w.text(NomPrenom, LongueurNom);
    w.float64(DateNaissance);
    w.text(NomCours, LongueurCours);
    // Works on a copy, so that the record in memory keeps its element 0 at zero.
    Jours classe = JoursClasse;
    classe[0] = Fiches;
    ecritJours(w, classe);
    Jours cantine = JoursCantine;
    cantine[0] = qint16(quint16(Ligne & 0xFFFF));
    ecritJours(w, cantine);
    w.int16(InscritCantine);
    Jours garderieM = JoursGarderieM;
    garderieM[0] = qint16(quint16(Ligne >> 16));
    ecritJours(w, garderieM);
    w.int16(InscritGarderieM);
    Jours garderieS = JoursGarderieS;
    garderieS[0] = qint16(Arrivee);
    ecritJours(w, garderieS);
    w.int16(InscritGarderieS);
    Jours etude = JoursEtude;
    etude[0] = qint16(Radiation);
    ecritJours(w, etude);
    w.int16(InscritEtude);
    w.int16(EtatRadie);
    return w.data();
}

void FicheAssiduite::metFiches(QByteArray& rec, qint16 fiches)
{
    // The offset is 60 + 8 + 20, the fields before the class days. rec must already hold at least
    // 90 bytes.
    qToLittleEndian(fiches, rec.data() + PositionFiches);
}

quint16 FicheAssiduite::jourDe(const QDate& date)
{
    if (!date.isValid())
        return 0;
    // 1 January 1900 gives 2. The base day itself gives 0, the value that means not known.
    const qint64 n = QDate(1899, 12, 30).daysTo(date);
    return n > 0 && n <= 0xFFFF ? quint16(n) : 0;
}

bool FicheAssiduite::presentLe(const QDate& date) const
{
    const quint16 j = jourDe(date);
    if (j == 0)
        return EtatRadie != -1;
    if (Arrivee != 0 && j < Arrivee)
        return false;
    // The current state outweighs a stored Radiation: a pupil not struck off now counts as present
    // from his arrival on.
    if (EtatRadie != -1)
        return true;
    // With Radiation 45000, day 44999 is present and 45000 is not. Struck off at an unknown date,
    // he is absent on every date.
    return Radiation != 0 && j < Radiation;
}

bool FicheAssiduite::radieLe(int jour, const QDate& date) const
{
    // The range is tested before the array is indexed.
    if (jour < 1 || jour > DernierJour || JoursClasse[jour] != 5)
        return false;
    if (const quint16 j = jourDe(date)) {
        if (Arrivee != 0 && j < Arrivee)
            return false;
        if (Radiation != 0)
            return j >= Radiation;
    }
    const auto code = [](qint16 c) { return c >= 1 && c <= 4; };
    // Looks at days 1 to jour - 1. With a single code on day 10, a 5 on day 12 is a striking off,
    // while a 5 on day 3 falls through to the last test and is refused.
    if (std::any_of(JoursClasse.begin() + 1, JoursClasse.begin() + jour, code))
        return true;
    return EtatRadie == -1 && std::none_of(JoursClasse.begin() + jour + 1, JoursClasse.end(), code);
}
